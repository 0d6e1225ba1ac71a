#pragma once
// The PC's side as a list: one row per adapter with what the PC panel shows (MAC, address, mask,
// gateway, description, static or leased), each row also carrying the host name and the
// operating system so that every CSV record and JSON object stands on its own. Pure.

#include <string>
#include <vector>

#include "commission/listwriters.h"
#include "host/inventory.h"

namespace zendrika {

// hostName as the inventory found it (empty when not known); osLines as identified.
TextList AdapterList(const std::string &hostName, const std::vector<std::string> &osLines,
                     const std::vector<AdapterRow> &adapters);

} // namespace zendrika
