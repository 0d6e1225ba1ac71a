#pragma once
// What the main window's status line says: the adapters a search left by, what the search found,
// and the wait for a device's acknowledgement, in the window's language (UTF-8). Plain functions
// over plain values; the window only shows what they return.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commission/nodevicesreport.h"

namespace zendrika {

// "Searching lab0, lab1, wan0...": the adapters the request left by ("Searching..." when it went
// by the routing table), then each adapter it could not leave by with the system's reason.
std::string SearchingStatus(const std::vector<std::string> &sentVia,
                            const std::vector<AdapterSendFailure> &failures);

// "6 devices on 3 adapters, 2 unconfigured" ("No devices found" for none), then the failures as
// above. Devices whose adapter is not known count as on one adapter.
std::string FoundStatus(std::size_t devices, std::size_t adapters, std::size_t unconfigured,
                        const std::vector<AdapterSendFailure> &failures);

// What the site record and a watch say of the devices listed, for the status line.
struct MarkCounts
{
    std::size_t fresh = 0; // new to the record
    std::size_t changed = 0;
    std::size_t missing = 0; // not answering while watched
    std::size_t back = 0;    // answering again in the last round
};

// As above, the counts that are not zero after the devices: "40 devices on 1 adapter, 0
// unconfigured, 2 new, 1 changed, 1 not answering, 1 back".
std::string FoundStatus(std::size_t devices, std::size_t adapters, std::size_t unconfigured,
                        const MarkCounts &marks, const std::vector<AdapterSendFailure> &failures);

// "Waiting for 00:0A:95:00:00:00 (up to 6 s)...".
std::string WaitingStatus(const std::array<std::uint8_t, 6> &mac, int seconds);

} // namespace zendrika
