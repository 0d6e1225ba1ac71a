#pragma once
// The commissioning report a technician hands over with a site or a cabinet: one self-contained,
// printable HTML page (its styles inline, nothing fetched) from the record's acts: the title the
// user gives, the technician, this PC and its adapters, the period, a summary (devices
// commissioned, conflicts, refused, not answering) and a table of every act in the order they
// happened, then lines to sign. Every text from the network or the system is escaped, so a host
// name stays text. The words are English unless the window hands its language's. Pure; one
// thread; acts are added one at a time, so a reader can stream them.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/inventory.h"
#include "record/record.h"

namespace zendrika {

struct ReportHeader
{
    std::string title;      // the site or cabinet, as the user typed it
    std::string technician; // the system user unless given
    std::string pc;         // this PC's host name
    std::string os;         // its operating system, in one line
    std::vector<AdapterRow> adapters;
    std::optional<std::string> since; // record times: acts at or after, at or before
    std::optional<std::string> until;
    std::string written; // the record time the report was made
};

// Every word the report shows; the window fills them in its language.
struct ReportWords
{
    std::string heading = "Commissioning Report";
    std::string technician = "Technician";
    std::string pc = "PC";
    std::string os = "Operating system";
    std::string adapters = "Adapters";
    std::vector<std::string> adapterColumns = {"Adapter", "MAC Address", "IP Address",
                                               "Subnet Mask"};
    std::string period = "Period";
    std::string from = "from %1";
    std::string until = "until %1";
    std::string always = "every act recorded";
    std::string written = "Written";
    std::string summary = "Summary";
    std::string commissioned = "Devices commissioned";
    std::string conflicts = "Conflicts";
    std::string refused = "Refused";
    std::string notAnswering = "Not answering";
    std::string other = "Other results";
    std::string acts = "Set requests";
    std::vector<std::string> actColumns = {"MAC Address", "IP Address", "Subnet Mask", "Host Name",
                                           "Time",        "Check",      "Verdict"};
    std::string noActs = "No set request was recorded in this period.";
    std::string signatures = "Handed over";
    std::string customer = "Customer";
    std::string date = "Date";
    // A record time as the reader should see it; by default UTC, "2027-01-02 08:30:15 UTC".
    std::function<std::string(const std::string &)> time;
};

// What came of one act, for the summary.
enum class ActOutcome
{
    Commissioned, // "configured"
    Conflict,     // "conflict with <MAC>": another holder of the address after the run
    Refused,      // nothing sent: refused, in use, skipped, not checked, ambiguous, invalid
    NotAnswering, // "no answer", or sent and no verdict recorded
    Other         // disagrees, changed since, interrupted, send failed
};
ActOutcome OutcomeOf(const record::Act &act);

struct ReportSummary
{
    std::size_t acts = 0;
    std::size_t commissioned = 0; // devices (MACs) with at least one act configured
    std::size_t conflicts = 0;    // acts
    std::size_t refused = 0;
    std::size_t notAnswering = 0;
    std::size_t other = 0;
};

class HandoverReport
{
public:
    explicit HandoverReport(ReportHeader header) : m_header(std::move(header)) {}
    // An act in any order; one outside the period is passed over.
    void Add(const record::Act &act);
    const ReportSummary &Summary() const { return m_summary; }
    std::string Html(const ReportWords &words = {}) const;

private:
    struct Row
    {
        std::string time;
        std::vector<std::string> cells; // escaped already, but for the time
    };
    std::string HeaderHtml(const ReportWords &words) const;
    std::string SummaryHtml(const ReportWords &words) const;
    std::string ActsHtml(const ReportWords &words) const;

    ReportHeader m_header;
    ReportSummary m_summary;
    std::set<record::Mac> m_commissioned;
    std::vector<Row> m_rows;
};

// Text made safe inside HTML: the terminal's escapes for controls (a newline shows as "\x0a"),
// then &, <, >, " and ' as entities.
std::string HtmlText(const std::string &utf8);

} // namespace zendrika
