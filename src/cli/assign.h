#pragma once
// zendrika-cli assign: searches, plans addresses and names for many devices at once (checking
// the addresses on the wire first), prints the plan or sends it, and prints one row per device.
// Single-threaded, like every command.

#include <ostream>

#include "cli/commandline.h"
#include "cli/platform.h"
#include "cli/recording.h"

namespace zendrika::cli {

int RunAssign(const Invocation &invocation, CliPlatform &platform, Recording &recording,
              std::ostream &out, std::ostream &err);

} // namespace zendrika::cli
