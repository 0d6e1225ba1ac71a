#pragma once
// Whether a name resolves to an IPv4 address, for both socket layers: POSIX and Winsock offer
// getaddrinfo alike. Safe from any thread. On Windows, Winsock must have been started (the
// Winsock layer's object does so).

#include <string>

namespace zendrika {

bool ResolvesToIpv4(const std::string &name);

} // namespace zendrika
