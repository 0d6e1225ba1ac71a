#pragma once
// The look a command takes after its run (set, batch, assign): one more search, the whole search
// time, and the wire asked for every address a device agreed to, so that a device another PC
// re-addressed or gave the same address is reported rather than called configured. Each address
// is asked as soon as its device agrees (RunLook::Agreed, while the run goes on) or, at the
// latest, once the look's search has gone out; the look ends with its search, judging each
// address by what the wire answered by then. Single-threaded, like every command; the probes run
// on threads of the look's own.

#include <string>
#include <vector>

#include "cli/devicesession.h"
#include "commission/lookprobe.h"
#include "commission/runverify.h"

namespace zendrika::cli {

class RunLook
{
public:
    // The search goes out of the adapters named (all when none are).
    RunLook(DeviceSession &session, CliPlatform &platform, std::vector<std::string> adapters);

    // The device agreed to its address on that adapter: the wire is asked from now on.
    void Agreed(const AgreedAddress &device, InterfaceIndex adapter);
    // A run's device has its result, sent out of that adapter: Agreed when it is configured.
    void Ended(const AssignResult &result, InterfaceIndex adapter);
    // The look's search, then one verdict per agreed device, in their order. When the search
    // cannot go out, no device is seen again and each has changed since as far as anyone can
    // tell. Once.
    std::vector<RunVerdict> Judge(const std::vector<AgreedAddress> &agreed);

private:
    DeviceSession &m_session;
    CliPlatform &m_platform;
    std::vector<std::string> m_adapters;
    std::vector<NetworkInterface> m_known; // this PC's adapters, read at the first agreement
    LookProbe m_probe;
};

// A look of its own, begun when the run is over.
std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters);

} // namespace zendrika::cli
