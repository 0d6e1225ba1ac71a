/*
 * Carries out one zendrika-cli call, from its arguments to its exit code. RunCommand parses the
 * line, hands some commands to functions elsewhere and gives the rest to a Runner, which holds the
 * streams and the platform for that one call. The device commands open a DeviceSession and search
 * first, since the later checks and the set request build on the devices that answered. Set and
 * batch then judge the addresses, send, and look again at what agreed, so a row called configured
 * before that look may still change. Lists go to the output stream and messages to the error
 * stream, so that saved lists stay free of messages.
 */
#include "cli/run.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "cli/assign.h"
#include "cli/commandline.h"
#include "cli/devicesession.h"
#include "cli/earlyprobe.h"
#include "cli/output.h"
#include "cli/recordcommands.h"
#include "cli/recording.h"
#include "cli/report.h"
#include "cli/runcheck.h"
#include "commission/adapterchoice.h"
#include "commission/adapterlist.h"
#include "commission/addresscheck.h"
#include "commission/assignresults.h"
#include "commission/assignrun.h"
#include "commission/devicelist.h"
#include "commission/exchange.h"
#include "commission/listwriters.h"
#include "commission/planfile.h"
#include "commission/planrows.h"
#include "host/inventory.h"
#include "host/osidentity.h"
#include "protocol/textforms.h"

namespace zendrika::cli {

namespace {

// Starts most messages on the error stream. The plain "No devices found." and "No free address
// found." go without it.
constexpr const char *Prefix = "zendrika-cli: ";
constexpr const char *NoDevicesFound = "No devices found.";

// What a batch row came to: the word programs read, the result column's text (its label, then
// the reason after a colon), the reason alone, and the other holder of a conflict.
struct RowResult
{
    // Comes from AssignOutcomeWord or RowCheckWord. Batch compares it with the word for Configured
    // to tell successes from failures, so it decides the exit code as well as the outcome column.
    std::string word;
    std::string text;
    std::string reason;
    // Stays empty unless another device is known to hold the address. A conflict with this PC
    // leaves it empty too and says so in the reason.
    std::string conflictWith;

    static RowResult Of(std::string word, const std::string &label, std::string reason)
    {
        // Built before the return, because the next line moves the reason away.
        std::string text = reason.empty() ? label : label + ": " + reason;
        return {std::move(word), std::move(text), std::move(reason), {}};
    }
};

RowResult InterruptedRow()
{
    return RowResult::Of(AssignOutcomeWord(AssignOutcome::Interrupted), "interrupted", "");
}

// A configured row that the look after the run found otherwise.
RowResult VerdictRow(const RunVerdict &verdict)
{
    // The MAC goes both into the reason and into the conflict column. When this PC is the holder
    // there is no device to name, so the column stays empty and the reason says "this PC holds the
    // address too".
    if (verdict.kind == RunVerdict::Kind::ConflictWith) {
        const std::string other = verdict.thisPc ? std::string() : DeviceMacText(verdict.other);
        return {AssignOutcomeWord(AssignOutcome::ConflictWith), RunVerdictText(verdict),
                (verdict.thisPc ? std::string("this PC") : other) + " holds the address too",
                other};
    }
    // Reached for the verdicts that are no conflict. Callers sort out Configured beforehand, so a
    // good row does not get this text.
    return {AssignOutcomeWord(AssignOutcome::ChangedSince),
            RunVerdictText(verdict),
            "a search afterwards finds the device elsewhere or not at all",
            {}};
}

// Declared early because ReportSet words the outcome of a single set with it, ahead of the
// definition among the batch functions.
RowResult SentRow(const AssignResult &result, bool interrupted);

// The results of batch: the columns people see, then what JSON alone carries.
constexpr std::size_t BatchResultColumn = 5;
// The nine keys give the order of the cells that Batch puts in a row: six for people, then three
// for JSON. CheckBatchRows later overwrites cells 5 to 8 by position, so a column added before the
// result must move BatchResultColumn along.
TextList BatchResultsColumns()
{
    TextList list;
    list.titles = {"Line", "MAC Address", "IP Address", "Subnet Mask", "Host Name", "Result"};
    list.keys = {"line",   "mac",     "ip",     "mask",         "name",
                 "result", "outcome", "reason", "conflict_with"};
    list.jsonOnlyKeys = {"outcome", "reason", "conflict_with"};
    // A row with an error has no address or mask to show, and a successful one has no reason, so
    // these cells can be empty.
    list.nullableKeys = {"ip", "mask", "reason", "conflict_with"};
    list.integerKeys = {"line"};
    return list;
}

// The adapters free searches: those named, else every one up with an IPv4 address; by name, so
// that each adapter's addresses ascending give the order every list keeps.
std::vector<const NetworkInterface *>
FreeSearchAdapters(const std::vector<NetworkInterface> &adapters,
                   const std::vector<std::string> &named)
{
    // The pointers lead into the caller's list of adapters, which must stay alive and unchanged
    // while the result is used.
    std::vector<const NetworkInterface *> chosen;
    for (const NetworkInterface &adapter : adapters) {
        const bool isNamed = std::find(named.begin(), named.end(), adapter.name) != named.end();
        // A named adapter is taken even if it is down or has no IPv4 address, so that free can say
        // why it cannot be searched. Without names such adapters are passed over in silence, as is
        // the loopback.
        if (named.empty() ? (adapter.up && !adapter.loopback && !adapter.ipv4.empty()) : isNamed) {
            chosen.push_back(&adapter);
        }
    }
    // Being stable, the sort leaves adapters of equal name in the order the system gave them.
    std::stable_sort(
        chosen.begin(), chosen.end(),
        [](const NetworkInterface *a, const NetworkInterface *b) { return a->name < b->name; });
    return chosen;
}

// Serves one command and keeps references, not copies: the invocation, the platform, the recording
// and both streams must outlive it. The one thing it remembers between calls is the results row
// that Set leaves for WriteSetRow.
class Runner
{
public:
    Runner(const Invocation &invocation, CliPlatform &platform, Recording &recording,
           std::ostream &out, std::ostream &err)
        : m_invocation(invocation), m_platform(platform), m_recording(recording), m_out(out),
          m_err(err)
    {}

