/*
 * Turns one UDP socket into blocking search and set commands. Open must succeed before anything is
 * sent; after that Search, Set and RunAssignment wait in Receive, which hands back decoded
 * datagrams, and m_exchange says what each one means: a new device, or a verdict on a request.
 * Search leaves behind what LastReach and NoAnswerDetails read later. Set and RunAssignment tell
 * the journal, when there is one, of a request before sending it and of its result afterwards.
 * Interruptions are polled as a running count, not delivered as events.
 */
#include "cli/devicesession.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "commission/adapterchoice.h"
#include "commission/listwriters.h"
#include "commission/setsend.h"
#include "commission/watchroster.h"

namespace zendrika::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices this long, so that an interruption is seen soon where a signal does
// not wake the wait (a console's handler runs on a thread of its own).
constexpr std::chrono::milliseconds WaitSlice{100};

// There is no default case, so a compiler that checks enum switches can point out an outcome added
// later. SendFailed leaves the switch for the last return, which also covers a value outside the
// enum.
SetEnd SetEndOf(SetOutcome outcome)
{
    switch (outcome) {
    case SetOutcome::Agrees:
        return SetEnd::Configured;
    case SetOutcome::Disagrees:
        return SetEnd::Disagrees;
    case SetOutcome::NoAnswer:
        return SetEnd::NoAnswer;
    case SetOutcome::NoVerdict:
        return SetEnd::NoVerdict;
    case SetOutcome::AdapterGone:
        return SetEnd::AdapterGone;
    case SetOutcome::SendFailed:
        break;
    }
    return SetEnd::SendFailed;
}

Clock::time_point DeadlineAfter(double seconds)
{
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

DeviceSession::DeviceSession(CliPlatform &platform) : m_platform(platform) {}

DeviceSession::~DeviceSession()
{
    // Open may have failed after the socket was opened; the handle stays in m_socket, so that case
    // is closed here too.
    if (m_socket != InvalidSocket) {
        m_platform.socketOps->Close(m_socket);
    }
}

bool DeviceSession::Open(std::string &error)
{
    SocketOps &ops = *m_platform.socketOps;
    if (!ops.Startup()) {
        error = "the network stack did not start";
        return false;
    }
    m_socket = ops.OpenDatagramSocket();
    if (m_socket == InvalidSocket) {
        error = "cannot open a UDP socket";
        return false;
    }
    if (!ops.EnableBroadcast(m_socket)) {
        error = "the UDP socket may not broadcast";
        return false;
    }
    if (!ops.EnableArrivalInterface(m_socket)) {
        error = "the UDP socket cannot tell which adapter an answer came in on";
        return false;
    }
    if (!ops.BindAny(m_socket, DiscoveryPort)) {
        error = "UDP port " + std::to_string(DiscoveryPort) +
                " is in use: is the Zendrika window or another zendrika-cli running?";
        return false;
    }
    return true;
}

int DeviceSession::Interruptions() const
{
    // Without an interruption source the count stays 0. Callers give up at 1 or 2, so their waits
    // then end only by an answer, the deadline or a socket failure.
    return m_platform.interruption != nullptr ? m_platform.interruption->Count() : 0;
}

// The count compared with giveUpAt runs from when the command began catching signals, not from the
// start of this wait. With giveUpAt 1, a wait begun after an interruption therefore returns false
// at once. The outputs mean something only when true is returned, as an ignored datagram is
// decoded into them as well.
bool DeviceSession::Receive(Clock::time_point deadline, DecodedDatagram &decoded,
                            InterfaceIndex &arrival, int giveUpAt)
{
    SocketOps &ops = *m_platform.socketOps;
    std::uint8_t buffer[ReceiveBufferSize];
    for (;;) {
        // With 250 ms left the waits are 100, 100 and 50 ms. Rounding up turns a remaining 0.4 ms
        // into 1 ms; rounded down it would be 0 and end the wait before its deadline.
        const auto left = std::min(
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()), WaitSlice);
        if (left.count() <= 0 || Interruptions() >= giveUpAt) {
            return false;
        }
        if (!ops.WaitForDatagram(m_socket, static_cast<int>(left.count()))) {
            continue; // the time is up, or a signal woke the wait: the top of the loop tells
        }
        const ReceiveResult result = ops.ReceiveFrom(m_socket, buffer, sizeof buffer, false);
        if (result.status == ReceiveStatus::Failed) {
            // This ends the wait early with the same false as a timeout. Callers tell the two
            // apart by comparing the clock with the deadline.
            return false;
        }
        // Our own requests come back to the socket; they are no answers.
        if (result.status != ReceiveStatus::Datagram ||
            ClassifyRequest(buffer, result.size) != RequestKind::None) {
            continue;
        }
        decoded = DecodeDatagram(buffer, result.size);
        arrival = result.arrivalInterface;
        if (decoded.kind != DatagramKind::Ignored) {
            return true;
        }
    }
}

