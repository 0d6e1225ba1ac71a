#include "commission/devicefilter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "protocol/ipv4.h"

namespace zendrika {
namespace {

unsigned char Folded(unsigned char byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<unsigned char>(byte + 0x20);
    return byte;
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The UTF-8 text as folded Latin-1; false when a character lies beyond Latin-1 or the text is
// not UTF-8.
bool FoldedLatin1(std::string_view utf8, std::string &into)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            into.push_back(static_cast<char>(Folded(byte)));
            continue;
        }
        if ((byte & 0xFE) != 0xC2 || i + 1 >= utf8.size())
            return false;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80)
            return false;
        const auto latin1 = static_cast<unsigned char>(((byte & 0x03) << 6) | (next & 0x3F));
        into.push_back(static_cast<char>(Folded(latin1)));
    }
    return true;
}

// "10.9.0.0/24": four decimal octets, a slash and a prefix length of 0 to 32, nothing else.
bool ParseSubnet(std::string_view text, std::uint32_t &network, std::uint32_t &netmask)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    std::array<std::uint8_t, 4> octets{};
    const char *at = text.data();
    const char *const end = text.data() + slash;
    for (std::size_t k = 0; k < octets.size(); ++k) {
        if (k > 0) {
            if (at == end || *at != '.')
                return false;
            ++at;
        }
        unsigned value = 256;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || value > 255 || next - at > 3)
            return false;
        octets[k] = static_cast<std::uint8_t>(value);
        at = next;
    }
    unsigned prefix = 33;
    const char *const last = text.data() + text.size();
    const auto [next, error] = std::from_chars(end + 1, last, prefix);
    if (at != end || error != std::errc() || next != last || prefix > 32 || end + 1 == last)
        return false;
    netmask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
    network = Ipv4Number(octets) & netmask;
    return true;
}

// The decimal octets joined by dots, as the table shows an address or mask.
std::size_t DottedText(const std::array<std::uint8_t, 4> &octets, char *into)
{
    char *at = into;
    for (std::size_t k = 0; k < octets.size(); ++k) {
        if (k > 0)
            *at++ = '.';
        at = std::to_chars(at, into + 16, octets[k]).ptr;
    }
    return static_cast<std::size_t>(at - into);
}

// The six octets as lower-case pairs joined by colons: the MAC column, folded.
std::size_t MacText(const std::array<std::uint8_t, 6> &mac, char *into)
{
    static constexpr char Digits[] = "0123456789abcdef";
    char *at = into;
    for (std::size_t k = 0; k < mac.size(); ++k) {
        if (k > 0)
            *at++ = ':';
        *at++ = Digits[mac[k] >> 4];
        *at++ = Digits[mac[k] & 0x0F];
    }
    return static_cast<std::size_t>(at - into);
}

bool Contains(std::string_view hay, std::string_view needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char h, char n) {
               return Folded(static_cast<unsigned char>(h)) == static_cast<unsigned char>(n);
           }) != hay.end();
}

} // namespace

DeviceFilter::DeviceFilter(std::string_view typed,
                           const std::vector<std::string> &unconfiguredWords)
{
    const std::string_view text = Trimmed(typed);
    if (text.empty())
        return;
    if (ParseSubnet(text, m_network, m_netmask)) {
        m_kind = Kind::Subnet;
        return;
    }
    if (!FoldedLatin1(text, m_needle)) {
        m_kind = Kind::Nothing;
        return;
    }
    const auto isNeedle = [this](const std::string &utf8) {
        std::string word;
        return FoldedLatin1(Trimmed(utf8), word) && !word.empty() && word == m_needle;
    };
    const bool isWord = m_needle == "unconfigured" ||
                        std::any_of(unconfiguredWords.begin(), unconfiguredWords.end(), isNeedle);
    m_kind = isWord ? Kind::Unconfigured : Kind::Text;
}

bool DeviceFilter::Keeps(const DeviceRecord &device) const
{
    switch (m_kind) {
    case Kind::All:
        return true;
    case Kind::Nothing:
        return false;
    case Kind::Unconfigured:
        return Ipv4Number(device.address) == 0;
    case Kind::Subnet:
        return (Ipv4Number(device.address) & m_netmask) == m_network;
    case Kind::Text:
        break;
    }
    char text[24];
    return Contains({text, DottedText(device.address, text)}, m_needle) ||
           Contains({text, MacText(device.mac, text)}, m_needle) ||
           Contains({text, DottedText(device.mask, text)}, m_needle) ||
           Contains(device.hostName, m_needle);
}

} // namespace zendrika
