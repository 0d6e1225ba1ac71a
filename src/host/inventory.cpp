#include "host/inventory.h"

#include <array>
#include <cstring>

#include "net/socketops.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

InventoryResult &Fail(InventoryResult &result, InventoryFailure failure)
{
    result.failed = true;
    result.failure = failure;
    return result;
}

AdapterRow RowFor(const AdapterRecord &record)
{
    // Always the first six octets: the PC panel shows an Ethernet-style address whatever
    // length the adapter reports.
    std::array<std::uint8_t, 6> mac{};
    std::memcpy(mac.data(), record.address.data(), mac.size());

    AdapterRow row;
    row.macText = AdapterMacText(mac);
    row.ipAddress = record.ipAddress;
    row.ipMask = record.ipMask;
    row.gateway = record.gateway;
    row.description = record.description;
    row.dhcp = record.dhcpEnabled != 0;
    row.addressType = row.dhcp ? "DHCP" : "Static IP";
    return row;
}

} // namespace

InventoryResult RunInventory(HostNameSource &hostNames, AdapterSource &adapters)
{
    InventoryResult result;

    std::array<char, 60> name{};
    if (hostNames.HostName(name.data(), name.size()) != 0)
        return Fail(result, InventoryFailure::HostName);
    const std::string hostName(name.data(), ::strnlen(name.data(), name.size()));
    if (!hostNames.ResolveName(hostName))
        return Fail(result, InventoryFailure::HostNameResolution);
    result.hostNameKnown = true;
    result.hostName = hostName;

    const std::uint32_t count = adapters.NumberOfInterfaces();
    result.dropDownSelectors = count > 2;

    switch (adapters.QueryAdapterListSize()) {
    case AdapterErrorBufferOverflow:
        break;
    case AdapterErrorNoData:
        return Fail(result, InventoryFailure::NoAdapterData);
    case AdapterErrorNotSupported:
        return Fail(result, InventoryFailure::NotSupported);
    default:
        return Fail(result, InventoryFailure::AdapterQuery);
    }

    std::vector<AdapterRecord> records;
    if (adapters.QueryAdapterList(records) == AdapterNoError) {
        // The interface count includes loopback, which the list leaves out: count - 1 bounds
        // the walk. Unsigned on purpose: an unknown count (0) wraps round and lets the end of
        // the list alone stop the walk.
        const std::uint32_t limit = count - 1u;
        std::uint32_t visited = 0;
        for (const AdapterRecord &record : records) {
            if (visited == limit)
                break;
            ++visited;
            result.adapters.push_back(RowFor(record));
            if (record.ipAddress != "0.0.0.0")
                result.adapterFound = true;
        }
    }

    if (!result.adapterFound)
        return Fail(result, InventoryFailure::NoValidAdapter);
    return result;
}

int SocketHostNameSource::HostName(char *buffer, std::size_t size)
{
    return m_ops.HostName(buffer, size);
}

bool SocketHostNameSource::ResolveName(const std::string &name)
{
    return m_ops.ResolveName(name);
}

} // namespace zendrika
