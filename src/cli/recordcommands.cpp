#include "cli/recordcommands.h"

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/devicesession.h"
#include "cli/eventprograms.h"
#include "commission/actwords.h"
#include "commission/listwriters.h"
#include "commission/watchroster.h"
#include "protocol/textforms.h"
#include "record/marks.h"
#include "record/recordtime.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

ListFormat FormatOf(const Invocation &invocation, const CliPlatform &platform)
{
    return invocation.format.value_or(platform.outputIsTerminal ? ListFormat::Table
                                                                : ListFormat::Csv);
}

// A reading the record broke off is no whole list: said, and not a success.
int ReadingEnded(record::Record *record, bool read, std::ostream &err)
{
    if (record != nullptr) {
        for (const std::string &message : record->TakeMessages()) {
            err << Prefix << TerminalSafeText(message) << "\n";
        }
    }
    return read ? ExitSuccess : ExitFailure;
}

} // namespace

std::unique_ptr<record::Record> OpenRecordForReading(const Invocation &invocation,
                                                     std::ostream &err)
{
    auto record = Recording::Open(invocation.recordFile, true, err);
    if (record == nullptr) {
        return nullptr;
    }
    for (const std::string &message : record->TakeMessages()) {
        // Reading needs none of the writing the message is about.
        if (message.rfind("Not recording: ", 0) != 0 || !record->CanRead()) {
            err << Prefix << TerminalSafeText(message) << "\n";
        }
    }
    return record;
}

int RunDevices(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
               std::ostream &err)
{
    TextList heading;
    heading.titles = {"MAC Address", "IP Address", "Subnet Mask", "Host Name",
                      "Adapter",     "First Seen", "Last Seen",   "Times Seen"};
    heading.keys = {"mac",     "ip",         "mask",      "name",
                    "adapter", "first_seen", "last_seen", "times_seen"};
    heading.integerKeys = {"times_seen"};
    const auto record = OpenRecordForReading(invocation, err);
    if (record != nullptr && !record->CanRead()) {
        return ExitFailure;
    }
    ListStream stream(heading, FormatOf(invocation, platform), out);
    std::vector<std::string> cells(heading.keys.size());
    const bool read = record == nullptr || record->EachDevice([&](const record::KnownDevice &d) {
        cells[0] = DeviceMacText(d.last.mac);
        cells[1] = DottedDecimalText(d.last.address);
        cells[2] = DottedDecimalText(d.last.mask);
        cells[3] = Latin1ToUtf8(d.last.hostName);
        cells[4] = AdapterText(d.last.adapter);
        cells[5] = d.firstSeen;
        cells[6] = d.lastSeen;
        cells[7] = std::to_string(d.timesSeen);
        return stream.Row(cells);
    });
    stream.Finish();
    return ReadingEnded(record.get(), read, err);
}

int RunLog(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
           std::ostream &err)
{
    const auto record = OpenRecordForReading(invocation, err);
    if (record != nullptr && !record->CanRead()) {
        return ExitFailure;
    }
    ListStream stream(ActsHeading(), FormatOf(invocation, platform), out);
    std::vector<std::string> cells;
    const bool read =
        record == nullptr || record->EachAct(record::ActFilter{invocation.since, invocation.logMac},
                                             [&](const record::Act &act) {
                                                 ActCells(act, cells);
                                                 return stream.Row(cells);
                                             });
    stream.Finish();
    return ReadingEnded(record.get(), read, err);
}

