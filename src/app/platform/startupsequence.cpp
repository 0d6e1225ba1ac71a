/*
 * Runs the start-up steps in a fixed order and gathers what they yield in one StartupResult. Each
 * step either fills its part or goes through Fail and returns at once, so results of earlier steps
 * stay readable after a later failure. FailInventory only translates the inventory's reason into a
 * text and title.
 */
#include "app/platform/startupsequence.h"

#include "app/look/texts.h"
#include "host/osidentity.h"
#include "protocol/datagram.h"

namespace zendrika {
namespace {

void Fail(StartupResult &result, std::string text, std::string title)
{
    result.failed = true;
    result.failureText = std::move(text);
    result.failureTitle = std::move(title);
    // The flag is already true when a socket step fails, so it has to be taken back here. If the
    // bind fails, for example, adapterFound goes from true to false while the inventory and
    // operating-system lines remain.
    result.adapterFound = false;
}

void FailInventory(StartupResult &result, InventoryFailure failure)
{
    // There is no default case, so a new InventoryFailure value needs its own case here, or the
    // result would not be marked as failed.
    switch (failure) {
    case InventoryFailure::HostName:
        Fail(result, NetworkProblemText, HostNameErrorTitle);
        break;
    case InventoryFailure::HostNameResolution:
        Fail(result, NetworkProblemText, HostNameResolutionErrorTitle);
        break;
    case InventoryFailure::NoAdapterData:
        Fail(result, NoAdapterText, ErrorTitle);
        break;
    case InventoryFailure::NotSupported:
        Fail(result, NotSupportedText, ErrorTitle);
        break;
    case InventoryFailure::None:
    case InventoryFailure::AdapterQuery:
        Fail(result, NetworkProblemText, ErrorTitle);
        break;
    case InventoryFailure::NoValidAdapter:
        Fail(result, NoValidAdapterText, NoValidAdapterTitle);
        break;
    }
}

} // namespace

StartupResult RunStartupSequence(const Platform &platform)
{
    StartupResult result;
    // socketOps, adapterSource and osKeys are dereferenced without a check, so the caller must set
    // all three.
    SocketOps &ops = *platform.socketOps;

    if (!ops.Startup()) {
        Fail(result, NetworkProblemText, StartupErrorTitle);
        return result;
    }

    SocketHostNameSource hostNames(ops);
    result.inventory = RunInventory(hostNames, *platform.adapterSource);
    result.inventoryRan = true;
    // The inventory fails whenever it finds no adapter with an address.
    if (result.inventory.failed) {
        FailInventory(result, result.inventory.failure);
        return result;
    }
    result.adapterFound = true;

    result.operatingSystemLines = IdentifyOperatingSystem(*platform.osKeys);
    result.operatingSystemRead = true;

    const SocketHandle socket = ops.OpenDatagramSocket();
    if (socket == InvalidSocket) {
        Fail(result, NetworkProblemText, OpenErrorTitle);
        return result;
    }
    // The program ends after a failure below; the socket is closed rather than left behind.
    if (!ops.EnableBroadcast(socket)) {
        ops.Close(socket);
        Fail(result, NetworkProblemText, BroadcastErrorTitle);
        return result;
    }
    // No address-sharing option: a second copy of the program must fail here, not share replies.
    if (!ops.BindAny(socket, DiscoveryPort)) {
        ops.Close(socket);
        Fail(result, NetworkProblemText, BindErrorTitle);
        return result;
    }

    // Assigned only after the bind succeeds, so every earlier return leaves InvalidSocket in the
    // result. From here on the caller has to close the socket.
    result.socket = socket;
    return result;
}

} // namespace zendrika