DeviceSession::SearchStatus
DeviceSession::Search(double seconds, const std::vector<std::string> &adapters,
                      const std::function<bool(const std::vector<FoundDevice> &)> &enough,
                      std::vector<FoundDevice> &found, std::string &error)
{
    // Cleared before the adapter names are checked, so that a search that returns early does not
    // leave LastReach with the previous one's reach.
    m_sent = false;
    m_sentVia.clear();
    const std::vector<NetworkInterface> present = m_platform.interfaceSource->Interfaces();
    // With no names given, the whole list goes to the broadcast. With names, chosen follows the
    // order they were given in, and a single unknown name ends the search before anything is sent.
    std::vector<NetworkInterface> chosen = present;
    if (!adapters.empty()) {
        chosen.clear();
        for (const std::string &name : adapters) {
            const auto named =
                std::find_if(present.begin(), present.end(),
                             [&](const NetworkInterface &a) { return a.name == name; });
            if (named == present.end()) {
                error = "this PC has no adapter named \"" + TerminalSafeText(name) + "\"";
                return SearchStatus::UnknownAdapter;
            }
            chosen.push_back(*named);
        }
        // Checked only for named adapters, so that the message can speak of them. Without names
        // the same condition shows up below as sent.tried being 0.
        if (SearchAdapters(chosen).empty()) {
            error = "none of the adapters named is up and able to broadcast";
            return SearchStatus::NothingSent;
        }
    }
    const SendOutcome sent =
        BroadcastOutOfEveryAdapter(*m_platform.socketOps, m_socket, EncodeSearchRequest(), chosen);
    // Stored before the failure check, because NoAnswerDetails and LastReach also serve a search
    // that could not be sent.
    m_searched = chosen;
    m_searchFailures = sent.failures;
    m_sent = sent.AnySucceeded();
    m_sentVia = sent.sentVia;
    if (!sent.AnySucceeded()) {
        error = sent.tried == 0 ? "no adapter is up and able to broadcast"
                                : "the search could not be sent out of any adapter";
        return SearchStatus::NothingSent;
    }
    if (m_searchSent) {
        // The hook is taken out and the member cleared before the call, so it runs once, and a
        // hook that registers another for the next search does not have it wiped on return. A
        // search that failed above leaves the hook in place for the next one.
        const auto hook = std::move(m_searchSent);
        m_searchSent = nullptr;
        hook(chosen);
    }

    // Stays empty when no adapter was named. Otherwise it holds the indexes of the named ones,
    // which are what a datagram's arrival interface is compared by.
    std::set<InterfaceIndex> accepted;
    if (!adapters.empty()) {
        for (const NetworkInterface &adapter : chosen) {
            accepted.insert(adapter.index);
        }
    }
    m_exchange.BeginSearch(std::move(accepted));
    const Clock::time_point deadline = DeadlineAfter(seconds);
    DecodedDatagram decoded;
    InterfaceIndex arrival = 0;
    // The caller's test runs before each wait, so a list that already suffices costs no waiting.
    // An empty function means collecting until the deadline. The first interruption ends the loop
    // too, and what was found by then is still listed and journalled.
    while (!(enough && enough(found)) && Receive(deadline, decoded, arrival, 1)) {
        const ExchangeEvent event = m_exchange.Take(decoded, arrival);
        if (event.kind != ExchangeEvent::Kind::NewDevice) {
            continue;
        }
        // Looked up in the list read before sending. An adapter that appeared since has no entry
        // there, so its name is left empty while the arrival index is still kept.
        const NetworkInterface *adapter = FindAdapter(present, arrival);
        found.push_back(
            FoundDevice{event.device.record, adapter != nullptr ? adapter->name : "", arrival});
    }
    // Devices that answer later (another PC's search) are no part of this command's list.
    m_exchange.EndSearch();
    if (m_journal != nullptr) {
        std::vector<record::Sighting> round;
        round.reserve(found.size());
        for (const FoundDevice &device : found) {
            const DeviceRecord &r = device.record;
            round.push_back(record::Sighting{r.mac, r.address, r.mask, r.hostName, device.adapter});
        }
        // A round that found nobody is recorded as well; a search that was not sent returned
        // earlier and is not.
        m_journal->Listed(round);
    }
    return SearchStatus::Sent;
}

