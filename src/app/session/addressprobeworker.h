#pragma once
// Asks the wire who holds addresses without blocking the window: checks of given addresses and
// searches for the next free ones are queued here and run one after another on a thread of its
// own over the platform's AddressProber; each result comes back by a signal with the ticket its
// request was given, so the owner drops results it no longer waits for (a dialog cancelled
// meanwhile). The rules themselves (CheckAddresses, FreeAddressSearch) stay below.
//
// The object lives in the GUI thread and is owned by whoever starts it (the commissioning
// session, Configure Several); the owner starts, stops and joins the thread, and the destructor
// stops it too. Only Loop runs on the worker thread, touching nothing but the queue and the
// finished results (both under its lock) and the prober, which must outlive the worker (the look
// after a run probes on threads of its own beside it, each with its own candidates). Results cross
// to the GUI thread under that lock, never as a queued signal's arguments, whose hand-over only
// Qt's own locking orders; the signals are emitted on the GUI thread. Stop drops what is queued or
// finished and waits for a probe already under way (at most the prober's time limit).

#include <QMetaType>
#include <QObject>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "commission/addresscheck.h"

namespace zendrika {

using AddressVerdicts = std::vector<AddressVerdict>;

// What a search for free addresses came to: the addresses found (possibly fewer than asked, or
// none), what was skipped on the way, and why no search could be made at all.
struct FreeAddressResult
{
    std::vector<Ipv4Address> found;
    std::vector<AddressVerdict> skipped;
    CannotCheckReason unsearchable = CannotCheckReason::None;
    InterfaceAddress subnet{};
};

class AddressProbeWorker : public QObject
{
    Q_OBJECT
public:
    using Ticket = std::uint64_t;

    explicit AddressProbeWorker(AddressProber &prober, QObject *parent = nullptr);
    ~AddressProbeWorker() override;

    void Start();
    // Drops what is queued, waits for the running request and joins the thread; nothing more is
    // reported. Safe to call more than once.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // Queue requests; each returns the ticket its result signal carries. Requests queued while
    // the thread is not running wait for Start.
    Ticket Check(AddressCheckContext context, std::vector<Ipv4Address> addresses);
    Ticket FindFree(AddressCheckContext context, SearchStart start, std::size_t count);

signals:
    // Emitted on the GUI thread. Checked: one verdict per address, in their order.
    void Checked(zendrika::AddressProbeWorker::Ticket ticket,
                 const zendrika::AddressVerdicts &verdicts);
    void FreeFound(zendrika::AddressProbeWorker::Ticket ticket,
                   const zendrika::FreeAddressResult &result);
    // Emitted from the worker thread when a result has been filed for delivery.
    void ResultFiled();

private:
    struct Request
    {
        Ticket ticket = 0;
        bool search = false;
        AddressCheckContext context;
        std::vector<Ipv4Address> addresses; // a check's
        SearchStart start;                  // a search's
        std::size_t count = 0;              // a search's
    };

    // A finished request: a check's verdicts or a search's result.
    struct Finished
    {
        Ticket ticket = 0;
        bool search = false;
        AddressVerdicts verdicts;
        FreeAddressResult result;
    };

    Ticket Queue(Request request);
    void Loop();
    // Worker thread: files a result and has the GUI thread deliver it.
    void Finish(Finished finished);
    // GUI thread: emits what has finished, unless stopped meanwhile.
    void Deliver();

    AddressProber &m_prober;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    std::deque<Finished> m_finished;
    bool m_stopRequested = false;
    Ticket m_lastTicket = 0;
};

} // namespace zendrika

Q_DECLARE_METATYPE(zendrika::AddressVerdicts)
Q_DECLARE_METATYPE(zendrika::FreeAddressResult)
