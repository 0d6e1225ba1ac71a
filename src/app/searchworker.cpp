#include "app/searchworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/networktexts.h"
#include "app/responsetimer.h"
#include "protocol/datagram.h"

namespace zendrika {

void SearchWorker::Run()
{
    // The timer is armed before the send: Linux hands a limited broadcast back to the sending
    // socket within microseconds, and a reply can be as quick, so a datagram taken before a
    // later arming would leave the wait armed although something came.
    m_timer.SetInterval(1500);
    m_timer.SetTag(TagNoDevices);
    m_timer.SetEnabled(true);

    const Bytes request = EncodeSearchRequest();
    if (!m_ops.SendTo(m_socket, request.data(), request.size(),
                      Ipv4Endpoint{LimitedBroadcast, DiscoveryPort})) {
        m_timer.SetEnabled(false);
        ApplicationMessageBox(QString::fromLatin1(NetworkProblemText),
                              QString::fromLatin1(ErrorTitle));
    }
}

} // namespace zendrika
