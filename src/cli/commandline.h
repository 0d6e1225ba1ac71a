#pragma once
// The command line of zendrika-cli: which command, its options and its fields, read and checked
// before anything touches the network. Pure; main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commission/listwriters.h"
#include "record/recordedholders.h"

namespace zendrika::cli {

// The exit codes a script can tell apart.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;    // this PC's side failed: no socket, port in use
inline constexpr int ExitRowsFailed = 2; // a batch in which some rows did not succeed
inline constexpr int ExitNotFound = 3;   // no device answered, or not the one asked for
inline constexpr int ExitDisagrees = 4;  // the acknowledgement differs from what was sent
inline constexpr int ExitNoAnswer = 5;   // no acknowledgement came
inline constexpr int ExitNoPlan = 6;     // assign: no plan could be made (subnet ran out, pattern)
// set: the address is in use, is none, or cannot be checked, and --force was not given
inline constexpr int ExitInUse = 6;
inline constexpr int ExitHasAddress =
    7; // set: the device has an address and --reconfigure was not given
inline constexpr int ExitUsage = 64;   // the command line is wrong
inline constexpr int ExitNoInput = 66; // the batch file cannot be read
inline constexpr int ExitIoError =
    74; // the results or a report could not be written (disk full, reader gone)
// set, batch, assign: interrupted (128 + the signal's number, as shells report it)
inline constexpr int ExitHungUp = 129;      // SIGHUP: the terminal or the SSH session is gone
inline constexpr int ExitInterrupted = 130; // SIGINT, Ctrl+C
inline constexpr int ExitTerminated = 143;  // SIGTERM

enum class Command
{
    Search,
    Set,
    Batch,
    Assign,
    Adapters,
    Free,
    Devices, // the record's devices
    Log,     // the record's acts
    Watch,
    Report // the commissioning report of the record's acts
};

enum class WatchFormat
{
    JsonLines,
    Table
};

inline constexpr double DefaultSearchWaitSeconds = 1.5;
inline constexpr double DefaultAcknowledgementWaitSeconds = 6.0;
inline constexpr std::size_t DefaultFreeCount = 10;
inline constexpr double DefaultWatchIntervalSeconds = 10.0;
// The most set requests --outstanding lets await their acknowledgements at once.
inline constexpr std::size_t MostOutstanding = 256;
inline constexpr double DefaultExecTimeLimitSeconds = 30.0;

struct Invocation
{
    Command command = Command::Search;
    std::optional<double> waitSeconds; // as given; each command has its own default
    std::vector<std::string> adapters; // only these adapters; empty: every one
    // search: the devices in the order their answers came, not by adapter, address and MAC
    bool arrivalOrder = false;
    std::optional<ListFormat> format; // as given; else table on a terminal, CSV otherwise
    bool reconfigure = false;         // set and batch: also devices that have an address
    bool force = false; // set, batch: even to an address in use; assign: to one unchecked
    // Lists: CSV cells marked so that spreadsheets show them as text; Exact with --raw-csv.
    CsvCells csvCells = CsvCells::SpreadsheetSafe;
    // free: where to start (inclusive; absent: after each adapter's own address), how many
    std::optional<std::array<std::uint8_t, 4>> from;
    std::size_t count = DefaultFreeCount;
    std::string batchFile; // batch
    // batch, assign: set requests awaiting their acknowledgements at once, as given (absent: the
    // run's default)
    std::optional<std::size_t> outstanding;
    // set: the checked fields; the host name is Latin-1
    std::string macText;
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> address{};
    std::array<std::uint8_t, 4> mask{};
    std::optional<std::string> hostName; // absent: the device keeps its name
    // assign: the first address and the mask (in `address`, `mask`), the name pattern as typed
    // (UTF-8), and which devices: every unconfigured one, or those MACs in their order.
    std::string namePattern = "{name}";
    bool dryRun = false;
    bool allUnconfigured = false;
    std::vector<std::array<std::uint8_t, 6>> macs;
    // Every command: the record's file (absent: the default place), or none at all.
    std::optional<std::string> recordFile;
    bool noRecord = false;
    // batch, assign: an address the record saw held by another device within these days is
    // skipped unless --force; 0 ignores the record.
    int recordDays = record::DefaultHolderDays;
    // log: acts from this record time on, of this device only
    std::optional<std::string> since;
    std::optional<std::array<std::uint8_t, 6>> logMac;
    // watch: seconds from one round's start to the next, how many rounds (absent: until a
    // signal), and the output (absent: table on a terminal, JSON lines otherwise)
    double intervalSeconds = DefaultWatchIntervalSeconds;
    std::optional<std::size_t> rounds;
    std::optional<WatchFormat> watchFormat;
    // watch --exec: the program and its arguments, run once per event; its time limit
    std::vector<std::string> execProgram;
    double execTimeLimitSeconds = DefaultExecTimeLimitSeconds;
    // report: its title and technician (absent: the system user), the acts up to this record
    // time (and from `since`), and the file (absent: standard output)
    std::string reportTitle;
    std::optional<std::string> technician;
    std::optional<std::string> until;
    std::optional<std::string> outFile;
};

struct ParsedCommandLine
{
    // Set when the program ends here (help, version, a usage error): its exit code, what goes to
    // standard output and what goes to standard error.
    std::optional<int> exitCode;
    std::string output;
    std::string error;
    Invocation invocation;
};

ParsedCommandLine ParseCommandLine(int argc, const char *const *argv);

const char *VersionText();

} // namespace zendrika::cli
