/*
 * Builds made-up adapter records and hands out a list of them under one mutex. Set replaces the
 * whole list and Interfaces copies it out, so a reader on another thread gets the old list or the
 * new one, not a mix of both.
 */
#include "support/host/fakeinterfacesource.h"

#include <arpa/inet.h>
#include <cstring>

namespace zendrika::test {

namespace {

Ipv4Address Parse(const std::string &text)
{
    Ipv4Address address{};
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) == 1)
        std::memcpy(address.data(), &parsed, address.size());
    return address;
}

} // namespace

NetworkInterface FakeInterfaceSource::Adapter(InterfaceIndex index, const std::string &name,
                                              const std::string &address, unsigned prefixLength)
{
    NetworkInterface adapter;
    adapter.index = index;
    adapter.name = name;
    adapter.up = true;
    adapter.broadcast = true;
    if (!address.empty())
        adapter.ipv4.push_back({Parse(address), MaskOfPrefix(prefixLength)});
    return adapter;
}

NetworkInterface FakeInterfaceSource::Loopback(InterfaceIndex index)
{
    // Adapter marks its result as able to broadcast, so that flag has to be taken back below.
    NetworkInterface adapter = Adapter(index, "lo", "127.0.0.1", 8);
    adapter.loopback = true;
    adapter.broadcast = false;
    return adapter;
}

void FakeInterfaceSource::Set(std::vector<NetworkInterface> interfaces)
{
    std::lock_guard lock(m_mutex);
    m_interfaces = std::move(interfaces);
}

int FakeInterfaceSource::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<NetworkInterface> FakeInterfaceSource::Interfaces()
{
    std::lock_guard lock(m_mutex);
    ++m_calls;
    return m_interfaces;
}

} // namespace zendrika::test
