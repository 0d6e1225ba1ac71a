// The address probe over IP Helper: what each ResolveIpNetEntry2 result comes to, from rows made
// up here, and what the probe answers under Wine on the one-adapter network (lab0 10.9.0.1/24,
// the devices' host 10.9.0.2 behind it). Wine 8.0 has ResolveIpNetEntry2 only as a stub that
// ends the process when called, so there the probe must answer "cannot tell" for every candidate
// and never "no answer": a free verdict would be a guess.
#include <doctest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// winsock2.h before every other Windows header; ws2tcpip.h before the IP Helper ones.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <netioapi.h>

#include <cstring>

#include "host/windowsaddressprober.h"
#include "testnetwork.h"

using namespace zendrika;

namespace {

MIB_IPNET_ROW2 Row(NL_NEIGHBOR_STATE state, ULONG length)
{
    MIB_IPNET_ROW2 row{};
    row.Address.si_family = AF_INET;
    row.Address.Ipv4.sin_family = AF_INET;
    const std::uint8_t address[4] = {10, 9, 0, 77};
    std::memcpy(&row.Address.Ipv4.sin_addr, address, 4);
    row.State = state;
    row.PhysicalAddressLength = length;
    const std::uint8_t mac[6] = {0x1E, 0x5E, 0x3B, 0x12, 0x7C, 0x34};
    std::memcpy(row.PhysicalAddress, mac, 6);
    return row;
}

} // namespace

TEST_CASE("resolution results become answers")
{
    const struct
    {
        DWORD result;
        NL_NEIGHBOR_STATE state;
        ULONG length;
        ProbeAnswer::Kind kind;
    } cases[] = {
        {NO_ERROR, NlnsReachable, 6, ProbeAnswer::Kind::InUse},
        {NO_ERROR, NlnsStale, 6, ProbeAnswer::Kind::InUse},
        {NO_ERROR, NlnsPermanent, 6, ProbeAnswer::Kind::InUse},
        {NO_ERROR, NlnsUnreachable, 0, ProbeAnswer::Kind::NoAnswer},
        {ERROR_BAD_NET_NAME, NlnsUnreachable, 0, ProbeAnswer::Kind::NoAnswer},
        // Reachable without a link-layer address says nothing about a holder.
        {NO_ERROR, NlnsReachable, 0, ProbeAnswer::Kind::Failed},
        {ERROR_NOT_FOUND, NlnsUnreachable, 0, ProbeAnswer::Kind::Failed},
        {ERROR_NOT_SUPPORTED, NlnsUnreachable, 0, ProbeAnswer::Kind::Failed},
    };
    for (const auto &c : cases) {
        CAPTURE(c.result);
        CAPTURE(static_cast<int>(c.state));
        const ProbeAnswer answer = AnswerFromResolution(c.result, Row(c.state, c.length));
        CHECK(answer.kind == c.kind);
        CHECK(answer.address == zendrika::Ipv4Address{10, 9, 0, 77});
        if (c.kind == ProbeAnswer::Kind::InUse)
            CHECK(answer.hardwareAddress ==
                  std::vector<std::uint8_t>{0x1E, 0x5E, 0x3B, 0x12, 0x7C, 0x34});
        else
            CHECK(answer.hardwareAddress.empty());
    }
}

TEST_CASE("under Wine nothing is taken for free, and the process lives on")
{
    const InterfaceIndex lab0 = wintest::AdapterIndexByMac(wintest::Lab0Mac);
    REQUIRE(lab0 != 0);
    WindowsAddressProber prober;
    const std::vector<zendrika::Ipv4Address> candidates{{10, 9, 0, 2}, {10, 9, 0, 50}};
    const auto answers = prober.Probe(lab0, candidates);
    REQUIRE(answers.size() == 2);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        CHECK(answers[i].address == candidates[i]);
        MESSAGE("10.9.0." << int(candidates[i][3]) << ": kind " << static_cast<int>(answers[i].kind)
                          << ", " << answers[i].hardwareAddress.size() << " address octets");
    }
    for (const ProbeAnswer &answer : answers)
        CHECK(answer.kind == ProbeAnswer::Kind::Failed);
}
