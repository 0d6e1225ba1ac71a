// libFuzzer target for the os-release reader: any file content must parse without reading past
// it, lines must stay independent of each other, CRLF line ends must not change a value, and
// whatever value comes out must come back unchanged when written out again in each of the
// format's quoting styles.

#include "host/osreleasefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zendrika::OsReleaseFile;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::string_view Blanks = " \t\r\f\v";

bool IsKey(std::string_view key)
{
    if (key.empty() || (key.front() >= '0' && key.front() <= '9')) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// What stands before the first '=' of a line, blanks in front removed: the key the line would
// assign if it parses.
std::string_view KeyOf(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(first);
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

std::string DoubleQuoted(const std::string &value)
{
    std::string text = "\"";
    for (const char c : value) {
        if (c == '$' || c == '"' || c == '\\' || c == '`') {
            text += '\\';
        }
        text += c;
    }
    return text + '"';
}

std::string BackslashEscaped(const std::string &value)
{
    std::string text;
    for (const char c : value) {
        text += '\\';
        text += c;
    }
    return text;
}

void CheckRoundTrip(const std::string &key, const std::string &value, const std::string &written)
{
    const OsReleaseFile again = OsReleaseFile::Parse(key + '=' + written + '\n');
    Check(again.Has(key));
    Check(again.Value(key) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const OsReleaseFile file = OsReleaseFile::Parse(text);

    // Each line on its own decides whether it assigns its key; the last one that does wins.
    const std::vector<std::string_view> lines = Lines(text);
    std::map<std::string, std::string> expected;
    std::set<std::string> keys;
    for (const std::string_view line : lines) {
        const std::string key(KeyOf(line));
        if (key.empty()) {
            continue;
        }
        keys.insert(key);
        const OsReleaseFile single = OsReleaseFile::Parse(line);
        if (single.Has(key)) {
            Check(IsKey(key));
            expected[key] = single.Value(key);
        } else {
            Check(single.Value(key).empty());
        }
    }

    std::string crlf;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        crlf += lines[i];
        if (i + 1 < lines.size() || (!text.empty() && text.back() == '\n')) {
            crlf += "\r\n";
        }
    }
    const OsReleaseFile windows = OsReleaseFile::Parse(crlf);

    for (const std::string &key : keys) {
        const auto found = expected.find(key);
        Check(file.Has(key) == (found != expected.end()));
        Check(windows.Has(key) == file.Has(key));
        const std::string value = file.Value(key);
        Check(windows.Value(key) == value);
        if (found == expected.end()) {
            Check(value.empty());
            continue;
        }
        Check(value == found->second);
        Check(value.size() <= size);
        Check(value.find('\0') == std::string::npos);
        Check(value.find('\n') == std::string::npos);

        CheckRoundTrip(key, value, DoubleQuoted(value));
        if (value.find('\'') == std::string::npos) {
            CheckRoundTrip(key, value, "'" + value + "'");
        }
        // A carriage return before the line end is read as a CRLF line end, escaped or not.
        if (value.empty() || value.back() != '\r') {
            CheckRoundTrip(key, value, BackslashEscaped(value));
        }
    }
    return 0;
}
