#pragma once
// The one reader of numbers typed or pasted as text: leading blanks (spaces, nothing else), an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x" or "0x" (x in either
// case). Nothing may follow the digits; anything else, empty text and values outside 32 bits give
// the default.

#include <cstdint>
#include <string_view>

namespace zendrika {

std::int32_t TypedNumberOr(std::string_view text, std::int32_t defaultValue);

// The octet a typed octet text stands for: the low 8 bits of its TypedNumberOr value, 0 for a text
// that reads as no number. It is what a set request carries for the text, so every reader of
// typed octets (the request, its acknowledgement's check, the window's fields) means the same.
std::uint8_t TypedOctet(std::string_view text);

} // namespace zendrika
