#pragma once
// The journal of acts, one for the window and the command line: every set request is written to
// the site record before it leaves (Sending) and completed with its verdict as that arrives
// (Concluded), a request asked for but not sent is an act with its refusal as the verdict
// (Refused), and the look after a run completes the acts of the devices it found changed or in
// conflict once more (LookedAfter), so the log says what the run said. The sessions below the
// two faces call it where their requests leave and their verdicts arrive; nothing else writes
// acts. A device's acknowledgement is its own word on what it now holds: the record follows it at
// once, as the next search would.
//
// Without a record, or once the record has turned itself off, every call writes nothing. After
// each write the face is told (the hook given to OnWritten) so that it says the record's
// messages in its own way. One thread, the session's; holds the record, does not own it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commission/assignresults.h"
#include "commission/exchange.h"
#include "commission/runverify.h"
#include "protocol/datagram.h"
#include "record/record.h"

namespace zendrika {

using ActId = std::optional<std::int64_t>;

// How a single device's set request ended.
enum class SetEnd
{
    Configured,  // it acknowledged what was sent
    Disagrees,   // it acknowledged something else
    NoAnswer,    // its wait ran out
    NoVerdict,   // its wait was given up before it ran out (a second interruption)
    AdapterGone, // its adapter was gone before the request could leave
    SendFailed   // the request did not go out
};

class ActJournal
{
public:
    // Acts are written for that face unless a call names another.
    explicit ActJournal(record::Face face);

    // From now on acts go there; null writes nothing.
    void Use(record::Record *record) { m_record = record; }
    void OnWritten(std::function<void()> written) { m_written = std::move(written); }

    // A search round of the command line: written as a round, and each device as it was listed
    // is the "before" of its next acts.
    void Listed(const std::vector<record::Sighting> &round);
    // The address check's word on the requests for that device from now on, for their acts.
    void NoteCheck(const MacAddress &mac, const std::string &check) { m_checks[mac] = check; }

    // The act, without verdict, just before the request leaves. `before` is the device as the
    // face showed it when the request was made; without one, as a search last listed it.
    ActId Sending(const SetRequestTexts &fields,
                  std::optional<record::Sighting> before = std::nullopt,
                  std::optional<record::Face> face = std::nullopt);
    void Concluded(ActId act, SetEnd end, const DeviceRecord &acknowledgement = {});
    // A run's device with its result; false, and nothing written, for an outcome that is no
    // verdict of the device's (planned, not sent, interrupted, the look's).
    bool Concluded(ActId act, const AssignResult &result);
    // Asked for but not sent.
    void Refused(const SetRequestTexts &fields, const std::string &why,
                 std::optional<record::Sighting> before = std::nullopt,
                 std::optional<record::Face> face = std::nullopt);
    // The look after a run: each agreed device found changed or in conflict has the act that
    // configured it completed with that verdict instead.
    void LookedAfter(const std::vector<AgreedAddress> &agreed,
                     const std::vector<RunVerdict> &verdicts);

private:
    // Completes the act; an acknowledgement that agrees is written as the device's sighting.
    void End(ActId act, const std::string &verdict, const DeviceRecord *acknowledged);
    void Judged(std::int64_t act, const std::string &verdict);
    void Written();

    record::Face m_face;
    record::Record *m_record = nullptr;
    std::function<void()> m_written;
    std::string m_pc;
    std::string m_user;
    std::map<MacAddress, record::Sighting> m_lastSeen;
    // The adapter of each act not yet judged: where its acknowledgement says the device is.
    std::map<std::int64_t, std::string> m_adapterOf;
    std::map<MacAddress, std::string> m_checks;
    // The act that last configured each device, until the look after the run has judged it.
    std::map<MacAddress, std::int64_t> m_configured;
};

// "configured", "disagrees: 10.9.0.7 255.255.255.0 \"node7\"", "no answer", ...
std::string SetEndText(SetEnd end, const DeviceRecord &acknowledgement = {});

} // namespace zendrika