namespace {

// One event as a JSON object on one line, or as a line of the table.
std::string EventLine(const record::WatchEvent &event, const std::string &time, bool json)
{
    const record::Sighting &d = event.device;
    const std::string kind = record::WatchEventName(event.kind);
    if (!json) {
        std::string line = time + "  " + kind + "  " + DeviceMacText(d.mac) + "  " +
                           DottedDecimalText(d.address) + "  " + DottedDecimalText(d.mask) + "  " +
                           Latin1ToUtf8(d.hostName) + "  " + AdapterText(d.adapter);
        if (event.was) {
            line += "  was " + DottedDecimalText(event.was->address) + " " +
                    DottedDecimalText(event.was->mask) + " " + Latin1ToUtf8(event.was->hostName);
        }
        return TerminalSafeText(line);
    }
    nlohmann::ordered_json object{{"event", kind},
                                  {"time", time},
                                  {"mac", DeviceMacText(d.mac)},
                                  {"ip", DottedDecimalText(d.address)},
                                  {"mask", DottedDecimalText(d.mask)},
                                  {"name", Latin1ToUtf8(d.hostName)},
                                  {"adapter", AdapterText(d.adapter)}};
    // Every event has every member; what it does not have is null.
    object["was"] = nullptr;
    object["last_seen"] = nullptr;
    if (event.was) {
        object["was"] = {{"ip", DottedDecimalText(event.was->address)},
                         {"mask", DottedDecimalText(event.was->mask)},
                         {"name", Latin1ToUtf8(event.was->hostName)},
                         {"until", event.wasUntil}};
    }
    if (event.kind == record::WatchEventKind::Missing) {
        object["last_seen"] = event.wasUntil;
    }
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

EventValues ValuesOf(const record::WatchEvent &event, const std::string &time)
{
    const record::Sighting &d = event.device;
    return {record::WatchEventName(event.kind),
            DeviceMacText(d.mac),
            DottedDecimalText(d.address),
            DottedDecimalText(d.mask),
            Latin1ToUtf8(d.hostName),
            AdapterText(d.adapter),
            time};
}

// --exec's programs, or none without it.
std::unique_ptr<EventPrograms> ProgramsFor(const Invocation &invocation, CliPlatform &platform,
                                           std::ostream &err)
{
    if (invocation.execProgram.empty() || platform.children == nullptr) {
        return nullptr;
    }
    EventProgramLimits limits;
    limits.timeLimit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(invocation.execTimeLimitSeconds));
    return std::make_unique<EventPrograms>(*platform.children, invocation.execProgram, limits, err);
}

// The programs still running or waiting at the end: after the last round they all run, each
// within its limit; after a signal the waiting ones are dropped, and a further signal kills
// those running.
void FinishPrograms(EventPrograms &programs, const std::function<int()> &signals)
{
    const int at = signals();
    if (at > 0) {
        programs.Stop(false);
    }
    while (!programs.Idle()) {
        if (signals() > at) {
            programs.Stop(true);
        }
        programs.Pump(EventPrograms::Clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The record is asked only about the devices a round brings that the watch does not remember,
// before the round is written to it; without a readable record nothing is known.
record::Presence::KnownLookup KnownLookupOf(record::Record *record)
{
    if (record == nullptr || !record->CanRead()) {
        return {};
    }
    return [record](const auto &macs) { return record->DevicesOf(macs); };
}

// One round's events, each a line as it happens (a pipe sees it at once) and a run of --exec's
// programs; a failed write ends the telling, and the watch then ends.
void TellEvents(const std::vector<record::WatchEvent> &events, const std::string &time, bool json,
                std::ostream &out, EventPrograms *programs)
{
    for (const record::WatchEvent &event : events) {
        const std::string line = EventLine(event, time, true);
        out << (json ? line : EventLine(event, time, false)) << std::endl;
        if (!out) {
            return;
        }
        if (programs != nullptr) {
            programs->Add(ValuesOf(event, time), line, EventPrograms::Clock::now());
        }
    }
}

} // namespace

int RunWatch(const Invocation &invocation, CliPlatform &platform, Recording &recording,
             std::ostream &out, std::ostream &err)
{
    using Clock = std::chrono::steady_clock;
    DeviceSession session(platform);
    std::string error;
    if (!session.Open(error)) {
        err << Prefix << error << "\n";
        return ExitFailure;
    }
    WatchRoster roster(KnownLookupOf(recording.Get()));
    const bool json =
        invocation.watchFormat.value_or(platform.outputIsTerminal
                                            ? WatchFormat::Table
                                            : WatchFormat::JsonLines) == WatchFormat::JsonLines;
    // SIGINT and SIGTERM end the watch between rounds, and cut a round's search short.
    const auto signals = [&platform] {
        return platform.interruption != nullptr ? platform.interruption->Count() : 0;
    };
    // A reader that has gone (watch | head -1) ends it as well, at once: nobody sees the rounds.
    const auto readerGone = [&] {
        return !out || (platform.output != nullptr && platform.output->ReaderGone());
    };
    const auto stopped = [&] { return signals() > 0 || readerGone(); };
    const auto programs = ProgramsFor(invocation, platform, err);
    if (platform.interruption != nullptr) {
        platform.interruption->Catch();
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(invocation.intervalSeconds));
    const double wait = std::min(DefaultSearchWaitSeconds, invocation.intervalSeconds);
    std::string lastError;
    for (std::size_t round = 0; !stopped() && (!invocation.rounds || round < *invocation.rounds);
         ++round) {
        const Clock::time_point start = Clock::now();
        if (programs != nullptr) {
            programs->Pump(start); // a short interval leaves no pause between the searches
        }
        std::vector<FoundDevice> found;
        const auto status = session.Search(wait, invocation.adapters, nullptr, found, error);
        if (status == DeviceSession::SearchStatus::UnknownAdapter) {
            err << Prefix << error << "\n";
            return ExitUsage;
        }
        // An adapter may come back: the watch goes on, saying so once per new fault.
        if (status == DeviceSession::SearchStatus::NothingSent && error != lastError) {
            err << Prefix << error << "\n";
        }
        lastError = status == DeviceSession::SearchStatus::Sent ? "" : error;
        std::vector<record::Sighting> answered;
        answered.reserve(found.size());
        for (const FoundDevice &device : found) {
            const DeviceRecord &r = device.record;
            answered.push_back({r.mac, r.address, r.mask, r.hostName, device.adapter});
            roster.Hear(answered.back());
        }
        const std::string time = record::IsoNow();
        TellEvents(roster.EndRound(time, session.LastReach()), time, json, out, programs.get());
        recording.WatchRound(answered);
        const bool last = invocation.rounds && round + 1 == *invocation.rounds;
        while (!last && !stopped() && Clock::now() < start + interval) {
            if (programs != nullptr) {
                programs->Pump(Clock::now());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (programs != nullptr) {
        FinishPrograms(*programs, signals);
    }
    if (out && readerGone()) {
        // Seen before a write failed: the watch ends as it would have at its next line.
        err << Prefix << "standard output's reader has gone; the watch ends\n";
        return ExitIoError;
    }
    return ExitSuccess;
}

} // namespace zendrika::cli
