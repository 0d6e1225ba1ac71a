#include "commission/adapterlist.h"

#include <algorithm>

namespace zendrika {

namespace {

std::string AddressCell(const std::string &address)
{
    return address == "0.0.0.0" ? std::string() : address;
}

} // namespace

TextList AdapterList(const std::string &hostName, const std::vector<std::string> &osLines,
                     const std::vector<AdapterRow> &adapters, const std::vector<std::string> &names)
{
    std::string os;
    for (const std::string &line : osLines) {
        os += (os.empty() ? "" : " ") + line;
    }
    TextList list;
    list.titles = {"Host Name",   "Operating System", "MAC Address", "IP Address",
                   "Subnet Mask", "Gateway",          "Description", "Address"};
    list.keys = {"host",    "os",          "mac",  "ip",      "mask",
                 "gateway", "description", "type", "adapter", "dhcp"};
    list.jsonOnlyKeys = {"adapter", "dhcp"};
    list.nullableKeys = {"host", "ip", "mask", "gateway", "adapter"};
    list.booleanKeys = {"dhcp"};
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const AdapterRow &adapter = adapters[i];
        std::string mac = adapter.macText;
        std::replace(mac.begin(), mac.end(), '-', ':');
        list.rows.push_back(
            {hostName, os, mac, AddressCell(adapter.ipAddress), AddressCell(adapter.ipMask),
             AddressCell(adapter.gateway), adapter.description, adapter.addressType,
             i < names.size() ? names[i] : std::string(), adapter.dhcp ? "true" : "false"});
    }
    return list;
}

} // namespace zendrika
