#pragma once
// The window's commissioning session: the device socket and its receive worker, the address
// watch, the address-probe worker, the commissioning exchange, the look after a run and every
// deadline (the search's wait for replies and each set request's wait for its acknowledgement,
// both kept by the exchange's clock and one timer). It offers search, set one device, run a plan
// of many, check an address, find a free one, stop; it emits what the views show and decides
// nothing about them. GUI thread only; owned by the main window. Shutdown stops and joins every
// worker before the socket is closed; from then on nothing is sent and nothing is emitted.
//
// Every set request leaves in Send (one device from SetDevice, called by ParameterDialogFlow::Send;
// a Configure Several run's from PumpRun, announced first by RunRequestLeaving), which emits
// SetRequestSent; its verdict arrives in Take,
// the one place each datagram is judged, and leaves as SetConcluded (one device: a verdict or, from
// the deadline, silence) or as RunAdvanced (a run's device). The journal of acts (JournalActsIn)
// is written at those places only: each act before its request leaves, its verdict as it
// arrives, and once more when the look after a run finds the device changed or in conflict.
// Following one acknowledgement: ReceiveWorker -> CommissioningSession::Take ->
// CommissioningExchange::Take -> SetConcluded -> the main window -> ParameterDialogFlow::Conclude
// -> the dialog or a box.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/platform/startupsequence.h"
#include "app/session/addressprobeworker.h"
#include "app/session/receiveworker.h"
#include "app/session/sendreport.h"
#include "commission/actjournal.h"
#include "commission/assignrun.h"
#include "commission/exchange.h"
#include "commission/runverify.h"
#include "host/networkinterfaces.h"
#include "host/platformsources.h"

namespace zendrika {

class AddressWatch;
class RunCheckWatch;

// How long a device has for its acknowledgement, from its request's send; the command line's too.
inline constexpr std::chrono::milliseconds AcknowledgementWait{6000};
// How long a search waits for its first reply before it is reported as unanswered.
inline constexpr std::chrono::milliseconds SearchWait{1500};

class CommissioningSession : public QObject
{
    Q_OBJECT
public:
    // What the session waits for now, the earliest first.
    enum class Wait
    {
        Nothing,
        SearchReplies,  // a search's first reply
        Acknowledgement // a set request's verdict
    };

    explicit CommissioningSession(const Platform &platform, QObject *parent = nullptr);
    ~CommissioningSession() override;

    // Runs the start-up sequence and, when it succeeded, starts receiving.
    StartupResult Open();
    // Idempotent; see the class comment.
    void Shutdown();
    bool IsShutDown() const { return m_shutDown; }
    bool IsReceiving() const;
    bool AdapterFound() const { return m_adapterFound; }
    SocketHandle Socket() const { return m_socket; }

    // Starts a new round: forgets the devices listed, reads the adapters anew and sends the
    // search request. Nothing sent means nothing is awaited.
    SendReport Search();
    // Where the acts of every request are written; none: nowhere.
    void JournalActsIn(ActJournal *journal) { m_journal = journal; }
    // The address check's word on the requests for that device, for their acts.
    void NoteCheck(const MacAddress &mac, const std::string &check);
    // Sends one set request out of that adapter (0: every adapter the rules allow), its act
    // written first with the device as `shown` when the request was made. True when it went
    // out; its verdict or its silence then arrives as SetConcluded.
    bool SetDevice(const SetRequestTexts &fields, InterfaceIndex adapter,
                   const ListedDevice &shown = {});
    // Asked for but not sent: an act with its refusal as the verdict.
    void Refused(const SetRequestTexts &fields, const ListedDevice &shown, const std::string &why);
    // Starts a run over a ready plan (Configure Several): as many requests out at once as the
    // run allows, each ended by its device's verdict or its deadline on the session's one timer.
    // False while another run is going. The run stays readable (Run()) until the next starts.
    bool StartRun(const AssignPlan &plan, const AssignRequest &request);
    // Sends nothing further; what is outstanding still gets its verdict or deadline.
    void StopRun();
    const AssignRun *Run() const { return m_run.get(); }
    bool RunGoing() const { return m_run != nullptr && !m_runFinished; }
    // After the next search has had its time, the devices that agreed are looked at again.
    void CheckAfterSearch(std::vector<AgreedAddress> agreed, bool single);

    // Both queue a request on the address-probe worker; nullopt without a prober.
    std::optional<AddressProbeWorker::Ticket> CheckAddress(const AddressCheckContext &context,
                                                           Ipv4Address address);
    std::optional<AddressProbeWorker::Ticket> FindFree(const AddressCheckContext &context,
                                                       SearchStart start);
    AddressProber *Prober() const { return m_platform.addressProber; }

