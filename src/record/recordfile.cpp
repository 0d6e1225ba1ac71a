// Opening the record: the folder, the file, its schema version and its health.

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "record/record.h"
#include "record/recordtime.h"
#include "record/statement.h"

namespace zendrika::record {

namespace fs = std::filesystem;

namespace {

bool Damaged(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

} // namespace

std::unique_ptr<Record> Record::Open(const RecordOptions &options)
{
    std::unique_ptr<Record> record(new Record(options));
    record->OpenFile();
    return record;
}

Record::~Record()
{
    sqlite3_close_v2(m_db);
}

std::vector<std::string> Record::TakeMessages()
{
    std::vector<std::string> messages;
    messages.swap(m_messages);
    return messages;
}

void Record::TurnOff(const std::string &reason)
{
    if (m_off) {
        return;
    }
    m_off = true;
    m_writable = false;
    m_messages.push_back("Not recording: " + reason);
}

void Record::Failed(int code, const std::string &doing)
{
    const std::string &path = m_options.path;
    const int errorNumber = m_db != nullptr ? sqlite3_system_errno(m_db) : 0;
    const std::string system = errorNumber != 0 ? std::strerror(errorNumber) : "";
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        TurnOff(path + " is locked by another program");
        return;
    case SQLITE_READONLY:
        TurnOff(path + " is read-only");
        return;
    case SQLITE_FULL:
        TurnOff("the disk is full (" + path + ")");
        return;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        TurnOff(path + " is damaged");
        return;
    default:
        break;
    }
    TurnOff("cannot " + doing + " " + path + ": " +
            (system.empty() ? std::string(sqlite3_errstr(code)) : system));
}

bool Record::Execute(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Failed(code, "write");
        return false;
    }
    return true;
}

bool Record::OpenFile()
{
    const fs::path path = fs::u8path(m_options.path);
    const fs::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        if (!m_options.createFolder) {
            TurnOff("the folder " + folder.u8string() + " does not exist");
            return false;
        }
        fs::create_directories(folder, error);
        if (error) {
            TurnOff("cannot create the folder " + folder.u8string() + ": " + error.message());
            return false;
        }
    }
    bool damaged = false;
    if (OpenAndCheck(damaged) || !damaged) {
        return CanRead();
    }
    MoveAside();
    return !m_off && OpenAndCheck(damaged);
}

bool Record::OpenAndCheck(bool &damaged)
{
    if (OpenConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_options.path) &&
        Prepare(damaged)) {
        return true;
    }
    // A WAL file on a read-only medium cannot be read the usual way, which needs its index of
    // shared memory beside it: as an immutable file it can.
    if (m_db != nullptr && !damaged && !m_refused && sqlite3_db_readonly(m_db, "main") == 1) {
        std::string uri = "file:";
        for (const char c : m_options.path) {
            uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
        }
        if (OpenConnection(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri + "?immutable=1") &&
            Prepare(damaged)) {
            return true;
        }
    }
    if (!m_readable) {
        // Closing the last connection folds the journal into the file: a damaged record or
        // another program's file keeps its journal as it was found. One this connection made
        // holds nothing, and closing removes it again.
        if (m_db != nullptr && m_journalExisted) {
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    return false;
}

bool Record::OpenConnection(int flags, const std::string &name)
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    const bool existed = std::filesystem::exists(fs::u8path(m_options.path));
    m_journalExisted = std::filesystem::exists(fs::u8path(m_options.path + "-wal"));
    // One owner, one thread: the connection needs no locks of its own, which a reader of a
    // long record would otherwise take twice for every column of every row.
    const int code = sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        if (existed) {
            Failed(code, "open");
        } else {
            TurnOff("cannot create " + m_options.path);
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_options.busyMilliseconds);
    return true;
}

// What the file is, read in one snapshot before anything is written to it: ours (our
// application_id), fresh (a new or empty file), a record of ours from before the application_id
// was kept (version 1 with our own tables), or another program's file.
Record::Owner Record::ReadOwner(int &version)
{
    const int begun = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (begun != SQLITE_OK) {
        Failed(begun, "open");
        return Owner::Unknown;
    }
    Owner owner = Owner::Unknown;
    Statement id(m_db, "PRAGMA application_id");
    int code = id.Prepared() == SQLITE_OK ? id.Step() : id.Prepared();
    Statement user(m_db, "PRAGMA user_version");
    if (code == SQLITE_ROW) {
        code = user.Prepared() == SQLITE_OK ? user.Step() : user.Prepared();
    }
    if (code == SQLITE_ROW) {
        version = static_cast<int>(user.ColumnInteger(0));
        const std::int64_t application = id.ColumnInteger(0);
        owner = application == ApplicationId ? Owner::Ours
                : application != 0           ? Owner::Foreign
                                             : ReadOwnTables(version, code);
    }
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (owner != Owner::Unknown) {
        return owner;
    }
    if ((code & 0xff) == SQLITE_NOTADB) {
        return Owner::Foreign;
    }
    if ((code & 0xff) == SQLITE_CORRUPT) {
        return Owner::DamagedUnknown;
    }
    Failed(code, "open");
    return Owner::Unknown;
}

