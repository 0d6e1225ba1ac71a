/*
 * Builds the handover report from the record's acts and writes it to a file or to the given
 * stream. The header is gathered first, then each act is added in one pass, and the HTML is made
 * only if that pass completed. A missing or unreadable record, or a reading that broke off, gives
 * ExitFailure; a failed write gives ExitIoError.
 */
#include "cli/report.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/recordcommands.h"
#include "commission/handoverreport.h"
#include "host/inventory.h"
#include "host/osidentity.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

ReportHeader HeaderFor(const Invocation &invocation, const CliPlatform &platform)
{
    ReportHeader header;
    header.title = invocation.reportTitle;
    header.technician = invocation.technician.value_or(record::OsUserName());
    header.since = invocation.since;
    header.until = invocation.until;
    header.written = record::IsoNow();
    // Without working sockets the PC name and adapters stay empty, and the report is still made.
    if (platform.socketOps != nullptr && platform.socketOps->Startup()) {
        SocketHostNameSource hostNames(*platform.socketOps);
        InventoryResult inventory = RunInventory(hostNames, *platform.adapterSource);
        header.pc = inventory.hostName;
        header.adapters = std::move(inventory.adapters);
    }
    if (platform.osKeys != nullptr) {
        for (const std::string &line : IdentifyOperatingSystem(*platform.osKeys)) {
            // Joins the lines with single spaces: "A" and "B" become "A B", with none in front.
            header.os += (header.os.empty() ? "" : " ") + line;
        }
    }
    return header;
}

// Into a file beside the one named, then renamed over it: a full disk or a killed program
// leaves the old file or none, never a cut one. The reason, when it failed.
std::string WriteFile(const std::string &path, const std::string &text)
{
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // Appended to the whole name, report.html giving report.html.part, so both lie in one folder
    // and the rename need not cross file systems.
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Closed before the test, because buffered text may fail only when it is flushed here.
        file.close();
        if (!file) {
            std::error_code ignored;
            // A failed removal is ignored, so the caller hears of the write that failed.
            std::filesystem::remove(temporary, ignored);
            return "could not write " + temporary.string();
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "could not write " + path + ": " + error.message();
    }
    return {};
}

} // namespace

int RunReport(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
              std::ostream &err)
{
    const auto record = OpenRecordForReading(invocation, err);
    if (record == nullptr || !record->CanRead()) {
        return ExitFailure;
    }
    HandoverReport report(HeaderFor(invocation, platform));
    // Streamed: the report keeps each act's row only, never the record's acts at once.
    const bool read =
        record->EachAct(record::ActFilter{invocation.since, {}}, [&report](const record::Act &act) {
            report.Add(act);
            return true;
        });
    // Taken before the result is checked, so that the record's own words about a broken reading
    // are still shown.
    for (const std::string &message : record->TakeMessages()) {
        err << Prefix << TerminalSafeText(message) << "\n";
    }
    if (!read) {
        return ExitFailure; // no report of half the acts
    }
    const std::string html = report.Html();
    if (invocation.outFile) {
        if (const std::string problem = WriteFile(*invocation.outFile, html); !problem.empty()) {
            err << Prefix << TerminalSafeText(problem) << "\n";
            return ExitIoError;
        }
        return ExitSuccess;
    }
    out << html;
    // Flushed here so that a failure shows in the stream's state now; returning ExitIoError then
    // keeps FinishOutput from reporting it again.
    out.flush();
    if (!out) {
        err << Prefix << "could not write the report to standard output\n";
        return ExitIoError;
    }
    return ExitSuccess;
}

} // namespace zendrika::cli
