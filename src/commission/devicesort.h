#pragma once
// The orders the device table can be sorted in: addresses and masks as numbers, MAC addresses by
// their bytes, host names naturally and regardless of case ("node2" before "node10"). Each
// compare is a strict weak order, so a stable sort keeps equal rows in their order of arrival.
// Pure; any thread.

#include <string>
#include <string_view>

#include "protocol/datagram.h"

namespace zendrika {

enum class DeviceSortKey
{
    Arrival,
    Address,
    Mac,
    Mask,
    HostName
};

// Negative, zero or positive as a comes before, with or after b. Letters compare regardless of
// case (Latin-1, as devices send names); a run of digits compares as the number it spells, and of
// two equal numbers the one with fewer leading zeros comes first.
int CompareHostNames(std::string_view a, std::string_view b);

// A key whose bytes compare as CompareHostNames compares the names (std::string's operator<), for
// sorting many rows without walking both names at every comparison.
std::string HostNameSortKey(std::string_view name);

// Whether a sorts before b by that key; never for Arrival, which keeps the order as it is.
bool SortsBefore(DeviceSortKey key, const DeviceRecord &a, const DeviceRecord &b);

} // namespace zendrika
