/*
 * Runs address checks and free-address searches one at a time on a thread of its own, so that the
 * caller does not wait for probing. Check and FindFree pack their arguments into a request, Queue
 * numbers it and wakes the thread, and Loop answers in order with a signal carrying the same
 * ticket. The queue, the last ticket and the stop flag are shared under m_mutex. Start and Stop
 * handle m_thread without that lock, so they must not run at the same time.
 */
#include "app/addressprobeworker.h"

#include <utility>

namespace zendrika {

AddressProbeWorker::AddressProbeWorker(AddressProber &prober, QObject *parent)
    : QObject(parent), m_prober(prober)
{
    // The signals are emitted on the worker's thread; a queued connection to a receiver on another
    // thread can only carry argument types that are registered.
    qRegisterMetaType<Ticket>("zendrika::AddressProbeWorker::Ticket");
    qRegisterMetaType<AddressVerdicts>();
    qRegisterMetaType<FreeAddressResult>();
}

AddressProbeWorker::~AddressProbeWorker()
{
    // Destroying a std::thread that is still joinable ends the program, so it is joined here at
    // the latest.
    Stop();
}

void AddressProbeWorker::Start()
{
    if (m_thread.joinable())
        return;
    {
        // Without this reset, a start after an earlier Stop would give a loop that returns at
        // once.
        const std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    m_thread = std::thread([this] { Loop(); });
}

void AddressProbeWorker::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        // Waiting requests are dropped and get no signal. The one being probed is not broken off:
        // join below waits for it to finish.
        m_queue.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

AddressProbeWorker::Ticket AddressProbeWorker::Check(AddressCheckContext context,
                                                     std::vector<Ipv4Address> addresses)
{
    Request request;
    request.context = std::move(context);
    request.addresses = std::move(addresses);
    return Queue(std::move(request));
}

AddressProbeWorker::Ticket AddressProbeWorker::FindFree(AddressCheckContext context,
                                                        SearchStart start, std::size_t count)
{
    Request request;
    request.search = true;
    request.context = std::move(context);
    request.start = start;
    request.count = count;
    return Queue(std::move(request));
}

AddressProbeWorker::Ticket AddressProbeWorker::Queue(Request request)
{
    Ticket ticket = 0;
    {
        const std::lock_guard lock(m_mutex);
        // Numbering and queueing share one lock, so the order of tickets is the order of work even
        // with several callers.
        ticket = ++m_lastTicket;
        request.ticket = ticket;
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
    return ticket;
}

bool AddressProbeWorker::StopRequested()
{
    const std::lock_guard lock(m_mutex);
    return m_stopRequested;
}

void AddressProbeWorker::Loop()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            // The condition is tested under the lock, so a request queued before the wait begins
            // is not missed. Stop is looked at first and wins over queued work.
            m_wake.wait(lock, [this] { return m_stopRequested || !m_queue.empty(); });
            if (m_stopRequested)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The lock is released by now, so Queue and Stop can get in while the probing runs.
        if (!request.search) {
            const AddressVerdicts verdicts =
                CheckAddresses(request.context, request.addresses, m_prober);
            if (!StopRequested())
                emit Checked(request.ticket, verdicts);
            continue;
        }
        FreeAddressSearch search(std::move(request.context), request.start, request.count);
        RunFreeAddressSearch(search, m_prober);
        FreeAddressResult result;
        result.found = search.Found();
        result.skipped = search.Skipped();
        result.unsearchable = search.Unsearchable();
        result.subnet = search.Subnet();
        if (!StopRequested())
            emit FreeFound(request.ticket, result);
    }
}

} // namespace zendrika
