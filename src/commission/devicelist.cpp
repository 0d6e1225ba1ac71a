/*
 * Builds the heading and the rows of the device list; the cells of a row follow the order of the
 * titles and keys, so all three must change together.
 */
#include "commission/devicelist.h"

#include "protocol/textforms.h"

namespace zendrika {

TextList DeviceListColumns()
{
    TextList list;
    list.titles = {"IP Address", "MAC Address", "Subnet Mask", "Host Name", "Adapter"};
    list.keys = {"ip", "mac", "mask", "name", "adapter"};
    return list;
}

std::vector<std::string> DeviceListRow(const DeviceRecord &device, const std::string &adapter)
{
    return {DottedDecimalText(device.address), DeviceMacText(device.mac),
            DottedDecimalText(device.mask), Latin1ToUtf8(device.hostName), adapter};
}

} // namespace zendrika
