#pragma once
// IPv4 addresses as four octets, and the few rules every layer judges them by: their number,
// whether a mask is a subnet mask, whether an address can be a device's at all. Pure.

#include <array>
#include <cstdint>

namespace zendrika {

using Ipv4Address = std::array<std::uint8_t, 4>;
inline constexpr Ipv4Address AnyAddress{0, 0, 0, 0};
inline constexpr Ipv4Address LimitedBroadcast{255, 255, 255, 255};

// The address as one number, its first octet the highest (10.9.0.1 is 0x0A090001).
std::uint32_t Ipv4Number(const Ipv4Address &address);
Ipv4Address Ipv4FromNumber(std::uint32_t number);

// Whether every one of the mask stands before every zero, and there is at least one: a device
// with a mask of 0.0.0.0 has no subnet (every address would be its neighbour), so 0.0.0.0 is
// no subnet mask. 255.255.255.255, a single host, is one.
bool IsSubnetMask(const Ipv4Address &mask);
// The count of a mask's leading ones (24 for 255.255.255.0).
unsigned PrefixLength(const Ipv4Address &mask);

// Whether a device may hold the address, whatever its subnet: none in 0.0.0.0/8, loopback
// (127.0.0.0/8), multicast, the reserved range or the limited broadcast (224.0.0.0 and up).
bool CanBeDeviceAddress(const Ipv4Address &address);

} // namespace zendrika
