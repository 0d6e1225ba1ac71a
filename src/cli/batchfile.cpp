#include "cli/batchfile.h"

#include <optional>

#include "cli/fieldchecks.h"

namespace zendrika::cli {

namespace {

struct Field
{
    std::string text;
    bool quoted = false;
};

struct Record
{
    int line = 0;
    std::vector<Field> fields;
    std::string error;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Splits the text into CSV records. Blank lines and comment lines give no record. Blanks around
// an unquoted field are dropped; a quoted field is kept exactly, and may span lines.
std::vector<Record> SplitRecords(std::string_view text)
{
    std::vector<Record> records;
    std::size_t pos = 0;
    int line = 1;
    while (pos < text.size()) {
        // Skip blank and comment lines.
        std::size_t first = pos;
        while (first < text.size() && IsBlank(text[first])) {
            ++first;
        }
        const std::size_t lineEnd = text.find('\n', pos);
        const std::size_t next = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        if (first == text.size() || text[first] == '\n' || text[first] == '\r' ||
            text[first] == '#') {
            pos = next;
            ++line;
            continue;
        }

        Record record;
        record.line = line;
        Field field;
        bool inQuotes = false;
        bool afterQuotes = false;
        const auto endField = [&] {
            if (!field.quoted) {
                field.text = Trimmed(field.text);
            }
            record.fields.push_back(std::move(field));
            field = Field{};
            afterQuotes = false;
        };
        while (true) {
            if (pos == text.size()) {
                if (inQuotes) {
                    record.error = "a quoted field is not closed";
                }
                endField();
                break;
            }
            const char c = text[pos++];
            if (inQuotes) {
                if (c != '"') {
                    line += c == '\n' ? 1 : 0;
                    field.text += c;
                } else if (pos < text.size() && text[pos] == '"') {
                    field.text += '"';
                    ++pos;
                } else {
                    inQuotes = false;
                    afterQuotes = true;
                }
            } else if (c == ',') {
                endField();
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && pos < text.size() && text[pos] == '\n') {
                    ++pos;
                }
                endField();
                ++line;
                break;
            } else if (afterQuotes) {
                if (!IsBlank(c) && record.error.empty()) {
                    record.error = "text follows a quoted field";
                }
            } else if (c == '"' && Trimmed(field.text).empty()) {
                field.text.clear();
                field.quoted = true;
                inQuotes = true;
            } else {
                field.text += c;
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

std::vector<BatchEntry> ReadBatch(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        text.remove_prefix(ByteOrderMark.size());
    }
    std::vector<BatchEntry> entries;
    bool first = true;
    for (const Record &record : SplitRecords(text)) {
        const bool header = first && !record.fields.empty() && !record.fields[0].quoted &&
                            (record.fields[0].text == "mac" || record.fields[0].text == "MAC");
        first = false;
        if (header) {
            continue;
        }
        BatchEntry entry;
        entry.line = record.line;
        const auto fail = [&](const std::string &why) {
            entry.error = why;
            entries.push_back(entry);
        };
        if (!record.error.empty()) {
            fail(record.error);
            continue;
        }
        if (record.fields.size() < 3 || record.fields.size() > 4) {
            fail("expected mac,ip,mask[,name] but found " + std::to_string(record.fields.size()) +
                 (record.fields.size() == 1 ? " field" : " fields"));
            continue;
        }
        std::string error;
        entry.macText = record.fields[0].text;
        const auto mac = ReadMac(record.fields[0].text, error);
        const auto address = mac ? ReadAddress(record.fields[1].text, error) : std::nullopt;
        const auto mask = address ? ReadMask(record.fields[2].text, error) : std::nullopt;
        if (!mask) {
            fail(error);
            continue;
        }
        entry.mac = *mac;
        entry.address = *address;
        entry.mask = *mask;
        if (record.fields.size() == 4 && !record.fields[3].text.empty()) {
            const auto name = ReadHostName(record.fields[3].text, error);
            if (!name) {
                fail(error);
                continue;
            }
            entry.hasHostName = true;
            entry.hostName = *name;
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace zendrika::cli
