#include "net/windowsadapteraddresses.h"

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

namespace zendrika {

std::uint32_t AdapterAddressesBuffer::Read(std::uint32_t family, std::uint32_t flags)
{
    m_valid = false;
    // Microsoft's advice: start with 15 KB, which holds most PCs' lists, rather than asking for
    // the size first; adapters that appear meanwhile make the call answer a larger size.
    ULONG bytes = 15 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        m_storage.assign((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
        bytes = static_cast<ULONG>(m_storage.size() * sizeof(std::uint64_t));
        result = ::GetAdaptersAddresses(family, flags, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES *>(m_storage.data()),
                                        &bytes);
    }
    m_valid = result == NO_ERROR;
    return result;
}

const _IP_ADAPTER_ADDRESSES_LH *AdapterAddressesBuffer::First() const
{
    if (!m_valid || m_storage.empty())
        return nullptr;
    return reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(m_storage.data());
}

} // namespace zendrika
