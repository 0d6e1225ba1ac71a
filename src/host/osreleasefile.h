#pragma once
// The fields of an os-release file, read by the format's own rules: KEY=VALUE lines, '#'
// comments, values optionally quoted, no variable expansion. The file is only ever parsed, never
// run through a shell. Any thread; a value type.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zendrika {

class OsReleaseFile
{
public:
    // Far above any real os-release file; guards against being pointed at something huge.
    static constexpr std::size_t MaxSize = 64 * 1024;

    // Lines that do not parse are skipped; a later assignment of a key wins.
    static OsReleaseFile Parse(std::string_view text);
    // Nothing when the path cannot be opened or is not a regular file. At most MaxSize bytes are
    // read; a line cut off by that limit is dropped.
    static std::optional<OsReleaseFile> Read(const std::string &path);

    bool Has(const std::string &key) const { return m_fields.count(key) != 0; }
    // The empty text when the key is absent.
    std::string Value(const std::string &key) const;

private:
    std::map<std::string, std::string> m_fields;
};

} // namespace zendrika
