#pragma once
// The details that go with "No devices found.": which adapters the search went out of (with
// their addresses), which it could not be sent out of and the system's reason, and what commonly
// keeps the devices' answers away on this kind of PC. Plain lines of text, one per line, for the
// window's message box and the command line's standard error alike. No Qt.

#include <string>
#include <vector>

#include "host/networkinterfaces.h"

namespace zendrika {

// A send that failed, as the sender saw it: the adapter's name and the system's own text for
// the error ("Network is unreachable").
struct AdapterSendFailure
{
    std::string adapter;
    std::string reason;
};

// The lines for a search that no device answered. `adapters` is the live list the search chose
// from (empty: it could not be read and the request went by the routing table), `failures` the
// adapters whose send failed.
std::vector<std::string> NoDevicesDetails(const std::vector<NetworkInterface> &adapters,
                                          const std::vector<AdapterSendFailure> &failures);

} // namespace zendrika
