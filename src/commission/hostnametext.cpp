#include "commission/hostnametext.h"

#include <cstdint>

#include "commission/listwriters.h"
#include "protocol/datagram.h"

namespace zendrika {
namespace {

// The Latin-1 bytes of the text, or nullopt with `error` saying what does not fit and `refusal`
// which kind of character it is.
std::optional<std::string> Latin1Characters(std::string_view utf8, std::string &error,
                                            NameRefusal &refusal)
{
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        std::uint32_t character = byte;
        if (byte >= 0x80) {
            // Latin-1 reaches only U+00FF: two-byte sequences led by 0xC2 or 0xC3.
            const bool twoByteLatin1 = (byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                                       (static_cast<std::uint8_t>(utf8[i + 1]) & 0xC0U) == 0x80;
            if (!twoByteLatin1) {
                // Typed text is quoted as a terminal can show it: it may come from a file.
                error = "the host name \"" + TerminalSafeText(utf8) +
                        "\" has characters beyond Latin-1 (or is not UTF-8)";
                refusal = NameRefusal::BeyondLatin1;
                return std::nullopt;
            }
            character = ((byte & 0x1FU) << 6) | (static_cast<std::uint8_t>(utf8[++i]) & 0x3FU);
        }
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
            error = "the host name has a control character";
            refusal = NameRefusal::ControlCharacter;
            return std::nullopt;
        }
        latin1 += static_cast<char>(character);
    }
    return latin1;
}

} // namespace

std::optional<std::string> ReadHostName(std::string_view utf8, std::string &error)
{
    NameRefusal refusal = NameRefusal::None;
    std::optional<std::string> latin1 = Latin1Characters(utf8, error, refusal);
    if (latin1 && latin1->size() > MaxHostNameBytes) {
        error = "the host name is " + std::to_string(latin1->size()) +
                " characters long; at most " + std::to_string(MaxHostNameBytes) + " fit";
        return std::nullopt;
    }
    return latin1;
}

std::optional<std::string> ReadNamePattern(std::string_view utf8, std::string &error,
                                           NameRefusal &refusal)
{
    refusal = NameRefusal::None;
    std::optional<std::string> latin1 = Latin1Characters(utf8, error, refusal);
    if (!latin1)
        error = "the name pattern is refused: " + error;
    return latin1;
}

std::optional<std::string> ReadNamePattern(std::string_view utf8, std::string &error)
{
    NameRefusal refusal = NameRefusal::None;
    return ReadNamePattern(utf8, error, refusal);
}

} // namespace zendrika
