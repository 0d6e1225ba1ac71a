#pragma once
// The parameter dialog's side of setting one device: OK checks the entered address on the wire
// (asking first when it is in use or cannot be checked) and sends the request through the
// session; Next Free asks the wire for the next free address; the request's verdict ends the
// dialog's wait, closes it on agreement or says why not. Knows which device the open dialog waits
// for; a request whose dialog was cancelled stays outstanding but is nobody's to report. GUI thread
// only; owned by the main window, which sets the dialog (not owned) and outlives it.

#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>

#include "app/session/addressprobeworker.h"
#include "commission/exchange.h"
#include "record/recordedholders.h"

namespace zendrika {

class CommissioningSession;
class ParameterDialog;

class ParameterDialogFlow : public QObject
{
    Q_OBJECT
public:
    ParameterDialogFlow(CommissioningSession &session, QObject *parent = nullptr);

    void SetDialog(ParameterDialog *dialog);
    ParameterDialog *Dialog() const { return m_dialog.data(); }
    // Who the record saw hold an address lately: an address one of them held is asked about as
    // one in use is.
    void SetHolders(record::RecordedHolders holders) { m_holders = std::move(holders); }
    // The dialog opens for a device whose earlier request still awaits its verdict.
    void AwaitEarlierRequest(const MacAddress &mac) { m_waitingFor = mac; }
    // The open dialog waits for a verdict.
    bool Waiting() const { return m_waitingFor.has_value(); }
    // An address check or a Next Free search is awaited from the wire.
    bool Asking() const { return m_checkTicket.has_value() || m_nextFreeTicket.has_value(); }
    // The session's verdict on a set request (or its silence). True when a new search is to
    // show what the device now holds.
    bool Conclude(const SentRequest &request, ExchangeEvent::Kind verdict);

signals:
    // A request is about to go out (Edit is offered again once a row is selected).
    void Sending();
    // The request went out: the window shows the wait.
    void RequestSent(const zendrika::MacAddress &mac);

private:
    void CheckThenSend(const SetRequestTexts &fields);
    void AddressChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts);
    void FindNextFree(const std::optional<Ipv4Address> &after);
    void NextFreeFound(AddressProbeWorker::Ticket ticket, const FreeAddressResult &result);
    // What the address rules weigh for the dialog's device, the adapters read anew.
    AddressCheckContext CheckContext();
    void Send(const SetRequestTexts &fields);

    CommissioningSession &m_session;
    QPointer<ParameterDialog> m_dialog;
    // The device whose request the open dialog waits for; Cancel or a close ends that.
    std::optional<MacAddress> m_waitingFor;
    // The check OK started and the entry it is for, and Next Free's search (and whether it
    // began after the entered address); unset when nothing is awaited or the dialog closed.
    std::optional<AddressProbeWorker::Ticket> m_checkTicket;
    SetRequestTexts m_checkedFields;
    std::optional<AddressProbeWorker::Ticket> m_nextFreeTicket;
    bool m_nextFreeAfterEntered = false;
    record::RecordedHolders m_holders;
};

} // namespace zendrika
