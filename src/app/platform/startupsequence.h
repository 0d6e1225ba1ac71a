#pragma once
// The start-up sequence of the main window as one ordered routine over replaceable operations:
// start the socket layer, take the host and adapter inventory, name the operating system, then
// open, configure and bind the device socket. The first failure stops it with one text and title.
// Starting the receive worker, the last step, is the main window's, as is showing what was found.
// Runs on the GUI thread before any worker exists.

#include <string>
#include <vector>

#include "host/inventory.h"
#include "host/platformsources.h"
#include "net/socketops.h"

namespace zendrika {

struct StartupResult
{
    bool failed = false;
    std::string failureText;
    std::string failureTitle;

    bool inventoryRan = false;
    InventoryResult inventory; // as far as it got, also when it failed
    bool operatingSystemRead = false;
    std::vector<std::string> operatingSystemLines;

    // Open and bound after success; InvalidSocket after any failure (a socket opened by a failing
    // step is closed again).
    SocketHandle socket = InvalidSocket;
    // False after every failure.
    bool adapterFound = false;
};

StartupResult RunStartupSequence(const Platform &platform);

} // namespace zendrika
