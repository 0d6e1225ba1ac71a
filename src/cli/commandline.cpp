#include "cli/commandline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commission/assignrun.h"
#include "commission/fieldtext.h"
#include "record/recordedholders.h"
#include "record/recordtime.h"
#include "version/version.h"

namespace zendrika::cli {

namespace {

// The refusal in AddWait spells this limit out as 3600, so the two must change together.
constexpr double LongestWaitSeconds = 3600.0;

// AddFormat repeats these keys in its list of accepted words. A word accepted there but absent
// here would make at() throw std::out_of_range, which the parse handlers do not catch.
const std::map<std::string, ListFormat> &Formats()
{
    static const std::map<std::string, ListFormat> formats{
        {"table", ListFormat::Table}, {"csv", ListFormat::Csv}, {"json", ListFormat::Json}};
    return formats;
}

// How many set requests may await their acknowledgements at once.
void AddRecordDays(CLI::App &command, Invocation &invocation)
{
    command
        .add_option(
            "--record-days", invocation.recordDays,
            "skip an address the record saw held by another device within N days (default " +
                std::to_string(record::DefaultHolderDays) + "; 0: ignore the record)")
        ->type_name("N")
        ->check(CLI::Range(0, 36500));
}

void AddOutstanding(CLI::App &command, Invocation &invocation)
{
    command
        .add_option_function<std::size_t>(
            "--outstanding", [&invocation](std::size_t n) { invocation.outstanding = n; },
            "how many set requests may await their acknowledgements at once (default " +
                std::to_string(AssignRun::DefaultOutstanding) + ")")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, MostOutstanding));
}

// The callback writes through the reference, so `wait` must live until parsing is over. It stays
// empty when the option is not given, which leaves the default to each command.
void AddWait(CLI::App &command, std::optional<double> &wait, const std::string &what)
{
    command
        .add_option_function<double>(
            "--wait", [&wait](double seconds) { wait = seconds; }, what)
        ->type_name("SECONDS")
        ->check(CLI::Validator(
            [](std::string &text) -> std::string {
                double seconds = 0;
                std::istringstream reader(text);
                // The classic locale keeps the decimal point a dot whatever the user's regional
                // settings are.
                reader.imbue(std::locale::classic());
                // The end-of-text test refuses trailing characters: "5s" reads as 5 but stops
                // before the s. Zero is refused and 3600 is still accepted.
                if (!(reader >> seconds) || !reader.eof() || !std::isfinite(seconds) ||
                    seconds <= 0 || seconds > LongestWaitSeconds) {
                    return "takes seconds above 0 and up to 3600, not \"" + text + "\"";
                }
                // An empty string tells CLI11 that the value passed.
                return {};
            },
            "", "SECONDS"));
}

void AddFormat(CLI::App &command, Invocation &invocation)
{
    command
        .add_option_function<std::string>(
            "--format",
            [&invocation](const std::string &name) { invocation.format = Formats().at(name); },
            "table, csv or json (default: table on a terminal, else csv)")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    command.add_flag_callback(
        "--raw-csv", [&invocation] { invocation.csvCells = CsvCells::Exact; },
        "CSV cells exactly as they are (by default a cell beginning with =, +, -, @, a tab or CR "
        "gets a leading ', so that a spreadsheet shows it as text)");
}

