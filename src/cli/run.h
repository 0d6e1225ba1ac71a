#pragma once
// zendrika-cli's flow: reads the command line, runs the command over the platform it is given
// and writes its results to out and its messages to err. Returns the exit code: ExitIoError when
// out could not take them all, after the command's work is done. Single-threaded:
// every wait is a bounded wait on the one socket.

#include <ostream>

#include "cli/platform.h"

namespace zendrika::cli {

int RunCli(int argc, const char *const *argv, CliPlatform &platform, std::ostream &out,
           std::ostream &err);

} // namespace zendrika::cli
