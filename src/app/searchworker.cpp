#include "app/searchworker.h"

#include <QString>

#include "app/messagebox.h"
#include "app/responsetimer.h"
#include "app/texts.h"
#include "commission/adapterchoice.h"
#include "protocol/datagram.h"

namespace zendrika {

void SearchWorker::Run()
{
    const SendOutcome outcome =
        BroadcastOutOfEveryAdapter(m_ops, m_socket, EncodeSearchRequest(), m_adapters);
    if (!outcome.AnySucceeded()) {
        ApplicationMessageBox(QString::fromLatin1(NetworkProblemText),
                              QString::fromLatin1(ErrorTitle));
        return;
    }
    m_timer.SetInterval(1500);
    m_timer.SetTag(TagNoDevices);
    m_timer.SetEnabled(true);
}

} // namespace zendrika
