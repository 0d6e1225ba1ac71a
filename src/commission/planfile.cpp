#include "commission/planfile.h"

#include <algorithm>
#include <map>
#include <optional>

#include "commission/fieldtext.h"
#include "commission/listwriters.h"

namespace zendrika {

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

// The length of the line end at `pos` (LF, CR or CRLF), 0 when none is there. Old spreadsheet
// exports end lines with CR alone, and files edited on two systems mix the three.
std::size_t LineEndAt(std::string_view text, std::size_t pos)
{
    if (pos >= text.size() || (text[pos] != '\n' && text[pos] != '\r')) {
        return 0;
    }
    return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Where the line that starts at `pos` ends, its line end excluded.
std::size_t LineEnd(std::string_view text, std::size_t pos)
{
    const std::size_t end = text.find_first_of("\r\n", pos);
    return end == std::string_view::npos ? text.size() : end;
}

// Counts a blank or comment line starting at `pos` and moves past it; false when the line
// holds a record.
bool SkipUnreadLine(std::string_view text, std::size_t &pos, int &line, PlanLines &skipped)
{
    std::size_t first = pos;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    const bool comment = first < text.size() && text[first] == '#';
    if (!comment && LineEndAt(text, first) == 0 && first != text.size()) {
        return false;
    }
    ++(comment ? skipped.comments : skipped.blanks);
    const std::size_t end = LineEnd(text, pos);
    pos = end + LineEndAt(text, end);
    ++line;
    return true;
}

// Reads the record that starts at `pos` up to its line end (or, inside quotes, further).
Record ReadRecord(std::string_view text, std::size_t &pos, int &line)
{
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
            return record;
        }
        if (const std::size_t lineEnd = LineEndAt(text, pos); lineEnd > 0) {
            if (!inQuotes) {
                pos += lineEnd;
                endField();
                ++line;
                return record;
            }
            field.text.append(text.substr(pos, lineEnd));
            pos += lineEnd;
            ++line;
            continue;
        }
        const char c = text[pos++];
        if (inQuotes) {
            if (c != '"') {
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
}

// Splits the text into CSV records, one per line (LF, CR or CRLF) unless a quoted field spans
// lines. Blank lines and comment lines give no record and are counted. Blanks around an unquoted
// field are dropped; a quoted field is kept exactly.
std::vector<Record> SplitRecords(std::string_view text, PlanLines &skipped)
{
    std::vector<Record> records;
    std::size_t pos = 0;
    int line = 1;
    while (pos < text.size()) {
        if (!SkipUnreadLine(text, pos, line, skipped)) {
            records.push_back(ReadRecord(text, pos, line));
        }
    }
    return records;
}

// Where the fields of a row stand. Without a header: mac,ip,mask[,name].
struct Columns
{
    std::size_t mac = 0;
    std::size_t ip = 1;
    std::size_t mask = 2;
    std::size_t name = 3;
    std::size_t count = 0; // the header's number of columns
};

std::string Lowered(const std::string &text)
{
    std::string lowered = text;
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// The columns a first record names, when it is a header: one naming at least the MAC, the
// address and the mask, by the command line's list keys or the window's column titles, in any
// case and order. No data row can be one, since a row holds one name at most. Other columns
// (the adapter of a saved device list, say) are left unread; a column named twice is refused by
// CheckPlanText.
std::optional<Columns> HeaderColumns(const Record &record)
{
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    Columns columns{None, None, None, None, record.fields.size()};
    const std::map<std::string, std::size_t Columns::*> names{
        {"mac", &Columns::mac},   {"mac address", &Columns::mac},
        {"ip", &Columns::ip},     {"ip address", &Columns::ip},
        {"mask", &Columns::mask}, {"subnet mask", &Columns::mask},
        {"name", &Columns::name}, {"host name", &Columns::name}};
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const auto named = names.find(Lowered(record.fields[i].text));
        if (named != names.end() && columns.*(named->second) == None) {
            columns.*(named->second) = i;
        }
    }
    if (columns.mac == None || columns.ip == None || columns.mask == None) {
        return std::nullopt;
    }
    return columns;
}

// Takes off a byte order mark and a header, whose columns go to `columns` (and the header itself
// to `header`, when given).
std::vector<Record> RowRecords(std::string_view text, std::optional<Columns> &columns,
                               PlanLines &unread, Record *header = nullptr)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        text.remove_prefix(ByteOrderMark.size());
    }
    std::vector<Record> records = SplitRecords(text, unread);
    if (!records.empty()) {
        columns = HeaderColumns(records.front());
        if (columns) {
            if (header != nullptr) {
                *header = std::move(records.front());
            }
            records.erase(records.begin());
            unread.header = true;
        }
    }
    return records;
}

// Fills `entry` from a row as far as its fields can be read; why the row cannot run, empty when
// it can.
std::string ReadEntry(const Record &record, const std::optional<Columns> &columns, PlanEntry &entry)
{
    if (!record.error.empty()) {
        return record.error;
    }
    const std::size_t expected = columns ? columns->count : 0;
    const Columns at = columns.value_or(Columns{});
    const std::size_t found = record.fields.size();
    const std::string foundText = std::to_string(found) + (found == 1 ? " field" : " fields");
    // Under a header a row may leave out trailing columns it does not need (the name).
    if (columns && (found > expected || found <= std::max({at.mac, at.ip, at.mask}))) {
        return "the header names " + std::to_string(expected) + " columns but the row has " +
               foundText;
    }
    if (!columns && (found < 3 || found > 4)) {
        return "expected mac,ip,mask[,name] but found " + foundText;
    }
    const std::string &macField = record.fields[at.mac].text;
    std::string error;
    entry.macText = macField;
    const auto mac = ReadDeviceMac(macField, error);
    const auto address = mac ? ReadAddress(record.fields[at.ip].text, error) : std::nullopt;
    const auto mask = address ? ReadMask(record.fields[at.mask].text, error) : std::nullopt;
    if (!mask) {
        return error;
    }
    entry.mac = *mac;
    entry.address = *address;
    entry.mask = *mask;
    if (at.name < found && !record.fields[at.name].text.empty()) {
        // A list this program saved marks a name a spreadsheet would run as a formula with a
        // leading '; that mark is no part of the name.
        const auto name = ReadHostName(SpreadsheetCellText(record.fields[at.name].text), error);
        if (!name) {
            return error;
        }
        entry.hasHostName = true;
        entry.hostName = *name;
    }
    return {};
}

} // namespace

