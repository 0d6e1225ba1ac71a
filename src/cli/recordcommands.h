#pragma once
// zendrika-cli's commands over the site record: devices and log read it, watch searches round
// after round and reports what changed against it. Main thread; watch ends at SIGINT, SIGTERM
// or its count.

#include <ostream>

#include "cli/commandline.h"
#include "cli/platform.h"
#include "cli/recording.h"
#include "commission/actwords.h"

namespace zendrika::cli {

// The record to read, its messages said; null when there is none. Check CanRead.
std::unique_ptr<record::Record> OpenRecordForReading(const Invocation &invocation,
                                                     std::ostream &err);

int RunDevices(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
               std::ostream &err);
int RunLog(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
           std::ostream &err);
int RunWatch(const Invocation &invocation, CliPlatform &platform, Recording &recording,
             std::ostream &out, std::ostream &err);

} // namespace zendrika::cli