    const std::vector<ListedDevice> &Devices() const { return m_exchange.Devices(); }
    RoundTally Tally() const { return m_exchange.Tally(); }
    bool Awaits(const MacAddress &mac) const { return m_exchange.Awaits(mac); }
    // Whether two rows of the current round carry that MAC: a set request would reach both.
    bool Ambiguous(const MacAddress &mac) const;
    // The adapters the last search could not send out of.
    const std::vector<AdapterSendFailure> &SearchFailures() const { return m_searchFailures; }
    // Reads this PC's adapters anew (pushing their addresses to the receive worker); an
    // unreadable list leaves the addresses pushed before.
    const std::vector<NetworkInterface> &RefreshAdapters();
    const std::vector<NetworkInterface> &Adapters() const { return m_adapters; }
    // The adapter's name, read anew when it came after the last reading; empty when unknown.
    std::string AdapterName(InterfaceIndex index);

    Wait Waiting() const;
    // Milliseconds until the wait Waiting() names ends; 0 when nothing is awaited.
    int WaitLeft() const;
    // Ends the earliest wait now as its deadline would: a search without a reply is reported,
    // the earliest set request (and any other due by now) ends without an answer.
    void EndWaitNow();

signals:
    // A device of the current round, for the first time; `ambiguous` when it is the second row
    // of its MAC.
    void DeviceListed(const zendrika::ListedDevice &device, bool ambiguous);
    // The search's wait ended without a reply.
    void SearchUnanswered();
    // The verdict on a set request sent by SetDevice: Agrees, Disagrees or Nothing (its deadline).
    void SetConcluded(const zendrika::SentRequest &request, zendrika::ExchangeEvent::Kind verdict);
    // A run's request is about to leave (so that it can be written down before it does).
    void RunRequestLeaving(const zendrika::AssignSend &send);
    // A set request went out (one device's or a run's), out of that adapter (0: by the routes).
    void SetRequestSent(const zendrika::SetRequestTexts &fields, zendrika::InterfaceIndex adapter);
    // The run's device at that index has its result (Run()->Results()).
    void RunAdvanced(std::size_t index);
    // The run is over: nothing outstanding, nothing more to send.
    void RunFinished();
    // The receive failed: nothing can answer any more, every request ended without a verdict.
    void ReceiveFailed();
    void AddressChecked(zendrika::AddressProbeWorker::Ticket ticket,
                        const zendrika::AddressVerdicts &verdicts);
    void FreeFound(zendrika::AddressProbeWorker::Ticket ticket,
                   const zendrika::FreeAddressResult &result);
    // The look after a run: one verdict per agreed device.
    void RunChecked(const std::vector<zendrika::AgreedAddress> &agreed,
                    const std::vector<zendrika::RunVerdict> &verdicts, bool single);

private:
    void StartWorkers();
    void Take(const ReceivedBatch &batch);
    void TakeOne(const ReceivedDatagram &datagram);
    void Fail();
    // Arms the one timer for the earliest deadline.
    void Arm();
    void DeadlineReached();
    void EndDue(ExchangeClock::time_point now);
    // Sends out of the device's adapter, the adapters read anew when it is not among them.
    bool Send(const SetRequestTexts &fields, InterfaceIndex adapter);
    // Ends the run's requests due by `now`, sends what it has room for, and says when it is over.
    void PumpRun(ExchangeClock::time_point now);
    // The run's device at that index has its result: its act is completed, the views told.
    void Advance(std::size_t index);
    // A request from SetDevice has its verdict or its silence: its act is completed.
    void Concluded(const SentRequest &request, SetEnd end, const DeviceRecord &acknowledgement);
    // The device as it was shown, named by the adapter the request leaves by: an act's "before".
    record::Sighting Shown(const SetRequestTexts &fields, const ListedDevice &shown,
                           InterfaceIndex adapter);

    Platform m_platform;
    SocketHandle m_socket = InvalidSocket;
    bool m_adapterFound = false;
    bool m_shutDown = false;
    std::unique_ptr<ReceiveWorker> m_receiver;
    std::unique_ptr<AddressWatch> m_addressWatch;
    std::unique_ptr<AddressProbeWorker> m_addressProbe; // null without a prober
    RunCheckWatch *m_runCheck = nullptr;
    std::vector<NetworkInterface> m_adapters;
    CommissioningExchange m_exchange;
    std::vector<AdapterSendFailure> m_searchFailures;
    std::map<MacAddress, int> m_rowsPerMac; // rows of each MAC in the current round
    std::optional<ExchangeClock::time_point> m_searchDeadline;
    std::unique_ptr<AssignRun> m_run;
    std::vector<ListedDevice> m_runShown; // the run's devices as its plan listed them
    bool m_runFinished = false;
    ActJournal *m_journal = nullptr;
    std::map<MacAddress, ActId> m_setActs;  // SetDevice's requests awaiting their verdict
    std::map<std::size_t, ActId> m_runActs; // the run's, by device index
    QTimer m_timer;
};

} // namespace zendrika
