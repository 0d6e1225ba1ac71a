/*
 * Indexes recently seen devices by the last address each had and answers who held one. Read
 * streams the record, keeps the rows young enough and hands them to the constructor, which fills
 * the multimap; HeldBy and Newest look only at that map. Several devices may share an address, and
 * the one with the latest lastSeen wins.
 */
#include "record/recordedholders.h"

#include <chrono>

namespace zendrika::record {

RecordedHolders::RecordedHolders(const std::vector<KnownDevice> &known, const std::string &since)
{
    for (const KnownDevice &device : known) {
        // Record times are ISO 8601 in UTC: they compare as texts.
        if (device.lastSeen >= since && device.last.address != Ipv4{}) {
            m_byAddress.emplace(
                device.last.address,
                RecordedHolder{device.last.mac, device.last.hostName, device.lastSeen});
        }
    }
}

RecordedHolders RecordedHolders::Read(Record &record, int days, SystemTime now)
{
    if (days <= 0 || !record.CanRead()) {
        return {};
    }
    const std::string since = IsoTime(now - std::chrono::hours(24) * days);
    // Rows are filtered as they stream past, so memory grows with the recent devices, not with the
    // whole record.
    std::vector<KnownDevice> recent;
    record.EachDevice([&](const KnownDevice &device) {
        if (device.lastSeen >= since) {
            recent.push_back(device);
        }
        return true;
    });
    return RecordedHolders(recent, since);
}

std::optional<RecordedHolder> RecordedHolders::HeldBy(const Ipv4 &address, const Mac &target) const
{
    std::optional<RecordedHolder> newest;
    const auto [first, last] = m_byAddress.equal_range(address);
    for (auto holder = first; holder != last; ++holder) {
        // The target's own entry is skipped, so a device keeping its address does not clash with
        // itself. On equal times the strict comparison keeps the one inserted first.
        if (holder->second.mac != target &&
            (!newest || holder->second.lastSeen > newest->lastSeen)) {
            newest = holder->second;
        }
    }
    return newest;
}

std::map<Ipv4, RecordedHolder> RecordedHolders::Newest() const
{
    std::map<Ipv4, RecordedHolder> newest;
    for (const auto &[address, holder] : m_byAddress) {
        auto [at, added] = newest.emplace(address, holder);
        if (!added && holder.lastSeen > at->second.lastSeen) {
            at->second = holder;
        }
    }
    return newest;
}

} // namespace zendrika::record
