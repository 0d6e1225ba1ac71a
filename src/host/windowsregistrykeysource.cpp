#include "host/windowsregistrykeysource.h"

#include <windows.h>

#include <vector>

#include "host/windowstext.h"

namespace zendrika {

std::string RegistryValueText(std::uint32_t type, const std::uint8_t *data, std::size_t bytes)
{
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || data == nullptr)
        return {};
    // The data need not end in a NUL, nor be aligned for wchar_t: copy it out unit by unit.
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return Utf8FromWide(text.data(), text.size());
}

WindowsRegistryKeySource::~WindowsRegistryKeySource()
{
    CloseKey();
}

bool WindowsRegistryKeySource::OpenKey(const std::string &path)
{
    CloseKey();
    HKEY key = nullptr;
    // KEY_QUERY_VALUE only: the identification reads values and never needs more rights, which
    // a user without administrator rights may not have.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(path).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    m_key = key;
    return true;
}

std::string WindowsRegistryKeySource::ReadString(const std::string &name)
{
    if (m_key == nullptr)
        return {};
    const std::wstring wideName = WideFromUtf8(name);
    std::vector<std::uint8_t> data(256);
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD type = REG_NONE;
        DWORD bytes = static_cast<DWORD>(data.size());
        const LONG answer =
            ::RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, data.data(), &bytes);
        if (answer == ERROR_MORE_DATA) {
            // The value grew, or is longer than the first guess: ask again with its size.
            data.resize(static_cast<std::size_t>(bytes) + sizeof(wchar_t));
            continue;
        }
        if (answer != ERROR_SUCCESS)
            return {};
        return RegistryValueText(type, data.data(), bytes);
    }
    return {};
}

void WindowsRegistryKeySource::CloseKey()
{
    if (m_key != nullptr)
        ::RegCloseKey(m_key);
    m_key = nullptr;
}

} // namespace zendrika