namespace {

// A control character (other than tab, CR and LF) or too many bytes in one line, its line end
// excluded; `complete`: its end has been read, else it may go on.
std::optional<PlanTextProblem> LineProblem(std::string_view line, int number, bool complete)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            return PlanTextProblem{number, "line " + std::to_string(number) +
                                               " holds a control character: the file is no "
                                               "text, such as a CSV file"};
        }
    }
    if (line.size() > MaxPlanLineBytes) {
        const std::string length =
            complete ? std::to_string(line.size()) : "over " + std::to_string(MaxPlanLineBytes);
        return PlanTextProblem{number, "line " + std::to_string(number) + " is " + length +
                                           " bytes long; a plan's lines hold at most " +
                                           std::to_string(MaxPlanLineBytes)};
    }
    return std::nullopt;
}

PlanTextProblem TooManyRows(int line)
{
    return PlanTextProblem{line, "line " + std::to_string(line) + " is row " +
                                     std::to_string(MaxPlanRows + 1) + "; a plan holds at most " +
                                     std::to_string(MaxPlanRows) + " rows"};
}

// The first control character (other than tab, CR and LF) or overlong line, by line.
std::optional<PlanTextProblem> BinaryOrLongLine(std::string_view text)
{
    int line = 1;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = LineEnd(text, pos);
        if (auto problem = LineProblem(text.substr(pos, end - pos), line, true)) {
            return problem;
        }
        if (end >= text.size()) {
            break;
        }
        pos = end + LineEndAt(text, end);
        ++line;
    }
    return std::nullopt;
}

