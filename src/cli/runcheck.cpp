#include "cli/runcheck.h"

#include <map>

#include "cli/commandline.h"
#include "commission/addresscheck.h"

namespace zendrika::cli {

namespace {

// Each agreed address on every adapter searched whose subnet holds it: the probe runs while the
// search waits, before it says which adapter each device answers on now.
std::vector<ProbeTarget> EarlyTargets(const std::vector<AgreedAddress> &agreed,
                                      const std::vector<NetworkInterface> &searched,
                                      const std::vector<NetworkInterface> &adapters)
{
    std::vector<ProbeTarget> targets;
    for (const NetworkInterface &adapter : searched) {
        const AddressCheckContext context{adapters, adapter.index, {}, std::nullopt};
        for (const AgreedAddress &device : agreed) {
            if (!JudgeWithoutProbe(context, device.address)) {
                targets.push_back(ProbeTarget{adapter.index, device.address});
            }
        }
    }
    return targets;
}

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
         EarlyTargets({device}, FindAdapters(m_known, adapter), m_known)) {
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
             EarlyTargets(agreed, searched, m_platform.interfaceSource->Interfaces())) {
            m_probe.Add(target);
        }
    });
    std::vector<FoundDevice> found;
    std::string error;
    m_session.Search(DefaultSearchWaitSeconds, m_adapters, nullptr, found, error);
    const std::map<ProbeTarget, ProbeAnswer> probed = m_probe.Finish();

    std::vector<ListedDevice> searched;
    std::map<MacAddress, InterfaceIndex> adapterOf;
    for (const FoundDevice &device : found) {
        searched.push_back(ListedDevice{device.record, device.adapterIndex});
        adapterOf.emplace(device.record.mac, device.adapterIndex);
    }
    // Each address is judged by the wire of the adapter its device answered on now; a device
    // not seen again has changed since whatever the wire says. An address asked there without an
    // answer by the search's end had no other holder answer.
    std::vector<ProbeAnswer> answers;
    std::map<InterfaceIndex, std::vector<Ipv4Address>> late;
    for (const AgreedAddress &device : agreed) {
        const auto adapter = adapterOf.find(device.mac);
        if (adapter == adapterOf.end()) {
            continue;
        }
        const ProbeTarget target{adapter->second, device.address};
        if (const auto answer = probed.find(target); answer != probed.end()) {
            answers.push_back(answer->second);
        } else if (!m_probe.Added(target)) {
            late[adapter->second].push_back(device.address);
        }
    }
    if (m_platform.addressProber != nullptr) {
        for (const auto &[adapter, addresses] : late) {
            const std::vector<ProbeAnswer> some =
                m_platform.addressProber->Probe(adapter, addresses);
            answers.insert(answers.end(), some.begin(), some.end());
        }
    }
    return VerifyRun(agreed, searched, answers);
}

std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters)
{
    return RunLook(session, platform, adapters).Judge(agreed);
}

} // namespace zendrika::cli
