#include "app/configureworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/responsetimer.h"
#include "app/texts.h"
#include "commission/adapterchoice.h"

namespace zendrika {

namespace {
constexpr int AcknowledgementWaitMs = 6000;
}

bool ConfigureWorker::Run(const SetRequestTexts &fields,
                          const std::vector<NetworkInterface> &adapters,
                          InterfaceIndex deviceAdapter)
{
    // An empty encoding is a request that cannot state its own length: it is not sent, and
    // counts as a send that failed. So does a device whose adapter has gone.
    const Bytes request = EncodeSetRequest(fields);
    if (request.empty() ||
        !BroadcastOutOfAdapter(m_ops, m_socket, request, adapters, deviceAdapter).AnySucceeded()) {
        // Nothing went out, so nothing is to time out; a countdown an earlier request started
        // runs on as it was.
        ApplicationMessageBox(QString::fromLatin1(NetworkProblemText),
                              QString::fromLatin1(ErrorTitle));
        return false;
    }
    // Tag is left as the last writer set it.
    m_timer.SetInterval(AcknowledgementWaitMs);
    m_timer.SetEnabled(true);
    return true;
}

} // namespace zendrika
