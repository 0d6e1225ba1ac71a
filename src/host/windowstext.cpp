/*
 * Each conversion calls Windows twice: once without an output buffer to learn the size, then again
 * to fill a string of exactly that size. Lengths are passed explicitly, so the input needs no
 * closing NUL and none is counted in the result. Null or empty input, or a failed sizing call,
 * gives an empty string.
 */
#include "host/windowstext.h"

#include <windows.h>

#include <climits>
#include <cwchar>

namespace zendrika {

namespace {

// The bound is tested before the unit is read, so a field filled to its end without a NUL is not
// overrun.
template <typename Char> std::size_t BoundedLength(const Char *text, std::size_t length)
{
    std::size_t n = 0;
    while (n < length && text[n] != Char{})
        ++n;
    return n;
}

// The Windows calls take an int, where -1 means "NUL-terminated"; longer text is cut instead of
// wrapping negative.
int Clamped(std::size_t length)
{
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

} // namespace

std::string Utf8FromWide(const wchar_t *text, std::size_t length)
{
    if (text == nullptr)
        return {};
    const int units = Clamped(BoundedLength(text, length));
    if (units == 0)
        return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(const std::string &text)
{
    if (text.empty())
        return {};
    // No search for a NUL here, so one inside the string is converted like any other character.
    const int bytes = Clamped(text.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
    return wide;
}

std::string Utf8FromCodePage(const char *text, std::size_t length, unsigned codePage)
{
    if (text == nullptr)
        return {};
    const int bytes = Clamped(BoundedLength(text, length));
    if (bytes == 0)
        return {};
    const int units = ::MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, bytes, wide.data(), units);
    // UTF-16 is the bridge: in code page 1252 the byte E9 becomes U+00E9, then C3 A9.
    return Utf8FromWide(wide.data(), wide.size());
}

} // namespace zendrika
