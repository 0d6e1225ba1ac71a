#pragma once
// Helpers for tests that run inside the private namespaces of netns-run.sh: the device simulator
// as a child process in the device namespace (started with a ready file and a log of what it
// received, stopped when the object goes), and a UDP socket opened in the device namespace, to
// send from the device side what no simulated device would.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "protocol/datagram.h"
#include "support/bytes.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zendrika::test {

inline bool InsideTestNamespaces()
{
    return !qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE_NETNS") &&
           !qEnvironmentVariableIsEmpty("ZENDRIKA_PC_NETNS");
}

class DeviceSimulator
{
public:
    DeviceSimulator() = default;
    DeviceSimulator(const DeviceSimulator &) = delete;
    DeviceSimulator &operator=(const DeviceSimulator &) = delete;
    ~DeviceSimulator() { Stop(); }

    // Returns once the simulator's socket is bound; a failure is recorded in the running test.
    // namespaceVariable names the environment variable that holds the devices' namespace.
    void Start(const QStringList &arguments,
               const char *namespaceVariable = "ZENDRIKA_DEVICE_NETNS")
    {
        QVERIFY(m_dir.isValid());
        m_ready = m_dir.filePath(QStringLiteral("ready"));
        m_log = m_dir.filePath(QStringLiteral("log"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // `ip netns exec` replaces itself with the simulator, so signals sent to the process we
        // hold reach the simulator directly.
        m_process.start(QStringLiteral("ip"),
                        QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                                    qEnvironmentVariable(namespaceVariable),
                                    qEnvironmentVariable("ZENDRIKA_DEVICESIM")}
                            << arguments << QStringLiteral("--ready-file") << m_ready
                            << QStringLiteral("--log") << m_log);
        QVERIFY2(m_process.waitForStarted(5000), qPrintable(m_process.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(m_ready) || m_process.state() == QProcess::NotRunning, 10000);
        QVERIFY2(m_process.state() == QProcess::Running, "the simulator ended before it was ready");
    }

    // The datagrams the simulator received from the PC side, in order, as raw bytes.
    QList<QByteArray> Received() const
    {
        QList<QByteArray> datagrams;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return datagrams;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("recv "))
                datagrams << QByteArray::fromHex(line.mid(5));
        }
        return datagrams;
    }

    // What the simulator received ('r') and sent ('s'), in the order it happened.
    QList<QPair<char, QByteArray>> Traffic() const
    {
        QList<QPair<char, QByteArray>> traffic;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return traffic;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("recv ") || line.startsWith("send "))
                traffic.append({line[0] == 'r' ? 'r' : 's', QByteArray::fromHex(line.mid(5))});
        }
        return traffic;
    }

    // The signal (SIGTERM unless told), then SIGKILL if it does not end. Returns the exit code,
    // -1 when it did not end normally or was not running.
    int Stop(int signal = SIGTERM)
    {
        if (m_process.state() == QProcess::NotRunning)
            return -1;
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QTemporaryDir m_dir;
    QString m_ready;
    QString m_log;
    QProcess m_process;
};

// A UDP socket of the namespace the environment variable names (the device namespace unless
// told), with broadcasting allowed; -1 on failure. Only the creating thread enters the namespace,
// and a socket stays in the namespace it was made in.
inline int OpenDeviceSideSocket(const char *namespaceVariable = "ZENDRIKA_DEVICE_NETNS")
{
    const QByteArray path = "/run/netns/" + qgetenv(namespaceVariable);
    int fd = -1;
    std::thread enter([&] {
        const int ns = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (ns < 0)
            return;
        if (::setns(ns, CLONE_NEWNET) == 0) {
            fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::close(ns);
    });
    enter.join();
    return fd;
}

// How many of the datagrams carry that command letter (what a simulator's log holds).
inline int CountCommand(const QList<QByteArray> &datagrams, Command command)
{
    int count = 0;
    for (const QByteArray &datagram : datagrams) {
        count +=
            datagram.size() > static_cast<qsizetype>(CommandOffset) &&
                    datagram.at(static_cast<qsizetype>(CommandOffset)) == static_cast<char>(command)
                ? 1
                : 0;
    }
    return count;
}

// Sends the datagram from the socket to 255.255.255.255 on the discovery port.
inline bool BroadcastFrom(int fd, const QByteArray &datagram)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(DiscoveryPort);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return ::sendto(fd, datagram.constData(), static_cast<std::size_t>(datagram.size()), 0,
                    reinterpret_cast<const sockaddr *>(&to),
                    sizeof to) == static_cast<ssize_t>(datagram.size());
}

} // namespace zendrika::test
