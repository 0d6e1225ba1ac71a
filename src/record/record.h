#pragma once
// The site record: one SQLite file that remembers every device a search found (by MAC: its last
// address, mask, host name and adapter, when it was first and last seen, how often) and every set
// request a face sent (who, where, to which device, what it had, what was sent, what the address
// check said before and what came of it). A search round is one transaction; an act is written
// before its request leaves and completed with its verdict, so that a crash leaves "sent, no
// verdict recorded".
//
// Faults never throw and never stop commissioning: a record that cannot be opened or written
// turns itself off and says why once (Messages), a file that is not a record is left untouched,
// a damaged record is moved aside with its journal and a fresh one started, a file from a newer
// program is only read. Host names and adapter names are kept as
// the bytes they came as. One owner, one thread; another process may hold the same file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/schema.h"

struct sqlite3;

namespace zendrika::record {

class Statement;

using Mac = std::array<std::uint8_t, 6>;
using Ipv4 = std::array<std::uint8_t, 4>;

inline constexpr std::size_t DefaultDeviceLimit = 100000;
inline constexpr int DefaultBusyMilliseconds = 2000;
// PRAGMA application_id of every record, "ZNDR": a file without it is only taken for a record
// when it is empty or has the first version's own tables.
inline constexpr std::int64_t ApplicationId = 0x5A4E4452;

// A device as one search round found it.
struct Sighting
{
    Mac mac{};
    Ipv4 address{};
    Ipv4 mask{};
    std::string hostName; // the device's bytes
    std::string adapter;  // the adapter it answered on
};

struct KnownDevice
{
    Sighting last;
    std::string firstSeen; // record times (recordtime.h)
    std::string lastSeen;
    std::int64_t timesSeen = 0;
};

// The face that sent a set request, as the record names it.
enum class Face
{
    Window,
    ConfigureSeveral,
    Set,
    Batch,
    Assign
};
// "window", "configure-several", "set", "batch", "assign".
const char *FaceName(Face face);

// The version of the SQLite library the record is kept with, as it reports itself ("3.40.1").
std::string SqliteVersion();

struct Act
{
    std::int64_t id = 0; // given by BeginAct
    std::string time;    // when it was written, before the request left
    std::string pc;      // this PC's host name
    std::string user;
    std::string face; // FaceName
    std::string adapter;
    Mac mac{};
    Ipv4 addressBefore{}; // the device as the search found it
    Ipv4 maskBefore{};
    std::string nameBefore;
    Ipv4 address{}; // what was sent (or, when refused, what was asked)
    Ipv4 mask{};
    std::string hostName;
    std::string check;                  // the address check's verdict before sending
    std::optional<std::string> verdict; // none: sent, no verdict recorded
    std::string verdictTime;
};

inline constexpr const char *NoVerdictText = "sent, no verdict recorded";

struct ActFilter
{
    std::optional<std::string> since; // record time: acts at or after it
    std::optional<Mac> mac;
};

struct RecordOptions
{
    std::string path;
    bool createFolder = false; // make the missing folders (the default place), else a fault
    std::size_t deviceLimit = DefaultDeviceLimit;
    int busyMilliseconds = DefaultBusyMilliseconds;
    // Read every page when opening, to find damage before writing. A reader leaves it out: a
    // long record takes a while to read, and a damaged page it meets fails the reading anyway.
    bool checkPages = true;
    std::vector<SchemaStep> schema = CurrentSchema();
};

class Record
{
public:
    // Never null; check CanRead, CanWrite and Messages.
    static std::unique_ptr<Record> Open(const RecordOptions &options);
    ~Record();
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    bool CanRead() const { return m_db != nullptr && m_readable; }
    bool CanWrite() const { return m_db != nullptr && m_writable; }
    const std::string &Path() const { return m_options.path; }

    // What the user must be told, each message once: "Not recording: <reason>", a file moved
    // aside. Empties the list.
    std::vector<std::string> TakeMessages();

    // One search round at `time`: every device upserted, the longest unseen dropped beyond the
    // bound. One transaction; false (and off, with a message) when it could not be written.
    bool WriteRound(const std::vector<Sighting> &devices, const std::string &time);

    // Writes the act without a verdict; its id, or nothing when the record is off.
    std::optional<std::int64_t> BeginAct(const Act &act);
    bool EndAct(std::int64_t id, const std::string &verdict, const std::string &time);

    std::vector<KnownDevice> Devices();
    std::map<Mac, KnownDevice> DevicesByMac();
    // The entries of those MACs that the record has, without reading the others.
    std::map<Mac, KnownDevice> DevicesOf(const std::vector<Mac> &macs);
    // Newest first.
    std::vector<Act> Acts(const ActFilter &filter);

    // The same, one row at a time as SQLite reads it, until `each` returns false: a reader
    // holds one row, however long the record. False when the reading failed (said in
    // Messages); true when it ended or `each` stopped it. `before`: only the acts older than
    // the act of that id (the next page after it).
    bool EachDevice(const std::function<bool(const KnownDevice &)> &each);
    bool EachAct(const ActFilter &filter, const std::function<bool(const Act &)> &each,
                 std::optional<std::int64_t> before = std::nullopt);

private:
    explicit Record(RecordOptions options) : m_options(std::move(options)) {}
    bool OpenFile();
    bool OpenAndCheck(bool &damaged);
    bool OpenConnection(int flags, const std::string &name);
    enum class Owner
    {
        Ours,
        Fresh,
        Legacy,
        Foreign,
        DamagedUnknown,
        Unknown // could not be read; said why
    };
    Owner ReadOwner(int &version);
    Owner ReadOwnTables(int version, int &code);
    bool ReadVersion(int &version, bool &damaged);
    void Refuse(const std::string &reason);
    bool Prepare(bool &damaged);
    bool Migrate();
    void MoveAside();
    void TurnOff(const std::string &reason);
    void Failed(int code, const std::string &doing);
    bool Execute(const char *sql);
    bool WriteDevices(const std::vector<Sighting> &devices, const std::string &time);
    bool DropOldest();
    void ReadFailed(int code);
    static void ReadAct(const Statement &select, Act &act);

    RecordOptions m_options;
    sqlite3 *m_db = nullptr;
    bool m_readable = false;
    bool m_writable = false;
    bool m_off = false; // said why it is not recording
    bool m_readFailed = false;
    bool m_refused = false; // another program's file: never written, never moved
    bool m_journalExisted = false;
    std::vector<std::string> m_messages;
};

} // namespace zendrika::record
