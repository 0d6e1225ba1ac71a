#pragma once
// Text conversions between what Windows hands out (UTF-16, or the ANSI code page of the narrow
// calls) and the UTF-8 the rest of the program holds. Windows only; plain functions, any thread.

#include <cstddef>
#include <string>

namespace zendrika {

// Up to the first NUL or `length` units, whichever comes first; unpaired surrogates become
// U+FFFD.
std::string Utf8FromWide(const wchar_t *text, std::size_t length);
std::wstring WideFromUtf8(const std::string &text);
// Up to the first NUL or `length` bytes, read in the given code page (CP_ACP for the narrow
// calls' own).
std::string Utf8FromCodePage(const char *text, std::size_t length, unsigned codePage);

} // namespace zendrika
