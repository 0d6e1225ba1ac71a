#include "app/configureworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/responsetimer.h"
#include "app/texts.h"

namespace zendrika {

namespace {
constexpr int AcknowledgementWaitMs = 6000;
}

void ConfigureWorker::Run(const SetRequestTexts &fields)
{
    // An empty encoding is a request that cannot state its own length: it is not sent, and
    // counts as a send that failed.
    const Bytes request = EncodeSetRequest(fields);
    const Ipv4Endpoint destination{LimitedBroadcast, DiscoveryPort};
    if (request.empty() || !m_ops.SendTo(m_socket, request.data(), request.size(), destination)) {
        // Nothing went out, so nothing is to time out; a countdown an earlier request started
        // runs on as it was.
        ApplicationMessageBox(QString::fromLatin1(NetworkProblemText),
                              QString::fromLatin1(ErrorTitle));
        return;
    }
    // Tag is left as the last writer set it.
    m_timer.SetInterval(AcknowledgementWaitMs);
    m_timer.SetEnabled(true);
}

} // namespace zendrika