CLI::App *AddRecordCommands(CLI::App &app, Invocation &invocation, std::string &logMacText,
                            std::string &sinceText)
{
    app.add_option("--record", invocation.recordFile,
                   "the record's file (default: $XDG_DATA_HOME/Zendrika/record.sqlite)")
        ->type_name("FILE");
    app.add_flag("--no-record", invocation.noRecord, "record nothing, read no record")
        ->excludes("--record");

    CLI::App *devices =
        app.add_subcommand("devices", "List the devices the record remembers, with when seen.");
    AddFormat(*devices, invocation);

    CLI::App *log = app.add_subcommand("log", "List the set requests sent, newest first.");
    log->add_option("--since", sinceText, "only from this date or time on (UTC), e.g. 2027-01-02")
        ->type_name("DATE");
    log->add_option("--mac", logMacText, "only this device's")->type_name("MAC");
    AddFormat(*log, invocation);

    CLI::App *watch = app.add_subcommand(
        "watch", "Search again and again and report devices new, changed, missing and back.");
    watch
        ->add_option("--interval", invocation.intervalSeconds,
                     "seconds from one search to the next (default 10)")
        ->type_name("S")
        ->check(CLI::Range(1.0, 3600.0));
    watch
        ->add_option_function<std::size_t>(
            "--count", [&invocation](std::size_t n) { invocation.rounds = n; },
            "stop after N searches (default: at SIGINT or SIGTERM)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}));
    watch->add_option("--adapter", invocation.adapters, "search only out of this adapter")
        ->type_name("NAME")
        ->allow_extra_args(false);
    watch
        ->add_option_function<std::string>(
            "--format",
            [&invocation](const std::string &name) {
                invocation.watchFormat =
                    name == "table" ? WatchFormat::Table : WatchFormat::JsonLines;
            },
            "jsonl or table (default: table on a terminal, else jsonl)")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"jsonl", "table"}));
    watch
        ->add_option("--exec-timeout", invocation.execTimeLimitSeconds,
                     "kill an --exec program still running after S seconds (default 30)")
        ->type_name("S")
        ->check(CLI::Range(0.1, 3600.0));
    // Only for the help: ParseCommandLine takes --exec and what follows it before CLI11 reads
    // the rest, so that the program's own options stay its own.
    watch->add_flag("--exec", "run PROGRAM with ARGs once per event, the event in its environment "
                              "and on its standard input (the rest of the line)");
    return watch;
}

// devices and log: what they read, checked; the usage error, if any.
std::string ReadRecordFilters(Invocation &invocation, const std::string &sinceText,
                              const std::string &logMacText)
{
    if (invocation.noRecord) {
        return std::string(invocation.command == Command::Devices ? "devices" : "log") +
               " reads the record; --no-record leaves nothing to read";
    }
    if (!sinceText.empty()) {
        invocation.since = record::SinceTime(sinceText);
        if (!invocation.since) {
            return "--since takes a date or time such as 2027-01-02 or 2027-01-02T08:30, not \"" +
                   TerminalSafeText(sinceText) + "\"";
        }
    }
    std::string error;
    if (!logMacText.empty()) {
        invocation.logMac = ReadMac(logMacText, error);
    }
    return error;
}

// What the commands' options read as text, checked once the command is known.
struct OptionTexts
{
    std::string setMac;
    std::string setAddress;
    std::string setMask;
    std::optional<std::string> setName;
    std::string setAdapter;
    std::string assignFrom;
    std::string assignMask;
    std::vector<std::string> assignMacs;
    std::string freeFrom;
    std::string logMac;
    std::string since;
    std::string reportSince;
    std::string reportUntil;
};

// The commands whose options are read after parsing; devices, log and adapters are told by name.
struct Commands
{
    CLI::App *search = nullptr;
    CLI::App *set = nullptr;
    CLI::App *batch = nullptr;
    CLI::App *assign = nullptr;
    CLI::App *free = nullptr;
    CLI::App *watch = nullptr;
    CLI::App *report = nullptr;
};

