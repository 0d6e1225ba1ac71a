#pragma once
// The PC's side as a list: one row per adapter with what the PC panel shows (MAC, address, mask,
// gateway, description, static or leased), each row also carrying the host name and the
// operating system so that every CSV record and JSON object stands on its own. MACs are written
// as devices' are (02:5A:4B:00:00:01), and an address of 0.0.0.0 (none) as an empty cell, null
// in JSON. Pure.

#include <string>
#include <vector>

#include "commission/listwriters.h"
#include "host/inventory.h"

namespace zendrika {

// hostName as the inventory found it (empty when not known); osLines as identified; names, one
// per adapter, the adapter's name as searches give it (empty when not known, null in JSON).
TextList AdapterList(const std::string &hostName, const std::vector<std::string> &osLines,
                     const std::vector<AdapterRow> &adapters,
                     const std::vector<std::string> &names = {});

} // namespace zendrika