record::RoundReach DeviceSession::LastReach() const
{
    // The names and the sent flag come from the last search, but the adapters are read now, so a
    // change since then enters the judgement.
    return ReachOf(m_sentVia, m_sent, m_platform.interfaceSource->Interfaces());
}

SetResult DeviceSession::Set(const FoundDevice &device, const SetRequestTexts &fields,
                             double seconds)
{
    // The act is on the disk before the request leaves.
    const ActId act = m_journal != nullptr ? m_journal->Sending(fields) : std::nullopt;
    // Every way out of SendAndWait returns a result, failed sends included, so the act opened
    // above is always concluded.
    const SetResult result = SendAndWait(device, fields, seconds);
    if (m_journal != nullptr) {
        m_journal->Concluded(act, SetEndOf(result.outcome), result.acknowledgement);
    }
    return result;
}

void DeviceSession::NoteCheck(const MacAddress &mac, const std::string &check)
{
    if (m_journal != nullptr) {
        m_journal->NoteCheck(mac, check);
    }
}

void DeviceSession::Refused(const SetRequestTexts &fields, const std::string &why)
{
    if (m_journal != nullptr) {
        m_journal->Refused(fields, why);
    }
}

void DeviceSession::LookedAfter(const std::vector<AgreedAddress> &agreed,
                                const std::vector<RunVerdict> &verdicts)
{
    if (m_journal != nullptr) {
        m_journal->LookedAfter(agreed, verdicts);
    }
}

SetResult DeviceSession::SendAndWait(const FoundDevice &device, const SetRequestTexts &fields,
                                     double seconds)
{
    SetResult result;
    // The adapters are read again: the device's adapter may have gone since the search.
    const SetSend sent =
        SendSetRequest(*m_platform.socketOps, m_socket, fields,
                       m_platform.interfaceSource->Interfaces(), device.adapterIndex);
    if (sent.failure != SetSend::Failure::None) {
        result.outcome = sent.failure == SetSend::Failure::AdapterGone ? SetOutcome::AdapterGone
                                                                       : SetOutcome::SendFailed;
        return result;
    }
    const Clock::time_point deadline = DeadlineAfter(seconds);
    // Registered only after the send succeeded: a request that never left must not be awaited. The
    // exchange gets the same deadline as the wait below.
    m_exchange.RequestSent(fields, device.adapterIndex, deadline);
    DecodedDatagram decoded;
    InterfaceIndex arrival = 0;
    // The wait gives up at the second interruption, so a single one still lets the device's
    // verdict come in.
    while (Receive(deadline, decoded, arrival, 2)) {
        const ExchangeEvent event = m_exchange.Take(decoded, arrival);
        if (event.kind == ExchangeEvent::Kind::Agrees ||
            event.kind == ExchangeEvent::Kind::Disagrees) {
            // Only this request is outstanding, so the verdict is this device's.
            result.acknowledgement = event.device.record;
            result.outcome = event.kind == ExchangeEvent::Kind::Agrees ? SetOutcome::Agrees
                                                                       : SetOutcome::Disagrees;
            return result;
        }
    }
    // Its answer, should it still come, must not be taken for the next request's.
    m_exchange.TakeExpired(deadline);
    // Given up before the deadline: whether the device took it, nobody heard.
    result.outcome = Clock::now() < deadline ? SetOutcome::NoVerdict : SetOutcome::NoAnswer;
    return result;
}

