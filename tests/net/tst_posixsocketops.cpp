// The POSIX socket operations over real sockets, on the private three-adapter laptop the test
// runs in (netns-run.sh --layout laptop): wan0 192.168.50.10 holds the default route, lab0
// 10.9.0.1 leads to the devices at 10.9.0.2, lab1 has no IPv4 address. Port 24776 and the
// broadcasts stay off the host.

#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "net/posixsocketops.h"
#include "net/uniquefd.h"

using namespace zendrika;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t DiscoveryPort = 24776;

sockaddr_in Endpoint(const QString &address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr);
    return sa;
}

// A plain UDP socket bound to address:port, optionally with SO_REUSEADDR; invalid on failure.
UniqueFd BoundSocket(const QString &address, std::uint16_t port, bool reuseAddress = false)
{
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (reuseAddress)
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in sa = Endpoint(address, port);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0)
        return UniqueFd();
    return fd;
}

sockaddr_in LocalEndpoint(int fd)
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &length);
    return sa;
}

int IntOption(int fd, int option)
{
    int value = -1;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, option, &value, &length) != 0)
        return -1;
    return value;
}

// A UDP socket in another namespace of the network (named by the environment variable),
// bound to 0.0.0.0:port and allowed to broadcast. A thread enters the namespace just to create
// it; the socket stays there when used from this thread.
UniqueFd SocketIn(const char *namespaceVariable, std::uint16_t port)
{
    const QByteArray name = qgetenv(namespaceVariable);
    UniqueFd socket;
    std::thread thread([&] {
        UniqueFd ns(::open(("/run/netns/" + name).constData(), O_RDONLY | O_CLOEXEC));
        if (!ns || ::setns(ns.Get(), CLONE_NEWNET) != 0)
            return;
        socket = BoundSocket(QStringLiteral("0.0.0.0"), port);
        const int on = 1;
        if (socket && ::setsockopt(socket.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
            socket = UniqueFd();
    });
    thread.join();
    return socket;
}

UniqueFd DeviceSideSocket(std::uint16_t port)
{
    return SocketIn("ZENDRIKA_DEVICE_NETNS", port);
}

// The next datagram on a blocking socket, with its sender's address; empty after 10 s.
QByteArray Next(int fd, in_addr_t *from = nullptr)
{
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[2048];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t received =
        ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender), &length);
    if (received < 0)
        return {};
    if (from != nullptr)
        *from = sender.sin_addr.s_addr;
    return QByteArray(buffer, received);
}

bool SendRaw(int fd, const QByteArray &bytes, const QString &address, std::uint16_t port)
{
    const sockaddr_in to = Endpoint(address, port);
    return ::sendto(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0,
                    reinterpret_cast<const sockaddr *>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
}

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Whether the thread is asleep in the kernel (state S in /proc): there is no other way to know
// that a receive has really started blocking.
bool WaitUntilSleeping(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    for (int i = 0; i < 5000; ++i) {
        std::ifstream stat(path);
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// The program's own socket: opened, broadcast enabled, bound to 24776.
struct DeviceSocket
{
    PosixSocketOps ops;
    SocketHandle handle = ops.OpenDatagramSocket();
    bool ready = handle != InvalidSocket && ops.EnableBroadcast(handle) &&
                 ops.BindAny(handle, DiscoveryPort);
    ~DeviceSocket() { ops.Close(handle); }
};

} // namespace

class TestPosixSocketOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bindTakesThePortAlone();
    void receiveBufferHoldsABurst();
    void bindFailsWhileThePortIsHeld_data();
    void bindFailsWhileThePortIsHeld();
    void broadcastNeedsTheOption();
    void sendOutOfAnAdapter_data();
    void sendOutOfAnAdapter();
    void sendOutOfAMissingAdapterFails();
    void arrivalInterface_data();
    void arrivalInterface();
    void waitForDatagram();
    void receive_data();
    void receive();
    void receiveWithoutWaiting();
    void stopWakesABlockedReceive();
    void hostName_data();
    void hostName();
    void resolveName();
};

void TestPosixSocketOps::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE_NETNS"))
        QSKIP("binds UDP 24776 and broadcasts: runs only inside netns-run.sh's namespaces");
}

