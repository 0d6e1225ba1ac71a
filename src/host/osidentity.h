#pragma once
// Names the PC's operating system in two lines, read from a key-value source with the layout of
// the system registry the program was first written for. Read only: nothing is written or created.

#include <string>
#include <vector>

namespace zendrika {

inline constexpr const char *NtVersionKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr const char *LegacyVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

class KeyValueSource
{
public:
    virtual ~KeyValueSource() = default;
    // True when the key exists and was opened; never creates one. At most one key is open.
    virtual bool OpenKey(const std::string &path) = 0;
    // The value's text; the empty text when the value is missing or empty.
    virtual std::string ReadString(const std::string &name) = 0;
    virtual void CloseKey() = 0;
};

// Exactly two lines, or none when a key cannot be opened.
std::vector<std::string> IdentifyOperatingSystem(KeyValueSource &source);

} // namespace zendrika
