#include "record/schema.h"

namespace zendrika::record {

const std::vector<SchemaStep> &CurrentSchema()
{
    // Devices are keyed by the MAC text; names are BLOBs because a device may send any bytes.
    // Times are ISO 8601 texts in UTC, which sort in time order.
    static const std::vector<SchemaStep> steps{
        {1, "CREATE TABLE devices("
            " mac TEXT PRIMARY KEY NOT NULL, ip TEXT NOT NULL, mask TEXT NOT NULL,"
            " name BLOB NOT NULL, adapter BLOB NOT NULL, first_seen TEXT NOT NULL,"
            " last_seen TEXT NOT NULL, times_seen INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE acts("
            " id INTEGER PRIMARY KEY, time TEXT NOT NULL, pc TEXT NOT NULL, user TEXT NOT NULL,"
            " face TEXT NOT NULL, adapter BLOB NOT NULL, mac TEXT NOT NULL,"
            " ip_before TEXT NOT NULL, mask_before TEXT NOT NULL, name_before BLOB NOT NULL,"
            " ip TEXT NOT NULL, mask TEXT NOT NULL, name BLOB NOT NULL,"
            " check_before TEXT NOT NULL, verdict TEXT, verdict_time TEXT);"
            "CREATE INDEX acts_by_mac ON acts(mac, id);"
            "CREATE INDEX acts_by_time ON acts(time);"}};
    return steps;
}

} // namespace zendrika::record