    int Adapters();
    int Search();
    // To be followed by WriteSetRow, since with --format csv or json the outcome is merely noted
    // here and not yet printed.
    int Set();
    // set --format csv or json: the results row of the run (an empty list when it had none).
    void WriteSetRow();
    int Batch();
    int Free();

private:
    // What set came to, for its results row: the device it was for, the address, mask and name
    // sent (or that would have been), and the adapter it answered on.
    void NoteSet(const RowResult &result, const std::string &name = {},
                 const std::string &adapter = {});
    // Each inventory row's adapter by the name searches give it; empty where none matches.
    std::vector<std::string> AdapterNames(const InventoryResult &inventory) const;
    // Without --format a person at a terminal gets a table, and a pipe or file gets CSV.
    ListFormat Format() const
    {
        return m_invocation.format.value_or(m_platform.outputIsTerminal ? ListFormat::Table
                                                                        : ListFormat::Csv);
    }
    // The same option measures different waits: for search and free it is the time given to the
    // search, for set and batch the time given to an acknowledgement. The searches of set and
    // batch keep their default length.
    double Wait(double defaultSeconds) const
    {
        return m_invocation.waitSeconds.value_or(defaultSeconds);
    }
    // Judges the addresses for devices on one adapter in one probe round.
    std::vector<AddressVerdict> CheckOnAdapter(InterfaceIndex adapter,
                                               const std::vector<Ipv4Address> &addresses,
                                               const std::vector<FoundDevice> &found,
                                               std::optional<MacAddress> device) const;
    // The rules a batch row's address meets, said and noted where they refuse the set: an exit
    // code when nothing is sent, none when the request may leave.
    std::optional<int> JudgeSetAddress(DeviceSession &session, const FoundDevice &device,
                                       const std::vector<FoundDevice> &found,
                                       const SetRequestTexts &fields, const std::string &name);
    // What came of the set request, on standard output or error; the exit code.
    int ReportSet(DeviceSession &session, const FoundDevice &found, const SetRequestTexts &fields,
                  const SetResult &result);
    // The device agreed to the set: looks again whether it holds its address alone.
    int SetAgreed(DeviceSession &session, const FoundDevice &device, const DeviceRecord &sent);
    // Looks again at the rows that were configured and rewrites those that no longer are; how
    // many that is.
    std::size_t CheckBatchRows(RunLook &look, const std::vector<AgreedAddress> &agreed,
                               const std::vector<std::size_t> &rows, TextList &results);
    // Reads the batch file, noting the lines that are no rows; an exit code when there is none.
    std::optional<int> LoadBatch(std::vector<PlanEntry> &entries);
    // Gathers --reconfigure and --force, so that the choice of probes, the row checks and the
    // marking of recorded holders go by the same permissions.
    RowRules Rules() const { return RowRules{m_invocation.reconfigure, m_invocation.force}; }
    // The devices the record saw at an address within --record-days, this search's included.
    record::RecordedHolders RecordedHolders() const
    {
        // Without a record, with --no-record for instance, there are no recorded holders, and no
        // row is held back on their account.
        record::Record *record = m_recording.Get();
        return record == nullptr ? record::RecordedHolders()
                                 : record::RecordedHolders::Read(*record, m_invocation.recordDays,
                                                                 std::chrono::system_clock::now());
    }
    // Probes what the probe during the search (`answers`) left out, as devices answered on
    // other adapters than it guessed.
    void ProbeRows(const std::vector<PlanRow> &rows, const std::vector<ListedDevice> &listed,
                   const std::vector<NetworkInterface> &adapters, RowProbeAnswers &answers) const;
    std::vector<RowResult> JudgeBatchRows(DeviceSession &session, const std::vector<PlanRow> &rows,
                                          const std::vector<CheckedRow> &checked,
                                          const std::vector<FoundDevice> &found);
    void SendBatchRows(DeviceSession &session, RunLook &look, const std::vector<PlanRow> &rows,
                       const std::vector<CheckedRow> &checked, std::vector<RowResult> &results);
    int BatchExit(bool interrupted, std::size_t rows, std::size_t failures, bool noneFound);
    // Opens the session and searches; an exit code when the command ends here.
    std::optional<int>
    OpenAndSearch(DeviceSession &session, double seconds,
                  const std::function<bool(const std::vector<FoundDevice> &)> &enough,
                  std::vector<FoundDevice> &found);

    // Looks at the option itself rather than at Format(): a set whose output is piped without
    // --format still prints its plain line, although Format() would say CSV.
    bool SetListed() const
    {
        return m_invocation.format && *m_invocation.format != ListFormat::Table;
    }

