#pragma once
// Which device the record last saw holding an address, for an address the wire finds free: a
// cabinet switched off answers neither the search nor ARP, yet its devices keep their addresses
// and would clash with them when it is switched on again. A device counts for as many days as
// asked (0: none does) back from now. Plain values; any thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/record.h"
#include "record/recordtime.h"

namespace zendrika::record {

inline constexpr int DefaultHolderDays = 30;

struct RecordedHolder
{
    Mac mac{};
    std::string hostName; // the device's bytes
    std::string lastSeen; // record time
};

class RecordedHolders
{
public:
    RecordedHolders() = default;
    // The devices last seen at or after `since` (a record time), by the address they had then.
    RecordedHolders(const std::vector<KnownDevice> &known, const std::string &since);
    // The record's devices of the last `days` before `now`; none when days is 0 or less, or
    // the record cannot be read.
    static RecordedHolders Read(Record &record, int days, SystemTime now);

    // The device other than `target` seen last holding `address` (the newest of several); none
    // for 0.0.0.0, which is no device's address.
    std::optional<RecordedHolder> HeldBy(const Ipv4 &address, const Mac &target) const;
    // Every address held, with the device seen there last.
    std::map<Ipv4, RecordedHolder> Newest() const;

private:
    std::multimap<Ipv4, RecordedHolder> m_byAddress;
};

} // namespace zendrika::record