bool StartsWithMac(const Record &record)
{
    std::string error;
    return !record.fields.empty() && ReadMac(Trimmed(record.fields.front().text), error);
}

// A file without a header naming the columns a row needs, none of whose rows starts with a MAC;
// a typo in one row's MAC is that row's error, not the file's.
std::optional<PlanTextProblem> NoMacColumn(const std::vector<Record> &records, bool header)
{
    if (header || records.empty() || std::any_of(records.begin(), records.end(), StartsWithMac)) {
        return std::nullopt;
    }
    const Record &first = records.front();
    std::string missing;
    for (const char *column : {"mac", "ip", "mask"}) {
        const bool named =
            std::any_of(first.fields.begin(), first.fields.end(),
                        [&](const Field &f) { return Lowered(Trimmed(f.text)) == column; });
        if (!named) {
            missing += std::string(missing.empty() ? "" : ", ") + column;
        }
    }
    return PlanTextProblem{first.line, "line " + std::to_string(first.line) +
                                           " is no header naming the mac, ip and mask columns "
                                           "(it lacks " +
                                           missing + "), and no row starts with a MAC address"};
}

} // namespace

// A header that names one of the columns a row is read by twice ("ip" and "IP Address", say):
// which of them holds the address nobody can tell, so the file is refused.
std::optional<PlanTextProblem> RepeatedColumn(const Record &header)
{
    const std::map<std::string, std::string> names{
        {"mac", "mac"},   {"mac address", "mac"},  {"ip", "ip"},     {"ip address", "ip"},
        {"mask", "mask"}, {"subnet mask", "mask"}, {"name", "name"}, {"host name", "name"}};
    std::map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const auto named = names.find(Lowered(header.fields[i].text));
        if (named == names.end()) {
            continue;
        }
        const auto [earlier, isFirst] = first.emplace(named->second, i);
        if (!isFirst) {
            return PlanTextProblem{
                header.line, "line " + std::to_string(header.line) + " names the " + named->second +
                                 " column twice (columns " + std::to_string(earlier->second + 1) +
                                 " and " + std::to_string(i + 1) + ")"};
        }
    }
    return std::nullopt;
}

std::optional<PlanTextProblem> CheckPlanText(std::string_view text)
{
    if (auto problem = BinaryOrLongLine(text)) {
        return problem;
    }
    PlanLines unread;
    std::optional<Columns> columns;
    Record header;
    const std::vector<Record> records = RowRecords(text, columns, unread, &header);
    if (records.size() > MaxPlanRows) {
        return TooManyRows(records[MaxPlanRows].line);
    }
    if (unread.header) {
        if (auto problem = RepeatedColumn(header)) {
            return problem;
        }
    }
    return NoMacColumn(records, unread.header);
}

std::optional<PlanTextProblem> PlanTextReader::Add(std::string_view bytes)
{
    if (m_problem) {
        return m_problem;
    }
    // The bytes past the cap are not kept: the line that crosses it is named.
    const std::size_t room = MaxPlanBytes - m_text.size();
    m_text.append(bytes.substr(0, room));
    m_problem = CheckLines(false);
    if (!m_problem && bytes.size() > room) {
        m_problem =
            PlanTextProblem{m_line, "line " + std::to_string(m_line) + " takes the file past " +
                                        std::to_string(MaxPlanBytes / (1024 * 1024)) +
                                        " MiB; a plan holds at most that"};
    }
    return m_problem;
}

std::optional<PlanTextProblem> PlanTextReader::Finish()
{
    if (!m_problem) {
        m_problem = CheckLines(true);
    }
    return m_problem ? m_problem : CheckPlanText(m_text);
}

