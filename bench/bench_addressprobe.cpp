// How long the address check takes for a whole /24: all 253 candidates of the devices' subnet
// probed in one round, with a handful held by hosts on the cable, beside the time one candidate
// takes alone, measured in the same run. Afterwards the kernel's own account (`ip neigh`) is read
// and compared with every verdict. Runs inside netns-run.sh's pair namespaces (pc 10.9.0.1/24,
// the devices' host 10.9.0.2 and the squatter 10.9.0.77 behind it), adds the hosts of the
// handful there, then probes as a user without privilege.
// With --growth the PC's adapter is a /22 (10.9.0.1/22, a few more hosts spread across it) and
// each run probes 1,000 candidates of it beside the /24's 253, in rounds the kernel's neighbour
// table holds; the kernel log (/dev/kmsg, when readable) is watched for its overflow message.
// Each verdict that differs from the kernel's account goes to the --log file (the /22's rounds
// leave hundreds of entries the kernel has collected by then), only their number to the table.
// Each figure is summed up as min/median/max over the runs beside its reference.
//   bench_addressprobe [--runs N] [--growth] [--log FILE]

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <net/if.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "commission/addresscheck.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "host/neighbourtableroom.h"

#include "benchfigures.h"

using namespace zendrika;
using zendrika::bench::RatioText;
using zendrika::bench::SpreadOf;
using zendrika::bench::SpreadText;