void TestPosixSocketOps::bindTakesThePortAlone()
{
    PosixSocketOps ops;
    QVERIFY(ops.Startup());
    const SocketHandle socket = ops.OpenDatagramSocket();
    QVERIFY(socket != InvalidSocket);
    QVERIFY(ops.BindAny(socket, DiscoveryPort));
    const sockaddr_in local = LocalEndpoint(static_cast<int>(socket));
    QCOMPARE(ntohs(local.sin_port), DiscoveryPort);
    QCOMPARE(local.sin_addr.s_addr, htonl(INADDR_ANY));
    const int fd = static_cast<int>(socket);
    QCOMPARE(IntOption(fd, SO_REUSEADDR), 0);
    QCOMPARE(IntOption(fd, SO_REUSEPORT), 0);
    QVERIFY((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);
    ops.Close(socket);
}

void TestPosixSocketOps::receiveBufferHoldsABurst()
{
    // The kernel reports twice what was asked for. Without privilege the request is capped at
    // net.core.rmem_max; as root the limit is passed.
    long rmemMax = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> rmemMax;
    const long asked = PosixSocketOps::ReceiveBufferBytes;
    const long expected = 2 * (::geteuid() == 0 ? asked : std::min(asked, rmemMax));
    PosixSocketOps ops;
    const SocketHandle socket = ops.OpenDatagramSocket();
    QVERIFY(socket != InvalidSocket);
    QCOMPARE(long(IntOption(static_cast<int>(socket), SO_RCVBUF)), expected);
    ops.Close(socket);
}

void TestPosixSocketOps::bindFailsWhileThePortIsHeld_data()
{
    QTest::addColumn<QString>("holderAddress");
    QTest::addColumn<bool>("holderReuses");

    QTest::newRow("any address") << "0.0.0.0" << false;
    QTest::newRow("any address, holder with SO_REUSEADDR") << "0.0.0.0" << true;
    QTest::newRow("loopback only") << "127.0.0.1" << false;
    QTest::newRow("the LAN address only") << "10.9.0.1" << false;
}

void TestPosixSocketOps::bindFailsWhileThePortIsHeld()
{
    QFETCH(QString, holderAddress);
    QFETCH(bool, holderReuses);

    UniqueFd holder = BoundSocket(holderAddress, DiscoveryPort, holderReuses);
    QVERIFY(holder);

    PosixSocketOps ops;
    const SocketHandle second = ops.OpenDatagramSocket();
    QVERIFY(second != InvalidSocket);
    QVERIFY(!ops.BindAny(second, DiscoveryPort));
    ops.Close(second);

    // The holder keeps its port and still gets what is sent there.
    QCOMPARE(ntohs(LocalEndpoint(holder.Get()).sin_port), DiscoveryPort);
    UniqueFd sender = BoundSocket(QStringLiteral("0.0.0.0"), 0);
    const QString to = holderAddress == "0.0.0.0" ? QStringLiteral("127.0.0.1") : holderAddress;
    QVERIFY(SendRaw(sender.Get(), "still here", to, DiscoveryPort));
    char buffer[32] = {};
    QCOMPARE(::recv(holder.Get(), buffer, sizeof buffer, 0), ssize_t{10});
}

void TestPosixSocketOps::broadcastNeedsTheOption()
{
    UniqueFd uplink = SocketIn("ZENDRIKA_UPLINK_NETNS", DiscoveryPort);
    QVERIFY(uplink);

    PosixSocketOps ops;
    const SocketHandle socket = ops.OpenDatagramSocket();
    QVERIFY(socket != InvalidSocket);
    QVERIFY(ops.BindAny(socket, DiscoveryPort));
    const std::uint8_t request[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Ipv4Endpoint broadcast{LimitedBroadcast, DiscoveryPort};

    QCOMPARE(IntOption(static_cast<int>(socket), SO_BROADCAST), 0);
    QVERIFY(!ops.SendTo(socket, request, sizeof request, broadcast));
    QVERIFY(!ops.SendToVia(socket, request, sizeof request, broadcast, if_nametoindex("lab0")));

    QVERIFY(ops.EnableBroadcast(socket));
    QCOMPARE(IntOption(static_cast<int>(socket), SO_BROADCAST), 1);
    // Routed by the table, the limited broadcast takes the default route: the uplink hears it,
    // from our address and port there.
    QVERIFY(ops.SendTo(socket, request, sizeof request, broadcast));
    in_addr_t from = 0;
    QCOMPARE(Next(uplink.Get(), &from),
             QByteArray(reinterpret_cast<const char *>(request), sizeof request));
    QCOMPARE(from, Endpoint("192.168.50.10", 0).sin_addr.s_addr);
    ops.Close(socket);
}

void TestPosixSocketOps::sendOutOfAnAdapter_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QByteArray>("heardIn"); // the namespace variable of the far end
    QTest::addColumn<QStringList>("sources");

    QTest::newRow("lab0, no route of its own beyond its subnet")
        << "lab0" << QByteArray("ZENDRIKA_DEVICE_NETNS") << QStringList{"10.9.0.1"};
    // Without an address of its own the kernel lends one of another adapter.
    QTest::newRow("lab1, no IPv4 address") << "lab1" << QByteArray("ZENDRIKA_DEVICE2_NETNS")
                                           << QStringList{"10.9.0.1", "192.168.50.10"};
    QTest::newRow("wan0, the uplink")
        << "wan0" << QByteArray("ZENDRIKA_UPLINK_NETNS") << QStringList{"192.168.50.10"};
}

void TestPosixSocketOps::sendOutOfAnAdapter()
{
    QFETCH(QString, adapter);
    QFETCH(QByteArray, heardIn);
    QFETCH(QStringList, sources);

    // A listener behind every adapter, so that it shows where the datagram did not go as well.
    const std::vector<QByteArray> ends{"ZENDRIKA_UPLINK_NETNS", "ZENDRIKA_DEVICE_NETNS",
                                       "ZENDRIKA_DEVICE2_NETNS"};
    std::vector<UniqueFd> listeners;
    for (const QByteArray &end : ends) {
        listeners.push_back(SocketIn(end.constData(), DiscoveryPort));
        QVERIFY(listeners.back());
    }

    DeviceSocket own;
    QVERIFY(own.ready);
    const InterfaceIndex index = if_nametoindex(adapter.toLatin1().constData());
    QVERIFY(index != 0);
    const Ipv4Endpoint broadcast{LimitedBroadcast, DiscoveryPort};
    const std::uint8_t request[10] = {'v', 'i', 'a', 0, 0, 0, 0, 0, 0, 0};
    QVERIFY(own.ops.SendToVia(own.handle, request, sizeof request, broadcast, index));
    // Then a marker out of every adapter: each listener's first datagram tells whether the
    // request reached it.
    const std::uint8_t marker[6] = {'m', 'a', 'r', 'k', 'e', 'r'};
    for (const char *name : {"wan0", "lab0", "lab1"})
        QVERIFY(
            own.ops.SendToVia(own.handle, marker, sizeof marker, broadcast, if_nametoindex(name)));

    for (std::size_t i = 0; i < ends.size(); ++i) {
        in_addr_t from = 0;
        const QByteArray first = Next(listeners[i].Get(), &from);
        if (ends[i] != heardIn) {
            QCOMPARE(first, QByteArray("marker"));
            continue;
        }
        QCOMPARE(first, QByteArray(reinterpret_cast<const char *>(request), sizeof request));
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from, text, sizeof text);
        QVERIFY2(sources.contains(QString::fromLatin1(text)), text);
        QCOMPARE(Next(listeners[i].Get()), QByteArray("marker"));
    }
}