std::optional<PlanTextProblem> PlanTextReader::CheckLines(bool atEnd)
{
    const std::string_view text = m_text;
    while (true) {
        const std::size_t end = LineEnd(text, m_lineStart);
        // A CR at the end of what is in may be the first half of a CRLF.
        const bool complete = end < text.size() && (text[end] == '\n' || end + 1 < text.size());
        const std::string_view line = text.substr(m_lineStart, end - m_lineStart);
        if (!complete && !atEnd) {
            // Not complete yet, but already too long, or no text, whatever follows.
            return LineProblem(line, m_line, false);
        }
        if (auto problem = CheckLine(line)) {
            return problem;
        }
        if (!complete) {
            return std::nullopt;
        }
        m_lineStart = end + LineEndAt(text, end);
        ++m_line;
    }
}

std::optional<PlanTextProblem> PlanTextReader::CheckLine(std::string_view line)
{
    if (auto problem = LineProblem(line, m_line, true)) {
        return problem;
    }
    if (m_quoting == Quoting::Quoted) {
        FollowQuotes(line); // a quoted field that spans lines: no new row
        return std::nullopt;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') {
        return std::nullopt; // blank or a comment: no row
    }
    FollowQuotes(line);
    if (++m_records == 1) {
        std::string_view firstRecord = line;
        if (firstRecord.substr(0, 3) == "\xEF\xBB\xBF") {
            firstRecord.remove_prefix(3);
        }
        std::size_t pos = 0;
        int number = m_line;
        m_header = HeaderColumns(ReadRecord(firstRecord, pos, number)).has_value();
    }
    if (m_records > MaxPlanRows + (m_header ? 1 : 0)) {
        return TooManyRows(m_line);
    }
    return std::nullopt;
}

void PlanTextReader::FollowQuotes(std::string_view line)
{
    for (const char c : line) {
        switch (m_quoting) {
        case Quoting::FieldStart:
            m_quoting = c == '"'                 ? Quoting::Quoted
                        : IsBlank(c) || c == ',' ? m_quoting
                                                 : Quoting::Unquoted;
            break;
        case Quoting::Unquoted:
            m_quoting = c == ',' ? Quoting::FieldStart : m_quoting;
            break;
        case Quoting::Quoted:
            m_quoting = c == '"' ? Quoting::QuoteInQuoted : m_quoting;
            break;
        case Quoting::QuoteInQuoted:
            m_quoting = c == '"'   ? Quoting::Quoted
                        : c == ',' ? Quoting::FieldStart
                                   : Quoting::Unquoted;
            break;
        }
    }
    // A line end outside quotes ends the record.
    if (m_quoting != Quoting::Quoted) {
        m_quoting = Quoting::FieldStart;
    }
}

std::vector<PlanEntry> ReadPlan(std::string_view text, bool repeatsAllowed, PlanLines *skipped)
{
    PlanLines unread;
    std::optional<Columns> columns;
    const std::vector<Record> records = RowRecords(text, columns, unread);
    if (skipped != nullptr) {
        *skipped = unread;
    }

    std::vector<PlanEntry> entries;
    std::map<std::array<std::uint8_t, 6>, int> firstLines; // of the rows that can run
    for (const Record &record : records) {
        PlanEntry entry;
        entry.line = record.line;
        entry.error = ReadEntry(record, columns, entry);
        if (!entry.error.empty()) {
            entries.push_back(entry);
            continue;
        }
        // Each row is checked against the one search before the batch, so a second row for a
        // device would give it other settings although the device was unconfigured only when
        // the first row ran.
        const auto [first, isFirst] = firstLines.emplace(entry.mac, entry.line);
        if (!isFirst && !repeatsAllowed) {
            entry.error = "the MAC is listed on line " + std::to_string(first->second) +
                          " already (--reconfigure allows it)";
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace zendrika
