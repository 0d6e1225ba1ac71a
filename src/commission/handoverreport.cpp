/*
 * Builds the handover page in two phases. Add sorts each act into an outcome, updates the running
 * counts and stores a row of cells already turned into HTML. Html then joins header, summary, act
 * table and signature lines from that stored state without changing it, so it can be called again
 * with other words. The row and cell helpers insert their text as it is, so whatever reaches them
 * must have been through HtmlText.
 */
#include "commission/handoverreport.h"

#include <algorithm>
#include <iterator>

#include "commission/listwriters.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string UtcTime(const std::string &recordTime)
{
    // "2027-01-02T08:30:15.123Z" -> "2027-01-02 08:30:15 UTC"
    if (recordTime.size() < 19 || recordTime[10] != 'T') {
        // A time in another shape is shown as it stands. The length is checked first so that index
        // 10 and both cuts stay inside the text.
        return recordTime;
    }
    return recordTime.substr(0, 10) + " " + recordTime.substr(11, 8) + " UTC";
}

std::string Arg(std::string pattern, const std::string &value)
{
    const std::size_t at = pattern.find("%1");
    // Only the first "%1" is replaced: "from %1" with "2027-01-02" gives "from 2027-01-02". A
    // pattern without the marker still shows the value, after a space.
    return at == std::string::npos ? pattern + " " + value : pattern.replace(at, 2, value);
}

std::string Cell(const std::string &tag, const std::string &escaped)
{
    return "<" + tag + ">" + escaped + "</" + tag + ">";
}

// One row of cells already escaped.
std::string RowHtml(const std::vector<std::string> &cells, const char *tag = "td")
{
    std::string row = "<tr>";
    for (const std::string &cell : cells) {
        row += Cell(tag, cell);
    }
    return row + "</tr>\n";
}

// An act's row: the MAC, the address and the mask never broken across lines.
std::string ActRowHtml(const std::vector<std::string> &cells)
{
    std::string row = "<tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The index stands for the column, so this depends on the cell order that Add stores.
        row += i < 3 ? "<td style=\"white-space: nowrap\">" + cells[i] + "</td>"
                     : Cell("td", cells[i]);
    }
    return row + "</tr>\n";
}

std::string HeadingRow(const std::vector<std::string> &titles)
{
    std::vector<std::string> escaped;
    for (const std::string &title : titles) {
        escaped.push_back(HtmlText(title));
    }
    return RowHtml(escaped, "th");
}

// A table as both a browser and Qt's rich text read it: the attributes for Qt, the classes for
// the style sheet.
std::string TableStart(const char *kind)
{
    return std::string("<table class=\"") + kind +
           "\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
}

