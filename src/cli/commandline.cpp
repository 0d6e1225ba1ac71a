#include "cli/commandline.h"

#include <cmath>
#include <map>
#include <sstream>

#include <CLI/CLI.hpp>

#include "cli/fieldchecks.h"
#include "record/recordtime.h"
#include "version/version.h"

namespace zendrika::cli {

namespace {

constexpr double LongestWaitSeconds = 3600.0;

const std::map<std::string, ListFormat> &Formats()
{
    static const std::map<std::string, ListFormat> formats{
        {"table", ListFormat::Table}, {"csv", ListFormat::Csv}, {"json", ListFormat::Json}};
    return formats;
}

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
                reader.imbue(std::locale::classic());
                if (!(reader >> seconds) || !reader.eof() || !std::isfinite(seconds) ||
                    seconds <= 0 || seconds > LongestWaitSeconds) {
                    return "takes seconds above 0 and up to 3600, not \"" + text + "\"";
                }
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

} // namespace

const char *VersionText()
{
    return "zendrika-cli " ZENDRIKA_VERSION "\n" ZENDRIKA_LICENSE_NOTICE;
}

ParsedCommandLine ParseCommandLine(int argc, const char *const *argv)
{
    ParsedCommandLine parsed;
    Invocation &invocation = parsed.invocation;

    CLI::App app("Finds and commissions Zendrika's network devices from scripts.", "zendrika-cli");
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

    CLI::App *search = app.add_subcommand("search", "List every device that answers a search.");
    AddWait(*search, invocation.waitSeconds, "how long to wait for answers (default 1.5)");
    search->add_option("--adapter", invocation.adapters, "search only out of this adapter")
        ->type_name("NAME")
        ->allow_extra_args(false);
    AddFormat(*search, invocation);

    std::string macText;
    std::string addressText;
    std::string maskText;
    std::optional<std::string> nameText;
    CLI::App *set = app.add_subcommand("set", "Give one device an address, mask and host name.");
    set->add_option("MAC", macText, "the device's MAC address, e.g. 02:5A:4B:00:00:01")->required();
    set->add_option("IP", addressText, "the address to give it, e.g. 10.9.0.50")->required();
    set->add_option("MASK", maskText, "its subnet mask, e.g. 255.255.255.0")->required();
    set->add_option_function<std::string>(
        "NAME", [&nameText](const std::string &name) { nameText = name; },
        "its host name (default: the name it has)");
    std::string setAdapter;
    set->add_option("--adapter", setAdapter, "search for the device only out of this adapter")
        ->type_name("NAME");
    set->add_flag("--reconfigure", invocation.reconfigure,
                  "also configure a device that already has an address");
    set->add_flag("--force", invocation.force,
                  "send even when the address is in use (by this PC, a listed device or another "
                  "host), is its subnet's network or broadcast address, or cannot be checked");
    AddWait(*set, invocation.waitSeconds, "how long to wait for the acknowledgement (default 6)");

    CLI::App *batch =
        app.add_subcommand("batch", "Configure every device a CSV file lists (mac,ip,mask,name).");
    batch->add_option("FILE", invocation.batchFile, "the CSV file; - for standard input")
        ->required();
    AddWait(*batch, invocation.waitSeconds,
            "how long to wait for each acknowledgement (default 6)");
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

    CLI::App *assign = app.add_subcommand(
        "assign", "Give many devices addresses from a range, skipping every address in use.");
    std::string assignFromText;
    std::string assignMaskText;
    std::vector<std::string> assignMacTexts;
    assign->add_option("--from", assignFromText, "the first address to give, e.g. 10.9.0.20")
        ->type_name("ADDRESS")
        ->required();
    assign->add_option("--mask", assignMaskText, "the devices' subnet mask, e.g. 255.255.255.0")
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
    AddFormat(*assign, invocation);
    CLI::Option *all = assign->add_flag("--all-unconfigured", invocation.allUnconfigured,
                                        "every device that answers with 0.0.0.0");
    assign->add_option("MAC", assignMacTexts, "the devices to configure, in this order")
        ->excludes(all);

    std::string fromText;
    CLI::App *freeCommand = app.add_subcommand(
        "free", "List the next free addresses on each adapter's subnet, after a search.");
    freeCommand->add_option("--adapter", invocation.adapters, "only this adapter's subnet")
        ->type_name("NAME")
        ->allow_extra_args(false);
    freeCommand
        ->add_option("--from", fromText,
                     "the first address to consider (default: the one after the adapter's own)")
        ->type_name("ADDRESS");
    freeCommand->add_option("--count", invocation.count, "how many per adapter (default 10)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{65536}));
    AddWait(*freeCommand, invocation.waitSeconds,
            "how long the search for devices waits for answers (default 1.5)");
    AddFormat(*freeCommand, invocation);

    CLI::App *adapters = app.add_subcommand(
        "adapters", "Show this PC's host name, operating system and network adapters.");
    AddFormat(*adapters, invocation);

    std::string logMacText;
    std::string sinceText;
    CLI::App *watch = AddRecordCommands(app, invocation, logMacText, sinceText);

    const auto usageError = [&](const std::string &message) {
        parsed.exitCode = ExitUsage;
        parsed.error = "zendrika-cli: " + message + "\nRun \"zendrika-cli --help\" for usage.\n";
        return parsed;
    };

    // CLI11 reports an unknown command as a missing one; say what was typed instead.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string name = argv[1];
        if (name != "search" && name != "set" && name != "batch" && name != "assign" &&
            name != "adapters" && name != "free" && name != "devices" && name != "log" &&
            name != "watch") {
            return usageError("unknown command \"" + TerminalSafeText(name) +
                              "\"; the commands are search, set, batch, assign, free, adapters, "
                              "devices, log and watch");
        }
    }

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
        return parsed;
    } catch (const CLI::ParseError &error) {
        const std::string what = error.what();
        if (dynamic_cast<const CLI::RequiredError *>(&error) != nullptr &&
            app.get_subcommands().empty()) {
            return usageError("name a command: search, set, batch, assign, free, adapters, "
                              "devices, log or watch");
        }
        return usageError(what);
    }

