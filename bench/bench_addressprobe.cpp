// How long the address check takes for a whole /24: all 253 candidates of the devices' subnet
// probed in one round, with a handful held by hosts on the cable, beside the time one candidate
// takes alone, measured in the same run. Afterwards the kernel's own account (`ip neigh`) is read
// and compared with every verdict. Runs inside netns-run.sh's pair namespaces (pc 10.9.0.1/24,
// the devices' host 10.9.0.2 and the squatter 10.9.0.77 behind it), adds the hosts of the
// handful there, then probes as a user without privilege.
//   bench_addressprobe [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <map>
#include <net/if.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "commission/addresscheck.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"

using namespace zendrika;

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    int runs = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const char *device = std::getenv("ZENDRIKA_DEVICE_NETNS");
    if (device == nullptr || ::if_nametoindex("zkpc") == 0) {
        std::fprintf(stderr, "bench_addressprobe: run me through tests/support/netns-run.sh\n");
        return 1;
    }
    const std::vector<int> handful{10, 50, 150, 200};
    for (const int host : handful) {
        if (!Shell("ip -n " + std::string(device) + " addr add 10.9.0." + std::to_string(host) +
                   "/24 dev zkdev"))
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
    std::vector<Ipv4Address> subnet;
    for (int host = 1; host < 255; ++host)
        subnet.push_back({10, 9, 0, static_cast<std::uint8_t>(host)});

    std::printf("in use on the cable: 10.9.0.2, 10.9.0.77 and %zu more; the PC holds 10.9.0.1\n",
                handful.size());
    std::printf("%-5s %-22s %-20s %-7s %-6s %-8s %-10s %s\n", "run", "one candidate (ref)",
                "253 candidates", "ratio", "free", "in use", "can't tell", "agrees with ip neigh");
    for (int run = 1; run <= runs; ++run) {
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

        const auto account = KernelAccount("zkpc");
        int free = 0, inUse = 0, unknown = 0, agree = 0, compared = 0;
        for (const AddressVerdict &verdict : verdicts) {
            const std::string address = Dotted(verdict.address);
            std::string mine;
            if (verdict.use == AddressUse::Free) {
                ++free;
                mine = "free";
            } else if (verdict.InUse()) {
                ++inUse;
                mine = "in use";
            } else {
                ++unknown;
                mine = "can't tell";
            }
            if (verdict.use == AddressUse::ThisPc)
                continue; // never probed, never in the table
            const auto kernel = account.find(address);
            ++compared;
            if (kernel != account.end() && kernel->second == mine)
                ++agree;
            else
                std::printf("      %s: ours %s, ip neigh %s\n", address.c_str(), mine.c_str(),
                            kernel == account.end() ? "(gone)" : kernel->second.c_str());
        }
        std::printf("%-5d %-22s %-20s %-7s %-6d %-8d %-10d %d of %d\n", run,
                    (std::to_string(referenceSeconds).substr(0, 5) + " s (" +
                     (reference[0].use == AddressUse::Free ? "free" : "not free") + ")")
                        .c_str(),
                    (std::to_string(allSeconds).substr(0, 5) + " s").c_str(),
                    (std::to_string(allSeconds / referenceSeconds).substr(0, 4)).c_str(), free,
                    inUse, unknown, agree, compared);
    }
    return 0;
}
