#include "commission/setsend.h"

namespace zendrika {

SetSend SendSetRequest(SocketOps &ops, SocketHandle socket, const SetRequestTexts &fields,
                       const std::vector<NetworkInterface> &adapters, InterfaceIndex deviceAdapter)
{
    // An empty encoding is a request that cannot state its own length: it is not sent.
    const Bytes request = EncodeSetRequest(fields);
    if (request.empty())
        return SetSend{SetSend::Failure::NotEncodable, {}};
    SetSend send{SetSend::Failure::None,
                 BroadcastOutOfAdapter(ops, socket, request, adapters, deviceAdapter)};
    if (!send.outcome.AnySucceeded())
        send.failure =
            send.outcome.tried == 0 ? SetSend::Failure::AdapterGone : SetSend::Failure::SendFailed;
    return send;
}

} // namespace zendrika
