#pragma once
// What the device table's filter field keeps. Typed text keeps the rows where any column's text
// (the address, MAC and mask as the table shows them, the host name) contains it, regardless of
// case; a subnet in CIDR form ("10.9.0.0/24") keeps the addresses inside it; the word
// "unconfigured" (or the window language's word for it) keeps the devices that report 0.0.0.0;
// nothing typed keeps every row. Blanks around the text do not count. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagram.h"

namespace zendrika {

class DeviceFilter
{
public:
    // Keeps every row.
    DeviceFilter() = default;
    // The field's text as UTF-8. Host names are single-byte text, so typed text with a character
    // beyond Latin-1 matches no row.
    // `unconfiguredWords`, UTF-8, are taken beside "unconfigured", in any case, as words for the
    // devices that report 0.0.0.0: the window passes its language's.
    explicit DeviceFilter(std::string_view typed,
                          const std::vector<std::string> &unconfiguredWords = {});

    bool KeepsAll() const { return m_kind == Kind::All; }
    bool Keeps(const DeviceRecord &device) const;

private:
    enum class Kind
    {
        All,
        Text,
        Subnet,
        Unconfigured,
        Nothing
    };

    Kind m_kind = Kind::All;
    std::string m_needle; // folded Latin-1
    std::uint32_t m_network = 0;
    std::uint32_t m_netmask = 0;
};

} // namespace zendrika
