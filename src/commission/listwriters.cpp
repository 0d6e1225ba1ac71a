/*
 * Writes a list of text rows as CSV, JSON or an aligned table, with the escaping each needs.
 * WriteCsv, WriteJson and WriteTable go through Written, which drives a ListStream: the
 * constructor takes the heading, Row is called for each row in order, and Finish ends the output.
 * CSV and JSON rows go out as they come, while table rows are held until the column widths are
 * settled. A caller that streams by itself must keep the same order.
 */
#include "commission/listwriters.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

namespace zendrika {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text and its code point; 0 when
// the bytes there are no UTF-8 (a stray continuation byte, an overlong form, a surrogate, a cut
// sequence or a value beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t &codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The text must not be empty, as its first byte is read unchecked; the loop in
    // TerminalSafeText sees to that.
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0U) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (byte(i) & 0x3FU);
    }
    // The minimum catches overlong forms: 0xC0 0xAF decodes to 0x2F, which is below 0x80 and
    // belongs in one byte.
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

void AppendHexEscape(std::string &out, std::uint32_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[(value >> 4) & 0xFU];
    out += digits[value & 0xFU];
}

// Columns of a terminal the escaped text takes: one per code point.
std::size_t DisplayWidth(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<std::uint8_t>(c) & 0xC0U) != 0x80;
    }));
}

// Whether a cell's text after its leading '\'' characters starts as a formula would.
bool StartsAsFormula(std::string_view cell)
{
    // Leading apostrophes are skipped so that a cell already reading '=1 is marked too and becomes
    // ''=1; SpreadsheetCellText can then take one off and get the original back. A cell that is
    // empty or all apostrophes is no formula.
    const std::size_t first = cell.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos;
}

} // namespace

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // For example 0xE9: shifted right by six it is 3, giving 0xC3, and its low six bits
            // give 0xA9.
            utf8 += static_cast<char>(0xC0U | (byte >> 6));
            utf8 += static_cast<char>(0x80U | (byte & 0x3FU));
        }
    }
    return utf8;
}

