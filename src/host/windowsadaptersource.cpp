#include "host/windowsadaptersource.h"

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cstring>

#include "host/windowstext.h"

namespace zendrika {

namespace {

// A fixed text field: up to its first NUL, never past its end.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, ::strnlen(field, N));
}

} // namespace

std::vector<AdapterRecord> AdapterRecordsFrom(const _IP_ADAPTER_INFO *first, unsigned codePage)
{
    std::vector<AdapterRecord> records;
    for (const IP_ADAPTER_INFO *adapter = first; adapter != nullptr; adapter = adapter->Next) {
        AdapterRecord record;
        record.description =
            Utf8FromCodePage(adapter->Description, sizeof adapter->Description, codePage);
        static_assert(sizeof adapter->Address == std::tuple_size<decltype(record.address)>::value);
        std::memcpy(record.address.data(), adapter->Address, record.address.size());
        record.addressLength = adapter->AddressLength;
        record.dhcpEnabled = adapter->DhcpEnabled;
        record.ipAddress = FieldText(adapter->IpAddressList.IpAddress.String);
        record.ipMask = FieldText(adapter->IpAddressList.IpMask.String);
        record.gateway = FieldText(adapter->GatewayList.IpAddress.String);
        records.push_back(std::move(record));
    }
    return records;
}

std::uint32_t WindowsAdapterSource::NumberOfInterfaces()
{
    // The call's own answer is not looked at: a count it did not write stays 0.
    DWORD count = 0;
    ::GetNumberOfInterfaces(&count);
    return count;
}

std::uint32_t WindowsAdapterSource::QueryAdapterListSize()
{
    ULONG size = 0;
    const DWORD answer = ::GetAdaptersInfo(nullptr, &size);
    m_size = answer == ERROR_BUFFER_OVERFLOW ? size : 0;
    return answer;
}

std::uint32_t WindowsAdapterSource::QueryAdapterList(std::vector<AdapterRecord> &records)
{
    records.clear();
    // An adapter that appears between the sizing call and this one makes the list longer than
    // the size asked for: the call then answers the new size, and is asked again with it.
    ULONG size = std::max<ULONG>(m_size, sizeof(IP_ADAPTER_INFO));
    DWORD answer = ERROR_BUFFER_OVERFLOW;
    std::vector<std::uint64_t> storage; // 8-byte aligned, as the records need
    for (int attempt = 0; attempt < 3 && answer == ERROR_BUFFER_OVERFLOW; ++attempt) {
        storage.assign(size / sizeof(std::uint64_t) + 1, 0);
        size = static_cast<ULONG>(storage.size() * sizeof(std::uint64_t));
        answer = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(storage.data()), &size);
    }
    if (answer != NO_ERROR)
        return answer;
    records = AdapterRecordsFrom(reinterpret_cast<const IP_ADAPTER_INFO *>(storage.data()), CP_ACP);
    return AdapterNoError;
}

} // namespace zendrika
