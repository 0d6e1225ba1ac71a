#pragma once
// A scripted wire for the address checks: every address nobody was told to hold gets no answer;
// Hold and Fail script the others. Records every Probe call so that a test sees which adapter
// was asked for what, and in how many rounds. One thread.
//
//     FakeAddressProber wire;
//     wire.Hold({10, 9, 0, 77}, {0x02, 0, 0, 0, 0, 0x77});
//     wire.Fail({10, 9, 0, 88});

#include <map>
#include <vector>

#include "host/addressprober.h"

namespace zendrika::test {

class FakeAddressProber final : public AddressProber
{
public:
    struct Call
    {
        InterfaceIndex adapter = 0;
        std::vector<Ipv4Address> candidates;
    };

    void Hold(const Ipv4Address &address, const std::vector<std::uint8_t> &hardwareAddress);
    void Fail(const Ipv4Address &address);
    const std::vector<Call> &Calls() const { return m_calls; }

    std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                   const std::vector<Ipv4Address> &candidates) override;

private:
    std::map<Ipv4Address, ProbeAnswer> m_scripted;
    std::vector<Call> m_calls;
};

} // namespace zendrika::test
