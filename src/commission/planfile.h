#pragma once
// Reads a plan file (what batch and Load Plan take): CSV (RFC 4180 quoting; lines end in LF, CR or
// CRLF, mixed alike) of mac,ip,mask[,name] records, or of the columns a header names (mac, ip, mask
// and optionally name, in any order and case, other columns ignored), so that a device list saved
// as CSV can be edited and fed back. Lines whose first non-blank character is '#' and blank lines
// are skipped and counted; a UTF-8 byte-order mark is skipped. A name cell the program's CSV writer
// marked for spreadsheets ('=x for =x) is read unmarked. Each record is checked on its own, so one
// bad record is reported with its line number and the others still run. Pure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrika {

struct PlanEntry
{
    int line = 0;      // where the record starts, counting from 1
    std::string error; // why the record cannot run; empty when it can
    std::string macText;
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> address{};
    std::array<std::uint8_t, 4> mask{};
    bool hasHostName = false; // false: the device keeps the name it has
    std::string hostName;     // Latin-1, as it will be sent
};

// The lines of a file that are no rows, so that a summary can account for every line.
struct PlanLines
{
    std::size_t comments = 0;
    std::size_t blanks = 0;
    bool header = false;
};

// The most rows a plan may hold, and the longest line, in bytes without its line end: a file
// beyond them is no plan a technician wrote (a log, a disk image picked by mistake).
constexpr std::size_t MaxPlanRows = 65536;
constexpr std::size_t MaxPlanLineBytes = 4096;
// The most bytes a plan's text may hold, so that reading one never takes more memory than this
// whatever it is fed: 256 bytes for each of the most rows, where a saved device list's row takes
// about 100.
constexpr std::size_t MaxPlanBytes = 16 * 1024 * 1024;

// Why a text cannot be read as a plan at all, so that nothing of it is sent: where (the line,
// from 1) and why, as a sentence, e.g. "line 3 is 5000 bytes long; a plan's lines hold at most
// 4096".
struct PlanTextProblem
{
    int line = 0;
    std::string reason;
};

// nullopt when ReadPlan may read the text: it is text (no control characters but tab, CR and
// LF), no line is longer than MaxPlanLineBytes, it holds at most MaxPlanRows rows, and a header
// names the mac, ip and mask columns (none of mac, ip, mask and name twice) or the first row
// starts with a MAC.
std::optional<PlanTextProblem> CheckPlanText(std::string_view text);

// Takes a plan's text as it is read, a piece at a time, and refuses it at the first line that
// shows it is no plan (a control character, a line over MaxPlanLineBytes, the row past MaxPlanRows,
// the text past MaxPlanBytes), before anything more is read: a stream without end (/dev/zero,
// `yes`) ends there with its line named, in bounded memory. Once the whole text is in, Finish runs
// CheckPlanText over it. Pure; one owner.
class PlanTextReader
{
public:
    // The next bytes; the problem, once there is one (from then on nothing more is taken).
    std::optional<PlanTextProblem> Add(std::string_view bytes);
    // The end of the text: CheckPlanText's word on the whole of it.
    std::optional<PlanTextProblem> Finish();
    // What was taken, for ReadPlan.
    const std::string &Text() const { return m_text; }

private:
    std::optional<PlanTextProblem> CheckLines(bool atEnd);
    std::optional<PlanTextProblem> CheckLine(std::string_view line);
    // Follows the CSV quoting over a whole line: whether it ends inside a quoted field.
    void FollowQuotes(std::string_view line);

    std::string m_text;
    std::size_t m_lineStart = 0; // where the first line not yet checked in full starts
    int m_line = 1;
    enum class Quoting
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted // a quote inside quotes: the field's end, or the first of an escaped pair
    } m_quoting = Quoting::FieldStart;
    std::size_t m_records = 0;
    bool m_header = false; // the first record names the columns
    std::optional<PlanTextProblem> m_problem;
};

// A MAC listed by an earlier row makes the later row an error unless `repeatsAllowed`. Every
// other line is a row, valid or not, or is counted in `skipped` when given.
std::vector<PlanEntry> ReadPlan(std::string_view text, bool repeatsAllowed,
                                PlanLines *skipped = nullptr);

} // namespace zendrika
