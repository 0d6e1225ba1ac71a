#pragma once
// The adapter source over the Linux kernel: links, IPv4 addresses and default routes read over
// route netlink at each call, and product names from udev's database where it has them. Every
// call opens its own netlink socket and closes it before returning; no state is kept between
// calls, so each answer is the kernel's view at that moment.

#include <string>
#include <vector>

#include "host/inventory.h"

namespace zendrika {

// A link's hardware address as an adapter record carries it: its first eight octets, zeros after
// a shorter one, and the link's own length.
void SetHardwareAddress(AdapterRecord &record, const std::vector<std::uint8_t> &hardwareAddress);

class LinuxAdapterSource final : public AdapterSource
{
public:
    LinuxAdapterSource();
    // udevDataDirectory: where udev keeps its per-device records ("n<ifindex>" for links).
    explicit LinuxAdapterSource(std::string udevDataDirectory);

    std::uint32_t NumberOfInterfaces() override;
    std::uint32_t QueryAdapterListSize() override;
    std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &records) override;

    // What a kernel query failure is answered with (the platform's "general failure").
    static constexpr std::uint32_t QueryFailed = 31;

private:
    // AdapterNoError and the adapters, or QueryFailed.
    std::uint32_t Collect(std::vector<AdapterRecord> &records);
    std::string ProductName(int interfaceIndex) const;

    std::string m_udevDataDirectory;
};

} // namespace zendrika
