/*
 * Writes octets as the texts shown and compared, and reads single hex digits. The three MAC forms
 * share one formatter and differ only in the separator they pass.
 */
#include "protocol/textforms.h"

#include <cstddef>

namespace zendrika {

namespace {

std::string HexOctets(const std::array<std::uint8_t, 6> &octets, const char *separator)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Six two-digit octets and five separators make 17 characters, the longest form.
    text.reserve(17);
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        // High nibble first, and both are written even when zero: 0x0A gives digits[0] and
        // digits[10], "0A".
        text += digits[octets[i] >> 4];
        text += digits[octets[i] & 0x0F];
    }
    return text;
}

} // namespace

std::string DeviceMacText(const std::array<std::uint8_t, 6> &mac)
{
    return HexOctets(mac, ":");
}

std::string BareMacText(const std::array<std::uint8_t, 6> &mac)
{
    return HexOctets(mac, "");
}

std::string AdapterMacText(const std::array<std::uint8_t, 6> &mac)
{
    return HexOctets(mac, "-");
}

std::string DottedDecimalText(const std::array<std::uint8_t, 4> &octets)
{
    std::string text;
    text.reserve(15);
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(static_cast<unsigned>(octets[i]));
    }
    return text;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace zendrika
