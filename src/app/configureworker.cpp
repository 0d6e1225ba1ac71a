#include "app/configureworker.h"

#include "commission/adapterchoice.h"

namespace zendrika {

SendReport ConfigureWorker::Run(const SetRequestTexts &fields,
                                const std::vector<NetworkInterface> &adapters,
                                InterfaceIndex deviceAdapter)
{
    // An empty encoding is a request that cannot state its own length: it is not sent.
    const Bytes request = EncodeSetRequest(fields);
    if (request.empty())
        return SendReport{0, 0, SendReport::Failure::NotEncodable, {}, {}};
    const SendOutcome outcome =
        BroadcastOutOfAdapter(m_ops, m_socket, request, adapters, deviceAdapter);
    SendReport report{outcome.succeeded, outcome.tried, SendReport::Failure::None, outcome.sentVia,
                      outcome.failures};
    if (!outcome.AnySucceeded())
        report.failure =
            outcome.tried == 0 ? SendReport::Failure::AdapterGone : SendReport::Failure::SendFailed;
    return report;
}

} // namespace zendrika
