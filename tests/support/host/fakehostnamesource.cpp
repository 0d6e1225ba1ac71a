/*
 * Notes what the caller passed in, then answers from the scripted name or fails on request.
 */
#include "support/host/fakehostnamesource.h"

#include <algorithm>
#include <cstring>

namespace zendrika::test {

int FakeHostNameSource::HostName(char *buffer, std::size_t size)
{
    givenSize = size;
    givenZeroed = std::all_of(buffer, buffer + size, [](char c) { return c == '\0'; });
    // The extra 1 is the terminating zero: a five-letter name needs six bytes.
    if (failHostName || name.size() + 1 > size)
        return -1;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

bool FakeHostNameSource::ResolveName(const std::string &hostName)
{
    ++resolveCalls;
    resolved = hostName;
    return !failResolve;
}

} // namespace zendrika::test