void TestPosixSocketOps::sendOutOfAMissingAdapterFails()
{
    DeviceSocket own;
    QVERIFY(own.ready);
    const std::uint8_t request[10] = {};
    const Ipv4Endpoint broadcast{LimitedBroadcast, DiscoveryPort};
    // An index no adapter has (a cable pulled out of a USB adapter takes its index with it).
    QVERIFY(!own.ops.SendToVia(own.handle, request, sizeof request, broadcast, 999999));
}

void TestPosixSocketOps::arrivalInterface_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QString>("adapter");

    QTest::newRow("a device behind lab0") << QByteArray("ZENDRIKA_DEVICE_NETNS") << "lab0";
    QTest::newRow("a device behind lab1, which has no address")
        << QByteArray("ZENDRIKA_DEVICE2_NETNS") << "lab1";
    QTest::newRow("the uplink") << QByteArray("ZENDRIKA_UPLINK_NETNS") << "wan0";
}

void TestPosixSocketOps::arrivalInterface()
{
    QFETCH(QByteArray, from);
    QFETCH(QString, adapter);

    DeviceSocket own;
    QVERIFY(own.ready);
    UniqueFd device = SocketIn(from.constData(), DiscoveryPort);
    QVERIFY(device);

    // Devices answer by broadcast, which reaches us on whichever adapter faces them.
    std::uint8_t buffer[64];
    QVERIFY(SendRaw(device.Get(), "before", "255.255.255.255", DiscoveryPort));
    ReceiveResult result = own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true);
    QCOMPARE(result.size, std::size_t{6});
    QCOMPARE(result.arrivalInterface, InterfaceIndex{0}); // not asked for

    QVERIFY(own.ops.EnableArrivalInterface(own.handle));
    QVERIFY(SendRaw(device.Get(), "after", "255.255.255.255", DiscoveryPort));
    result = own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true);
    QCOMPARE(result.status, ReceiveStatus::Datagram);
    QCOMPARE(result.size, std::size_t{5});
    QCOMPARE(result.arrivalInterface, InterfaceIndex{if_nametoindex(adapter.toLatin1())});
}

