// The Windows tests' entry: nothing runs unless the private test network is proven first.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <cstdio>

#include "testnetwork.h"

int main(int argc, char **argv)
{
    const std::string unproven = zendrika::wintest::ProveTestNetwork();
    if (!unproven.empty()) {
        std::fprintf(stderr, "FAIL: not inside the private test network: %s\n", unproven.c_str());
        return 1;
    }
    doctest::Context context(argc, argv);
    return context.run();
}
