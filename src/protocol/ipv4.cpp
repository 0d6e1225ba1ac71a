#include "protocol/ipv4.h"

namespace zendrika {

std::uint32_t Ipv4Number(const Ipv4Address &address)
{
    return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
           (std::uint32_t{address[2]} << 8) | std::uint32_t{address[3]};
}

Ipv4Address Ipv4FromNumber(std::uint32_t number)
{
    return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
            static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

bool IsSubnetMask(const Ipv4Address &mask)
{
    // Contiguous when the inverted mask plus one is a power of two.
    const std::uint32_t hostBits = ~Ipv4Number(mask);
    return hostBits != 0xFFFFFFFFU && (hostBits & (hostBits + 1)) == 0;
}

unsigned PrefixLength(const Ipv4Address &mask)
{
    unsigned length = 0;
    for (std::uint32_t bits = Ipv4Number(mask); (bits & 0x80000000U) != 0; bits <<= 1)
        ++length;
    return length;
}

bool CanBeDeviceAddress(const Ipv4Address &address)
{
    return address[0] != 0 && address[0] != 127 && address[0] < 224;
}

} // namespace zendrika
