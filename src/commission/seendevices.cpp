/*
 * Keeps replies in a set, whose insertion result tells new ones from repeats.
 */
#include "commission/seendevices.h"

namespace zendrika {

bool SeenDevices::FirstTime(const DeviceRecord &record)
{
    return m_seen.emplace(record.mac, record.address, record.mask, record.hostName).second;
}

void SeenDevices::Clear()
{
    m_seen.clear();
}

} // namespace zendrika
