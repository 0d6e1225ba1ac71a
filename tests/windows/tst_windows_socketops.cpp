#include <doctest.h>

#include "net/winsocksocketops.h"

using namespace zendrika;

TEST_CASE("start-up")
{
    WinsockSocketOps ops;
    CHECK(ops.Startup());
}
