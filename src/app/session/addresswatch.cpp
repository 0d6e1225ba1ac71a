#include "app/session/addresswatch.h"

#include "app/session/receiveworker.h"
#include "commission/adapterchoice.h"
#include "host/networkinterfaces.h"

namespace zendrika {

AddressWatch::AddressWatch(AddressChanges &changes, InterfaceSource &interfaces,
                           ReceiveWorker &worker)
    : m_changes(changes), m_interfaces(interfaces), m_worker(worker)
{}

AddressWatch::~AddressWatch()
{
    Stop();
}

void AddressWatch::Start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        while (m_changes.WaitForChange())
            m_worker.SetOwnAddresses(OwnAddresses(m_interfaces.Interfaces()));
    });
}

void AddressWatch::Stop()
{
    if (!m_thread.joinable())
        return;
    m_changes.Stop();
    m_thread.join();
}

} // namespace zendrika
