#include "app/session/addressprobeworker.h"

#include <utility>

namespace zendrika {

AddressProbeWorker::AddressProbeWorker(AddressProber &prober, QObject *parent)
    : QObject(parent), m_prober(prober)
{
    qRegisterMetaType<Ticket>("zendrika::AddressProbeWorker::Ticket");
    qRegisterMetaType<AddressVerdicts>();
    qRegisterMetaType<FreeAddressResult>();
    // A signal without arguments made in this thread: what crosses is only Qt's own event.
    connect(this, &AddressProbeWorker::ResultFiled, this, &AddressProbeWorker::Deliver,
            Qt::QueuedConnection);
}

AddressProbeWorker::~AddressProbeWorker()
{
    Stop();
}

void AddressProbeWorker::Start()
{
    if (m_thread.joinable())
        return;
    {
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
        m_queue.clear();
        m_finished.clear();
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
        ticket = ++m_lastTicket;
        request.ticket = ticket;
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
    return ticket;
}

void AddressProbeWorker::Finish(Finished finished)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopRequested)
            return;
        m_finished.push_back(std::move(finished));
    }
    // Delivered in the GUI thread, where this object lives; Stop joins this thread before the
    // object can go, and Qt drops what is still posted to an object it destroys.
    emit ResultFiled();
}

void AddressProbeWorker::Deliver()
{
    for (;;) {
        Finished finished;
        {
            const std::lock_guard lock(m_mutex);
            if (m_finished.empty())
                return;
            finished = std::move(m_finished.front());
            m_finished.pop_front();
        }
        // A receiver may stop the worker or queue a request from here.
        if (finished.search)
            emit FreeFound(finished.ticket, finished.result);
        else
            emit Checked(finished.ticket, finished.verdicts);
    }
}

void AddressProbeWorker::Loop()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopRequested || !m_queue.empty(); });
            if (m_stopRequested)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Finished finished;
        finished.ticket = request.ticket;
        finished.search = request.search;
        if (!request.search) {
            finished.verdicts = CheckAddresses(request.context, request.addresses, m_prober);
            Finish(std::move(finished));
            continue;
        }
        FreeAddressSearch search(std::move(request.context), request.start, request.count);
        RunFreeAddressSearch(search, m_prober);
        finished.result.found = search.Found();
        finished.result.skipped = search.Skipped();
        finished.result.unsearchable = search.Unsearchable();
        finished.result.subnet = search.Subnet();
        Finish(std::move(finished));
    }
}

} // namespace zendrika
