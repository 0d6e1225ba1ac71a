#pragma once
// The key-value source over the Windows registry, read only, under HKEY_LOCAL_MACHINE, with the
// wide-character calls so that names and values in any language arrive intact (as UTF-8). At
// most one key is open; the destructor closes it. Main thread, at start-up; not shared.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/osidentity.h"

struct HKEY__;

namespace zendrika {

// A registry value's data as text: for a string value (REG_SZ, REG_EXPAND_SZ, stored as UTF-16)
// its text up to the first NUL or the end of the data, an odd last byte ignored; the empty text
// for any other type.
std::string RegistryValueText(std::uint32_t type, const std::uint8_t *data, std::size_t bytes);

class WindowsRegistryKeySource final : public KeyValueSource
{
public:
    WindowsRegistryKeySource() = default;
    ~WindowsRegistryKeySource() override;
    WindowsRegistryKeySource(const WindowsRegistryKeySource &) = delete;
    WindowsRegistryKeySource &operator=(const WindowsRegistryKeySource &) = delete;

    bool OpenKey(const std::string &path) override;
    std::string ReadString(const std::string &name) override;
    void CloseKey() override;

private:
    HKEY__ *m_key = nullptr;
};

} // namespace zendrika
