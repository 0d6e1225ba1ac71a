#pragma once
// The text forms in which octets are shown and compared.

#include <array>
#include <cstdint>
#include <string>

namespace zendrika {

// "00:0A:95:9D:68:16": six upper-case two-digit octets joined by ':' (the device table's MAC
// column).
std::string DeviceMacText(const std::array<std::uint8_t, 6> &mac);
// "000A959D6816": the same digits without separators.
std::string BareMacText(const std::array<std::uint8_t, 6> &mac);
// "00-0A-95-9D-68-16": the PC's own adapters.
std::string AdapterMacText(const std::array<std::uint8_t, 6> &mac);
// "192.168.1.20": four decimal octets without leading zeros.
std::string DottedDecimalText(const std::array<std::uint8_t, 4> &octets);

// The value of one hex digit of either case, or -1 for any other character.
int HexDigitValue(char c);

} // namespace zendrika