Record::Owner Record::ReadOwnTables(int version, int &code)
{
    Statement objects(m_db, "SELECT count(*) FROM sqlite_master");
    code = objects.Prepared() == SQLITE_OK ? objects.Step() : objects.Prepared();
    if (code != SQLITE_ROW) {
        return Owner::Unknown;
    }
    if (objects.ColumnInteger(0) == 0) {
        return version == 0 ? Owner::Fresh : Owner::Foreign;
    }
    if (version != 1) {
        return Owner::Foreign;
    }
    Statement columns(m_db, "SELECT group_concat(name, ',') FROM (SELECT name FROM"
                            " pragma_table_info(?1) ORDER BY cid)");
    for (const auto &[table, names] :
         {std::pair{"devices", "mac,ip,mask,name,adapter,first_seen,last_seen,times_seen"},
          std::pair{"acts", "id,time,pc,user,face,adapter,mac,ip_before,mask_before,"
                            "name_before,ip,mask,name,check_before,verdict,verdict_time"}}) {
        columns.Text(1, table);
        code = columns.Prepared() == SQLITE_OK ? columns.Step() : columns.Prepared();
        if (code != SQLITE_ROW) {
            return Owner::Unknown;
        }
        const bool same = columns.Column(0) == names;
        columns.Reset();
        if (!same) {
            return Owner::Foreign;
        }
    }
    return Owner::Legacy;
}

bool Record::ReadVersion(int &version, bool &damaged)
{
    switch (ReadOwner(version)) {
    case Owner::Unknown:
        return false;
    case Owner::Foreign:
        Refuse(m_options.path + " is not a Zendrika record");
        return false;
    case Owner::DamagedUnknown:
        Refuse(m_options.path + " is damaged and not marked as a Zendrika record, so it is left"
                                " as it is");
        return false;
    case Owner::Fresh:
        return true;
    case Owner::Ours:
    case Owner::Legacy:
        break;
    }
    if (!m_options.checkPages) {
        return true;
    }
    Statement check(m_db, "PRAGMA quick_check(1)");
    const int code = check.Prepared() == SQLITE_OK ? check.Step() : check.Prepared();
    if (code == SQLITE_ROW && check.Column(0) == "ok") {
        return true;
    }
    damaged = code == SQLITE_ROW || Damaged(code);
    if (!damaged) {
        Failed(code, "open");
    }
    return false;
}

void Record::Refuse(const std::string &reason)
{
    m_refused = true;
    TurnOff(reason);
}

bool Record::Prepare(bool &damaged)
{
    int version = 0;
    if (!ReadVersion(version, damaged)) {
        return false;
    }
    const int newest = m_options.schema.empty() ? 0 : m_options.schema.back().version;
    if (version > newest) {
        // Written by a newer program: read as it is, never touched.
        m_readable = true;
        TurnOff(m_options.path + " was written by a newer Zendrika (record version " +
                std::to_string(version) + "; this one knows up to " + std::to_string(newest) +
                "), so it is only read");
        return true;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        m_readable = version == newest;
        TurnOff(m_options.path + " is read-only");
        return m_readable;
    }
    // A file of this version can still be read when it cannot be written (locked).
    m_readable = version == newest;
    // WAL lets a reader (zendrika-cli log) look while a search writes; FULL makes an act that
    // was written survive a power cut, at one sync per transaction.
    // A round of 65,536 devices touches some 8 MB of table and index: with a cache that holds
    // them, it is written without spilling pages half way.
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=FULL") ||
        !Execute("PRAGMA cache_size=-32768") || !Migrate()) {
        return m_readable;
    }
    m_readable = true;
    m_writable = true;
    return true;
}

bool Record::Migrate()
{
    if (!Execute("BEGIN IMMEDIATE")) {
        return false;
    }
    // Again inside the transaction: another process may have moved the file on meanwhile.
    Statement read(m_db, "PRAGMA user_version");
    const int code = read.Prepared() == SQLITE_OK ? read.Step() : read.Prepared();
    if (code != SQLITE_ROW) {
        Failed(code, "read");
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const int version = static_cast<int>(read.ColumnInteger(0));
    // A record from before the application_id was kept is marked as ours once.
    Statement id(m_db, "PRAGMA application_id");
    const int idCode = id.Prepared() == SQLITE_OK ? id.Step() : id.Prepared();
    const std::string setId = "PRAGMA application_id=" + std::to_string(ApplicationId);
    if (idCode != SQLITE_ROW || (id.ColumnInteger(0) != ApplicationId && !Execute(setId.c_str()))) {
        if (idCode != SQLITE_ROW) {
            Failed(idCode, "read");
        }
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (const SchemaStep &step : m_options.schema) {
        if (step.version <= version) {
            continue;
        }
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(step.version);
        if (!Execute(step.sql) || !Execute(setVersion.c_str())) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return Execute("COMMIT");
}

void Record::MoveAside()
{
    const std::string aside =
        m_options.path + ".corrupt-" + FileNameTime(std::chrono::system_clock::now());
    std::error_code error;
    fs::rename(fs::u8path(m_options.path), fs::u8path(aside), error);
    if (error) {
        TurnOff(m_options.path + " is damaged and cannot be moved aside: " + error.message());
        return;
    }
    // The journal may hold the newest acts (those of a run that was killed), and it belongs to
    // the damaged file as its index of shared memory does: both go with it, under its new name.
    // A journal left behind would be read into the fresh file: should it not move, the record
    // is put back as it was and nothing is started.
    std::vector<std::string> moved{""};
    for (const char *suffix : {"-wal", "-shm"}) {
        const fs::path part = fs::u8path(m_options.path + suffix);
        if (fs::exists(part, error)) {
            fs::rename(part, fs::u8path(aside + suffix), error);
        }
        if (!error) {
            moved.push_back(suffix);
            continue;
        }
        TurnOff(m_options.path + suffix +
                " cannot be moved aside with the damaged record: " + error.message());
        for (const std::string &back : moved) {
            std::error_code ignored;
            fs::rename(fs::u8path(aside + back), fs::u8path(m_options.path + back), ignored);
        }
        return;
    }
    m_messages.push_back("The record " + m_options.path + " was damaged: it was moved aside as " +
                         aside + " and a fresh record started.");
}

} // namespace zendrika::record
