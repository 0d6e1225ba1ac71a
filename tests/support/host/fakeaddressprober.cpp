/*
 * Keeps scripted answers in a map by address and looks up every probed candidate there. Scripting
 * an address again replaces its earlier answer, so the last Hold or Fail counts.
 */
#include "support/host/fakeaddressprober.h"

namespace zendrika::test {

void FakeAddressProber::Hold(const Ipv4Address &address,
                             const std::vector<std::uint8_t> &hardwareAddress)
{
    ProbeAnswer answer;
    answer.address = address;
    answer.kind = ProbeAnswer::Kind::InUse;
    answer.hardwareAddress = hardwareAddress;
    m_scripted[address] = answer;
}

void FakeAddressProber::Fail(const Ipv4Address &address)
{
    ProbeAnswer answer;
    answer.address = address;
    answer.kind = ProbeAnswer::Kind::Failed;
    m_scripted[address] = answer;
}

std::vector<ProbeAnswer> FakeAddressProber::Probe(InterfaceIndex adapter,
                                                  const std::vector<Ipv4Address> &candidates)
{
    // Recorded before answering, so a probe with no candidates still counts as a round.
    m_calls.push_back({adapter, candidates});
    std::vector<ProbeAnswer> answers;
    for (const Ipv4Address &address : candidates) {
        const auto scripted = m_scripted.find(address);
        ProbeAnswer answer;
        answer.address = address;
        answer.kind = ProbeAnswer::Kind::NoAnswer;
        // One answer per candidate in the order asked, so a repeated address is answered twice.
        answers.push_back(scripted == m_scripted.end() ? answer : scripted->second);
    }
    return answers;
}

} // namespace zendrika::test
