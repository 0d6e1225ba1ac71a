#include "commission/acknowledgement.h"

#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

#include "protocol/textforms.h"
#include "protocol/typednumber.h"

namespace zendrika {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// The value of a text that reads as a decimal floating-point number: leading blanks, an optional
// sign, digits with an optional fraction and an optional exponent, and nothing after. The C
// locale's "." is the decimal point whatever the user's locale says, since that is how the
// numbers were typed. Hexadecimal, "inf" and "nan" are no numbers here; a value too large for a
// double reads as the largest one, which no octet equals, and one too small reads as 0.
std::optional<double> DecimalValue(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const std::size_t integerEnd = SkipDigits(text, pos);
    bool hasDigits = integerEnd > pos;
    pos = integerEnd;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, pos + 1);
        hasDigits = hasDigits || fractionEnd > pos + 1;
        pos = fractionEnd;
    }
    if (!hasDigits)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd == exponent)
            return std::nullopt;
        pos = exponentEnd;
    }
    if (pos != text.size())
        return std::nullopt;

    std::istringstream reader{std::string(text.substr(start))};
    reader.imbue(std::locale::classic());
    double value = 0.0;
    reader >> value; // on overflow: the largest double, with the failure flag set
    return value;
}

bool OctetAgrees(std::uint8_t echoed, const std::string &text)
{
    // A number agrees by its value alone: 300 is no octet, although the request carried 44 for
    // it. A text that is no number ("", pasted letters, "$FF") has no value to compare; it
    // agrees with what the request carried for it, so that a device echoing exactly what it
    // was sent is not reported as a network problem.
    if (const std::optional<double> value = DecimalValue(text))
        return *value == static_cast<double>(echoed);
    return echoed == TypedOctet(text);
}

bool OctetsAgree(const std::array<std::uint8_t, 4> &echoed, const std::array<std::string, 4> &texts)
{
    for (std::size_t k = 0; k < 4; ++k) {
        if (!OctetAgrees(echoed[k], texts[k]))
            return false;
    }
    return true;
}

} // namespace

bool AcknowledgementAgrees(const DeviceRecord &acknowledgement, const SetRequestTexts &fields)
{
    // The separators of "00:0A:95:9D:68:16" stand at 3, 6, 9, 12 and 15; deleting at 3, 5, 7, 9
    // and 11 of the text as it shortens removes exactly them. A shorter text loses fewer.
    std::string bareMac = fields.macText;
    for (std::size_t position : {3U, 5U, 7U, 9U, 11U}) {
        if (position <= bareMac.size())
            bareMac.erase(position - 1, 1);
    }
    const bool macAgrees = bareMac == BareMacText(acknowledgement.mac);
    const bool addressAgrees = OctetsAgree(acknowledgement.address, fields.address);
    const bool maskAgrees = OctetsAgree(acknowledgement.mask, fields.mask);
    const bool nameAgrees = acknowledgement.hostName == fields.hostName;
    return macAgrees && addressAgrees && maskAgrees && nameAgrees;
}

} // namespace zendrika
