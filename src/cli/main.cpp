// zendrika-cli: finds and commissions devices from scripts, without the window.

#include <iostream>

#include "cli/platform.h"
#include "cli/run.h"

int main(int argc, char **argv)
{
    zendrika::cli::CliPlatform platform = zendrika::cli::MakePlatform();
    return zendrika::cli::RunCli(argc, argv, platform, std::cout, std::cerr);
}
