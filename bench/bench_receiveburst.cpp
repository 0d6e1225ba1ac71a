// How fast a burst of search replies becomes rows of the device table: the receive thread drains
// the socket and hands batches to the GUI thread, which appends them to the four lists while the
// window is shown. Prints rows per second for a few burst sizes; asserts nothing.
//
//     QT_QPA_PLATFORM=offscreen ./bench_receiveburst

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

#include "app/devices/devicetable.h"
#include "app/window/mainwindow.h"
#include "host/inventory.h"
#include "host/osidentity.h"
#include "protocol/datagram.h"
#include "support/app/mainwindowparts.h"

using namespace zendrika;
using zendrika::test::Parts;

namespace {

std::vector<std::uint8_t> Reply(int index)
{
    const auto low = static_cast<std::uint8_t>(index & 0xFF);
    const auto high = static_cast<std::uint8_t>((index >> 8) & 0xFF);
    const DeviceRecord device{{0x00, 0x0A, 0x95, 0x9D, high, low},
                              {10, 1, high, low},
                              {255, 255, 0, 0},
                              "device-" + std::to_string(index)};
    return EncodeSearchReply(device);
}

// Answers every search request with a burst of replies that are all queued at once.
class BurstSocketOps final : public SocketOps
{
public:
    // Set by main before each click; the next SendTo queues this many replies.
    int burst = 0;

    bool Startup() override { return true; }
    int HostName(char *buffer, std::size_t size) override
    {
        std::snprintf(buffer, size, "bench");
        return 0;
    }
    bool ResolveName(const std::string &) override { return true; }
    SocketHandle OpenDatagramSocket() override { return 3; }
    bool EnableBroadcast(SocketHandle) override { return true; }
    bool BindAny(SocketHandle, std::uint16_t) override { return true; }
    bool SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                   const Ipv4Endpoint &to, InterfaceIndex) override
    {
        // The interface makes no difference here, so this too queues a whole burst.
        return SendTo(socket, data, size, to);
    }
    bool EnableArrivalInterface(SocketHandle) override { return true; }
    // Ignores the timeout and blocks until a reply is queued or receiving is stopped, so it never
    // reports a quiet period.
    bool WaitForDatagram(SocketHandle, int) override
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
        return true;
    }
    bool SendTo(SocketHandle, const std::uint8_t *, std::size_t, const Ipv4Endpoint &) override
    {
        std::lock_guard lock(m_mutex);
        // The lock is held for the whole loop, so the receiving side cannot take the first reply
        // before the last one is queued.
        for (int index = 0; index < burst; ++index)
            m_queue.push_back(Reply(index));
        m_changed.notify_all();
        return true;
    }
    ReceiveResult ReceiveFrom(SocketHandle, std::uint8_t *buffer, std::size_t size,
                              bool wait) override
    {
        std::unique_lock lock(m_mutex);
        if (wait)
            m_changed.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
        ReceiveResult result;
        // Checked before the queue, so a stop wins over replies still waiting: the call returns as
        // a datagram with nothing copied into the buffer.
        if (m_stopped) {
            result.status = ReceiveStatus::Datagram;
            return result;
        }
        if (m_queue.empty()) {
            result.status = ReceiveStatus::NoData;
            return result;
        }
        const std::vector<std::uint8_t> bytes = std::move(m_queue.front());
        m_queue.pop_front();
        result.status = ReceiveStatus::Datagram;
        // A reply longer than the buffer is cut to fit, and its tail is gone because the reply has
        // already left the queue.
        result.size = std::min(size, bytes.size());
        std::copy_n(bytes.begin(), result.size, buffer);
        result.sender = {{10, 1, 0, 2}, DiscoveryPort};
        return result;
    }
    void StopReceiving(SocketHandle) override
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that a waiter cannot test its condition and then miss the
        // wake-up. It is never reset, so from here on no wait blocks.
        m_stopped = true;
        m_changed.notify_all();
    }
    void Close(SocketHandle) override {}

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_queue;
    bool m_stopped = false;
};

class OneAdapter final : public AdapterSource
{
public:
    std::uint32_t NumberOfInterfaces() override { return 2; }
    std::uint32_t QueryAdapterListSize() override { return AdapterErrorBufferOverflow; }
    std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &records) override
    {
        AdapterRecord record;
        record.ipAddress = "10.1.0.1";
        record.ipMask = "255.255.0.0";
        records = {record};
        return AdapterNoError;
    }
};

class NoKeys final : public KeyValueSource
{
public:
    // No key ever opens, so the window gets nothing from this source.
    bool OpenKey(const std::string &) override { return false; }
    std::string ReadString(const std::string &) override { return {}; }
    void CloseKey() override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    BurstSocketOps socketOps;
    OneAdapter adapters;
    NoKeys keys;
    MainWindow window(Platform{&socketOps, &adapters, &keys});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    std::printf("%8s %10s %12s\n", "replies", "ms", "rows/s");
    for (const int burst : {100, 1000, 5000, 20000}) {
        socketOps.burst = burst;
        QElapsedTimer clock;
        clock.start();
        Parts(window).SearchButton->click();
        while (Parts(window).Table->RowCount() < burst && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(); // the last paint
        const qint64 elapsed = clock.nsecsElapsed();
        std::printf("%8d %10.1f %12.0f\n", Parts(window).Table->RowCount(),
                    static_cast<double>(elapsed) / 1e6,
                    Parts(window).Table->RowCount() / (static_cast<double>(elapsed) / 1e9));
    }
    window.close();
    return 0;
}
