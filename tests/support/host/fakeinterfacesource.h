#pragma once
// A scripted live adapter list: Interfaces() answers whatever the test last set, and counts the
// calls so that a test can see the list was read anew. Thread-safe, so that a test may change
// the adapters while a worker reads them.
//
//     FakeInterfaceSource adapters;
//     adapters.Set({FakeInterfaceSource::Adapter(2, "lab0", "10.9.0.1", 24),
//                   FakeInterfaceSource::Adapter(3, "lab1")});

#include <mutex>
#include <string>
#include <vector>

#include "host/networkinterfaces.h"

namespace zendrika::test {

class FakeInterfaceSource final : public InterfaceSource
{
public:
    // An adapter that is up and can broadcast, with one IPv4 address when one is given.
    static NetworkInterface Adapter(InterfaceIndex index, const std::string &name,
                                    const std::string &address = {}, unsigned prefixLength = 24);
    // lo, 127.0.0.1/8.
    static NetworkInterface Loopback(InterfaceIndex index = 1);

    void Set(std::vector<NetworkInterface> interfaces);
    int Calls() const;

    std::vector<NetworkInterface> Interfaces() override;

private:
    mutable std::mutex m_mutex;
    std::vector<NetworkInterface> m_interfaces;
    int m_calls = 0;
};

} // namespace zendrika::test
