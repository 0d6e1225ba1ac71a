#pragma once
// A scripted host-name source. HostName answers the name, or -1 when told to fail or when the
// name and its NUL do not fit the caller's buffer (as the real call does); it also notes the
// buffer size it was given and whether the buffer was all zeros. Single-threaded.

#include <string>

#include "host/inventory.h"

namespace zendrika::test {

class FakeHostNameSource final : public HostNameSource
{
public:
    std::string name = "zkpc";
    bool failHostName = false;
    bool failResolve = false;

    std::size_t givenSize = 0;
    bool givenZeroed = false;
    std::string resolved; // the name ResolveName was asked about
    int resolveCalls = 0;

    int HostName(char *buffer, std::size_t size) override;
    bool ResolveName(const std::string &hostName) override;
};

} // namespace zendrika::test
