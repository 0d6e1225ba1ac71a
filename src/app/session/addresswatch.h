#pragma once
// Keeps the receive worker's set of this PC's addresses current between searches: a thread of
// its own waits for the system's report of an address change, then reads the adapter list and
// pushes the addresses to the worker. Owned by the commissioning session, which stops and joins it
// (Stop) before the worker goes; the thread touches only the change source, the adapter list and
// the worker's address set, which takes its own lock.

#include <thread>

namespace zendrika {

class AddressChanges;
class InterfaceSource;
class ReceiveWorker;

class AddressWatch
{
public:
    AddressWatch(AddressChanges &changes, InterfaceSource &interfaces, ReceiveWorker &worker);
    ~AddressWatch();
    AddressWatch(const AddressWatch &) = delete;
    AddressWatch &operator=(const AddressWatch &) = delete;

    void Start();
    // Ends the wait and joins the thread. Safe to call more than once; the source stays stopped.
    void Stop();

private:
    AddressChanges &m_changes;
    InterfaceSource &m_interfaces;
    ReceiveWorker &m_worker;
    std::thread m_thread;
};

} // namespace zendrika
