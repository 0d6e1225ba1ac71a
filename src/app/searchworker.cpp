#include "app/searchworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/responsetimer.h"
#include "app/texts.h"
#include "protocol/datagram.h"

namespace zendrika {

void SearchWorker::Run()
{
    const Bytes request = EncodeSearchRequest();
    if (!m_ops.SendTo(m_socket, request.data(), request.size(),
                      Ipv4Endpoint{LimitedBroadcast, DiscoveryPort})) {
        ApplicationMessageBox(QString::fromLatin1(NetworkProblemText),
                              QString::fromLatin1(ErrorTitle));
        return;
    }
    m_timer.SetInterval(1500);
    m_timer.SetTag(TagNoDevices);
    m_timer.SetEnabled(true);
}

} // namespace zendrika
