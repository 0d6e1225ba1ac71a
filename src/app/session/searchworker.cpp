/*
 * Broadcasts one search request over the adapters held and sums up the outcome as a SendReport.
 */
#include "app/session/searchworker.h"

#include "commission/adapterchoice.h"
#include "protocol/datagram.h"

namespace zendrika {

SendReport SearchWorker::Run()
{
    const SendOutcome outcome =
        BroadcastOutOfEveryAdapter(m_ops, m_socket, EncodeSearchRequest(), m_adapters);
    SendReport report{outcome.succeeded, outcome.tried, SendReport::Failure::None, outcome.sentVia,
                      outcome.failures};
    // A partial success keeps None; without any, 0 tried gives NoAdapter, 2 tried SendFailed.
    if (!outcome.AnySucceeded())
        report.failure =
            outcome.tried == 0 ? SendReport::Failure::NoAdapter : SendReport::Failure::SendFailed;
    return report;
}

} // namespace zendrika
