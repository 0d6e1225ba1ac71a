// How long the start-up's adapter inventory takes over the real kernel: each query of the Linux
// adapter source, and the whole inventory with a fixed host name (so that no name lookup can
// leave the machine). Read-only; prints medians and the 95th percentile.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "host/inventory.h"
#include "host/linuxadaptersource.h"

using namespace zendrika;

namespace {

class FixedHostName final : public HostNameSource
{
public:
    int HostName(char *buffer, std::size_t size) override
    {
        std::strncpy(buffer, "bench-pc", size - 1);
        return 0;
    }
    bool ResolveName(const std::string &) override { return true; }
};

void Measure(const char *what, int runs, const std::function<void()> &run)
{
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%-28s median %8.1f us   p95 %8.1f us   (%d runs)\n", what,
                micros[micros.size() / 2], micros[micros.size() * 95 / 100], runs);
}

} // namespace

int main()
{
    constexpr int Runs = 500;
    LinuxAdapterSource source;
    std::vector<AdapterRecord> records;
    std::printf("interfaces: %u, adapters listed: %u\n", source.NumberOfInterfaces(),
                source.QueryAdapterList(records) == AdapterNoError
                    ? static_cast<unsigned>(records.size())
                    : 0u);

    Measure("NumberOfInterfaces", Runs, [&] { source.NumberOfInterfaces(); });
    Measure("QueryAdapterListSize", Runs, [&] { source.QueryAdapterListSize(); });
    Measure("QueryAdapterList", Runs, [&] { source.QueryAdapterList(records); });
    FixedHostName hostName;
    Measure("RunInventory (whole)", Runs, [&] { RunInventory(hostName, source); });
    return 0;
}