void TestPosixSocketOps::waitForDatagram()
{
    DeviceSocket own;
    QVERIFY(own.ready);
    QVERIFY(!own.ops.WaitForDatagram(own.handle, 0));
    QVERIFY(!own.ops.WaitForDatagram(own.handle, 50));

    UniqueFd device = DeviceSideSocket(0);
    QVERIFY(SendRaw(device.Get(), "x", "10.9.0.1", DiscoveryPort));
    QVERIFY(own.ops.WaitForDatagram(own.handle, 10000));
    std::uint8_t buffer[16];
    QCOMPARE(own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false).size, std::size_t{1});

    // A wait without limit ends on StopReceiving, from another thread.
    std::promise<pid_t> started;
    std::future<bool> woken = std::async(std::launch::async, [&] {
        started.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
        return own.ops.WaitForDatagram(own.handle, -1);
    });
    const bool blocked = WaitUntilSleeping(started.get_future().get());
    own.ops.StopReceiving(own.handle);
    const bool ended = woken.wait_for(10s) == std::future_status::ready;
    if (!ended) // free the thread the only other way, so that the future can be destroyed
        SendRaw(device.Get(), "x", "10.9.0.1", DiscoveryPort);
    QVERIFY(blocked);
    QVERIFY(ended);
    QVERIFY(woken.get());
}

void TestPosixSocketOps::receive_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("empty datagram") << 0;
    QTest::newRow("search request size") << 10;
    QTest::newRow("exactly the buffer") << 1024;
    QTest::newRow("one byte more: cut to the buffer") << 1025;
    QTest::newRow("a full Ethernet frame") << 1472;
    QTest::newRow("fragmented") << 4000;
}

void TestPosixSocketOps::receive()
{
    QFETCH(int, size);

    DeviceSocket own;
    QVERIFY(own.ready);
    UniqueFd device = DeviceSideSocket(0);
    QVERIFY(device);
    const std::uint16_t devicePort = ntohs(LocalEndpoint(device.Get()).sin_port);

    const QByteArray sent = Pattern(size);
    QVERIFY(SendRaw(device.Get(), sent, "10.9.0.1", DiscoveryPort));

    std::uint8_t buffer[1024 + 16];
    std::memset(buffer, 0xEE, sizeof buffer);
    const ReceiveResult result = own.ops.ReceiveFrom(own.handle, buffer, 1024, true);
    QCOMPARE(result.status, ReceiveStatus::Datagram);
    QCOMPARE(result.size, static_cast<std::size_t>(std::min(size, 1024)));
    QCOMPARE(
        QByteArray(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(result.size)),
        sent.left(1024));
    QCOMPARE(buffer[1024], std::uint8_t{0xEE}); // nothing written past the given size
    QCOMPARE(result.sender.address, (Ipv4Address{10, 9, 0, 2}));
    QCOMPARE(result.sender.port, devicePort);
}

