#pragma once
// zendrika-cli report: the commissioning report of the record's acts as one HTML page, on
// standard output or into a file that is never left cut (written beside it, then renamed).
// Main thread.

#include <ostream>

#include "cli/commandline.h"
#include "cli/platform.h"

namespace zendrika::cli {

int RunReport(const Invocation &invocation, const CliPlatform &platform, std::ostream &out,
              std::ostream &err);

} // namespace zendrika::cli