void DescribeApp(CLI::App &app)
{
    app.require_subcommand(1);
    app.set_version_flag("--version", VersionText());
    // --record and --no-record may stand after the command too.
    app.fallthrough();
    app.footer("set, batch and assign search again after the run: a device another device or "
               "host\nshares its address with is \"conflict with <MAC>\", one found elsewhere or "
               "not at all\n\"changed since\". SIGINT or SIGTERM stops sending, awaits what is "
               "outstanding (a second\nstops waiting) and prints every row, \"interrupted\" for "
               "those never sent.\n\n"
               "Exit: 0 success, 1 failure on this PC, 2 some batch rows or assign devices not "
               "configured\n(set: two devices answer with the MAC, or a conflict or a change found "
               "afterwards), 3 device\nnot found (free: none free), 4 acknowledgement disagrees, 5 "
               "no acknowledgement, 6 the\naddress is in use or cannot be checked (set without "
               "--force) or no plan could be made\n(assign), 7 the device already has an address "
               "(set without --reconfigure), 64 usage, 66\nno batch file, 130 interrupted by "
               "SIGINT, 143 interrupted by SIGTERM.");
}

CLI::App *AddSearchCommand(CLI::App &app, Invocation &invocation)
{
    CLI::App *search = app.add_subcommand("search", "List every device that answers a search.");
    AddWait(*search, invocation.waitSeconds, "how long to wait for answers (default 1.5)");
    search->add_option("--adapter", invocation.adapters, "search only out of this adapter")
        ->type_name("NAME")
        ->allow_extra_args(false);
    search
        ->add_option_function<std::string>(
            "--order",
            [&invocation](const std::string &order) {
                invocation.arrivalOrder = order == "arrival";
            },
            "sorted (by adapter, address and MAC; the default) or arrival (as the answers came)")
        ->type_name("ORDER")
        ->check(CLI::IsMember({"sorted", "arrival"}));
    AddFormat(*search, invocation);
    return search;
}

CLI::App *AddSetCommand(CLI::App &app, Invocation &invocation, OptionTexts &texts)
{
    CLI::App *set = app.add_subcommand("set", "Give one device an address, mask and host name.");
    set->add_option("MAC", texts.setMac, "the device's MAC address, e.g. 02:5A:4B:00:00:01")
        ->required();
    set->add_option("IP", texts.setAddress, "the address to give it, e.g. 10.9.0.50")->required();
    set->add_option("MASK", texts.setMask, "its subnet mask, e.g. 255.255.255.0")->required();
    set->add_option_function<std::string>(
        "NAME", [&texts](const std::string &name) { texts.setName = name; },
        "its host name (default: the name it has)");
    set->add_option("--adapter", texts.setAdapter, "search for the device only out of this adapter")
        ->type_name("NAME");
    set->add_flag("--reconfigure", invocation.reconfigure,
                  "also configure a device that already has an address");
    set->add_flag("--force", invocation.force,
                  "send even when the address is in use (by this PC, a listed device or another "
                  "host), is its subnet's network or broadcast address, or cannot be checked");
    AddWait(*set, invocation.waitSeconds, "how long to wait for the acknowledgement (default 6)");
    set->add_option_function<std::string>(
           "--format",
           [&invocation](const std::string &name) { invocation.format = Formats().at(name); },
           "table (the default: one line), csv or json (one results row)")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    return set;
}

CLI::App *AddBatchCommand(CLI::App &app, Invocation &invocation)
{
    CLI::App *batch =
        app.add_subcommand("batch", "Configure every device a CSV file lists (mac,ip,mask,name).");
    batch->add_option("FILE", invocation.batchFile, "the CSV file; - for standard input")
        ->required();
    AddWait(*batch, invocation.waitSeconds,
            "how long to wait for each acknowledgement (default 6)");
    AddOutstanding(*batch, invocation);
    AddRecordDays(*batch, invocation);
    batch->add_option("--adapter", invocation.adapters, "search only out of this adapter")
        ->type_name("NAME")
        ->allow_extra_args(false);
    batch->add_flag("--reconfigure", invocation.reconfigure,
                    "also configure devices that already have an address, and a device the "
                    "file lists twice");
    batch->add_flag("--force", invocation.force,
                    "send even to addresses in use, given by an earlier row, or that cannot be "
                    "checked");
    AddFormat(*batch, invocation);
    return batch;
}

