/*
 * Joins the operating system lines into one text with spaces, then copies it and the host name
 * into the row of each adapter; without adapters the list has titles and keys but no rows.
 */
#include "commission/adapterlist.h"

namespace zendrika {

TextList AdapterList(const std::string &hostName, const std::vector<std::string> &osLines,
                     const std::vector<AdapterRow> &adapters)
{
    std::string os;
    for (const std::string &line : osLines) {
        os += (os.empty() ? "" : " ") + line;
    }
    TextList list;
    // Titles, keys and row values match by position, so a new column goes into all three at the
    // same place.
    list.titles = {"Host Name",   "Operating System", "MAC Address", "IP Address",
                   "Subnet Mask", "Gateway",          "Description", "Address"};
    list.keys = {"host", "os", "mac", "ip", "mask", "gateway", "description", "type"};
    for (const AdapterRow &adapter : adapters) {
        list.rows.push_back({hostName, os, adapter.macText, adapter.ipAddress, adapter.ipMask,
                             adapter.gateway, adapter.description, adapter.addressType});
    }
    return list;
}

} // namespace zendrika