std::string TerminalSafeText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(utf8, codePoint);
        if (length == 0) {
            // Only one byte is dropped after a failed decode, so a valid character right behind a
            // stray byte still shows as itself.
            AppendHexEscape(out, static_cast<std::uint8_t>(utf8[0]));
            utf8.remove_prefix(1);
            continue;
        }
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
            AppendHexEscape(out, codePoint);
        } else if (codePoint == '\\') {
            // Doubling keeps typed text apart from escapes: a literal \x0a comes out as \\x0a, a
            // newline as \x0a.
            out += "\\\\";
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string SpreadsheetSafeCell(std::string_view cell)
{
    return StartsAsFormula(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string SpreadsheetCellText(std::string_view cell)
{
    // One mark is removed, and only in front of a formula: '=1+1 gives =1+1, while 'tis keeps its
    // apostrophe.
    if (!cell.empty() && cell.front() == '\'' && StartsAsFormula(cell)) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

namespace {

void AppendCsvRecord(std::string &record, const std::vector<std::string> &fields, CsvCells cells)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            record += ',';
        }
        const std::string &field = fields[i];
        const bool mark = cells == CsvCells::SpreadsheetSafe && StartsAsFormula(field);
        const bool quote = std::any_of(field.begin(), field.end(), [](char c) {
            return c == ',' || c == '"' || c == '\r' || c == '\n';
        });
        if (quote) {
            record += '"';
        }
        // The mark goes inside the quotes, where it is part of the cell's value: =A,B is written
        // as "'=A,B".
        if (mark) {
            record += '\'';
        }
        if (!quote) {
            record += field;
            continue;
        }
        for (const char c : field) {
            if (c == '"') {
                record += '"';
            }
            record += c;
        }
        record += '"';
    }
    record += "\r\n";
}

} // namespace

std::string CsvRecord(const std::vector<std::string> &fields, CsvCells cells)
{
    std::string record;
    AppendCsvRecord(record, fields, cells);
    return record;
}

namespace {

std::string Written(const TextList &list, ListFormat format, CsvCells cells, std::size_t tableRows)
{
    std::ostringstream out;
    ListStream stream(list, format, out, cells, tableRows);
    for (const auto &row : list.rows) {
        stream.Row(row);
    }
    stream.Finish();
    return out.str();
}

// Digits only, without a leading zero, and few enough for a 64-bit number: a JSON number as it
// stands.
bool IsDecimal(const std::string &cell)
{
    // Eighteen digits stay below 2^63, about 9.2 * 10^18, while nineteen may not. JSON allows no
    // leading zero in a number, so 007 stays a string.
    return !cell.empty() && cell.size() <= 18 && (cell == "0" || cell[0] != '0') &&
           cell.find_first_not_of("0123456789") == std::string::npos;
}

// A JSON string as nlohmann's writer puts it (controls escaped, every other byte of UTF-8 as it
// is, a byte that is no UTF-8 as U+FFFD); the common plain text without its help.
void AppendJsonString(std::string &out, const std::string &text)
{
    bool plain = true;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        plain = plain && byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // The replace handler matters: by default dump throws on a byte that is not UTF-8.
    out += nlohmann::ordered_json(text).dump(-1, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::string WriteCsv(const TextList &list, CsvCells cells)
{
    return Written(list, ListFormat::Csv, cells, 0);
}

std::string WriteJson(const TextList &list)
{
    return Written(list, ListFormat::Json, CsvCells::SpreadsheetSafe, 0);
}

std::string WriteTable(const TextList &list)
{
    // With this limit the rows are held until Finish, so the widths fit the longest cells of the
    // whole list.
    return Written(list, ListFormat::Table, CsvCells::SpreadsheetSafe,
                   std::numeric_limits<std::size_t>::max());
}

// The output stream is kept by reference, so it must outlive this object. The rows of heading are
// not read here.
ListStream::ListStream(const TextList &heading, ListFormat format, std::ostream &out,
                       CsvCells cells, std::size_t tableRows)
    : m_format(format), m_out(out), m_cells(cells), m_tableRows(tableRows)
{
    m_heading.titles = heading.titles;
    m_heading.keys = heading.keys;
    m_heading.booleanKeys = heading.booleanKeys;
    const auto holds = [](const std::vector<std::string> &keys, const std::string &key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    for (std::size_t i = 0; i < m_heading.keys.size(); ++i) {
        const std::string &key = m_heading.keys[i];
        m_boolean.push_back(holds(heading.booleanKeys, key));
        m_integer.push_back(holds(heading.integerKeys, key));
        m_nullable.push_back(holds(heading.nullableKeys, key));
        if (!holds(heading.jsonOnlyKeys, key)) {
            m_csvColumns.push_back(i);
        }
    }
    for (const std::string &key : m_heading.keys) {
        m_jsonKeys.push_back("    ");
        AppendJsonString(m_jsonKeys.back(), key);
        m_jsonKeys.back() += ": ";
    }
    // CSV gets its heading line at once, even if no row follows, and takes it from the keys. The
    // table holds its titles as the first line, so that they count towards the widths. JSON writes
    // nothing yet.
    if (m_format == ListFormat::Csv) {
        m_out << CsvRecord(CsvFields(m_heading.keys), m_cells);
    } else if (m_format == ListFormat::Table) {
        m_held.push_back(m_heading.titles);
    }
}

bool ListStream::Row(const std::vector<std::string> &cells)
{
    ++m_rows;
    switch (m_format) {
    case ListFormat::Csv:
        m_text.clear();
        AppendCsvRecord(m_text,
                        m_csvColumns.size() == m_heading.keys.size() ? cells : CsvFields(cells),
                        m_cells);
        m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        break;
    case ListFormat::Json:
        // The array as nlohmann's writer indents it by two: "[", each object, "]".
        m_text = m_rows == 1 ? "[\n  {\n" : ",\n  {\n";
        for (std::size_t i = 0; i < m_heading.keys.size(); ++i) {
            m_text += m_jsonKeys[i];
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            // The order of these tests decides: an empty cell in a nullable column is null even if
            // the column is also boolean. A boolean cell other than "true" becomes false, and an
            // integer cell that IsDecimal turns down, such as "-5", is written as a string.
            if (m_nullable[i] && cell.empty()) {
                m_text += "null";
            } else if (m_boolean[i]) {
                m_text += cell == "true" ? "true" : "false";
            } else if (m_integer[i] && IsDecimal(cell)) {
                m_text += cell;
            } else {
                AppendJsonString(m_text, cell);
            }
            m_text += i + 1 < m_heading.keys.size() ? ",\n" : "\n";
        }
        m_text += "  }";
        m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        break;
    case ListFormat::Table: {
        // Sized by the titles: a short row is padded with empty cells and surplus cells are
        // dropped. WriteTableRows relies on this when it indexes each held row.
        std::vector<std::string> safe(m_heading.titles.size());
        for (std::size_t i = 0; i < safe.size() && i < cells.size(); ++i) {
            safe[i] = TerminalSafeText(cells[i]);
        }
        if (m_widthsKnown) {
            TableLine(safe);
        } else {
            m_held.push_back(std::move(safe));
            // The titles count in m_held, so with m_tableRows at 3 the third row makes it 4 and
            // releases them all; at 0 the first row does.
            if (m_held.size() > m_tableRows) {
                WriteTableRows();
            }
        }
        break;
    }
    }
    return m_out.good();
}

std::vector<std::string> ListStream::CsvFields(const std::vector<std::string> &cells) const
{
    std::vector<std::string> fields;
    fields.reserve(m_csvColumns.size());
    for (const std::size_t i : m_csvColumns) {
        fields.push_back(i < cells.size() ? cells[i] : std::string());
    }
    return fields;
}

bool ListStream::Finish()
{
    if (m_format == ListFormat::Json) {
        // Row leaves neither comma nor newline after an object, so the closing bracket can follow
        // directly; a second call would add another one. Without rows the array was never opened,
        // hence the whole "[]".
        m_out << (m_rows == 0 ? "[]\n" : "\n]\n");
    } else if (m_format == ListFormat::Table && !m_widthsKnown) {
        // A table that never passed the limit is still held at this point; with no rows the titles
        // alone are written.
        WriteTableRows();
    }
    m_out.flush();
    return m_out.good();
}

void ListStream::WriteTableRows()
{
    m_widths.assign(m_heading.titles.size(), 0);
    for (const auto &row : m_held) {
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            m_widths[i] = std::max(m_widths[i], DisplayWidth(row[i]));
        }
    }
    // From now on Row writes straight to the output, so the held lines, titles first, have to go
    // out in this same call.
    m_widthsKnown = true;
    for (const auto &row : m_held) {
        TableLine(row);
    }
    m_held.clear();
    m_held.shrink_to_fit();
}

void ListStream::TableLine(const std::vector<std::string> &safe)
{
    m_text.clear();
    for (std::size_t i = 0; i < safe.size(); ++i) {
        m_text += safe[i];
        const std::size_t width = DisplayWidth(safe[i]);
        // A cell wider than its column widens it for the lines that follow; lines already written
        // stay as they are. This also keeps the unsigned subtraction below from wrapping.
        m_widths[i] = std::max(m_widths[i], width);
        if (i + 1 < safe.size()) {
            // Two spaces part the columns: a cell of 2 in a column of 5 gets 5 - 2 + 2 = 5 spaces.
            // The last column gets none.
            m_text.append(m_widths[i] - width + 2, ' ');
        }
    }
    m_text += '\n';
    m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
}

std::string WriteList(const TextList &list, ListFormat format, CsvCells cells)
{
    switch (format) {
    case ListFormat::Csv:
        return WriteCsv(list, cells);
    case ListFormat::Json:
        return WriteJson(list);
    case ListFormat::Table:
        break;
    }
    return WriteTable(list);
}

std::string JsonLibraryVersion()
{
    // The numbers come from the library's macros, so they name the header this was compiled with.
    return std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + '.' +
           std::to_string(NLOHMANN_JSON_VERSION_MINOR) + '.' +
           std::to_string(NLOHMANN_JSON_VERSION_PATCH);
}

} // namespace zendrika
