#pragma once
// "Each device once within one search": the replies already listed, keyed by all four fields a
// row shows (MAC, address, mask, host name). Two adapters of the PC on one segment hear every
// reply twice (and every device hears the request twice), so without it each device would be
// listed two or four times; a reply that differs in any field is another row. Cleared when a
// search starts. Not thread-safe: one owner (the GUI thread, or the command line's loop).

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "protocol/datagram.h"

namespace zendrika {

class SeenDevices
{
public:
    // True the first time a reply with these four fields is offered since the last Clear; the
    // caller lists it then, and only then.
    bool FirstTime(const DeviceRecord &record);
    void Clear();
    std::size_t Size() const { return m_seen.size(); }

private:
    using Key = std::tuple<std::array<std::uint8_t, 6>, std::array<std::uint8_t, 4>,
                           std::array<std::uint8_t, 4>, std::string>;
    std::set<Key> m_seen;
};

} // namespace zendrika
