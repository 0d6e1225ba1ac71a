#pragma once
// Reads the PC's adapters with IP Helper's GetAdaptersAddresses into one buffer, growing it while
// the list grows between the sizing answer and the read. Windows only; any thread.

#include <cstdint>
#include <vector>

struct _IP_ADAPTER_ADDRESSES_LH;

namespace zendrika {

class AdapterAddressesBuffer
{
public:
    // family: AF_INET or AF_UNSPEC; flags: the GAA_FLAG_ values. Answers the call's last result:
    // 0 (NO_ERROR) when First() holds the list, ERROR_NO_DATA when there are no adapters.
    std::uint32_t Read(std::uint32_t family, std::uint32_t flags);
    // The first record, or null when the last Read did not succeed or found none.
    const _IP_ADAPTER_ADDRESSES_LH *First() const;

private:
    std::vector<std::uint64_t> m_storage; // 8-byte aligned, as the records need
    bool m_valid = false;
};

} // namespace zendrika
