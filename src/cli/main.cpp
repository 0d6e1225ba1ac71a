// zendrika-cli: finds and commissions devices from scripts, without the window.

#include <iostream>
#include <ostream>

#include "cli/platform.h"
#include "cli/run.h"

int main(int argc, char **argv)
{
    zendrika::cli::CliPlatform platform = zendrika::cli::MakePlatform();
    zendrika::cli::CheckedOutput output(*platform.output);
    std::ostream out(&output);
    return zendrika::cli::RunCli(argc, argv, platform, out, std::cerr);
}
