#include "commission/fieldtext.h"

#include "commission/listwriters.h"
#include "protocol/ipv4.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

// Typed text is quoted in messages as a terminal can show it: it may come from a file.
std::string Quoted(std::string_view text)
{
    return "\"" + TerminalSafeText(text) + "\"";
}

std::optional<std::array<std::uint8_t, 4>> ReadDottedQuad(std::string_view text)
{
    std::array<std::uint8_t, 4> octets{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t digits = 0;
        unsigned value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) {
            return std::nullopt;
        }
        octets[i] = static_cast<std::uint8_t>(value);
        if (i < 3) {
            if (pos >= text.size() || text[pos] != '.') {
                return std::nullopt;
            }
            ++pos;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return octets;
}

} // namespace

std::optional<std::array<std::uint8_t, 6>> ReadMac(std::string_view text, std::string &error)
{
    std::array<std::uint8_t, 6> mac{};
    const char separator = text.size() > 2 ? text[2] : ':';
    bool ok = text.size() == 17 && (separator == ':' || separator == '-');
    for (std::size_t i = 0; ok && i < 6; ++i) {
        const int high = HexDigitValue(text[i * 3]);
        const int low = HexDigitValue(text[i * 3 + 1]);
        ok = high >= 0 && low >= 0 && (i == 5 || text[i * 3 + 2] == separator);
        mac[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (!ok) {
        error = "the MAC address " + Quoted(text) +
                " is not six pairs of hex digits separated by ':' or '-'";
        return std::nullopt;
    }
    return mac;
}

std::string NoDeviceMacReason(const std::array<std::uint8_t, 6> &mac)
{
    constexpr std::array<std::uint8_t, 6> Broadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (mac == Broadcast) {
        return "the broadcast address";
    }
    if ((mac[0] & 0x01) != 0) {
        return "a multicast address";
    }
    if (mac == std::array<std::uint8_t, 6>{}) {
        return "all zeros";
    }
    return {};
}

std::optional<std::array<std::uint8_t, 6>> ReadDeviceMac(std::string_view text, std::string &error)
{
    const auto mac = ReadMac(text, error);
    if (!mac) {
        return std::nullopt;
    }
    if (const std::string reason = NoDeviceMacReason(*mac); !reason.empty()) {
        error = "the MAC address " + Quoted(text) + " is " + reason + ", no device's own";
        return std::nullopt;
    }
    return mac;
}

std::optional<std::array<std::uint8_t, 4>> ReadAddress(std::string_view text, std::string &error)
{
    const auto octets = ReadDottedQuad(text);
    if (!octets) {
        error = "the IP address " + Quoted(text) + " is not four numbers of 0 to 255 joined by '.'";
    }
    return octets;
}

std::optional<std::array<std::uint8_t, 4>> ReadMask(std::string_view text, std::string &error)
{
    const auto octets = ReadDottedQuad(text);
    if (!octets) {
        error = "the mask " + Quoted(text) + " is not four numbers of 0 to 255 joined by '.'";
        return std::nullopt;
    }
    if (*octets == AnyAddress) {
        error = "the mask " + Quoted(text) + " is no subnet: it needs at least one leading 1";
        return std::nullopt;
    }
    if (!IsSubnetMask(*octets)) {
        error = "the mask " + Quoted(text) + " is not contiguous: its ones must all come first";
        return std::nullopt;
    }
    return octets;
}

} // namespace zendrika
