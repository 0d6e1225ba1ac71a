#include "commission/listwriters.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace zendrika {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text and its code point; 0 when
// the bytes there are no UTF-8 (a stray continuation byte, an overlong form, a surrogate, a cut
// sequence or a value beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t &codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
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
        codePoint = (codePoint << 6) | (byte(i) & 0x3FU);
    }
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
    const std::size_t first = cell.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos;
}

bool Holds(const std::vector<std::string> &keys, const std::string &key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Digits only, and few enough for a 64-bit number.
bool IsDecimal(const std::string &cell)
{
    return !cell.empty() && cell.size() <= 19 &&
           cell.find_first_not_of("0123456789") == std::string::npos;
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
            AppendHexEscape(out, static_cast<std::uint8_t>(utf8[0]));
            utf8.remove_prefix(1);
            continue;
        }
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
            AppendHexEscape(out, codePoint);
        } else if (codePoint == '\\') {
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
    if (!cell.empty() && cell.front() == '\'' && StartsAsFormula(cell)) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

std::string CsvRecord(const std::vector<std::string> &fields, CsvCells cells)
{
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            record += ',';
        }
        const std::string field =
            cells == CsvCells::Exact ? fields[i] : SpreadsheetSafeCell(fields[i]);
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            record += field;
            continue;
        }
        record += '"';
        for (const char c : field) {
            if (c == '"') {
                record += '"';
            }
            record += c;
        }
        record += '"';
    }
    record += "\r\n";
    return record;
}

std::string WriteCsv(const TextList &list, CsvCells cells)
{
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < list.keys.size(); ++i) {
        if (!Holds(list.jsonOnlyKeys, list.keys[i])) {
            columns.push_back(i);
        }
    }
    const auto record = [&](const std::vector<std::string> &row) {
        std::vector<std::string> fields;
        fields.reserve(columns.size());
        for (const std::size_t i : columns) {
            fields.push_back(i < row.size() ? row[i] : std::string());
        }
        return CsvRecord(fields, cells);
    };
    std::string text = record(list.keys);
    for (const auto &row : list.rows) {
        text += record(row);
    }
    return text;
}

std::string WriteJson(const TextList &list)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto &row : list.rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < list.keys.size(); ++i) {
            std::string cell = i < row.size() ? row[i] : std::string();
            const std::string &key = list.keys[i];
            if (cell.empty() && Holds(list.nullableKeys, key)) {
                object[key] = nullptr;
            } else if (Holds(list.booleanKeys, key)) {
                object[key] = cell == "true";
            } else if (Holds(list.integerKeys, key) && IsDecimal(cell)) {
                object[key] = std::stoull(cell);
            } else {
                object[key] = std::move(cell);
            }
        }
        array.push_back(std::move(object));
    }
    // Text that is no UTF-8 is carried with U+FFFD in place of each bad byte rather than
    // failing the whole list.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string WriteTable(const TextList &list)
{
    const std::size_t columns = list.titles.size();
    std::vector<std::vector<std::string>> cells;
    cells.reserve(list.rows.size() + 1);
    cells.push_back(list.titles);
    for (const auto &row : list.rows) {
        std::vector<std::string> safe(columns);
        for (std::size_t i = 0; i < columns && i < row.size(); ++i) {
            safe[i] = TerminalSafeText(row[i]);
        }
        cells.push_back(std::move(safe));
    }
    std::vector<std::size_t> widths(columns, 0);
    for (const auto &row : cells) {
        for (std::size_t i = 0; i < columns; ++i) {
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
        }
    }
    std::string text;
    for (const auto &row : cells) {
        std::string line;
        for (std::size_t i = 0; i < columns; ++i) {
            line += row[i];
            if (i + 1 < columns) {
                line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
            }
        }
        text += line;
        text += '\n';
    }
    return text;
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

} // namespace zendrika