CLI::App *AddAssignCommand(CLI::App &app, Invocation &invocation, OptionTexts &texts)
{
    CLI::App *assign = app.add_subcommand(
        "assign", "Give many devices addresses from a range, skipping every address in use.");
    assign->add_option("--from", texts.assignFrom, "the first address to give, e.g. 10.9.0.20")
        ->type_name("ADDRESS")
        ->required();
    assign->add_option("--mask", texts.assignMask, "the devices' subnet mask, e.g. 255.255.255.0")
        ->type_name("MASK")
        ->required();
    assign
        ->add_option("--name", invocation.namePattern,
                     "host names: {n} counter, {n:03} padded, {mac} last six hex digits, {name} "
                     "present name (default {name})")
        ->type_name("PATTERN");
    assign->add_option("--adapter", invocation.adapters, "search only out of this adapter")
        ->type_name("NAME")
        ->allow_extra_args(false);
    assign->add_flag("--dry-run", invocation.dryRun, "print the plan and send nothing");
    assign->add_flag("--force", invocation.force,
                     "also send to devices whose planned address could not be checked");
    AddWait(*assign, invocation.waitSeconds,
            "how long each device has for its acknowledgement (default 6)");
    AddOutstanding(*assign, invocation);
    AddRecordDays(*assign, invocation);
    AddFormat(*assign, invocation);
    CLI::Option *all = assign->add_flag("--all-unconfigured", invocation.allUnconfigured,
                                        "every device that answers with 0.0.0.0");
    assign->add_option("MAC", texts.assignMacs, "the devices to configure, in this order")
        ->excludes(all);
    return assign;
}

