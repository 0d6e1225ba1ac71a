#include "host/osreleasefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zendrika {

namespace {

constexpr std::string_view Blanks = " \t\r\f\v";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Trim, except that an odd run of backslashes at the end escapes the first blank after it, which
// is then part of an unquoted value. A carriage return there stays part of a CRLF line end.
std::string_view TrimLine(std::string_view whole)
{
    const std::string_view line = Trim(whole);
    if (line.empty() || line.back() != '\\')
        return line;
    const std::size_t start = static_cast<std::size_t>(line.data() - whole.data());
    const std::size_t kept = line.find_last_not_of('\\');
    const std::size_t run = kept == std::string_view::npos ? line.size() : line.size() - kept - 1;
    const std::size_t next = start + line.size();
    if (run % 2 == 0 || next >= whole.size() || whole[next] == '\r')
        return line;
    return whole.substr(start, line.size() + 1);
}

bool IsValidKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Shell rules for the one word a value may be: inside double quotes a backslash escapes only
// $ " \ and `; single quotes take everything literally; unquoted, a backslash escapes any
// character. Nothing may follow a closing quote, since the format allows no concatenation.
std::optional<std::string> ParseValue(std::string_view raw)
{
    std::string value;
    if (!raw.empty() && raw.front() == '"') {
        std::size_t i = 1;
        for (;;) {
            if (i >= raw.size())
                return std::nullopt;
            const char c = raw[i];
            if (c == '"')
                break;
            if (c == '\\' && i + 1 < raw.size()) {
                const char next = raw[i + 1];
                if (next == '$' || next == '"' || next == '\\' || next == '`') {
                    value += next;
                    i += 2;
                    continue;
                }
            }
            value += c;
            ++i;
        }
        if (i + 1 != raw.size())
            return std::nullopt;
    } else if (!raw.empty() && raw.front() == '\'') {
        const std::size_t close = raw.find('\'', 1);
        if (close == std::string_view::npos || close + 1 != raw.size())
            return std::nullopt;
        value = raw.substr(1, close - 1);
    } else {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\') {
                if (i + 1 < raw.size())
                    value += raw[++i];
                continue;
            }
            value += raw[i];
        }
    }
    // Values are read as C strings further on; keep what a reader of them would see.
    const std::size_t nul = value.find('\0');
    if (nul != std::string::npos)
        value.erase(nul);
    return value;
}

} // namespace

OsReleaseFile OsReleaseFile::Parse(std::string_view text)
{
    OsReleaseFile file;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimLine(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        if (!IsValidKey(key))
            continue;
        std::optional<std::string> value = ParseValue(line.substr(equals + 1));
        if (value)
            file.m_fields[std::string(key)] = std::move(*value);
    }
    return file;
}

std::optional<OsReleaseFile> OsReleaseFile::Read(const std::string &path)
{
    // O_NONBLOCK so that a FIFO planted at the path cannot hang start-up before fstat rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }

    std::string text(MaxSize + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);

    text.resize(filled);
    if (filled > MaxSize) {
        const std::size_t lastNewline = text.rfind('\n', MaxSize - 1);
        text.resize(lastNewline == std::string::npos ? 0 : lastNewline);
    }
    return Parse(text);
}

std::string OsReleaseFile::Value(const std::string &key) const
{
    const auto found = m_fields.find(key);
    return found == m_fields.end() ? std::string() : found->second;
}

} // namespace zendrika