namespace {

// Where the verdicts that differ from the kernel's account go; stdout unless --log says.
FILE *g_differences = stdout;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

bool Shell(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// The kernel's account of the adapter's neighbours: address -> "in use" or "free" (FAILED).
std::map<std::string, std::string> KernelAccount(const char *adapter)
{
    std::map<std::string, std::string> account;
    const std::string command = std::string("ip neigh show dev ") + adapter;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return account;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        const std::string address = text.substr(0, text.find(' '));
        if (text.find("lladdr") != std::string::npos && text.find("FAILED") == std::string::npos &&
            text.find("INCOMPLETE") == std::string::npos)
            account[address] = "in use";
        else if (text.find("FAILED") != std::string::npos)
            account[address] = "free";
        else
            account[address] = "open";
    }
    ::pclose(pipe);
    return account;
}

std::string Dotted(const Ipv4Address &a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

struct Tally
{
    int free = 0, inUse = 0, unknown = 0, agree = 0, compared = 0;
};

// Counts the verdicts and compares each probed one with the kernel's account, printing those
// that disagree.
Tally Count(const std::vector<AddressVerdict> &verdicts, const char *adapter)
{
    const auto account = KernelAccount(adapter);
    Tally tally;
    for (const AddressVerdict &verdict : verdicts) {
        const std::string address = Dotted(verdict.address);
        std::string mine;
        if (verdict.use == AddressUse::Free) {
            ++tally.free;
            mine = "free";
        } else if (verdict.InUse()) {
            ++tally.inUse;
            mine = "in use";
        } else {
            ++tally.unknown;
            mine = "can't tell";
        }
        if (verdict.use == AddressUse::ThisPc)
            continue; // never probed, never in the table
        const auto kernel = account.find(address);
        ++tally.compared;
        if (kernel != account.end() && kernel->second == mine)
            ++tally.agree;
        else
            std::fprintf(g_differences, "%s: ours %s, ip neigh %s\n", address.c_str(), mine.c_str(),
                         kernel == account.end() ? "(gone)" : kernel->second.c_str());
    }
    return tally;
}

// The kernel log's records from the end it had when opened; -1 when it cannot be read (it
// needs root, so it is opened before the privileges go).
int OpenKernelLog()
{
    const int log = ::open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (log >= 0)
        ::lseek(log, 0, SEEK_END);
    return log;
}

// How many of the records logged since the last call tell of a full neighbour table.
int OverflowMessages(int log)
{
    int overflows = 0;
    char record[8192];
    for (;;) {
        const ssize_t length = ::read(log, record, sizeof record - 1);
        if (length < 0 && errno == EPIPE)
            continue; // records were overwritten before they were read: go on with the next
        if (length <= 0)
            break;
        record[length] = '\0';
        overflows += std::strstr(record, "table overflow") != nullptr;
    }
    return overflows;
}

std::string Figure(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// The /22's 1,000 candidates beside the /24's 253 in each run.
void Growth(const AddressCheckContext &context, int runs, int log)
{
    std::vector<Ipv4Address> subnet, wide;
    for (int host = 1; host < 255; ++host)
        subnet.push_back({10, 9, 0, static_cast<std::uint8_t>(host)});
    for (int host = 2; host < 1002; ++host)
        wide.push_back(
            {10, 9, static_cast<std::uint8_t>(host >> 8), static_cast<std::uint8_t>(host & 255)});
    NetlinkSocket netlink;
    const NeighbourTableEntry table = ReadNeighbourTable(netlink);
    std::printf("neighbour table: gc_thresh1 %u, gc_thresh2 %u, gc_thresh3 %u; kernel log %s\n",
                table.thresh1, table.thresh2, table.thresh3,
                log >= 0 ? "read" : "unreadable (no overflow check)");
    // Debian's default table (thresh2 512) has room for 442 beside a handful of entries: the
    // same 1,000 in rounds that size, without the collection waits such a table needs between.
    const std::size_t debianRoom = 442;
    std::printf("%-5s %-16s %-16s %-6s %-16s %-18s %-6s %-7s %-10s %-22s %-9s %s\n", "run",
                "253 on the /24", "1,000 on the /22", "ratio", "goal (4x + 2 s)", "table before",
                "free", "in use", "can't tell", "agrees with ip neigh", "overflows",
                "1,000 in rounds of 442 (agrees)");
    std::vector<double> smalls, larges, rounded;
    for (int run = 1; run <= runs; ++run) {
        std::fprintf(g_differences, "growth, run %d\n", run);
        LinuxAddressProber prober;
        auto start = Clock::now();
        CheckAddresses(context, subnet, prober);
        const double small = Seconds(Clock::now() - start);
        const NeighbourTableEntry before = ReadNeighbourTable(netlink);
        start = Clock::now();
        const auto verdicts = CheckAddresses(context, wide, prober);
        const double large = Seconds(Clock::now() - start);
        const Tally tally = Count(verdicts, "zkpc");
        const std::string room = std::to_string(before.entries) + " (room " +
                                 std::to_string(NeighbourTableRoom(before)) + ")";

        LinuxAddressProber::Rounds rounds;
        rounds.largest = debianRoom;
        LinuxAddressProber capped(LinuxAddressProber::Timing{}, rounds);
        start = Clock::now();
        const auto inRounds = CheckAddresses(context, wide, capped);
        const double roundsSeconds = Seconds(Clock::now() - start);
        const Tally roundsTally = Count(inRounds, "zkpc");
        const std::string overflows = log >= 0 ? std::to_string(OverflowMessages(log)) : "-";
        std::printf(
            "%-5d %-16s %-16s %-6.2f %-16s %-18s %-6d %-7d %-10d %-22s %-9s %s (%d of %d)\n", run,
            Figure(small).c_str(), Figure(large).c_str(), large / small,
            Figure(4 * small + 2).c_str(), room.c_str(), tally.free, tally.inUse, tally.unknown,
            (std::to_string(tally.agree) + " of " + std::to_string(tally.compared)).c_str(),
            overflows.c_str(), Figure(roundsSeconds).c_str(), roundsTally.agree,
            roundsTally.compared);
        smalls.push_back(small);
        larges.push_back(large);
        rounded.push_back(roundsSeconds);
    }
    const bench::Spread small = SpreadOf(smalls);
    const bench::Spread large = SpreadOf(larges);
    const bench::Spread capped = SpreadOf(rounded);
    std::printf("min/median/max over the runs: 1,000 on the /22 %s s beside 253 on the /24 %s s "
                "(%s; goal 4x + 2 s = %.2f s); in rounds of 442 %s s (%s)\n",
                SpreadText(large, 2).c_str(), SpreadText(small, 2).c_str(),
                RatioText(large, small).c_str(), 4 * small.median + 2,
                SpreadText(capped, 2).c_str(), RatioText(capped, small).c_str());
}

// The hosts on the cable, and for --growth the /22 and its spread holders; false on failure.
bool MakeCable(const std::string &device, const std::vector<int> &handful, bool growth)
{
    for (const int host : handful) {
        if (!Shell("ip -n " + device + " addr add 10.9.0." + std::to_string(host) +
                   "/24 dev zkdev"))
            return false;
    }
    if (!growth)
        return true;
    if (!Shell("ip addr del 10.9.0.1/24 dev zkpc && ip addr add 10.9.0.1/22 dev zkpc"))
        return false;
    for (const char *host : {"10.9.1.100", "10.9.2.50", "10.9.3.200"}) {
        if (!Shell("ip -n " + device + " addr add " + host + "/22 dev zkdev"))
            return false;
    }
    return true;
}

// The /24's 253 candidates beside one candidate alone in each run.
void Subnet(const AddressCheckContext &context, int runs)
{
    std::vector<Ipv4Address> subnet;
    for (int host = 1; host < 255; ++host)
        subnet.push_back({10, 9, 0, static_cast<std::uint8_t>(host)});
    std::printf("%-5s %-22s %-20s %-7s %-6s %-8s %-10s %s\n", "run", "one candidate (ref)",
                "253 candidates", "ratio", "free", "in use", "can't tell", "agrees with ip neigh");
    std::vector<double> ones, alls;
    for (int run = 1; run <= runs; ++run) {
        std::fprintf(g_differences, "/24, run %d\n", run);
        // Later runs meet the earlier runs' entries: FAILED ones are resolved anew, REACHABLE
        // ones are the kernel's fresh knowledge. The reference is a candidate never asked yet.
        LinuxAddressProber prober;
        const std::vector<Ipv4Address> one{{10, 9, 0, static_cast<std::uint8_t>(230 + run % 20)}};
        auto start = Clock::now();
        const auto reference = CheckAddresses(context, one, prober);
        const double referenceSeconds = Seconds(Clock::now() - start);

        start = Clock::now();
        const auto verdicts = CheckAddresses(context, subnet, prober);
        const double allSeconds = Seconds(Clock::now() - start);
        const Tally tally = Count(verdicts, "zkpc");
        std::printf("%-5d %-22s %-20s %-7s %-6d %-8d %-10d %d of %d\n", run,
                    (std::to_string(referenceSeconds).substr(0, 5) + " s (" +
                     (reference[0].use == AddressUse::Free ? "free" : "not free") + ")")
                        .c_str(),
                    (std::to_string(allSeconds).substr(0, 5) + " s").c_str(),
                    (std::to_string(allSeconds / referenceSeconds).substr(0, 4)).c_str(),
                    tally.free, tally.inUse, tally.unknown, tally.agree, tally.compared);
        ones.push_back(referenceSeconds);
        alls.push_back(allSeconds);
    }
    const bench::Spread one = SpreadOf(ones);
    const bench::Spread all = SpreadOf(alls);
    std::printf("min/median/max over the runs: 253 candidates %s s beside one candidate %s s "
                "(%s)\n",
                SpreadText(all, 3).c_str(), SpreadText(one, 3).c_str(),
                RatioText(all, one).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 1;
    bool growth = false;
    const char *logPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            logPath = argv[i + 1];
        growth = growth || std::strcmp(argv[i], "--growth") == 0;
    }
    const char *device = std::getenv("ZENDRIKA_DEVICE_NETNS");
    if (device == nullptr || ::if_nametoindex("zkpc") == 0) {
        std::fprintf(stderr, "bench_addressprobe: run me through tests/support/netns-run.sh\n");
        return 1;
    }
    const std::vector<int> handful{10, 50, 150, 200};
    if (!MakeCable(device, handful, growth))
        return 1;
    const int log = growth ? OpenKernelLog() : -1;
    // Opened while still privileged: the file's folder may be root's.
    if (logPath != nullptr && (g_differences = std::fopen(logPath, "a")) == nullptr) {
        std::fprintf(stderr, "bench_addressprobe: cannot open %s\n", logPath);
        return 1;
    }
    // From here on without privilege, as a technician runs the program.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        std::fprintf(stderr, "bench_addressprobe: cannot drop privileges\n");
        return 1;
    }

    LinuxInterfaceSource interfaces;
    AddressCheckContext context;
    context.adapters = interfaces.Interfaces();
    context.adapter = ::if_nametoindex("zkpc");
    std::printf("in use on the cable: 10.9.0.2, 10.9.0.77 and %zu more%s; the PC holds 10.9.0.1\n",
                handful.size(), growth ? " on the /24, 3 across the /22" : "");
    if (growth)
        Growth(context, runs, log);
    else
        Subnet(context, runs);
    if (g_differences != stdout && std::fclose(g_differences) != 0) {
        std::fprintf(stderr, "bench_addressprobe: cannot write %s\n", logPath);
        return 1;
    }
    if (logPath != nullptr)
        std::printf("verdicts that differ from ip neigh: %s\n", logPath);
    return 0;
}
