#include "cli/runcheck.h"

#include <map>

#include "cli/commandline.h"
#include "commission/adapterchoice.h"
#include "commission/addresscheck.h"

namespace zendrika::cli {

namespace {

// The adapter with that index, as a list of one (none when it is gone).
std::vector<NetworkInterface> FindAdapters(const std::vector<NetworkInterface> &adapters,
                                           InterfaceIndex index)
{
    std::vector<NetworkInterface> found;
    for (const NetworkInterface &adapter : adapters) {
        if (adapter.index == index) {
            found.push_back(adapter);
        }
    }
    return found;
}

} // namespace

RunLook::RunLook(DeviceSession &session, CliPlatform &platform, std::vector<std::string> adapters)
    : m_session(session), m_platform(platform), m_adapters(std::move(adapters)),
      m_probe(platform.addressProber.get())
{}

void RunLook::Agreed(const AgreedAddress &device, InterfaceIndex adapter)
{
    // Read once for the run, as the run reads them to send.
    if (m_known.empty()) {
        m_known = m_platform.interfaceSource->Interfaces();
    }
    for (const ProbeTarget &target :
         LookTargets({device}, FindAdapters(m_known, adapter), m_known)) {
        m_probe.Add(target);
    }
}

void RunLook::Ended(const AssignResult &result, InterfaceIndex adapter)
{
    if (result.outcome == AssignOutcome::Configured && result.address) {
        Agreed(AgreedAddress{result.mac, *result.address}, adapter);
    }
}

std::vector<RunVerdict> RunLook::Judge(const std::vector<AgreedAddress> &agreed)
{
    if (agreed.empty()) {
        return {};
    }
    m_session.WhenSearchSent([&](const std::vector<NetworkInterface> &searched) {
        for (const ProbeTarget &target :
             LookTargets(agreed, searched, m_platform.interfaceSource->Interfaces())) {
            m_probe.Add(target);
        }
    });
    std::vector<FoundDevice> found;
    std::string error;
    m_session.Search(DefaultSearchWaitSeconds, m_adapters, nullptr, found, error);
    const std::map<ProbeTarget, ProbeAnswer> probed = m_probe.Finish();

    std::vector<ListedDevice> searched;
    for (const FoundDevice &device : found) {
        searched.push_back(ListedDevice{device.record, device.adapterIndex});
    }
    LookAnswers look = AnswersForLook(agreed, searched, m_probe, probed);
    if (m_platform.addressProber != nullptr) {
        for (const auto &[adapter, addresses] : look.late) {
            const std::vector<ProbeAnswer> some =
                m_platform.addressProber->Probe(adapter, addresses);
            look.answers.insert(look.answers.end(), some.begin(), some.end());
        }
    }
    std::vector<RunVerdict> verdicts = VerifyRun(
        agreed, searched, look.answers, OwnAddresses(m_platform.interfaceSource->Interfaces()));
    // The look's verdict completes the acts too, so the log says what the run said.
    m_session.LookedAfter(agreed, verdicts);
    return verdicts;
}

std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters)
{
    return RunLook(session, platform, adapters).Judge(agreed);
}

} // namespace zendrika::cli
