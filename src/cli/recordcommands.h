#pragma once
// zendrika-cli's commands over the site record: devices and log read it, watch searches round
// after round and reports what changed against it. Main thread; watch ends at SIGINT, SIGTERM
// or its count.

#include <ostream>

#include "cli/commandline.h"
#include "cli/platform.h"
#include "cli/recording.h"

namespace zendrika::cli {

int RunDevices(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
               std::ostream &err);
int RunLog(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
           std::ostream &err);
int RunWatch(const Invocation &invocation, CliPlatform &platform, Recording &recording,
             std::ostream &out, std::ostream &err);

// The acts as log writes them: time, pc, user, face, adapter, mac, ip_before, mask_before,
// name_before, ip, mask, name, check and result (the verdict, or "sent, no verdict recorded").
TextList ActsList(const std::vector<record::Act> &acts);

} // namespace zendrika::cli
