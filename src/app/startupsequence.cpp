#include "app/startupsequence.h"

#include "app/networktexts.h"
#include "host/osidentity.h"
#include "protocol/datagram.h"

namespace zendrika {
namespace {

void Fail(StartupResult &result, StartupStep step, std::string text, std::string title)
{
    result.reached = step;
    result.failed = true;
    result.failureText = std::move(text);
    result.failureTitle = std::move(title);
    result.adapterFound = false;
}

} // namespace

StartupResult RunStartupSequence(const Platform &platform)
{
    StartupResult result;
    SocketOps &ops = *platform.socketOps;

    result.reached = StartupStep::SocketLayer;
    if (!ops.Startup()) {
        Fail(result, StartupStep::SocketLayer, NetworkProblemText, StartupErrorTitle);
        return result;
    }

    result.reached = StartupStep::Inventory;
    SocketHostNameSource hostNames(ops);
    result.inventory = RunInventory(hostNames, *platform.adapterSource);
    result.inventoryRan = true;
    if (result.inventory.failed) {
        Fail(result, StartupStep::Inventory, result.inventory.failure.text,
             result.inventory.failure.title);
        return result;
    }
    if (!result.inventory.adapterFound) {
        Fail(result, StartupStep::Inventory, NoValidAdapterText, NoValidAdapterTitle);
        return result;
    }
    result.adapterFound = true;

    result.reached = StartupStep::OperatingSystem;
    result.operatingSystemLines = IdentifyOperatingSystem(*platform.osKeys);
    result.operatingSystemRead = true;

    result.reached = StartupStep::OpenSocket;
    const SocketHandle socket = ops.OpenDatagramSocket();
    if (socket == InvalidSocket) {
        Fail(result, StartupStep::OpenSocket, NetworkProblemText, OpenErrorTitle);
        return result;
    }
    // The program ends after a failure below; the socket is closed rather than left behind.
    result.reached = StartupStep::EnableBroadcast;
    if (!ops.EnableBroadcast(socket)) {
        ops.Close(socket);
        Fail(result, StartupStep::EnableBroadcast, NetworkProblemText, BroadcastErrorTitle);
        return result;
    }
    // No address-sharing option: a second copy of the program must fail here, not share replies.
    result.reached = StartupStep::Bind;
    if (!ops.BindAny(socket, DiscoveryPort)) {
        ops.Close(socket);
        Fail(result, StartupStep::Bind, NetworkProblemText, BindErrorTitle);
        return result;
    }

    result.socket = socket;
    result.reached = StartupStep::Done;
    return result;
}

} // namespace zendrika
