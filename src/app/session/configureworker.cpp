/*
 * Sends one set request through SendSetRequest and restates its outcome as a SendReport, mapping
 * the failure kind by hand.
 */
#include "app/session/configureworker.h"

#include "commission/setsend.h"

namespace zendrika {

namespace {

SendReport::Failure ReportedFailure(SetSend::Failure failure)
{
    switch (failure) {
    case SetSend::Failure::None:
        return SendReport::Failure::None;
    case SetSend::Failure::NotEncodable:
        return SendReport::Failure::NotEncodable;
    case SetSend::Failure::AdapterGone:
        return SendReport::Failure::AdapterGone;
    case SetSend::Failure::SendFailed:
        break;
    }
    // SendFailed breaks out to here, so a value without a case of its own also reports a failure,
    // not None.
    return SendReport::Failure::SendFailed;
}

} // namespace

SendReport ConfigureWorker::Run(const SetRequestTexts &fields,
                                const std::vector<NetworkInterface> &adapters,
                                InterfaceIndex deviceAdapter)
{
    const SetSend send = SendSetRequest(m_ops, m_socket, fields, adapters, deviceAdapter);
    // Filled by position: the order must match SendReport's members.
    return SendReport{send.outcome.succeeded, send.outcome.tried, ReportedFailure(send.failure),
                      send.outcome.sentVia, send.outcome.failures};
}

} // namespace zendrika
