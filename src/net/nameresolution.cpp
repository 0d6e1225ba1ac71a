#include "net/nameresolution.h"

// The one call is the same on both stacks; only the header that declares it differs.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace zendrika {

bool ResolvesToIpv4(const std::string &name)
{
    // getaddrinfo instead of gethostbyname: the latter's result is static (shared per thread on
    // Windows) and the call deprecated. IPv4 only, as the old lookup was.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *result = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &result);
    if (result != nullptr)
        ::freeaddrinfo(result);
    return rc == 0;
}

} // namespace zendrika