// The table-header-group rule lets a browser repeat the column titles on each printed page of a
// long table, and the rule on tr asks it not to split a row between pages. The class names must
// match those passed to TableStart.
constexpr const char *Style = R"(<style>
@page { size: A4; margin: 15mm; }
body { font-family: sans-serif; font-size: 9pt; color: #000; background: #fff; }
h1 { font-size: 16pt; margin: 0 0 2pt 0; }
h2 { font-size: 11pt; margin: 12pt 0 3pt 0; }
p.site { font-size: 13pt; font-weight: bold; margin: 0 0 8pt 0; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #777; padding: 2pt 4pt; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
table.facts th { width: 25%; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
td.count { text-align: right; width: 15%; }
table.acts { font-size: 8pt; }
table.sign td { height: 28pt; width: 33%; }
</style>
)";

} // namespace

std::string HtmlText(const std::string &utf8)
{
    std::string out;
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and match none of these cases.
    for (const char c : TerminalSafeText(utf8)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

ActOutcome OutcomeOf(const record::Act &act)
{
    if (!act.verdict) {
        return ActOutcome::NotAnswering;
    }
    const std::string &verdict = *act.verdict;
    if (verdict == "configured") {
        return ActOutcome::Commissioned;
    }
    if (StartsWith(verdict, "conflict with")) {
        return ActOutcome::Conflict;
    }
    if (verdict == "no answer") {
        return ActOutcome::NotAnswering;
    }
    // These are matched as prefixes, so a reason may follow them. "configured" and "no answer"
    // above must match in full; with more text behind them they would end as Other.
    for (const char *nothingSent : {"refused", "in use", "skipped", "not checked", "ambiguous MAC",
                                    "invalid", "not sent", "not found"}) {
        if (StartsWith(verdict, nothingSent)) {
            return ActOutcome::Refused;
        }
    }
    return ActOutcome::Other;
}

void HandoverReport::Add(const record::Act &act)
{
    // Times are compared as text, which gives time order as long as bounds and acts share one
    // format. An act outside the bounds touches neither counts nor rows.
    if ((m_header.since && act.time < *m_header.since) ||
        (m_header.until && act.time > *m_header.until)) {
        return;
    }
    const ActOutcome outcome = OutcomeOf(act);
    ++m_summary.acts;
    switch (outcome) {
    case ActOutcome::Commissioned:
        // The set keeps one entry per MAC, so a device configured twice counts once here but adds
        // two to acts. The outcome counts therefore need not add up to acts.
        m_commissioned.insert(act.mac);
        m_summary.commissioned = m_commissioned.size();
        break;
    case ActOutcome::Conflict:
        ++m_summary.conflicts;
        break;
    case ActOutcome::Refused:
        ++m_summary.refused;
        break;
    case ActOutcome::NotAnswering:
        ++m_summary.notAnswering;
        break;
    case ActOutcome::Other:
        ++m_summary.other;
        break;
    }
    // The cells follow the default order of actColumns. The fifth stays empty because the way a
    // time is shown depends on the words, known only when Html runs. The host name has to become
    // UTF-8 before it is escaped.
    m_rows.push_back({act.time,
                      {HtmlText(DeviceMacText(act.mac)), HtmlText(DottedDecimalText(act.address)),
                       HtmlText(DottedDecimalText(act.mask)), HtmlText(Latin1ToUtf8(act.hostName)),
                       std::string(), HtmlText(act.check),
                       HtmlText(act.verdict.value_or(record::NoVerdictText))}});
}

std::string HandoverReport::Html(const ReportWords &words) const
{
    std::string title = words.heading;
    if (!m_header.title.empty()) {
        title += ": " + m_header.title;
    }
    // The last row is left empty, three lines high, to sign in.
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlText(title) +
           "</title>\n" + Style + "</head>\n<body>\n" + HeaderHtml(words) + SummaryHtml(words) +
           ActsHtml(words) + "<h2>" + HtmlText(words.signatures) + "</h2>\n" + TableStart("sign") +
           HeadingRow({words.technician, words.customer, words.date}) +
           RowHtml({"<br><br><br>", "", ""}) + "</table>\n</body>\n</html>\n";
}

std::string HandoverReport::HeaderHtml(const ReportWords &words) const
{
    const auto time = [&words](const std::string &t) {
        return words.time ? words.time(t) : UtcTime(t);
    };
    std::string period;
    if (m_header.since) {
        period = Arg(words.from, time(*m_header.since));
    }
    if (m_header.until) {
        // With both bounds set this yields "from A until B"; with the upper one alone the joining
        // space is left out. With neither, period stays empty and words.always is shown.
        period += (period.empty() ? "" : " ") + Arg(words.until, time(*m_header.until));
    }
    std::string html = "<h1>" + HtmlText(words.heading) + "</h1>\n";
    if (!m_header.title.empty()) {
        html += "<p class=\"site\">" + HtmlText(m_header.title) + "</p>\n";
    }
    html += TableStart("facts");
    html += RowHtml({HtmlText(words.technician), HtmlText(m_header.technician)}, "td");
    html += RowHtml({HtmlText(words.pc), HtmlText(m_header.pc)});
    html += RowHtml({HtmlText(words.os), HtmlText(m_header.os)});
    html += RowHtml({HtmlText(words.period), HtmlText(period.empty() ? words.always : period)});
    html += RowHtml({HtmlText(words.written), HtmlText(time(m_header.written))});
    html += "</table>\n<h2>" + HtmlText(words.adapters) + "</h2>\n" + TableStart("adapters");
    html += "<thead>" + HeadingRow(words.adapterColumns) + "</thead>\n";
    // The cell order is fixed, so adapterColumns must name description, MAC, address and mask in
    // that order.
    for (const AdapterRow &adapter : m_header.adapters) {
        html += RowHtml({HtmlText(adapter.description), HtmlText(adapter.macText),
                         HtmlText(adapter.ipAddress), HtmlText(adapter.ipMask)});
    }
    return html + "</table>\n";
}

std::string HandoverReport::SummaryHtml(const ReportWords &words) const
{
    const auto line = [](const std::string &what, std::size_t count) {
        return "<tr><td>" + HtmlText(what) + "</td><td class=\"count\" align=\"right\">" +
               std::to_string(count) + "</td></tr>\n";
    };
    std::string html = "<h2>" + HtmlText(words.summary) + "</h2>\n" + TableStart("summary");
    html += line(words.commissioned, m_summary.commissioned);
    html += line(words.conflicts, m_summary.conflicts);
    html += line(words.refused, m_summary.refused);
    html += line(words.notAnswering, m_summary.notAnswering);
    if (m_summary.other > 0) {
        html += line(words.other, m_summary.other);
    }
    return html + "</table>\n";
}

std::string HandoverReport::ActsHtml(const ReportWords &words) const
{
    std::string html = "<h2>" + HtmlText(words.acts) + "</h2>\n";
    if (m_rows.empty()) {
        return html + "<p>" + HtmlText(words.noActs) + "</p>\n";
    }
    // Sorting pointers leaves m_rows untouched in this const method and avoids copying cells to
    // sort them. The sort is stable, so acts with equal times keep the order in which they were
    // added.
    std::vector<const Row *> rows;
    rows.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        rows.push_back(&row);
    }
    // In the order they happened, whatever order they were read in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row *a, const Row *b) { return a->time < b->time; });
    // Widths that keep a MAC, an address and a mask on one line on an A4 page.
    static constexpr const char *Widths[] = {"17%", "12%", "13%", "15%", "12%", "14%", "17%"};
    std::string heading = "<tr>";
    // actColumns may be longer than Widths: extra columns get an empty width instead of a read
    // past the array. The seven widths add up to 100%.
    for (std::size_t i = 0; i < words.actColumns.size(); ++i) {
        heading += std::string("<th width=\"") + (i < std::size(Widths) ? Widths[i] : "") + "\">" +
                   HtmlText(words.actColumns[i]) + "</th>";
    }
    html += TableStart("acts") + "<thead>" + heading + "</tr></thead>\n";
    for (const Row *row : rows) {
        // The row is copied so that the stored time cell stays empty and a later call can format
        // it with other words.
        std::vector<std::string> cells = row->cells;
        cells[4] = HtmlText(words.time ? words.time(row->time) : UtcTime(row->time));
        html += ActRowHtml(cells);
    }
    return html + "</table>\n";
}

} // namespace zendrika
