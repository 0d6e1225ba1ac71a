#include "host/windowsaddressprober.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// winsock2.h before every other Windows header.
#include <winsock2.h>

// ws2tcpip.h (SOCKADDR_INET) before the IP Helper headers, which declare the neighbour
// functions only once it is known.
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <netioapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace zendrika {

namespace {

// Enough threads that a /24 resolves in one go; each only waits on the system.
constexpr std::size_t MaxResolvers = 256;

// Wine (8.0) has ResolveIpNetEntry2 only as a stub whose call ends the process, so under Wine
// nothing is resolved and every candidate stays "cannot tell". Wine's ntdll names its version.
bool RunsUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace

ProbeAnswer AnswerFromResolution(std::uint32_t result, const _MIB_IPNET_ROW2 &row)
{
    ProbeAnswer answer;
    std::memcpy(answer.address.data(), &row.Address.Ipv4.sin_addr, answer.address.size());
    if (result == ERROR_BAD_NET_NAME) {
        answer.kind = ProbeAnswer::Kind::NoAnswer;
        return answer;
    }
    if (result != NO_ERROR)
        return answer; // Failed
    const ULONG length = std::min<ULONG>(row.PhysicalAddressLength, IF_MAX_PHYS_ADDRESS_LENGTH);
    switch (row.State) {
    case NlnsReachable:
    case NlnsStale:
    case NlnsDelay:
    case NlnsProbe:
    case NlnsPermanent:
        if (length > 0) {
            answer.kind = ProbeAnswer::Kind::InUse;
            answer.hardwareAddress.assign(row.PhysicalAddress, row.PhysicalAddress + length);
        }
        break;
    case NlnsUnreachable:
    case NlnsIncomplete:
        answer.kind = ProbeAnswer::Kind::NoAnswer;
        break;
    default:
        break;
    }
    return answer;
}

std::vector<ProbeAnswer> WindowsAddressProber::Probe(InterfaceIndex adapter,
                                                     const std::vector<Ipv4Address> &candidates)
{
    std::vector<ProbeAnswer> answers(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        answers[i].address = candidates[i];
    if (candidates.empty() || adapter == 0 || RunsUnderWine())
        return answers;

    std::atomic<std::size_t> next{0};
    auto resolve = [&] {
        for (std::size_t i = next++; i < candidates.size(); i = next++) {
            MIB_IPNET_ROW2 row{};
            row.InterfaceIndex = adapter;
            row.Address.si_family = AF_INET;
            row.Address.Ipv4.sin_family = AF_INET;
            std::memcpy(&row.Address.Ipv4.sin_addr, candidates[i].data(), candidates[i].size());
            // No source address: the interface index alone chooses the adapter.
            const DWORD result = ::ResolveIpNetEntry2(&row, nullptr);
            answers[i] = AnswerFromResolution(result, row);
            answers[i].address = candidates[i];
        }
    };
    std::vector<std::thread> resolvers;
    const std::size_t count = std::min(candidates.size(), MaxResolvers);
    for (std::size_t t = 0; t < count; ++t) {
        try {
            resolvers.emplace_back(resolve);
        } catch (const std::system_error &) {
            break; // fewer threads only take longer
        }
    }
    if (resolvers.empty())
        resolve();
    for (std::thread &resolver : resolvers)
        resolver.join();
    return answers;
}

} // namespace zendrika
