#pragma once
// The device list as the window's table shows it and the command line prints it: IP address,
// MAC address, subnet mask, host name, and the adapter the device answered on. Host names are
// kept as the device's Latin-1 bytes until here and become UTF-8 cells. Pure; any thread.

#include <string>
#include <vector>

#include "commission/listwriters.h"
#include "protocol/datagram.h"

namespace zendrika {

// The columns with no rows yet.
TextList DeviceListColumns();
// One row: "10.9.0.102", "02:5A:4B:00:00:02", "255.255.255.0", the name as UTF-8, the adapter.
std::vector<std::string> DeviceListRow(const DeviceRecord &device, const std::string &adapter);

} // namespace zendrika