void TestPosixSocketOps::receiveWithoutWaiting()
{
    DeviceSocket own;
    QVERIFY(own.ready);
    std::uint8_t buffer[1024];
    QCOMPARE(own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false).status,
             ReceiveStatus::NoData);

    UniqueFd sender = BoundSocket(QStringLiteral("127.0.0.1"), 0);
    QVERIFY(SendRaw(sender.Get(), "abc", "127.0.0.1", DiscoveryPort));
    ReceiveResult result;
    // Loopback delivery is immediate, but give the kernel a few tries rather than assume it.
    for (int i = 0; i < 1000 && result.status != ReceiveStatus::Datagram; ++i)
        result = own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false);
    QCOMPARE(result.status, ReceiveStatus::Datagram);
    QCOMPARE(result.size, std::size_t{3});
    QCOMPARE(result.sender.address, (Ipv4Address{127, 0, 0, 1}));

    // A receive on something that is not a socket fails with the errno.
    UniqueFd notASocket(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    result = own.ops.ReceiveFrom(notASocket.Get(), buffer, sizeof buffer, true);
    QCOMPARE(result.status, ReceiveStatus::Failed);
    QCOMPARE(result.error, ENOTSOCK);
}

void TestPosixSocketOps::stopWakesABlockedReceive()
{
    DeviceSocket own;
    QVERIFY(own.ready);

    std::promise<pid_t> started;
    std::promise<ReceiveResult> finished;
    std::future<ReceiveResult> outcome = finished.get_future();
    std::thread receiver([&] {
        started.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
        std::uint8_t buffer[1024];
        finished.set_value(own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true));
    });
    const bool blocked = WaitUntilSleeping(started.get_future().get());

    own.ops.StopReceiving(own.handle);
    const bool woken = outcome.wait_for(10s) == std::future_status::ready;
    if (!woken) {
        // Free the thread the only other way, so that it can be joined.
        UniqueFd sender = BoundSocket(QStringLiteral("127.0.0.1"), 0);
        SendRaw(sender.Get(), "x", "127.0.0.1", DiscoveryPort);
    }
    receiver.join();
    QVERIFY(blocked);
    QVERIFY(woken);
    const ReceiveResult result = outcome.get();
    QCOMPARE(result.status, ReceiveStatus::Datagram);
    QCOMPARE(result.size, std::size_t{0});

    // Later receives return at once as well: a stopped socket never blocks again.
    std::uint8_t buffer[16];
    QCOMPARE(own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true).size, std::size_t{0});
}

void TestPosixSocketOps::hostName_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("short name") << 8 << 60 << true;
    QTest::newRow("59 characters and the NUL in 60") << 59 << 60 << true;
    QTest::newRow("60 characters in 60") << 60 << 60 << false;
    QTest::newRow("64 characters in 60") << 64 << 60 << false;
    QTest::newRow("64 characters in 65") << 64 << 65 << true;
    QTest::newRow("buffer of one byte") << 8 << 1 << false;
    QTest::newRow("no buffer") << 8 << 0 << false;
}

void TestPosixSocketOps::hostName()
{
    QFETCH(int, length);
    QFETCH(int, bufferSize);
    QFETCH(bool, succeeds);

    // A host name of our own choosing in a private UTS namespace (this thread's only).
    static const bool ownNamespace = ::unshare(CLONE_NEWUTS) == 0;
    if (!ownNamespace)
        QSKIP("cannot make a UTS namespace");
    std::string name(static_cast<std::size_t>(length), 'n');
    name.front() = 'z';
    QCOMPARE(::sethostname(name.data(), name.size()), 0);

    PosixSocketOps ops;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, 'X');
    const int rc = ops.HostName(bufferSize > 0 ? buffer.data() : nullptr,
                                static_cast<std::size_t>(bufferSize));
    QCOMPARE(rc, succeeds ? 0 : -1);
    if (succeeds)
        QCOMPARE(std::string(buffer.data()), name);
    QCOMPARE(buffer.back(), 'X'); // nothing written past the given size
}

void TestPosixSocketOps::resolveName()
{
    PosixSocketOps ops;
    QVERIFY(ops.ResolveName("localhost"));
    QVERIFY(!ops.ResolveName(""));
}

QTEST_GUILESS_MAIN(TestPosixSocketOps)
#include "tst_posixsocketops.moc"
