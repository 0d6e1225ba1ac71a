#pragma once
// A burst of search replies received by the socket layer alone: one search broadcast, then every
// reply taken as the receive worker takes them (wait, then drain without blocking) until the
// devices have been quiet for a second. Prints rows and loss per run; asserts nothing. The same
// code runs over the POSIX and the Winsock layer, so that their figures stand side by side.

#include "net/socketops.h"

namespace zendrika {

// argv: [--runs N] [--devices N] (the fleet's size, to count the loss). Exit code 0, or 1 when
// the socket cannot be set up.
int RunSocketBurst(SocketOps &ops, const char *platform, int argc, char **argv);

} // namespace zendrika
