#pragma once
// The look a command takes after its run (set, batch, assign): one more search, the whole search
// time, and the wire asked for every address a device agreed to, so that a device another PC
// re-addressed or gave the same address is reported rather than called configured.
// Single-threaded, like every command.

#include <string>
#include <vector>

#include "cli/devicesession.h"
#include "commission/runverify.h"

namespace zendrika::cli {

// One verdict per agreed device, in their order. The search goes out of the adapters named (all
// when none are); when it cannot go out, no device is seen again and each has changed since as
// far as anyone can tell.
std::vector<RunVerdict> CheckAfterRun(DeviceSession &session, CliPlatform &platform,
                                      const std::vector<AgreedAddress> &agreed,
                                      const std::vector<std::string> &adapters);

} // namespace zendrika::cli