void DeviceSession::RunAssignment(AssignRun &run, const std::function<void()> &progress,
                                  const std::function<void(std::size_t)> &resultIn)
{
    DecodedDatagram decoded;
    InterfaceIndex arrival = 0;
    // Read once for the run, and again only when a device's adapter is not among them: reading
    // the adapters for every request would cost more than sending it.
    std::vector<NetworkInterface> adapters = m_platform.interfaceSource->Interfaces();
    std::map<std::size_t, ActId> acts; // by the device's index in the run
    // Called once a device's result is in the run, since it reads run.Results(). The journal is
    // told before the caller's callback.
    const auto judged = [&](std::size_t index) {
        if (m_journal != nullptr) {
            m_journal->Concluded(acts[index], run.Results()[index]);
        }
        if (resultIn) {
            resultIn(index);
        }
    };
    while (!run.Done()) {
        // The Stopped test keeps a standing interruption count from stopping the run again on each
        // pass.
        if (Interruptions() >= 1 && !run.Stopped()) {
            run.Stop();
            progress();
        }
        if (Interruptions() >= 2) {
            for (const std::size_t ended : run.GiveUp()) {
                judged(ended);
            }
            progress();
            break;
        }
        for (const AssignSend &send : run.NextToSend()) {
            if (m_journal != nullptr) {
                acts[send.index] = m_journal->Sending(send.fields);
            }
            SetSend sent = SendSetRequest(*m_platform.socketOps, m_socket, send.fields, adapters,
                                          send.adapter);
            // The adapter list may be out of date, so it is read again and the send repeated once.
            // If the adapter is still missing, the device counts as a failed send.
            if (sent.failure == SetSend::Failure::AdapterGone) {
                adapters = m_platform.interfaceSource->Interfaces();
                sent = SendSetRequest(*m_platform.socketOps, m_socket, send.fields, adapters,
                                      send.adapter);
            }
            if (sent.failure == SetSend::Failure::None) {
                run.Sent(send.index, Clock::now());
            } else {
                run.SendFailed(send.index);
                judged(send.index);
                progress();
            }
        }
        const std::optional<Clock::time_point> deadline = run.NextDeadline();
        if (!deadline) {
            continue; // every send failed: the next devices, or the end
        }
        // While the run is going, the first interruption must break the wait so that the top of
        // the loop can stop it. Once stopped, only the second may, or the count of 1 would end
        // each wait immediately.
        const int giveUpAt = run.Stopped() ? 2 : 1;
        if (Receive(*deadline, decoded, arrival, giveUpAt)) {
            if (const auto ended = run.Take(m_exchange.Take(decoded, arrival))) {
                judged(*ended);
                progress();
            }
        } else if (Clock::now() < *deadline && Interruptions() < giveUpAt) {
            // The socket failed: nothing more can be heard, so nothing more is sent.
            run.Stop();
            for (const std::size_t ended : run.GiveUp()) {
                judged(ended);
            }
            progress();
        }
        // Done after each wait, successful or not, so a steady flow of answers from some devices
        // does not hold up the expiry of others.
        const std::vector<std::size_t> expired = run.Expire(Clock::now());
        for (const std::size_t ended : expired) {
            judged(ended);
        }
        if (!expired.empty()) {
            progress();
        }
    }
}

} // namespace zendrika::cli