    // Empty until NoteSet is called. A set that ends before it, because the session did not open
    // for instance, leaves it so, and the list is then written without rows.
    std::optional<std::vector<std::string>> m_setRow;
    const Invocation &m_invocation;
    CliPlatform &m_platform;
    Recording &m_recording;
    std::ostream &m_out;
    std::ostream &m_err;
};

std::string Octets(const std::array<std::uint8_t, 4> &octets)
{
    return DottedDecimalText(octets);
}

// A device's fields in one line for a message on a terminal.
std::string DeviceLine(const DeviceRecord &device)
{
    return DeviceMacText(device.mac) + "  " + Octets(device.address) + "  " + Octets(device.mask) +
           "  \"" + TerminalSafeText(Latin1ToUtf8(device.hostName)) + "\"";
}

SetRequestTexts RequestFields(const std::array<std::uint8_t, 6> &mac,
                              const std::array<std::uint8_t, 4> &address,
                              const std::array<std::uint8_t, 4> &mask, const std::string &hostName)
{
    SetRequestTexts fields;
    fields.macText = DeviceMacText(mac);
    for (std::size_t i = 0; i < 4; ++i) {
        fields.address[i] = std::to_string(address[i]);
        fields.mask[i] = std::to_string(mask[i]);
    }
    fields.hostName = hostName;
    return fields;
}

// Puts the values of a request into the form DeviceLine prints, so that what was sent can be set
// beside what came back. The numbers are passed in again because the request fields hold them as
// text.
DeviceRecord RecordOf(const SetRequestTexts &fields, const std::array<std::uint8_t, 6> &mac,
                      const std::array<std::uint8_t, 4> &address,
                      const std::array<std::uint8_t, 4> &mask)
{
    DeviceRecord record;
    record.mac = mac;
    record.address = address;
    record.mask = mask;
    record.hostName = fields.hostName;
    return record;
}

// Returns the first device with the MAC and passes over further ones, so callers that are about to
// send must ask AmbiguousMacs as well. The pointer leads into the list and lasts while that list
// is unchanged.
const FoundDevice *FindByMac(const std::vector<FoundDevice> &found,
                             const std::array<std::uint8_t, 6> &mac)
{
    for (const FoundDevice &device : found) {
        if (device.record.mac == mac) {
            return &device;
        }
    }
    return nullptr;
}

const char *InventoryFailureText(InventoryFailure failure)
{
    switch (failure) {
    case InventoryFailure::HostName:
        return "this PC's host name could not be learned";
    case InventoryFailure::HostNameResolution:
        return "this PC's host name does not resolve";
    case InventoryFailure::NoAdapterData:
        return "no network adapter found";
    case InventoryFailure::NotSupported:
        return "this system cannot list its network adapters";
    case InventoryFailure::NoValidAdapter:
        return "no network adapter has an IPv4 address";
    // These two have no wording of their own and take the general sentence after the switch.
    case InventoryFailure::None:
    case InventoryFailure::AdapterQuery:
        break;
    }
    return "the network adapters could not be read";
}

// Reduces the search's answers to what the address checks take: the record and the adapter's
// index, in the same order, without the adapter's name.
std::vector<ListedDevice> Listed(const std::vector<FoundDevice> &found)
{
    std::vector<ListedDevice> devices;
    devices.reserve(found.size());
    for (const FoundDevice &device : found) {
        devices.push_back(ListedDevice{device.record, device.adapterIndex});
    }
    return devices;
}

// "2 devices answer with the MAC 02:5A:4B:00:00:05 (0.0.0.0 "node5", 10.9.0.101 "node5"): a set
// request to it would reach each of them".
std::string AmbiguousText(const std::vector<FoundDevice> &found, const MacAddress &mac)
{
    // Built in the same pass that counts the devices, so the count stands in front of the list
    // only once the loop is done. The wording is plural because callers ask about MACs already
    // found to be ambiguous.
    std::string which;
    std::size_t count = 0;
    for (const FoundDevice &device : found) {
        if (device.record.mac == mac) {
            which += std::string(count++ == 0 ? "" : ", ") + Octets(device.record.address) + " \"" +
                     TerminalSafeText(Latin1ToUtf8(device.record.hostName)) + "\"";
        }
    }
    return std::to_string(count) + " devices answer with the MAC " + DeviceMacText(mac) + " (" +
           which + "): a set request to it would reach each of them";
}

// Who holds an address, for a message: "this PC", "02:5A:4B:00:00:02 (node2)",
// "1E:5E:3B:12:7C:34, another host on the network".
std::string HolderText(const AddressVerdict &verdict)
{
    // Has words for the three uses in which somebody holds the address. The others give an empty
    // text, so the caller asks InUse() first.
    switch (verdict.use) {
    case AddressUse::ThisPc:
        return "this PC";
    case AddressUse::ListedDevice:
        return DeviceMacText(verdict.holder) + " (" +
               TerminalSafeText(Latin1ToUtf8(verdict.holderName)) + ")";
    case AddressUse::OnTheWire:
        return DeviceMacText(verdict.holder) + ", another host on the network";
    case AddressUse::Free:
    case AddressUse::Invalid:
    case AddressUse::CannotCheck:
        break;
    }
    return {};
}

// Why an address may not be sent, or nothing when it may: in use, or no address for a device.
std::string RefusalText(const AddressVerdict &verdict)
{
    // Empty does not mean free: an address that could not be checked gives an empty text too.
    // Callers have to treat that case themselves, as JudgeSetAddress and RefusedRow do with
    // RowCheck::NotChecked.
    const std::string address = Octets(verdict.address);
    if (verdict.InUse()) {
        return address + " is already used by " + HolderText(verdict);
    }
    if (verdict.use == AddressUse::Invalid) {
        return address + " cannot be a device's address (its subnet's network or broadcast " +
               "address, or reserved)";
    }
    return {};
}

// Why an address could not be checked: "it is outside zkpc's subnet".
std::string UncheckedReason(const AddressVerdict &verdict, const std::string &adapter)
{
    // The adapter's name goes through TerminalSafeText because the sentence ends up in messages.
    // With an unknown adapter the name may be empty, and that case leaves it out.
    const std::string on = TerminalSafeText(adapter);
    switch (verdict.reason) {
    case CannotCheckReason::AdapterUnknown:
        return "the device's adapter is not known";
    case CannotCheckReason::NoIpv4:
        return on + " has no IPv4 address to check from";
    case CannotCheckReason::OutsideSubnet:
        return "it is outside " + on + "'s subnet";
    // A failed probe says nothing about the address, so it shares the general wording at the end.
    case CannotCheckReason::ProbeFailed:
    case CannotCheckReason::None:
        break;
    }
    return "the network did not tell";
}

// "could not check whether 10.50.0.5 is free: it is outside zkpc's subnet"
std::string UncheckedText(const AddressVerdict &verdict, const std::string &adapter)
{
    return "could not check whether " + Octets(verdict.address) +
           " is free: " + UncheckedReason(verdict, adapter);
}

// How the lines of a batch file that are no rows add up, so that none goes unaccounted for:
// "12 rows, 1 header line, 2 comment lines, 1 blank line"; empty when every line is a row.
std::string UnreadLinesText(std::size_t rows, const PlanLines &unread)
{
    // Comments, blank lines and the header are the reasons for a note. A plan of 12 plain rows
    // gives an empty text, and the caller then prints nothing.
    if (unread.comments == 0 && unread.blanks == 0 && !unread.header) {
        return {};
    }
    // Adds the plural s by number: one row and three blank lines give "1 row, 3 blank lines".
    const auto count = [](std::size_t n, const char *what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::string text = count(rows, "row");
    if (unread.header) {
        text += ", 1 header line";
    }
    if (unread.comments > 0) {
        text += ", " + count(unread.comments, "comment line");
    }
    if (unread.blanks > 0) {
        text += ", " + count(unread.blanks, "blank line");
    }
    return text;
}

std::vector<std::string> Runner::AdapterNames(const InventoryResult &inventory) const
{
    // The inventory describes adapters as the PC panel does; searches name them as the kernel
    // does. An adapter's IPv4 address ties the two together.
    const std::vector<NetworkInterface> interfaces = m_platform.interfaceSource->Interfaces();
    // Gets one entry for each inventory row, in the same order, because AdapterList is given the
    // rows and the names side by side. A row without a match therefore still adds an empty name.
    std::vector<std::string> names;
    for (const AdapterRow &row : inventory.adapters) {
        std::string name;
        for (const NetworkInterface &adapter : interfaces) {
            for (const InterfaceAddress &address : adapter.ipv4) {
                if (row.ipAddress != "0.0.0.0" && Octets(address.address) == row.ipAddress) {
                    name = adapter.name;
                }
            }
        }
        names.push_back(name);
    }
    return names;
}

// The refusal of a row the rules stop at the address, without the --force hint; empty when the
// address may be sent.
std::string AddressRefusal(const PlanRow &row, const CheckedRow &checked,
                           const std::string &adapter);

int Runner::Adapters()
{
    // This command opens no DeviceSession, so it starts the network stack itself, before the host
    // name is asked for through the socket operations.
    if (!m_platform.socketOps->Startup()) {
        m_err << Prefix << "the network stack did not start\n";
        return ExitFailure;
    }
    SocketHostNameSource hostNames(*m_platform.socketOps);
    // A failed inventory does not end the command here. Whatever was read is still listed, and the
    // failure is told after the list.
    const InventoryResult inventory = RunInventory(hostNames, *m_platform.adapterSource);
    const std::vector<std::string> osLines = IdentifyOperatingSystem(*m_platform.osKeys);
    TextList list =
        AdapterList(inventory.hostName, osLines, inventory.adapters, AdapterNames(inventory));
    if (Format() == ListFormat::Table) {
        // For people the host and the system stand once above the adapters.
        m_out << "Host Name: " << TerminalSafeText(inventory.hostName) << "\n";
        std::string os;
        // The system's description may come in several lines; joined with spaces they fit the one
        // heading line.
        for (const std::string &line : osLines) {
            os += (os.empty() ? "" : " ") + line;
        }
        m_out << "Operating System: " << TerminalSafeText(os) << "\n\n";
        // Takes the first two columns, the host and the system, out of the titles and out of each
        // row alike, so that cells stay under their titles. CSV and JSON keep both columns, as
        // they have no heading above the list.
        list.titles.erase(list.titles.begin(), list.titles.begin() + 2);
        for (auto &row : list.rows) {
            row.erase(row.begin(), row.begin() + 2);
        }
    }
    m_out << WriteList(list, Format(), m_invocation.csvCells);
    // Judged after writing, so that a partial list still comes out together with its error message
    // and the failing exit code.
    if (inventory.failed) {
        m_err << Prefix << InventoryFailureText(inventory.failure) << "\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

std::vector<AddressVerdict> Runner::CheckOnAdapter(InterfaceIndex adapter,
                                                   const std::vector<Ipv4Address> &addresses,
                                                   const std::vector<FoundDevice> &found,
                                                   std::optional<MacAddress> device) const
{
    // The adapters are read afresh rather than taken from the search, so the check goes by the
    // addresses this PC has now.
    AddressCheckContext context;
    context.adapters = m_platform.interfaceSource->Interfaces();
    context.adapter = adapter;
    context.devices = Listed(found);
    context.device = device;
    // Without a prober the network cannot be asked, so each address is judged from the adapters
    // and the devices found. The verdicts then come in the order of the addresses, one for each.
    if (m_platform.addressProber != nullptr) {
        return CheckAddresses(context, addresses, *m_platform.addressProber);
    }
    std::vector<AddressVerdict> verdicts;
    for (const Ipv4Address &address : addresses) {
        verdicts.push_back(JudgeAddress(context, address, nullptr));
    }
    return verdicts;
}

std::optional<int>
Runner::OpenAndSearch(DeviceSession &session, double seconds,
                      const std::function<bool(const std::vector<FoundDevice> &)> &enough,
                      std::vector<FoundDevice> &found)
{
    std::string error;
    // Opening comes first because the search uses the open session. The messages of both steps
    // arrive in the same error text.
    if (!session.Open(error)) {
        m_err << Prefix << error << "\n";
        return ExitFailure;
    }
    // Set before the search, so that the session has the journal for whatever it does from here
    // on.
    session.JournalActsIn(&m_recording.Journal());
    switch (session.Search(seconds, m_invocation.adapters, enough, found, error)) {
    // The search went out, which says nothing about answers: the list may be empty, and each
    // command decides what that means for it.
    case DeviceSession::SearchStatus::Sent:
        return std::nullopt;
    // A wrong adapter name is a mistake on the command line and gets the usage exit code, unlike a
    // network that would not send.
    case DeviceSession::SearchStatus::UnknownAdapter:
        m_err << Prefix << error << "\n";
        return ExitUsage;
    case DeviceSession::SearchStatus::NothingSent:
        break;
    }
    m_err << Prefix << error << "\n";
    return ExitFailure;
}

int Runner::Search()
{
    DeviceSession session(m_platform);
    std::vector<FoundDevice> found;
    // The null function means no early end: the search listens for its whole time, because it
    // cannot know how many devices there are.
    if (const auto exit = OpenAndSearch(session, Wait(DefaultSearchWaitSeconds), nullptr, found)) {
        return *exit;
    }
    if (!m_invocation.arrivalOrder) {
        // Two searches of the same devices list them alike, so saved lists compare.
        std::stable_sort(found.begin(), found.end(),
                         [](const FoundDevice &a, const FoundDevice &b) {
                             return std::tie(a.adapter, a.record.address, a.record.mac) <
                                    std::tie(b.adapter, b.record.address, b.record.mac);
                         });
    }
    TextList list = DeviceListColumns();
    const std::set<MacAddress> ambiguous = AmbiguousMacs(Listed(found));
    // The column exists in JSON alone, since people get the warning below. Key, title and the cell
    // added to each row go together; leaving one out would shift the list.
    if (Format() == ListFormat::Json) {
        list.keys.push_back("ambiguous");
        list.titles.push_back("Ambiguous");
        list.booleanKeys.push_back("ambiguous");
    }
    for (const FoundDevice &device : found) {
        list.rows.push_back(DeviceListRow(device.record, device.adapter));
        if (Format() == ListFormat::Json) {
            list.rows.back().push_back(ambiguous.count(device.record.mac) != 0 ? "true" : "false");
        }
    }
    // Going through the set of MACs gives one warning for each shared MAC, however many devices
    // answer with it, and leaves the list itself untouched.
    for (const MacAddress &mac : ambiguous) {
        m_err << Prefix << AmbiguousText(found, mac) << "\n";
    }
    if (found.empty()) {
        // Programs reading CSV or JSON still get a well-formed, empty list.
        if (Format() != ListFormat::Table) {
            m_out << WriteList(list, Format(), m_invocation.csvCells);
        }
        m_err << NoDevicesFound << "\n";
        // Adapter names come from the system, which lets a user name them almost freely.
        for (const std::string &line : session.NoAnswerDetails()) {
            // Tells what the session can say about why nobody answered, on the error stream, so
            // that an empty CSV or JSON list stays readable for programs.
            m_err << TerminalSafeText(line) << "\n";
        }
        return ExitNotFound;
    }
    m_out << WriteList(list, Format(), m_invocation.csvCells);
    return ExitSuccess;
}

int Runner::Set()
{
    const Invocation &in = m_invocation;
    DeviceSession session(m_platform);
    std::vector<FoundDevice> found;
    // The search runs its full time, --force or not: every device that answers holds its
    // address, and a second device answering with the MAC would take the request as well.
    if (const auto exit = OpenAndSearch(session, DefaultSearchWaitSeconds, nullptr, found)) {
        return *exit;
    }
    // Asked before the list of devices is used: an interrupted search may have missed the device
    // or a holder of the address, so its answers are no ground for sending.
    if (session.Interruptions() > 0) {
        NoteSet(InterruptedRow(), Latin1ToUtf8(in.hostName.value_or("")));
        m_err << Prefix << "interrupted during the search; nothing was sent\n";
        return m_platform.interruption->ExitCode();
    }
    // The device must have answered this very search. Its adapter and its present host name are
    // needed for the request.
    const FoundDevice *device = FindByMac(found, in.mac);
    if (device == nullptr) {
        NoteSet(RowResult::Of(RowCheckWord(RowCheck::NotFound), "not found", ""),
                Latin1ToUtf8(in.hostName.value_or("")));
        m_err << Prefix << "no device " << DeviceMacText(in.mac) << " answered the search\n";
        return ExitNotFound;
    }
    // Without a host name on the command line the device's present one is sent again, because the
    // request carries address, mask and name together.
    const std::string name = Latin1ToUtf8(in.hostName.value_or(device->record.hostName));
    // --force is not asked here. No choice of address helps when two devices take the same
    // request, so nothing is sent in any case.
    if (AmbiguousMacs(Listed(found)).count(in.mac) != 0) {
        NoteSet(RowResult::Of(RowCheckWord(RowCheck::AmbiguousMac), "ambiguous MAC",
                              AmbiguousText(found, in.mac)),
                name);
        m_err << Prefix << AmbiguousText(found, in.mac) << "; nothing was sent\n";
        return ExitRowsFailed;
    }
    // A device that has an address needs --reconfigure; --force lifts objections to the new
    // address but not this one.
    if (!IsUnconfigured(device->record) && !in.reconfigure) {
        NoteSet(RowResult::Of(RowCheckWord(RowCheck::AlreadyConfigured), "refused",
                              "has the address " + Octets(device->record.address) +
                                  " (--reconfigure changes it)"),
                name, device->adapter);
        m_err << Prefix << "device " << DeviceMacText(in.mac) << " already has the address "
              << Octets(device->record.address) << "; add --reconfigure to give it another\n";
        return ExitHasAddress;
    }
    // Takes the name in Latin-1 as the device expects it, while the variable above holds the UTF-8
    // form for the results row.
    const SetRequestTexts fields =
        RequestFields(in.mac, in.address, in.mask, in.hostName.value_or(device->record.hostName));
    // A returned code means that the address was refused and the results row noted. Going on after
    // that would send what was just refused.
    if (const auto refused = JudgeSetAddress(session, *device, found, fields, name)) {
        return *refused;
    }
    // The probe takes time as well, so an interruption during it is caught here, at the last point
    // where nothing has been sent yet.
    if (session.Interruptions() > 0) {
        NoteSet(InterruptedRow(), name, device->adapter);
        m_err << Prefix << "interrupted while checking the address; nothing was sent\n";
        return m_platform.interruption->ExitCode();
    }
    const SetResult result = session.Set(*device, fields, Wait(DefaultAcknowledgementWaitSeconds));
    const int exit = ReportSet(session, *device, fields, result);
    // Interrupted while the acknowledgement was awaited: what came of it is said above.
    return session.Interruptions() > 0 ? m_platform.interruption->ExitCode() : exit;
}

std::optional<int> Runner::JudgeSetAddress(DeviceSession &session, const FoundDevice &device,
                                           const std::vector<FoundDevice> &found,
                                           const SetRequestTexts &fields, const std::string &name)
{
    const Invocation &in = m_invocation;
    // A single address gives a single verdict, hence front(). The device's own MAC goes along so
    // that the check knows whom the address is meant for.
    const AddressVerdict verdict =
        CheckOnAdapter(device.adapterIndex, {in.address}, found, in.mac).front();
    // Noted before the rules decide, so what the check found is kept whether the address is then
    // refused, forced or sent.
    session.NoteCheck(in.mac, CheckText(verdict, device.adapter));
    // The rules a batch row's address meets, the mask's among them.
    PlanRow row;
    // Dressed up as a plan of one row, so that set and batch pass through the same CheckRowAddress
    // and cannot drift apart in what they refuse.
    row.mac = in.mac;
    row.address = in.address;
    row.mask = in.mask;
    CheckedRow checked;
    checked.verdict = verdict;
    checked.check = CheckRowAddress(row, m_platform.interfaceSource->Interfaces(),
                                    device.adapterIndex, verdict);
    // Empty for Ready and for NotChecked, which the branch below asks for by name. Any other text
    // is a reason against the address, which --force turns from a refusal into a warning.
    if (const std::string refusal = AddressRefusal(row, checked, device.adapter);
        !refusal.empty()) {
        if (!in.force) {
            // The session is told of the request that was held back and why; the results row and
            // the message then say the same to the user.
            session.Refused(fields, refusal);
            NoteSet(RowResult::Of(RowCheckWord(checked.check), "refused",
                                  refusal + " (--force sends it anyway)"),
                    name, device.adapter);
            m_err << Prefix << refusal << "; nothing was sent (--force sends it anyway)\n";
            return ExitInUse;
        }
        m_err << Prefix << refusal << "; sending it anyway (--force)\n";
    } else if (checked.check == RowCheck::NotChecked) {
        // Unchecked is not free: something may hold it that the check could not see.
        if (!in.force) {
            NoteSet(RowResult::Of(RowCheckWord(RowCheck::NotChecked), "not checked",
                                  UncheckedReason(verdict, device.adapter) +
                                      " (--force sends it unchecked)"),
                    name, device.adapter);
            m_err << Prefix << UncheckedText(verdict, device.adapter)
                  << "; nothing was sent (--force sends it unchecked)\n";
            return ExitInUse;
        }
        m_err << Prefix << UncheckedText(verdict, device.adapter)
              << "; sending it unchecked (--force)\n";
    }
    return std::nullopt;
}

void Runner::NoteSet(const RowResult &result, const std::string &name, const std::string &adapter)
{
    const Invocation &in = m_invocation;
    // Nine cells in the order of the keys in WriteSetRow; a change to one needs the same change to
    // the other. Address and mask are those asked for, even when nothing was sent. A second call
    // replaces the row.
    m_setRow = {DeviceMacText(in.mac), Octets(in.address), Octets(in.mask), name,
                AdapterText(adapter),  result.text,        result.word,     result.reason,
                result.conflictWith};
}

void Runner::WriteSetRow()
{
    if (!SetListed()) {
        return;
    }
    TextList list;
    list.titles = {"MAC Address", "IP Address", "Subnet Mask", "Host Name", "Adapter", "Result"};
    list.keys = {"mac",    "ip",      "mask",   "name",         "adapter",
                 "result", "outcome", "reason", "conflict_with"};
    list.jsonOnlyKeys = {"outcome", "reason", "conflict_with"};
    list.nullableKeys = {"adapter", "reason", "conflict_with"};
    // A run that noted nothing still gives a well-formed list without rows, so a program reading
    // it meets no empty output.
    if (m_setRow) {
        list.rows.push_back(*m_setRow);
    }
    m_out << WriteList(list, *m_invocation.format, m_invocation.csvCells);
}

int Runner::ReportSet(DeviceSession &session, const FoundDevice &found,
                      const SetRequestTexts &fields, const SetResult &result)
{
    const Invocation &in = m_invocation;
    const FoundDevice *device = &found;
    const std::string name = Latin1ToUtf8(fields.hostName);
    // Filled in merely to pass through SentRow, so that a set words its result exactly as a batch
    // row with the same outcome does.
    AssignResult row;
    row.echo = result.acknowledgement;
    switch (result.outcome) {
    case SetOutcome::Agrees:
        // The acknowledgement alone does not settle it: SetAgreed searches once more, and its
        // verdict can still turn the result into a failure.
        return SetAgreed(session, *device, RecordOf(fields, in.mac, in.address, in.mask));
    case SetOutcome::Disagrees:
        row.outcome = AssignOutcome::Disagrees;
        NoteSet(SentRow(row, false), name, device->adapter);
        // Both records are printed one above the other in the same form, so that the field that
        // differs stands out.
        m_err << Prefix << "the acknowledgement disagrees with what was sent\n"
              << "  sent:     " << DeviceLine(RecordOf(fields, in.mac, in.address, in.mask)) << "\n"
              << "  received: " << DeviceLine(result.acknowledgement) << "\n";
        return ExitDisagrees;
    case SetOutcome::NoAnswer:
        row.outcome = AssignOutcome::NoAnswer;
        NoteSet(SentRow(row, false), name, device->adapter);
        m_err << Prefix << "no acknowledgement from " << DeviceMacText(in.mac) << "\n";
        return ExitNoAnswer;
    // The waiting ended early, so unlike a missing answer this says nothing about the device. The
    // message avoids "nothing was sent", because the address may be in use by the device already.
    case SetOutcome::NoVerdict:
        row.outcome = AssignOutcome::SentNoVerdict;
        NoteSet(SentRow(row, false), name, device->adapter);
        m_err << Prefix << "stopped waiting for " << DeviceMacText(in.mac)
              << ": the request was sent, and the device may have taken it\n";
        return ExitNoAnswer;
    // Shares the outcome word of a failed send but keeps its own reason, since a vanished adapter
    // is something the user can see to.
    case SetOutcome::AdapterGone:
        NoteSet(RowResult::Of(AssignOutcomeWord(AssignOutcome::SendFailed), "network problem",
                              "the adapter is gone"),
                name, device->adapter);
        m_err << Prefix << "the adapter " << TerminalSafeText(device->adapter)
              << " is gone; nothing was sent\n";
        return ExitFailure;
    case SetOutcome::SendFailed:
        break;
    }
    row.outcome = AssignOutcome::SendFailed;
    NoteSet(SentRow(row, false), name, device->adapter);
    m_err << Prefix << "the set request could not be sent\n";
    return ExitFailure;
}

int Runner::SetAgreed(DeviceSession &session, const FoundDevice &device, const DeviceRecord &sent)
{
    // set --format csv or json prints its results row instead of the line.
    std::ostringstream discarded;
    // With a listed format the line goes into a stream nobody reads, so that the output holds the
    // CSV or JSON list and nothing else.
    std::ostream &line = SetListed() ? discarded : m_out;
    const std::string name = Latin1ToUtf8(sent.hostName);
    // After an interruption the second search is left out and the agreement counts as configured.
    // The exit code still tells of the interruption.
    if (session.Interruptions() > 0) {
        NoteSet(RowResult::Of(AssignOutcomeWord(AssignOutcome::Configured), "configured", ""), name,
                device.adapter);
        line << DeviceLine(sent) << "  configured on " << TerminalSafeText(device.adapter) << "\n";
        return m_platform.interruption->ExitCode();
    }
    // One pair of MAC and address goes in, so one verdict comes out. The look uses the same
    // adapters as the first search.
    const RunVerdict verdict =
        CheckAfterRun(session, m_platform, {{sent.mac, sent.address}}, m_invocation.adapters)
            .front();
    if (verdict.kind == RunVerdict::Kind::Configured) {
        NoteSet(RowResult::Of(AssignOutcomeWord(AssignOutcome::Configured), "configured", ""), name,
                device.adapter);
        line << DeviceLine(sent) << "  configured on " << TerminalSafeText(device.adapter) << "\n";
        return ExitSuccess;
    }
    // The line and the results row now carry the verdict in place of "configured", and the error
    // message names the other holder or the missing address.
    NoteSet(VerdictRow(verdict), name, device.adapter);
    line << DeviceLine(sent) << "  " << RunVerdictText(verdict) << "\n";
    if (verdict.kind == RunVerdict::Kind::ConflictWith) {
        m_err << Prefix << "the device agreed, but "
              << (verdict.thisPc ? std::string("this PC") : DeviceMacText(verdict.other))
              << " holds " << Octets(sent.address) << " too\n";
    } else {
        m_err << Prefix << "the device agreed, but a search afterwards does not find it at "
              << Octets(sent.address) << "\n";
    }
    // The request itself succeeded, yet the device is not usable as asked, so the exit code is the
    // one a batch gives for rows that failed.
    return ExitRowsFailed;
}

int Runner::Free()
{
    const Invocation &in = m_invocation;
    DeviceSession session(m_platform);
    std::vector<FoundDevice> found;
    // Devices that answer hold their addresses, whether or not they answer ARP.
    if (const auto exit = OpenAndSearch(session, Wait(DefaultSearchWaitSeconds), nullptr, found)) {
        return *exit;
    }
    const std::vector<NetworkInterface> adapters = m_platform.interfaceSource->Interfaces();
    const std::vector<const NetworkInterface *> chosen = FreeSearchAdapters(adapters, in.adapters);

    TextList list;
    list.titles = {"IP Address", "Adapter"};
    list.keys = {"ip", "adapter"};
    // Becomes true once an adapter could be searched, even if no free address turned up there. It
    // separates "nothing free" from "nowhere to look" at the end.
    bool searched = false;
    for (const NetworkInterface *adapter : chosen) {
        AddressCheckContext context;
        context.adapters = adapters;
        context.adapter = adapter->index;
        context.devices = Listed(found);
        // The start address and the count go to each adapter's search anew, so the count does not
        // limit the list as a whole when several adapters are searched.
        FreeAddressSearch search(context, in.from ? SearchStart::From(*in.from) : SearchStart{},
                                 in.count);
        const std::string name = TerminalSafeText(adapter->name);
        switch (search.Unsearchable()) {
        case CannotCheckReason::None:
            break;
        case CannotCheckReason::NoIpv4:
            m_err << Prefix << name << " has no IPv4 address, so no subnet to search\n";
            continue;
        case CannotCheckReason::OutsideSubnet:
            if (!in.adapters.empty()) {
                m_err << Prefix << Octets(*in.from) << " is outside " << name << "'s subnet\n";
            }
            continue;
        case CannotCheckReason::AdapterUnknown:
        case CannotCheckReason::ProbeFailed:
            continue;
        }
        searched = true;
        // Without a prober the search is not run. An address is called free after asking the
        // network, so a message below says that the check could not be made.
        if (m_platform.addressProber != nullptr) {
            RunFreeAddressSearch(search, *m_platform.addressProber);
        }
        for (const Ipv4Address &address : search.Found()) {
            // The list takes the adapter's name as the system gives it; the form filtered for
            // terminals is for the messages.
            list.rows.push_back({Octets(address), adapter->name});
        }
        // Skipped addresses include those found in use, which need no message. Counted here are
        // the ones about which nothing could be learned.
        const auto unchecked = std::count_if(
            search.Skipped().begin(), search.Skipped().end(),
            [](const AddressVerdict &verdict) { return verdict.use == AddressUse::CannotCheck; });
        if (m_platform.addressProber == nullptr) {
            m_err << Prefix << "the addresses on " << name << " could not be checked\n";
        } else if (unchecked > 0) {
            m_err << Prefix << unchecked << (unchecked == 1 ? " address" : " addresses") << " on "
                  << name << " could not be checked and " << (unchecked == 1 ? "is" : "are")
                  << " left out\n";
        }
    }
    // Explains an empty result when no adapter was named. For named adapters the loop has already
    // given the reason one by one.
    if (!searched && in.from && in.adapters.empty()) {
        m_err << Prefix << Octets(*in.from) << " is outside every adapter's subnet\n";
    } else if (!searched && in.adapters.empty()) {
        m_err << Prefix << "no adapter has an IPv4 address\n";
    }
    if (list.rows.empty()) {
        if (Format() != ListFormat::Table) {
            m_out << WriteList(list, Format(), m_invocation.csvCells);
        }
        m_err << "No free address found.\n";
        return ExitNotFound;
    }
    m_out << WriteList(list, Format(), m_invocation.csvCells);
    return ExitSuccess;
}

std::size_t Runner::CheckBatchRows(RunLook &look, const std::vector<AgreedAddress> &agreed,
                                   const std::vector<std::size_t> &rows, TextList &results)
{
    // The carriage return and the escape sequence clear the line, so this text takes the place of
    // the progress counter. In a redirected error stream they would be litter, hence the test for
    // a terminal.
    if (m_platform.errorIsTerminal && !agreed.empty()) {
        m_err << "\r\x1b[KChecking the configured devices once more..." << std::flush;
    }
    // Each verdict belongs to the agreed address at the same position, and rows holds that
    // address's row in the list. With rows 0 and 2 agreed, a bad second verdict rewrites row 2.
    const std::vector<RunVerdict> verdicts = look.Judge(agreed);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].kind != RunVerdict::Kind::Configured) {
            const RowResult row = VerdictRow(verdicts[i]);
            std::vector<std::string> &cells = results.rows[rows[i]];
            // Four neighbouring cells from the result column on: text, word, reason and other
            // holder. They change together, or people and programs would read different outcomes.
            cells[BatchResultColumn] = row.text;
            cells[BatchResultColumn + 1] = row.word;
            cells[BatchResultColumn + 2] = row.reason;
            cells[BatchResultColumn + 3] = row.conflictWith;
            ++failed;
        }
    }
    return failed;
}

std::optional<int> Runner::LoadBatch(std::vector<PlanEntry> &entries)
{
    const Invocation &in = m_invocation;
    std::ifstream file;
    // A dash stands for standard input, and the file stream then stays unopened. Files are read as
    // binary, so the plan's reader sees the line ends as they are.
    if (in.batchFile != "-") {
        file.open(in.batchFile, std::ios::binary);
        if (!file) {
            m_err << Prefix << "cannot read " << TerminalSafeText(in.batchFile) << "\n";
            return ExitNoInput;
        }
    }
    std::istream &stream = in.batchFile == "-" ? std::cin : file;
    // Read a piece at a time and judged as it comes, so that a stream without end (/dev/zero,
    // yes) is refused at its first line that is no plan's, in bounded memory.
    PlanTextReader reader;
    std::optional<PlanTextProblem> problem;
    std::vector<char> piece(64 * 1024);
    // The last read usually comes up short and ends the loop, but its bytes still count, which is
    // why gcount() and not the buffer's size is passed on. A file of 100000 bytes comes as 65536
    // and then 34464.
    while (!problem && stream) {
        stream.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        problem =
            reader.Add(std::string_view(piece.data(), static_cast<std::size_t>(stream.gcount())));
    }
    // Tells a read error from the normal end of the file. Without it a plan cut off by a failing
    // disk would be taken for a shorter plan.
    if (!problem && stream.bad()) {
        m_err << Prefix << "cannot read " << TerminalSafeText(in.batchFile) << "\n";
        return ExitNoInput;
    }
    // Called once the text has ended, and left out when a piece was already refused, so that the
    // first problem is the one reported.
    if (!problem) {
        problem = reader.Finish();
    }
    if (problem) {
        m_err << Prefix << TerminalSafeText(in.batchFile) << ": " << problem->reason
              << "; nothing was sent\n";
        return ExitNoInput;
    }
    const std::string &text = reader.Text();
    PlanLines unread;
    entries = ReadPlan(text, in.reconfigure, &unread);
    // A plan of nothing but comments and blank lines is treated like unusable input, rather than
    // as a run in which no row failed.
    if (entries.empty()) {
        m_err << Prefix << TerminalSafeText(in.batchFile) << " lists no devices\n";
        return ExitNoInput;
    }
    // Goes to the error stream, so the user can see that a line was passed over while the results
    // list stays as it is.
    if (const std::string note = UnreadLinesText(entries.size(), unread); !note.empty()) {
        m_err << Prefix << TerminalSafeText(in.batchFile) << ": " << note << "\n";
    }
    return std::nullopt;
}

// Every row's address that only the wire can judge is probed before the first is sent: one
// probe round per adapter.
void Runner::ProbeRows(const std::vector<PlanRow> &rows, const std::vector<ListedDevice> &listed,
                       const std::vector<NetworkInterface> &adapters,
                       RowProbeAnswers &answers) const
{
    if (m_platform.addressProber == nullptr) {
        return;
    }
    // Collected by adapter first, so that addresses on the same adapter share one probe round and
    // its waiting time.
    std::map<InterfaceIndex, std::vector<Ipv4Address>> byAdapter;
    for (const ProbeTarget &target : RowProbeTargets(rows, listed, adapters, Rules())) {
        // What the early probe has answered is not asked again. Left over are, for example, rows
        // whose device answered on an adapter that could not be foreseen.
        if (answers.count(target) == 0) {
            byAdapter[target.adapter].push_back(target.address);
        }
    }
    for (const auto &[adapter, addresses] : byAdapter) {
        for (const ProbeAnswer &answer : m_platform.addressProber->Probe(adapter, addresses)) {
            // Stored under adapter and address together, because the same address can be free on
            // one network and held on another.
            answers[ProbeTarget{adapter, answer.address}] = answer;
        }
    }
}

std::string AddressRefusal(const PlanRow &row, const CheckedRow &checked,
                           const std::string &adapter)
{
    // Returns the bare reason, as callers add different endings: a hint at --force, or that the
    // address is sent anyway. Checks without an objection to the address give an empty text.
    switch (checked.check) {
    case RowCheck::AddressTwice:
        return "line " + std::to_string(checked.otherLine) + " gives " + Octets(row.address) +
               " as well";
    case RowCheck::NotHostAddress: {
        // A copy is marked Invalid so that RefusalText gives the usual sentence. The row check can
        // come to this result by the row's own mask while the verdict of the address check says
        // something else.
        AddressVerdict invalid = checked.verdict;
        invalid.use = AddressUse::Invalid;
        return RefusalText(invalid);
    }
    case RowCheck::OffAdapterSubnet:
        return "the mask " + Octets(row.mask) + " puts " + Octets(row.address) +
               " on a subnet without " + TerminalSafeText(adapter) + "'s address";
    case RowCheck::InUse:
        return RefusalText(checked.verdict);
    case RowCheck::LastSeenHeld:
        // Reads the recorded holder without asking whether there is one, so this check result must
        // come with the holder filled in.
        return Octets(row.address) + " is " + LastSeenHeldText(*checked.recorded);
    default:
        return {};
    }
}

// The result of a row that is not sent.
RowResult RefusedRow(const PlanRow &row, const CheckedRow &checked,
                     const std::vector<FoundDevice> &found)
{
    // The device may not have answered, as for a row not found. The adapter's name then stays
    // empty, and the cases that use it are those of devices that did answer.
    const FoundDevice *device = FindByMac(found, row.mac);
    const std::string adapter = device != nullptr ? device->adapter : std::string();
    const std::string word = RowCheckWord(checked.check);
    switch (checked.check) {
    // Such a row is sent and gets its result from SendBatchRows. It appears here so that the
    // switch names the value.
    case RowCheck::Ready:
        break;
    case RowCheck::Invalid:
        return RowResult::Of(word, "invalid", row.error);
    case RowCheck::NotFound:
        return RowResult::Of(word, "not found", "");
    case RowCheck::AmbiguousMac:
        return RowResult::Of(word, "ambiguous MAC", AmbiguousText(found, row.mac));
    case RowCheck::AlreadyConfigured:
        return RowResult::Of(word, "refused",
                             "has the address " + Octets(checked.device.record.address) +
                                 " (--reconfigure changes it)");
    // Given without a hint at --force, unlike the refusals below it.
    case RowCheck::AddressTwice:
        return RowResult::Of(word, "refused", AddressRefusal(row, checked, adapter));
    case RowCheck::NotHostAddress:
    case RowCheck::OffAdapterSubnet:
    case RowCheck::InUse:
    case RowCheck::LastSeenHeld:
        return RowResult::Of(word, "refused",
                             AddressRefusal(row, checked, adapter) + " (--force sends it anyway)");
    case RowCheck::NotChecked:
        return RowResult::Of(word, "not checked",
                             UncheckedReason(checked.verdict, adapter) +
                                 " (--force sends it unchecked)");
    }
    return {};
}

// Judges every row before anything is sent; the result of each row that is not sent, and the
// acts of those refused at their address.
std::vector<RowResult> Runner::JudgeBatchRows(DeviceSession &session,
                                              const std::vector<PlanRow> &rows,
                                              const std::vector<CheckedRow> &checked,
                                              const std::vector<FoundDevice> &found)
{
    // One result for each row, at the row's position. Rows that will be sent keep an empty one
    // here, which SendBatchRows fills in later.
    std::vector<RowResult> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow &row = rows[i];
        const CheckedRow &check = checked[i];
        const FoundDevice *device = FindByMac(found, row.mac);
        const std::string adapter = device != nullptr ? device->adapter : std::string();
        // Rests on the order of RowCheck: the results that concern the address stand from
        // AddressTwice on, and Ready is asked for by name. A new value must be put on the right
        // side, or its check goes unrecorded or is recorded wrongly.
        const bool atAddress =
            check.check >= RowCheck::AddressTwice || check.check == RowCheck::Ready;
        if (atAddress) {
            // When the record has a holder for the address, that is noted in preference to what
            // the probe found.
            session.NoteCheck(row.mac, check.recorded ? LastSeenHeldText(*check.recorded)
                                                      : CheckText(check.verdict, adapter));
        }
        // A row sent against an objection is announced with its line number, because the results
        // list will later show nothing but its outcome.
        if (check.Sendable()) {
            if (check.check == RowCheck::NotChecked) {
                m_err << Prefix << "line " << row.line << ": "
                      << UncheckedText(check.verdict, adapter)
                      << "; sending it unchecked (--force)\n";
            } else if (check.forced) {
                m_err << Prefix << "line " << row.line << ": "
                      << AddressRefusal(row, check, adapter) << "; sending it anyway (--force)\n";
            }
            continue;
        }
        results[i] = RefusedRow(row, check, found);
        if (atAddress) {
            // AddressRefusal has no text for an unchecked address, so the reason is put in words
            // here; otherwise the act would be kept without one.
            const std::string why = check.check == RowCheck::NotChecked
                                        ? std::string("not checked")
                                        : AddressRefusal(row, check, adapter);
            session.Refused(RequestFields(row.mac, row.address, row.mask, check.hostName), why);
        }
    }
    return results;
}

// What a sent row came to.
RowResult SentRow(const AssignResult &result, bool interrupted)
{
    const std::string word = AssignOutcomeWord(result.outcome);
    switch (result.outcome) {
    case AssignOutcome::Configured:
        return RowResult::Of(word, "configured", "");
    case AssignOutcome::Disagrees: {
        // An acknowledgement that is missing is replaced by a default record, so the row can be
        // worded in any case.
        const DeviceRecord echo = result.echo.value_or(DeviceRecord{});
        return RowResult::Of(word, "acknowledgement disagrees",
                             Octets(echo.address) + " " + Octets(echo.mask) + " " +
                                 Latin1ToUtf8(echo.hostName));
    }
    case AssignOutcome::NoAnswer:
        return RowResult::Of(word, "no acknowledgement", "");
    case AssignOutcome::SentNoVerdict:
        return RowResult::Of(word, AssignOutcomeText(result.outcome), "");
    case AssignOutcome::SendFailed:
        return RowResult::Of(word, "network problem", "");
    // The remaining outcomes mean that the request did not leave. The interruption matters here
    // alone: a row with a real outcome keeps it, even if the run was interrupted afterwards.
    default:
        return interrupted ? InterruptedRow() : RowResult::Of(word, "not sent", "");
    }
}

// Sends the sendable rows, --outstanding at a time, each device once per wave; fills in their
// results. Each configured device's look begins with its acknowledgement.
void Runner::SendBatchRows(DeviceSession &session, RunLook &look, const std::vector<PlanRow> &rows,
                           const std::vector<CheckedRow> &checked, std::vector<RowResult> &results)
{
    // The option allows fractions such as 1.5 seconds. The cast is explicit because the clock may
    // count in whole ticks, to which a fraction does not convert by itself.
    const auto wait = std::chrono::duration_cast<ExchangeClock::duration>(
        std::chrono::duration<double>(Wait(DefaultAcknowledgementWaitSeconds)));
    for (const RowWave &wave : RowWaves(rows, checked)) {
        // Later waves are skipped one by one rather than by leaving the loop, so that each of
        // their rows is marked as interrupted and none stays without a result.
        if (session.Interruptions() > 0) {
            for (const std::size_t row : wave.rows) {
                results[row] = InterruptedRow();
            }
            continue;
        }
        // Waves run one after another, so a device that occurs twice in the plan has finished with
        // its first row before the second is sent.
        AssignRun run(session.Exchange(), wave.plan, wave.request, wait,
                      m_invocation.outstanding.value_or(AssignRun::DefaultOutstanding));
        session.RunAssignment(
            run,
            [&] {
                // Overwrites the same line each time, as in "[3/12] configuring". The numbers are
                // those of the current wave, and the line is wiped before the results are written.
                if (m_platform.errorIsTerminal) {
                    m_err << "\r\x1b[K[" << run.Finished() << "/" << run.Total() << "] configuring"
                          << std::flush;
                }
            },
            [&](std::size_t index) {
                // Results and planned devices share one index within the wave. The adapter is
                // passed on so that the later look knows where the device was configured.
                look.Ended(run.Results()[index], wave.plan.devices[index].device.adapter);
            });
        for (std::size_t k = 0; k < wave.rows.size(); ++k) {
            // Position k in the wave leads back to the row in the plan: with wave rows 0 and 3,
            // the wave's second result goes to row 3.
            results[wave.rows[k]] = SentRow(run.Results()[k], session.Interruptions() > 0);
        }
    }
}

int Runner::BatchExit(bool interrupted, std::size_t rows, std::size_t failures, bool noneFound)
{
    // Comes before the count of failures, so an interrupted run gives the interruption's exit code
    // whatever the rows came to. With 12 rows and 5 failures the message says that 7 of 12 were
    // configured.
    if (interrupted) {
        m_err << Prefix << "interrupted: " << rows - failures << " of " << rows
              << " rows were configured\n";
        return m_platform.interruption->ExitCode();
    }
    if (failures == 0) {
        return ExitSuccess;
    }
    m_err << Prefix << failures << " of " << rows << " rows did not succeed\n";
    // An empty network gets its own exit code, so that a script can tell it from single rows that
    // failed.
    if (noneFound) {
        m_err << NoDevicesFound << "\n";
        return ExitNotFound;
    }
    return ExitRowsFailed;
}

int Runner::Batch()
{
    std::vector<PlanEntry> entries;
    if (const auto exit = LoadBatch(entries)) {
        return *exit;
    }
    // Keeps the order and number of the entries; the results below read the MAC's text from the
    // entry at the same index.
    const std::vector<PlanRow> rows = PlanRowsOf(entries);
    // Without a usable row there is nobody to look for, so the network is left alone and the rows
    // are merely listed with their errors.
    const bool anyValid =
        std::any_of(rows.begin(), rows.end(), [](const PlanRow &row) { return row.error.empty(); });
    DeviceSession session(m_platform);
    EarlyProbe early(m_platform.addressProber.get());
    // Registered before the search starts, since it is called once the search has been sent. The
    // probe then uses the time in which the search is waiting for answers anyway.
    session.WhenSearchSent([&](const std::vector<NetworkInterface> &searched) {
        early.Start(RowProbeTargetsEarly(rows, searched, m_platform.interfaceSource->Interfaces()));
    });
    std::vector<FoundDevice> found;
    if (anyValid) {
        // The search runs its full time, --force or not: the addresses are checked against
        // every device that answers, and a MAC that two devices answer with is sent nothing.
        if (const auto exit = OpenAndSearch(session, DefaultSearchWaitSeconds, nullptr, found)) {
            return *exit;
        }
    }
    std::vector<RowResult> results(rows.size());
    RunLook look(session, m_platform, m_invocation.adapters);
    // Nothing has been sent at this point. Rows with an error keep it as their result, as it would
    // stand with or without the interruption.
    if (session.Interruptions() > 0) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            results[i] = rows[i].error.empty() ? InterruptedRow()
                                               : RowResult::Of(RowCheckWord(RowCheck::Invalid),
                                                               "invalid", rows[i].error);
        }
    } else {
        const std::vector<ListedDevice> listed = Listed(found);
        const std::vector<NetworkInterface> adapters = m_platform.interfaceSource->Interfaces();
        // What the probe found while the search ran is judged against every device it listed.
        RowProbeAnswers answers = early.Finish();
        // Runs after the early answers are in and adds to them, so that CheckRows has the answers
        // of both rounds together.
        ProbeRows(rows, listed, adapters, answers);
        std::vector<CheckedRow> checked = CheckRows(rows, listed, adapters, answers, Rules());
        // Changes the checked rows in place and therefore stands between the check and the
        // judging; later, an address last seen with another device would be sent without notice.
        MarkRecordedHolders(rows, checked, RecordedHolders(), Rules());
        results = JudgeBatchRows(session, rows, checked, found);
        SendBatchRows(session, look, rows, checked, results);
    }

    TextList list = BatchResultsColumns();
    std::size_t failures = 0;
    std::vector<AgreedAddress> agreed;
    std::vector<std::size_t> agreedRows; // their rows in the list
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow &row = rows[i];
        // Goes by the outcome word. Agreed rows are remembered with their position, because the
        // later look reports by agreed address and not by row.
        if (results[i].word == AssignOutcomeWord(AssignOutcome::Configured)) {
            agreed.push_back(AgreedAddress{row.mac, row.address});
            agreedRows.push_back(i);
        } else {
            ++failures;
        }
        const FoundDevice *device = FindByMac(found, row.mac);
        // Shows the name the device was to have: the row's own, or the one the device answered
        // with if the row gives none.
        const std::string name =
            row.hasHostName || device == nullptr ? row.hostName : device->record.hostName;
        const bool valid = row.error.empty();
        // The MAC is taken as text from the entry, so an invalid row still shows what its entry
        // holds there. Its address and mask are left empty instead of showing numbers that were
        // not read.
        list.rows.push_back({std::to_string(row.line), entries[i].macText,
                             valid ? Octets(row.address) : std::string(),
                             valid ? Octets(row.mask) : std::string(), Latin1ToUtf8(name),
                             results[i].text, results[i].word, results[i].reason,
                             results[i].conflictWith});
    }
    if (session.Interruptions() == 0) {
        // Rows that turn out changed were counted as successes so far, so adding them counts none
        // twice: 2 failures and 1 changed row make 3.
        failures += CheckBatchRows(look, agreed, agreedRows, list);
    }
    // Wipes the last progress text, which would otherwise stand in front of the table on a
    // terminal.
    if (m_platform.errorIsTerminal) {
        m_err << "\r\x1b[K" << std::flush;
    }
    m_out << WriteList(list, Format(), m_invocation.csvCells);
    return BatchExit(session.Interruptions() > 0, rows.size(), failures, anyValid && found.empty());
}

} // namespace

