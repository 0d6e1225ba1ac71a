#include "cli/runcheck.h"

#include <map>

#include "cli/commandline.h"
#include "cli/earlyprobe.h"
#include "commission/adapterchoice.h"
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

} // namespace

std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters)
{
    if (agreed.empty()) {
        return {};
    }
    EarlyProbe early(platform.addressProber.get());
    session.WhenSearchSent([&](const std::vector<NetworkInterface> &searched) {
        early.Start(EarlyTargets(agreed, searched, platform.interfaceSource->Interfaces()));
    });
    std::vector<FoundDevice> found;
    std::string error;
    session.Search(DefaultSearchWaitSeconds, adapters, nullptr, found, error);
    std::map<ProbeTarget, ProbeAnswer> probed = early.Finish();

    std::vector<ListedDevice> searched;
    std::map<MacAddress, InterfaceIndex> adapterOf;
    for (const FoundDevice &device : found) {
        searched.push_back(ListedDevice{device.record, device.adapterIndex});
        adapterOf.emplace(device.record.mac, device.adapterIndex);
    }
    // Each address is judged by the wire of the adapter its device answered on now; a device
    // not seen again has changed since whatever the wire says.
    std::vector<ProbeAnswer> answers;
    std::map<InterfaceIndex, std::vector<Ipv4Address>> late;
    for (const AgreedAddress &device : agreed) {
        const auto adapter = adapterOf.find(device.mac);
        if (adapter == adapterOf.end()) {
            continue;
        }
        const auto answer = probed.find(ProbeTarget{adapter->second, device.address});
        if (answer != probed.end()) {
            answers.push_back(answer->second);
        } else {
            late[adapter->second].push_back(device.address);
        }
    }
    if (platform.addressProber != nullptr) {
        for (const auto &[adapter, addresses] : late) {
            const std::vector<ProbeAnswer> some = platform.addressProber->Probe(adapter, addresses);
            answers.insert(answers.end(), some.begin(), some.end());
        }
    }
    return VerifyRun(agreed, searched, answers,
                     OwnAddresses(platform.interfaceSource->Interfaces()));
}

} // namespace zendrika::cli
