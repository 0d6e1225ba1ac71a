// The record's writes (a search round, an act and its verdict) and reads (devices, acts).

#include "record/record.h"

#include <sqlite3.h>

#include "protocol/textforms.h"
#include "record/statement.h"

namespace zendrika::record {

namespace {

std::string MacText(const Mac &mac)
{
    return DeviceMacText(mac);
}

std::string AddressText(const Ipv4 &address)
{
    return DottedDecimalText(address);
}

// The record's own texts back into octets; what does not read stays zero.
Mac ReadMac(const std::string &text)
{
    Mac mac{};
    for (std::size_t i = 0; i < mac.size() && i * 3 + 1 < text.size(); ++i) {
        const int high = HexDigitValue(text[i * 3]);
        const int low = HexDigitValue(text[i * 3 + 1]);
        if (high >= 0 && low >= 0) {
            mac[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
    }
    return mac;
}

Ipv4 ReadAddress(const std::string &text)
{
    Ipv4 address{};
    std::size_t octet = 0;
    unsigned value = 0;
    for (const char c : text) {
        if (c == '.') {
            if (octet < 3) {
                address[octet++] = static_cast<std::uint8_t>(value);
            }
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xffff;
        }
    }
    address[octet] = static_cast<std::uint8_t>(value);
    return address;
}

} // namespace

std::string SqliteVersion()
{
    return sqlite3_libversion();
}

const char *FaceName(Face face)
{
    switch (face) {
    case Face::Window:
        return "window";
    case Face::ConfigureSeveral:
        return "configure-several";
    case Face::Set:
        return "set";
    case Face::Batch:
        return "batch";
    case Face::Assign:
        break;
    }
    return "assign";
}

bool Record::WriteRound(const std::vector<Sighting> &devices, const std::string &time)
{
    if (!CanWrite() || devices.empty()) {
        return CanWrite();
    }
    if (!Execute("BEGIN IMMEDIATE")) {
        return false;
    }
    if (!WriteDevices(devices, time) || !DropOldest() || !Execute("COMMIT")) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool Record::WriteDevices(const std::vector<Sighting> &devices, const std::string &time)
{
    Statement upsert(m_db, "INSERT INTO devices(mac, ip, mask, name, adapter, first_seen,"
                           " last_seen, times_seen) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6, 1)"
                           " ON CONFLICT(mac) DO UPDATE SET ip = excluded.ip,"
                           " mask = excluded.mask, name = excluded.name,"
                           " adapter = excluded.adapter, last_seen = excluded.last_seen,"
                           " times_seen = times_seen + 1");
    if (upsert.Prepared() != SQLITE_OK) {
        Failed(upsert.Prepared(), "write");
        return false;
    }
    for (const Sighting &device : devices) {
        upsert.Text(1, MacText(device.mac));
        upsert.Text(2, AddressText(device.address));
        upsert.Text(3, AddressText(device.mask));
        upsert.Blob(4, device.hostName);
        upsert.Blob(5, device.adapter);
        upsert.Text(6, time);
        const int code = upsert.Step();
        upsert.Reset();
        if (code != SQLITE_DONE) {
            Failed(code, "write");
            return false;
        }
    }
    return true;
}

bool Record::DropOldest()
{
    Statement count(m_db, "SELECT count(*) FROM devices");
    const int counted = count.Prepared() == SQLITE_OK ? count.Step() : count.Prepared();
    if (counted != SQLITE_ROW) {
        Failed(counted, "write");
        return false;
    }
    const std::int64_t over =
        count.ColumnInteger(0) - static_cast<std::int64_t>(m_options.deviceLimit);
    if (over <= 0) {
        return true;
    }
    // A flood of invented MACs must not fill the disk: beyond the bound, the devices unseen the
    // longest go. Rare, so last_seen has no index that every round would have to keep up.
    Statement drop(m_db, "DELETE FROM devices WHERE mac IN (SELECT mac FROM devices"
                         " ORDER BY last_seen, mac LIMIT ?1)");
    if (drop.Prepared() != SQLITE_OK) {
        Failed(drop.Prepared(), "write");
        return false;
    }
    drop.Integer(1, over);
    const int code = drop.Step();
    if (code != SQLITE_DONE) {
        Failed(code, "write");
        return false;
    }
    return true;
}

std::optional<std::int64_t> Record::BeginAct(const Act &act)
{
    if (!CanWrite()) {
        return std::nullopt;
    }
    Statement insert(m_db, "INSERT INTO acts(time, pc, user, face, adapter, mac, ip_before,"
                           " mask_before, name_before, ip, mask, name, check_before)"
                           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (insert.Prepared() != SQLITE_OK) {
        Failed(insert.Prepared(), "write");
        return std::nullopt;
    }
    insert.Text(1, act.time);
    insert.Text(2, act.pc);
    insert.Text(3, act.user);
    insert.Text(4, act.face);
    insert.Blob(5, act.adapter);
    insert.Text(6, MacText(act.mac));
    insert.Text(7, AddressText(act.addressBefore));
    insert.Text(8, AddressText(act.maskBefore));
    insert.Blob(9, act.nameBefore);
    insert.Text(10, AddressText(act.address));
    insert.Text(11, AddressText(act.mask));
    insert.Blob(12, act.hostName);
    insert.Text(13, act.check);
    // One statement outside BEGIN is its own transaction, committed (and synced) when it ends:
    // the act is on the disk before the request leaves.
    const int code = insert.Step();
    if (code != SQLITE_DONE) {
        Failed(code, "write");
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(m_db);
}

bool Record::EndAct(std::int64_t id, const std::string &verdict, const std::string &time)
{
    if (!CanWrite()) {
        return false;
    }
    Statement update(m_db, "UPDATE acts SET verdict = ?1, verdict_time = ?2 WHERE id = ?3");
    if (update.Prepared() != SQLITE_OK) {
        Failed(update.Prepared(), "write");
        return false;
    }
    update.Text(1, verdict);
    update.Text(2, time);
    update.Integer(3, id);
    const int code = update.Step();
    if (code != SQLITE_DONE) {
        Failed(code, "write");
        return false;
    }
    return true;
}

void Record::ReadFailed(int code)
{
    if (!m_readFailed) {
        m_readFailed = true;
        m_messages.push_back("Cannot read the record " + m_options.path + ": " +
                             sqlite3_errstr(code));
    }
}

namespace {

KnownDevice ReadDevice(const Statement &select)
{
    KnownDevice device;
    device.last.mac = ReadMac(select.Column(0));
    device.last.address = ReadAddress(select.Column(1));
    device.last.mask = ReadAddress(select.Column(2));
    device.last.hostName = select.Column(3);
    device.last.adapter = select.Column(4);
    device.firstSeen = select.Column(5);
    device.lastSeen = select.Column(6);
    device.timesSeen = select.ColumnInteger(7);
    return device;
}

} // namespace

std::vector<KnownDevice> Record::Devices()
{
    std::vector<KnownDevice> devices;
    EachDevice([&devices](const KnownDevice &device) {
        devices.push_back(device);
        return true;
    });
    return devices;
}

bool Record::EachDevice(const std::function<bool(const KnownDevice &)> &each)
{
    if (!CanRead()) {
        return false;
    }
    Statement select(m_db, "SELECT mac, ip, mask, name, adapter, first_seen, last_seen,"
                           " times_seen FROM devices ORDER BY mac");
    int code = select.Prepared();
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = select.Step();
        if (code != SQLITE_ROW) {
            break;
        }
        if (!each(ReadDevice(select))) {
            return true;
        }
    }
    if (code != SQLITE_DONE) {
        ReadFailed(code);
        return false;
    }
    return true;
}

std::map<Mac, KnownDevice> Record::DevicesOf(const std::vector<Mac> &macs)
{
    std::map<Mac, KnownDevice> found;
    if (!CanRead() || macs.empty()) {
        return found;
    }
    Statement select(m_db, "SELECT mac, ip, mask, name, adapter, first_seen, last_seen,"
                           " times_seen FROM devices WHERE mac = ?1");
    int code = select.Prepared();
    for (auto mac = macs.begin(); code == SQLITE_OK && mac != macs.end(); ++mac) {
        select.Text(1, MacText(*mac));
        code = select.Step();
        if (code == SQLITE_ROW) {
            found.emplace(*mac, ReadDevice(select));
            code = SQLITE_DONE;
        }
        const int reset = select.Reset();
        code = code == SQLITE_DONE ? reset : code;
    }
    if (code != SQLITE_OK) {
        ReadFailed(code);
    }
    return found;
}

std::map<Mac, KnownDevice> Record::DevicesByMac()
{
    std::map<Mac, KnownDevice> byMac;
    EachDevice([&byMac](const KnownDevice &device) {
        byMac.emplace_hint(byMac.end(), device.last.mac, device);
        return true;
    });
    return byMac;
}

void Record::ReadAct(const Statement &select, Act &act)
{
    act.id = select.ColumnInteger(0);
    act.time = select.Column(1);
    act.pc = select.Column(2);
    act.user = select.Column(3);
    act.face = select.Column(4);
    act.adapter = select.Column(5);
    act.mac = ReadMac(select.Column(6));
    act.addressBefore = ReadAddress(select.Column(7));
    act.maskBefore = ReadAddress(select.Column(8));
    act.nameBefore = select.Column(9);
    act.address = ReadAddress(select.Column(10));
    act.mask = ReadAddress(select.Column(11));
    act.hostName = select.Column(12);
    act.check = select.Column(13);
    act.verdict.reset();
    if (!select.IsNull(14)) {
        act.verdict = select.Column(14);
    }
    act.verdictTime = select.Column(15);
}

std::vector<Act> Record::Acts(const ActFilter &filter)
{
    std::vector<Act> acts;
    EachAct(filter, [&acts](const Act &act) {
        acts.push_back(act);
        return true;
    });
    return acts;
}

bool Record::EachAct(const ActFilter &filter, const std::function<bool(const Act &)> &each,
                     std::optional<std::int64_t> before)
{
    if (!CanRead()) {
        return false;
    }
    Statement select(m_db, "SELECT id, time, pc, user, face, adapter, mac, ip_before,"
                           " mask_before, name_before, ip, mask, name, check_before, verdict,"
                           " verdict_time FROM acts WHERE (?1 IS NULL OR time >= ?1)"
                           " AND (?2 IS NULL OR mac = ?2) AND (?3 IS NULL OR id < ?3)"
                           " ORDER BY id DESC");
    int code = select.Prepared();
    if (filter.since) {
        select.Text(1, *filter.since);
    }
    if (filter.mac) {
        select.Text(2, MacText(*filter.mac));
    }
    if (before) {
        select.Integer(3, *before);
    }
    Act act;
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = select.Step();
        if (code != SQLITE_ROW) {
            break;
        }
        ReadAct(select, act);
        if (!each(act)) {
            return true;
        }
    }
    if (code != SQLITE_DONE) {
        ReadFailed(code);
        return false;
    }
    return true;
}

} // namespace zendrika::record
