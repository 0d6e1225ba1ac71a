#pragma once
// One socket on the discovery port for the length of a command, driving the commissioning
// exchange from a blocking receive loop: a search out of every adapter (or the ones named) that
// lists each device once with the adapter it answered on (only those named, when named), and a
// set request out of a device's adapter that waits for that device's first acknowledgement and
// for nothing else. Waits are bounded by a deadline on the one socket; nothing runs in the
// background.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/platform.h"
#include "commission/actjournal.h"
#include "commission/assignrun.h"
#include "commission/exchange.h"
#include "commission/nodevicesreport.h"
#include "net/socketops.h"
#include "protocol/datagram.h"
#include "record/marks.h"

namespace zendrika::cli {

struct FoundDevice
{
    DeviceRecord record;
    std::string adapter; // the name of the adapter it answered on; empty when not known
    InterfaceIndex adapterIndex = 0;
};

enum class SetOutcome
{
    Agrees,
    Disagrees,
    NoAnswer,
    NoVerdict,   // sent, but the wait was given up before its deadline (a second interruption)
    AdapterGone, // the adapter the device answered on is gone: nothing was sent
    SendFailed
};

struct SetResult
{
    SetOutcome outcome = SetOutcome::NoAnswer;
    DeviceRecord acknowledgement; // what came back, when something did
};

class DeviceSession
{
public:
    explicit DeviceSession(CliPlatform &platform);
    ~DeviceSession();
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;

    // Starts the socket layer and binds the discovery port; false and a message on failure.
    bool Open(std::string &error);

    enum class SearchStatus
    {
        Sent,           // the search went out of at least one adapter
        UnknownAdapter, // an adapter named is not one of this PC's: nothing was sent
        NothingSent     // no adapter to send out of, or every send failed
    };

    // Sends one search out of each chosen adapter (all that can broadcast when `adapters` is
    // empty) and collects each device once, from the chosen adapters only, until `seconds` have
    // passed or `enough` says the caller has what it needs. `error` names what went wrong when
    // the search was not Sent.
    SearchStatus Search(double seconds, const std::vector<std::string> &adapters,
                        const std::function<bool(const std::vector<FoundDevice> &)> &enough,
                        std::vector<FoundDevice> &found, std::string &error);

    // Whom the last Search reached, judged now (commission/watchroster.h): nobody when it was
    // not sent.
    record::RoundReach LastReach() const;

    // Called once the next search has gone out, with the adapters it went out of, before its
    // answers are collected: what may run alongside the search's wait begins there. For that
    // search only; the ones after it go out without it.
    void WhenSearchSent(std::function<void(const std::vector<NetworkInterface> &)> hook)
    {
        m_searchSent = std::move(hook);
    }

    // What the last Search went out of and could not, with the usual causes of silence: the
    // lines to show when nothing answered it.
    std::vector<std::string> NoAnswerDetails() const
    {
        return NoDevicesDetails(m_searched, m_searchFailures);
    }

    // Sends the set request out of the adapter the device answered on and waits up to
    // `seconds` for the device's first acknowledgement. Other devices' acknowledgements, repeats
    // and late answers to earlier requests are passed over.
    SetResult Set(const FoundDevice &device, const SetRequestTexts &fields, double seconds);

    // How many interrupting signals have arrived since the command caught them (0 when nothing
    // can interrupt): a search ends at the first, a wait for acknowledgements at the second.
    int Interruptions() const;
    // Where every search round and every set request is recorded; none: nowhere. The session
    // writes a request's act before it leaves and completes it as its verdict arrives; what the
    // commands decide before anything leaves goes there through it too.
    void JournalActsIn(ActJournal *journal) { m_journal = journal; }
    // The address check's word on the next request for that device.
    void NoteCheck(const MacAddress &mac, const std::string &check);
    // Asked for but not sent: an act with its refusal as the verdict.
    void Refused(const SetRequestTexts &fields, const std::string &why);
    // The look after a run: the acts of the devices it found changed or in conflict say so.
    void LookedAfter(const std::vector<AgreedAddress> &agreed,
                     const std::vector<RunVerdict> &verdicts);

    // The exchange the session's searches and requests go through, for an AssignRun.
    CommissioningExchange &Exchange() { return m_exchange; }

    // Drives the run to its end: sends what it hands out, each request out of its device's
    // adapter, and takes acknowledgements until every device has its result. `resultIn` is called
    // with the device's index in the run as soon as its result is in, then `progress`. An
    // interruption stops the run (nothing more is sent); a second one gives up on what is
    // outstanding.
    void RunAssignment(AssignRun &run, const std::function<void()> &progress,
                       const std::function<void(std::size_t)> &resultIn = {});

private:
    SetResult SendAndWait(const FoundDevice &device, const SetRequestTexts &fields, double seconds);
    // The next search reply or acknowledgement before the deadline, with the adapter it came in
    // on; false when the deadline passed, the socket failed or `giveUpAt` interruptions came.
    bool Receive(std::chrono::steady_clock::time_point deadline, DecodedDatagram &decoded,
                 InterfaceIndex &arrival, int giveUpAt);

    CliPlatform &m_platform;
    SocketHandle m_socket = InvalidSocket;
    CommissioningExchange m_exchange;
    std::vector<NetworkInterface> m_searched;
    std::vector<AdapterSendFailure> m_searchFailures;
    std::vector<std::string> m_sentVia;
    bool m_sent = false;
    ActJournal *m_journal = nullptr;
    std::function<void(const std::vector<NetworkInterface> &)> m_searchSent;
};

} // namespace zendrika::cli
