#pragma once
// The command line's side of the site record: opens it as --record / --no-record say, writes
// every search round and every set request a command sends (before it leaves, then its
// verdict), and says each of the record's messages once on standard error. With the record
// off, or once it has turned itself off, every call is a no-op: commissioning never waits on
// it and no exit code depends on it. Main thread, like the command it serves.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commission/actwords.h"
#include "commission/addresscheck.h"
#include "commission/assignresults.h"
#include "protocol/datagram.h"
#include "record/record.h"

namespace zendrika::cli {

struct FoundDevice;
struct SetResult;

using ActId = std::optional<std::int64_t>;

class Recording
{
public:
    // No record: nothing is written (--no-record).
    Recording(std::unique_ptr<record::Record> record, record::Face face, std::ostream &err);

    // Where the command line finds the record: FILE as given (its folder must exist), else the
    // default place, whose folders are made. `readOnly` opens an existing record for reading
    // only, and nothing when there is none yet.
    static std::unique_ptr<record::Record> Open(const std::optional<std::string> &file,
                                                bool readOnly, std::ostream &err);

    record::Record *Get() const { return m_record.get(); }

    void Round(const std::vector<FoundDevice> &found);
    // A watch's round: written, but not kept for acts, as a watch sends nothing and keeps its
    // memory bounded.
    void WatchRound(const std::vector<record::Sighting> &round);

    // The address check's word on what is to be sent to this device, for its act.
    void NoteCheck(const MacAddress &mac, const std::string &check);

    // Before the request leaves: the act, without verdict, for the device as the last round
    // found it.
    ActId Sending(const MacAddress &mac, const SetRequestTexts &fields);
    void Judged(ActId act, const std::string &verdict);
    void Judged(ActId act, const SetResult &result);
    void Judged(ActId act, const AssignResult &result);
    // Asked for but not sent: an act with its refusal as the verdict.
    void Refused(const MacAddress &mac, const SetRequestTexts &fields, const std::string &why);

    // Says what the record has to say, each message once.
    void Say();

private:
    void Acknowledged(const DeviceRecord &device);

    std::unique_ptr<record::Record> m_record;
    record::Face m_face;
    std::ostream &m_err;
    std::string m_pc;
    std::string m_user;
    std::map<MacAddress, record::Sighting> m_lastRound;
    std::map<MacAddress, std::string> m_checks;
};

} // namespace zendrika::cli
