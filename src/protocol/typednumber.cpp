#include "protocol/typednumber.h"

#include <cstddef>
#include <limits>

namespace zendrika {

namespace {

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

} // namespace

std::int32_t TypedNumberOr(std::string_view text, std::int32_t defaultValue)
{
    std::size_t pos = 0;
    // Blanks are spaces only: a tab in front of the digits makes the text no number.
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos == text.size()) {
        return defaultValue;
    }

    // Hexadecimal text names a 32-bit pattern ("$FFFFFFFF" is -1); decimal text must fit the
    // signed range.
    const std::uint64_t limit =
        base == 16 ? std::numeric_limits<std::uint32_t>::max()
                   : static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) +
                         (negative ? 1U : 0U);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0) {
            return defaultValue;
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) {
            return defaultValue;
        }
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        bits = 0U - bits; // two's complement, well defined on unsigned
    }
    return static_cast<std::int32_t>(bits);
}

std::uint8_t TypedOctet(std::string_view text)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(TypedNumberOr(text, 0)) & 0xFFU);
}

} // namespace zendrika
