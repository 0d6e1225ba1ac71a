#pragma once
// The main window: the device table, Search and Edit, the PC panel, the menu, the response timer
// and the device socket with its receive worker. Construction runs the start-up sequence; the
// first show ends the program when start-up failed. Owns the socket and the receive worker, and
// stops and joins the worker before the socket is closed. GUI thread only; every result of the
// receive worker arrives here through a queued signal.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "app/parameterdialoghost.h"
#include "app/receiveworker.h"
#include "app/startupsequence.h"
#include "commission/adapterchoice.h"
#include "commission/seendevices.h"
#include "host/networkinterfaces.h"

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QWindow;

namespace zendrika {

class AddressWatch;
class DeviceTable;
class PcInformationPanel;
class ResponseTimer;
class TAboutForm;
class TParameters;

class TKestrova : public QMainWindow, public ParameterDialogHost
{
    Q_OBJECT
public:
    explicit TKestrova(const Platform &platform, QWidget *parent = nullptr);
    ~TKestrova() override;

    // The other two windows, once created; neither is owned.
    void SetParameterDialog(TParameters *dialog);
    void SetAboutBox(TAboutForm *about);

    // Stops and joins the receive worker, then closes the socket. Idempotent. From then on the
    // window sends nothing, acts on no datagram and reports no time-out.
    void Shutdown();
    // The end asked for by a termination signal: closes the window as Exit does, and every
    // message box, question and the parameter dialog still open without acting on them.
    void EndFromSignal();

    // Handlers.
    void CreateSocket();
    void CheckAdapter();
    void ChangeFocus();
    void SendData();
    void Execute();
    void HighlightData();
    void OpenAboutBox();
    void Exit1Click();
    void ProcessTimer();

    // ParameterDialogHost.
    QString PcAddressText() const override;
    QString PcMaskText() const override;
    void DisableEditButton() override;
    void DialogFieldsChanged(const SetRequestTexts &fields) override;
    void StartConfigureWorker(const SetRequestTexts &fields) override;
    void FocusDeviceTableFirstRow() override;

    bool IsReceiving() const;

    SocketHandle DeviceSocket = InvalidSocket;
    bool AdapterFound = false;
    ResponseTimer *SystemTimer = nullptr;

    QWidget *ClientArea = nullptr;
    DeviceTable *Panel1 = nullptr;
    QListWidget *IPListBox = nullptr;
    QListWidget *MACListBox = nullptr;
    QListWidget *SubNetListBox = nullptr;
    QListWidget *HostNameListBox = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *EditButton = nullptr;
    PcInformationPanel *PCPanel = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *SaveListAs1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void FocusWindowChanged(QWindow *now);
    void TakeReceived(const ReceivedBatch &batch);
    void DrainReceived();
    void ReceiveFailed();
    void CheckAcknowledgement(const DeviceRecord &record);
    // Ends the wait of that kind, if it is the one running.
    void EndWait(int tag);
    // Empties the table and the record of listed devices, reads the adapters anew and searches.
    void StartSearch();
    // Reads the live adapter list into m_adapters and pushes this PC's addresses to the receive
    // worker. An unreadable list leaves the addresses pushed before.
    void RefreshAdapters();
    QString AdapterName(InterfaceIndex index);
    // The address and mask texts of the adapter the configured device answered on.
    std::optional<AdapterAddressTexts> DeviceAdapterTexts() const;

    Platform m_platform;
    std::unique_ptr<ReceiveWorker> m_receiver;
    std::unique_ptr<AddressWatch> m_addressWatch;
    // The adapters as read for the last search or set request.
    std::vector<NetworkInterface> m_adapters;
    // The rows of the current search, so that a device answering on two adapters is listed once.
    SeenDevices m_seen;
    // The adapter on which the device in the parameter dialog answered; 0 when not known.
    InterfaceIndex m_configuringAdapter = 0;
    QPointer<TParameters> m_parameters;
    QPointer<TAboutForm> m_about;
    // What an acknowledgement is judged against: the dialog's entries, as it last handed them
    // over. While a set request is outstanding the dialog stays open with the fields it was
    // built from.
    SetRequestTexts m_requestFields;
    // The device the set request that waits for its verdict went to. Set once the request has
    // gone out; ended by the one acknowledgement that counts, by the time-out or by a receive
    // failure. Only an acknowledgement from this device, while it is set, counts.
    std::optional<std::array<std::uint8_t, 6>> m_awaitedDevice;
    // Datagrams not yet acted on. A message box shown while acting on one runs a nested event
    // loop; what arrives meanwhile waits here, so rows and answers keep their arrival order.
    struct PendingEvent
    {
        bool failure = false; // the receive failed and the worker has ended
        ReceivedDatagram datagram;
    };
    std::deque<PendingEvent> m_pending;
    bool m_draining = false;
    bool m_shutDown = false;
    bool m_shown = false;
    // The last window of the program that had the input, to tell where the user comes back from.
    QPointer<QWindow> m_lastFocusWindow;
    bool m_activated = false;
};

} // namespace zendrika
