#pragma once
// Proof that a Windows test under Wine runs inside the private test network that wine-net.sh
// built, taken before any test sends: the socket layer's route to the devices must start at the
// PC's test address, and every IPv4 address the adapter list reports must be one of the test
// network's.
// Wine keeps its sockets in its server process and reads adapters in a helper process, so both
// views are checked, not only this process's. Main thread, once, before the tests run.

#include <string>
#include <vector>

#include "net/socketops.h"

namespace zendrika::wintest {

// Empty when proven; otherwise why not. Reads ZENDRIKA_WINE_ADDRESSES (the network's PC-side
// addresses, blank-separated, the first one bound), set by wine-run.sh.
std::string ProveTestNetwork();

// "10.9.0.1" -> {10, 9, 0, 1}; false for anything else.
bool ParseAddress(const std::string &text, Ipv4Address &address);

// The index of the adapter with this hardware address, 0 when there is none.
InterfaceIndex AdapterIndexByMac(const std::array<std::uint8_t, 6> &mac);

// The PC-side adapters wine-net.sh makes, by their hardware addresses.
inline constexpr std::array<std::uint8_t, 6> Lab0Mac{0x02, 0x7a, 0, 0, 0, 0x10};
inline constexpr std::array<std::uint8_t, 6> Wan0Mac{0x02, 0x7a, 0, 0, 0, 0x20};
inline constexpr std::array<std::uint8_t, 6> Lab1Mac{0x02, 0x7a, 0, 0, 0, 0x30};

// The simulated devices' fleet a test was started with (ZENDRIKA_SIM_LAB0/LAB1), empty when none.
std::string SimulatorOptions(const char *adapter);

} // namespace zendrika::wintest