namespace {

int RunCommand(int argc, const char *const *argv, CliPlatform &platform, std::ostream &out,
               std::ostream &err)
{
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    // The parser has settled the call by itself, with a help text or a usage error. Its texts are
    // passed on before a device or the record is touched.
    if (parsed.exitCode) {
        out << parsed.output;
        err << parsed.error;
        return *parsed.exitCode;
    }
    const Invocation &in = parsed.invocation;
    // This command and the next two get the platform and the streams but no Recording, so they
    // leave before one is opened.
    if (in.command == Command::Devices) {
        return RunDevices(in, platform, out, err);
    }
    if (in.command == Command::Log) {
        return RunLog(in, platform, out, err);
    }
    if (in.command == Command::Report) {
        return RunReport(in, platform, out, err);
    }
    // Batch and assign are named; the remaining commands that record, search and free among them,
    // go under Set.
    const record::Face face = in.command == Command::Batch    ? record::Face::Batch
                              : in.command == Command::Assign ? record::Face::Assign
                                                              : record::Face::Set;
    // The adapters command finds no device, so it has nothing to record.
    const bool records = !in.noRecord && in.command != Command::Adapters;
    // A null record is how --no-record reaches the rest: the Recording exists either way, and the
    // code that asks it for a record copes with none. It is declared before the Runner, which
    // keeps a reference to it.
    Recording recording(records ? Recording::Open(in.recordFile, false, err) : nullptr, face, err);
    Runner runner(in, platform, recording, out, err);
    // Asked for by the commands that can change devices. It has to come before they start, so that
    // an early interruption is already counted and the results still get written.
    if (platform.interruption != nullptr &&
        (in.command == Command::Set || in.command == Command::Batch ||
         in.command == Command::Assign)) {
        // A run interrupted part way still says what it did.
        platform.interruption->Catch();
    }
    switch (in.command) {
    case Command::Search:
        return runner.Search();
    // Set returns from many places. Writing the row here, after it, covers each of them without a
    // call at every return.
    case Command::Set: {
        const int exit = runner.Set();
        runner.WriteSetRow();
        return exit;
    }
    case Command::Batch:
        return runner.Batch();
    case Command::Assign:
        return RunAssign(in, platform, recording, out, err);
    case Command::Free:
        return runner.Free();
    case Command::Watch:
        return RunWatch(in, platform, recording, out, err);
    // The adapters command leaves the switch for the last line. The other three have returned
    // further up and are listed so that the switch names each command.
    case Command::Adapters:
    case Command::Devices:
    case Command::Log:
    case Command::Report:
        break;
    }
    return runner.Adapters();
}

} // namespace

int RunCli(int argc, const char *const *argv, CliPlatform &platform, std::ostream &out,
           std::ostream &err)
{
    // The command runs first, as an argument of the call, so FinishOutput sees the streams with
    // everything written to them and receives the command's exit code.
    return FinishOutput(out, err, RunCommand(argc, argv, platform, out, err));
}

} // namespace zendrika::cli