CLI::App *AddFreeCommand(CLI::App &app, Invocation &invocation, OptionTexts &texts)
{
    CLI::App *freeCommand = app.add_subcommand(
        "free", "List the next free addresses on each adapter's subnet, after a search.");
    freeCommand->add_option("--adapter", invocation.adapters, "only this adapter's subnet")
        ->type_name("NAME")
        ->allow_extra_args(false);
    freeCommand
        ->add_option("--from", texts.freeFrom,
                     "the first address to consider (default: the one after the adapter's own)")
        ->type_name("ADDRESS");
    freeCommand->add_option("--count", invocation.count, "how many per adapter (default 10)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{65536}));
    AddWait(*freeCommand, invocation.waitSeconds,
            "how long the search for devices waits for answers (default 1.5)");
    AddFormat(*freeCommand, invocation);
    return freeCommand;
}

CLI::App *AddReportCommand(CLI::App &app, Invocation &invocation, OptionTexts &texts)
{
    CLI::App *report = app.add_subcommand(
        "report", "Write the commissioning report of the record's set requests, as HTML.");
    report->add_option("--title", invocation.reportTitle, "the site or cabinet, as its heading")
        ->type_name("TEXT");
    report
        ->add_option_function<std::string>(
            "--technician",
            [&invocation](const std::string &name) { invocation.technician = name; },
            "who did the work (default: the system user)")
        ->type_name("NAME");
    report->add_option("--since", texts.reportSince, "only from this date or time on (UTC)")
        ->type_name("DATE");
    report
        ->add_option("--until", texts.reportUntil, "only up to this date or time (UTC), inclusive")
        ->type_name("DATE");
    report
        ->add_option_function<std::string>(
            "--out", [&invocation](const std::string &file) { invocation.outFile = file; },
            "write it to FILE (default: standard output)")
        ->type_name("FILE");
    return report;
}

std::string ReadReportTexts(Invocation &invocation, const OptionTexts &texts)
{
    if (invocation.noRecord) {
        return "report reads the record; --no-record leaves nothing to read";
    }
    const auto read = [](const std::string &text, const char *option, auto parse,
                         std::optional<std::string> &time) -> std::string {
        if (text.empty()) {
            return {};
        }
        time = parse(text);
        return time ? std::string()
                    : std::string(option) +
                          " takes a date or time such as 2027-01-02 or 2027-01-02T08:30, not \"" +
                          TerminalSafeText(text) + "\"";
    };
    std::string error = read(texts.reportSince, "--since", record::SinceTime, invocation.since);
    if (error.empty()) {
        error = read(texts.reportUntil, "--until", record::UntilTime, invocation.until);
    }
    if (error.empty() && invocation.since && invocation.until &&
        *invocation.until < *invocation.since) {
        error = "--until is before --since";
    }
    return error;
}

Commands AddCommands(CLI::App &app, Invocation &invocation, OptionTexts &texts)
{
    Commands commands;
    commands.search = AddSearchCommand(app, invocation);
    commands.set = AddSetCommand(app, invocation, texts);
    commands.batch = AddBatchCommand(app, invocation);
    commands.assign = AddAssignCommand(app, invocation, texts);
    commands.free = AddFreeCommand(app, invocation, texts);
    CLI::App *adapters = app.add_subcommand(
        "adapters", "Show this PC's host name, operating system and network adapters.");
    AddFormat(*adapters, invocation);
    commands.watch = AddRecordCommands(app, invocation, texts.logMac, texts.since);
    commands.report = AddReportCommand(app, invocation, texts);
    return commands;
}

ParsedCommandLine UsageError(ParsedCommandLine parsed, const std::string &message)
{
    parsed.exitCode = ExitUsage;
    parsed.error = "zendrika-cli: " + message + "\nRun \"zendrika-cli --help\" for usage.\n";
    return parsed;
}

// CLI11 reports an unknown command as a missing one; the message says what was typed instead.
std::string UnknownCommand(int argc, const char *const *argv)
{
    if (argc > 1 && argv[1][0] != '-') {
        const std::string name = argv[1];
        if (name != "search" && name != "set" && name != "batch" && name != "assign" &&
            name != "adapters" && name != "free" && name != "devices" && name != "log" &&
            name != "watch" && name != "report") {
            return "unknown command \"" + TerminalSafeText(name) +
                   "\"; the commands are search, set, batch, assign, free, adapters, "
                   "devices, log, watch and report";
        }
    }
    return {};
}

// False when `parsed` is complete already: help, the version or a usage error.
bool Parse(CLI::App &app, int argc, const char *const *argv, ParsedCommandLine &parsed)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success &success) {
        std::ostringstream out;
        std::ostringstream err;
        parsed.exitCode = app.exit(success, out, err);
        parsed.output = out.str();
        if (dynamic_cast<const CLI::CallForVersion *>(&success) == nullptr &&
            parsed.output.empty()) {
            parsed.output = err.str();
        }
        return false;
    } catch (const CLI::ParseError &error) {
        const std::string what = error.what();
        if (dynamic_cast<const CLI::RequiredError *>(&error) != nullptr &&
            app.get_subcommands().empty()) {
            parsed = UsageError(parsed, "name a command: search, set, batch, assign, free, "
                                        "adapters, devices, log, watch or report");
            return false;
        }
        parsed = UsageError(parsed, what);
        return false;
    }
    return true;
}

// Each of the Read…Texts below gives the usage error, if any.
std::string ReadSetTexts(Invocation &invocation, const OptionTexts &texts)
{
    std::string error;
    invocation.macText = texts.setMac;
    const auto mac = ReadDeviceMac(texts.setMac, error);
    const auto address = mac ? ReadAddress(texts.setAddress, error) : std::nullopt;
    const auto mask = address ? ReadMask(texts.setMask, error) : std::nullopt;
    if (!mask) {
        return error;
    }
    invocation.mac = *mac;
    invocation.address = *address;
    invocation.mask = *mask;
    if (texts.setName) {
        invocation.hostName = ReadHostName(*texts.setName, error);
        if (!invocation.hostName) {
            return error;
        }
    }
    if (!texts.setAdapter.empty()) {
        invocation.adapters.push_back(texts.setAdapter);
    }
    return {};
}

