#include "cli/runcheck.h"

#include <map>

#include "cli/commandline.h"

namespace zendrika::cli {

std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters)
{
    if (agreed.empty()) {
        return {};
    }
    std::vector<FoundDevice> found;
    std::string error;
    session.Search(DefaultSearchWaitSeconds, adapters, nullptr, found, error);

    std::vector<ListedDevice> searched;
    std::map<MacAddress, InterfaceIndex> adapterOf;
    for (const FoundDevice &device : found) {
        searched.push_back(ListedDevice{device.record, device.adapterIndex});
        adapterOf.emplace(device.record.mac, device.adapterIndex);
    }
    // Each address is asked on the adapter its device answered on now; a device not seen
    // again has changed since whatever the wire says.
    std::map<InterfaceIndex, std::vector<Ipv4Address>> byAdapter;
    for (const AgreedAddress &device : agreed) {
        const auto adapter = adapterOf.find(device.mac);
        if (adapter != adapterOf.end()) {
            byAdapter[adapter->second].push_back(device.address);
        }
    }
    std::vector<ProbeAnswer> answers;
    if (platform.addressProber != nullptr) {
        for (const auto &[adapter, addresses] : byAdapter) {
            const std::vector<ProbeAnswer> some = platform.addressProber->Probe(adapter, addresses);
            answers.insert(answers.end(), some.begin(), some.end());
        }
    }
    return VerifyRun(agreed, searched, answers);
}

} // namespace zendrika::cli
