#pragma once
// Turns a host name or a name pattern as a technician types it (UTF-8, on the command line, in a
// batch file or in the window) into the single-byte text a set request carries, or says why it
// cannot be: the window and the command line refuse the same names with the same words. Pure.

#include <optional>
#include <string>
#include <string_view>

namespace zendrika {

// Which kind of character a name cannot carry, for a face that words it itself.
enum class NameRefusal
{
    None,
    BeyondLatin1,    // beyond U+00FF, or the text is not UTF-8
    ControlCharacter // C0, DEL or C1
};

// UTF-8 text of Latin-1 characters, no control characters, at most MaxHostNameBytes bytes once
// in Latin-1: the name's bytes as the device will get them. Gives the Latin-1 text, or nullopt
// with `error` set to a sentence naming the text.
std::optional<std::string> ReadHostName(std::string_view utf8, std::string &error);

// The same for a name pattern, whose characters stand in every name it produces: Latin-1, no
// control characters. Its length is not limited here: the plan judges each name it produces.
std::optional<std::string> ReadNamePattern(std::string_view utf8, std::string &error);
// The same, with the kind of the refused character in `refusal`.
std::optional<std::string> ReadNamePattern(std::string_view utf8, std::string &error,
                                           NameRefusal &refusal);

} // namespace zendrika
