#pragma once
// Writes a list of rows three ways: an aligned table for people, CSV by RFC 4180 and a JSON
// array of objects for programs. Cells are UTF-8 text; the table alone escapes what could drive
// a terminal, CSV keeps a spreadsheet from taking a cell for a formula unless asked for the exact
// cells, JSON carries every cell exactly. Pure functions; any thread.

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zendrika {

enum class ListFormat
{
    Table,
    Csv,
    Json
};

struct TextList
{
    std::vector<std::string> titles;            // the table's column headings
    std::vector<std::string> keys;              // the CSV header and the JSON member names
    std::vector<std::vector<std::string>> rows; // one cell per key, UTF-8
    // Keys whose cells JSON writes as true (the cell "true") or false rather than as text.
    std::vector<std::string> booleanKeys;
    // Keys whose cells JSON writes as numbers (a cell of decimal digits).
    std::vector<std::string> integerKeys;
    // Keys whose empty cell stands for a value that is absent: JSON writes null.
    std::vector<std::string> nullableKeys;
    // Keys JSON alone carries, after the table's columns (titles name only those before them):
    // CSV leaves them out, so that its columns stay what they were.
    std::vector<std::string> jsonOnlyKeys;
};

// Latin-1 bytes, the way host names travel, as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 text made harmless for a terminal: C0 controls, DEL and the C1 controls (U+0080 to
// U+009F) as "\x1b", a backslash as "\\" so that an escape cannot be forged, and bytes that are
// no UTF-8 as "\xff". Everything else is kept.
std::string TerminalSafeText(std::string_view utf8);

// How CSV carries a cell that a spreadsheet would run as a formula: one beginning with '=', '+',
// '-', '@', a tab or CR.
enum class CsvCells
{
    SpreadsheetSafe, // such a cell written with a leading '\'' (it then opens as text)
    Exact            // every cell as it is, for programs that need the exact bytes
};

// The cell with a '\'' before it when it begins with one of the formula characters, or with
// '\'' characters followed by one: the second case keeps reading back (SpreadsheetCellText)
// exact for a name that itself begins with '\'' and '='.
std::string SpreadsheetSafeCell(std::string_view cell);
// A cell as it was before SpreadsheetSafeCell: one leading '\'' dropped when the rest begins,
// after any further '\'' characters, with a formula character; every other cell as it is.
std::string SpreadsheetCellText(std::string_view cell);

// One CSV record ending in CRLF: a field holding a comma, a quote, CR or LF is quoted and its
// quotes doubled; every other field stands as it is, after SpreadsheetSafeCell unless Exact.
std::string CsvRecord(const std::vector<std::string> &fields,
                      CsvCells cells = CsvCells::SpreadsheetSafe);

// The header record (the keys), then one record per row.
std::string WriteCsv(const TextList &list, CsvCells cells = CsvCells::SpreadsheetSafe);
// One array with an object per row, members named by the keys, then a newline.
std::string WriteJson(const TextList &list);
// The titles, then the rows, each column as wide as its widest cell and two blanks apart; cells
// escaped as TerminalSafeText; the last column is not padded.
std::string WriteTable(const TextList &list);

// The CSV cells as `cells` says; the table and JSON are the same either way.
std::string WriteList(const TextList &list, ListFormat format,
                      CsvCells cells = CsvCells::SpreadsheetSafe);

// How many rows a streamed table reads before it writes: its columns are as wide as the widest
// cell among them, and widen from a later row whose cell needs more.
inline constexpr std::size_t StreamedTableRows = 1000;

// Writes a list row by row as the rows come, for lists too long to hold: CSV and JSON exactly as
// WriteList writes them, the table aligned over its first `tableRows` rows (all of a shorter
// list, so that it is WriteTable's). The rows of `heading` are ignored. One thread.
class ListStream
{
public:
    ListStream(const TextList &heading, ListFormat format, std::ostream &out,
               CsvCells cells = CsvCells::SpreadsheetSafe,
               std::size_t tableRows = StreamedTableRows);
    ListStream(const ListStream &) = delete;
    ListStream &operator=(const ListStream &) = delete;

    // False once the stream has failed: the caller stops reading.
    bool Row(const std::vector<std::string> &cells);
    // The end of the list (the table's rows still held, JSON's closing bracket); the stream's
    // state.
    bool Finish();

private:
    void WriteTableRows();
    void TableLine(const std::vector<std::string> &safe);
    // The cells CSV writes: all but those of the keys JSON alone carries.
    std::vector<std::string> CsvFields(const std::vector<std::string> &cells) const;

    TextList m_heading;
    ListFormat m_format;
    std::ostream &m_out;
    CsvCells m_cells;
    std::size_t m_tableRows;
    std::size_t m_rows = 0;
    std::vector<bool> m_boolean;
    std::vector<std::string> m_jsonKeys; // each key as JSON writes it, indented, with ": "
    std::vector<bool> m_integer;
    std::vector<bool> m_nullable;
    std::vector<std::size_t> m_csvColumns;
    std::vector<std::vector<std::string>> m_held; // the table's first rows, escaped
    std::vector<std::size_t> m_widths;
    bool m_widthsKnown = false;
    std::string m_text; // one row's text, reused
};

// The version of the JSON library the lists are written with ("3.11.2").
std::string JsonLibraryVersion();

} // namespace zendrika
