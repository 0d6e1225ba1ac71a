#pragma once
// Sends one set request out of the adapter the device answered on and says what became of it:
// gone out, or why not. The window's sender and the command line's session both send through it,
// so a request that cannot be encoded, a vanished adapter and a failed send read alike in both.
// Sends once and waits for nothing; safe from any thread that may send on the socket.

#include <vector>

#include "commission/adapterchoice.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

struct SetSend
{
    enum class Failure
    {
        None,         // it left by at least one adapter
        NotEncodable, // the request cannot state its own length (host name too long): not sent
        AdapterGone,  // the device's adapter is no longer in the list: nothing was tried
        SendFailed,   // every send that was tried failed
    };

    Failure failure = Failure::None;
    SendOutcome outcome; // the adapters it left by, and those it could not leave by and why
};

// adapters: the live list as read now; deviceAdapter: where the device answered (0: not known,
// sent by the routing table).
SetSend SendSetRequest(SocketOps &ops, SocketHandle socket, const SetRequestTexts &fields,
                       const std::vector<NetworkInterface> &adapters, InterfaceIndex deviceAdapter);

} // namespace zendrika