    std::string error;
    if (search->parsed()) {
        invocation.command = Command::Search;
    } else if (set->parsed()) {
        invocation.command = Command::Set;
        invocation.macText = macText;
        const auto mac = ReadMac(macText, error);
        const auto address = mac ? ReadAddress(addressText, error) : std::nullopt;
        const auto mask = address ? ReadMask(maskText, error) : std::nullopt;
        if (!mask) {
            return usageError(error);
        }
        invocation.mac = *mac;
        invocation.address = *address;
        invocation.mask = *mask;
        if (nameText) {
            invocation.hostName = ReadHostName(*nameText, error);
            if (!invocation.hostName) {
                return usageError(error);
            }
        }
        if (!setAdapter.empty()) {
            invocation.adapters.push_back(setAdapter);
        }
    } else if (batch->parsed()) {
        invocation.command = Command::Batch;
    } else if (assign->parsed()) {
        invocation.command = Command::Assign;
        const auto from = ReadAddress(assignFromText, error);
        const auto mask = from ? ReadMask(assignMaskText, error) : std::nullopt;
        if (!mask) {
            return usageError(error);
        }
        invocation.address = *from;
        invocation.mask = *mask;
        if (assignMacTexts.empty() && !invocation.allUnconfigured) {
            return usageError("assign needs the devices' MAC addresses or --all-unconfigured");
        }
        for (const std::string &text : assignMacTexts) {
            const auto mac = ReadMac(text, error);
            if (!mac) {
                return usageError(error);
            }
            invocation.macs.push_back(*mac);
        }
    } else if (freeCommand->parsed()) {
        invocation.command = Command::Free;
        if (!fromText.empty()) {
            invocation.from = ReadAddress(fromText, error);
            if (!invocation.from) {
                return usageError(error);
            }
        }
    } else if (watch->parsed()) {
        invocation.command = Command::Watch;
    } else if (const std::string used = app.get_subcommands().front()->get_name();
               used == "devices" || used == "log") {
        invocation.command = used == "devices" ? Command::Devices : Command::Log;
        if (const std::string problem = ReadRecordFilters(invocation, sinceText, logMacText);
            !problem.empty()) {
            return usageError(problem);
        }
    } else {
        invocation.command = Command::Adapters;
    }
    return parsed;
}

} // namespace zendrika::cli