std::string ReadAssignTexts(Invocation &invocation, const OptionTexts &texts)
{
    std::string error;
    const auto from = ReadAddress(texts.assignFrom, error);
    const auto mask = from ? ReadMask(texts.assignMask, error) : std::nullopt;
    if (!mask) {
        return error;
    }
    invocation.address = *from;
    invocation.mask = *mask;
    if (texts.assignMacs.empty() && !invocation.allUnconfigured) {
        return "assign needs the devices' MAC addresses or --all-unconfigured";
    }
    for (const std::string &text : texts.assignMacs) {
        const auto mac = ReadDeviceMac(text, error);
        if (!mac) {
            return error;
        }
        // A MAC named twice is one device, configured once and counted once.
        if (std::find(invocation.macs.begin(), invocation.macs.end(), *mac) ==
            invocation.macs.end()) {
            invocation.macs.push_back(*mac);
        }
    }
    return {};
}

std::string ReadFreeTexts(Invocation &invocation, const OptionTexts &texts)
{
    std::string error;
    if (!texts.freeFrom.empty()) {
        invocation.from = ReadAddress(texts.freeFrom, error);
        if (!invocation.from) {
            return error;
        }
    }
    return {};
}

// Sets the command that was parsed and checks what its options read; the usage error, if any.
std::string ReadCommand(const CLI::App &app, const Commands &commands, const OptionTexts &texts,
                        Invocation &invocation)
{
    if (commands.search->parsed()) {
        invocation.command = Command::Search;
    } else if (commands.set->parsed()) {
        invocation.command = Command::Set;
        return ReadSetTexts(invocation, texts);
    } else if (commands.batch->parsed()) {
        invocation.command = Command::Batch;
    } else if (commands.assign->parsed()) {
        invocation.command = Command::Assign;
        return ReadAssignTexts(invocation, texts);
    } else if (commands.free->parsed()) {
        invocation.command = Command::Free;
        return ReadFreeTexts(invocation, texts);
    } else if (commands.watch->parsed()) {
        invocation.command = Command::Watch;
    } else if (commands.report->parsed()) {
        invocation.command = Command::Report;
        return ReadReportTexts(invocation, texts);
    } else if (const std::string used = app.get_subcommands().front()->get_name();
               used == "devices" || used == "log") {
        invocation.command = used == "devices" ? Command::Devices : Command::Log;
        return ReadRecordFilters(invocation, texts.since, texts.logMac);
    } else {
        invocation.command = Command::Adapters;
    }
    return {};
}

} // namespace

// The pieces are joined by the compiler, which works only while both macros expand to string
// literals.
const char *VersionText()
{
    return "zendrika-cli " ZENDRIKA_VERSION "\n" ZENDRIKA_LICENSE_NOTICE;
}

ParsedCommandLine ParseCommandLine(int argc, const char *const *argv)
{
    ParsedCommandLine parsed;
    // watch --exec PROGRAM [ARG...]: everything after --exec is the program's, as find's -exec.
    for (int i = 2; argc > 1 && std::string_view(argv[1]) == "watch" && i < argc; ++i) {
        if (std::string_view(argv[i]) == "--exec") {
            parsed.invocation.execProgram.assign(argv + i + 1, argv + argc);
            if (parsed.invocation.execProgram.empty()) {
                return UsageError(parsed, "--exec needs a program to run");
            }
            argc = i;
            break;
        }
    }
    CLI::App app("Finds and commissions Zendrika's network devices from scripts.", "zendrika-cli");
    DescribeApp(app);
    OptionTexts texts;
    const Commands commands = AddCommands(app, parsed.invocation, texts);
    if (const std::string unknown = UnknownCommand(argc, argv); !unknown.empty()) {
        return UsageError(parsed, unknown);
    }
    if (!Parse(app, argc, argv, parsed)) {
        return parsed;
    }
    if (const std::string problem = ReadCommand(app, commands, texts, parsed.invocation);
        !problem.empty()) {
        return UsageError(parsed, problem);
    }
    return parsed;
}

} // namespace zendrika::cli
