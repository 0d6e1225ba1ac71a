#include "app/configureworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/responsetimer.h"

namespace zendrika {

namespace {
constexpr int AcknowledgementWaitMs = 6000;
}

void ConfigureWorker::Run(const SetRequestTexts &fields)
{
    // Armed before the send: on Linux the broadcast comes back to this PC at once, and an
    // answer can be taken by the receive worker, which disarms the timer, before sendto has even
    // returned here; arming afterwards would leave a countdown for a request already answered.
    // Tag is left as the last writer set it.
    const bool wasRunning = m_timer.Enabled();
    m_timer.SetInterval(AcknowledgementWaitMs);
    m_timer.SetEnabled(true);

    // An empty encoding is a request that cannot state its own length: it is not sent.
    const Bytes request = EncodeSetRequest(fields);
    const Ipv4Endpoint destination{LimitedBroadcast, DiscoveryPort};
    if (!request.empty() && m_ops.SendTo(m_socket, request.data(), request.size(), destination))
        return;

    // Nothing went out, so nothing is to time out; a countdown an earlier request started keeps
    // running.
    if (!wasRunning)
        m_timer.SetEnabled(false);
    ApplicationMessageBox(QStringLiteral("Network problem.  Please try again."),
                          QStringLiteral("Error"));
}

} // namespace zendrika
