// The main window over the real socket layer and the real adapter and release sources, inside a
// private network namespace: searching, a reply from a real socket, a second copy that cannot
// bind, and the orderly end with the receive thread joined; last the whole program, asked to
// quit by SIGTERM as a desktop session does.

#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/session/commissioningsession.h"
#include "app/window/adapterselector.h"
#include "app/window/mainwindow.h"
#include "app/window/pcpanel.h"
#include "e2e/realprogram.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "mainwindowfixture.h"
#include "net/posixsocketops.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// Compared whole with the text of the recorded box, so even the two spaces after the full stop
// count.
const QString NoDevices = QStringLiteral("No devices found.  Please verify setup and try again.");

// Owns the real sources a window works with. The window gets only their addresses, so each test
// declares this before the window; locals die in reverse order and the sources outlive their user.
struct RealPlatform
{
    PosixSocketOps socketOps;
    LinuxAdapterSource adapters;
    OsReleaseKeySource keys;
    LinuxInterfaceSource interfaces;
    LinuxAddressChanges addressChanges;
    // The result points into this object. A copy of the struct would have members of its own, and
    // a Platform taken earlier would still point at the old ones.
    Platform platform()
    {
        return Platform{&socketOps, &adapters, &keys, &interfaces, &addressChanges};
    }
};

// Sends one datagram from a throw-away socket on loopback to the program's port.
bool SendToProgram(const std::vector<std::uint8_t> &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(DiscoveryPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A datagram is taken whole or not at all, so comparing the byte count settles success. It
    // says nothing of arrival: the window reads the datagram later, which is why callers poll for
    // the row.
    const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    ::close(fd);
    return sent == static_cast<ssize_t>(bytes.size());
}

} // namespace

class TestMainWindowNetns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchThenCloseJoinsTheWorker();
    void replyFromRealSocketBecomesRow();
    void secondCopyCannotBind();
    void programEndsCleanlyOnTerminate();
};

void TestMainWindowNetns::initTestCase()
{
    // A skip in initTestCase skips every test of the class. An empty variable counts the same as
    // an unset one.
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_PC_NETNS"))
        QSKIP("runs only inside the private namespaces of netns-run.sh");
}

void TestMainWindowNetns::searchThenCloseJoinsTheWorker()
{
    MessageBoxRecorder messages;
    RealPlatform real;
    // On the heap so that the test can destroy the window midway and look at the port afterwards.
    auto window = std::make_unique<MainWindow>(real.platform());
    // The message argument may be evaluated even when the check passes, so front() is kept away
    // from an empty list.
    QVERIFY2(
        messages.Messages().isEmpty(),
        qPrintable(messages.Messages().isEmpty() ? QString() : messages.Messages().front().title));
    QVERIFY(window->Session().AdapterFound());
    QVERIFY(window->IsReceiving());
    QCOMPARE(Parts(*window).PCPanel->IPComboBox->itemText(0), QStringLiteral("10.9.0.1"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    Parts(*window).SearchButton->click();
    QVERIFY((window->Session().Waiting() != CommissioningSession::Wait::Nothing));
    QTest::qWait(100); // the broadcast and its echo are through by now
    // The search must still be open here, so that the close below catches it in mid-wait.
    QVERIFY((window->Session().Waiting() != CommissioningSession::Wait::Nothing));

    QElapsedTimer clock;
    clock.start();
    // Closing alone has to stop the receiver and give up the socket; both are checked while the
    // window object still exists.
    window->close();
    QVERIFY(!window->IsReceiving());
    QCOMPARE(window->Session().Socket(), InvalidSocket);
    window.reset();
    // Logged for the reader only; no limit is enforced.
    qInfo("close and destruction took %lld ms", clock.elapsed());
    QVERIFY(!PortHeld());
    // Keeps the event loop turning after the window is gone, so that a late box from the abandoned
    // search would be recorded.
    QTest::qWait(1700);
    QVERIFY(messages.Messages().isEmpty());
}

void TestMainWindowNetns::replyFromRealSocketBecomesRow()
{
    MessageBoxRecorder messages;
    RealPlatform real;
    MainWindow window(real.platform());
    QVERIFY(window.IsReceiving());

    // Our own broadcast comes back to the socket and must not count as an answer.
    Parts(window).SearchButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 3000);
    QCOMPARE(messages.Messages().front().text, NoDevices);

    Parts(window).SearchButton->click();
    QVERIFY(SendToProgram(SearchReply({0, 0, 0, 0}, "fresh-device")));
    QTRY_COMPARE(Count(Parts(window).IPListBox), 1);
    QCOMPARE(Text(Parts(window).IPListBox, 0), QStringLiteral("0.0.0.0"));
    QCOMPARE(Text(Parts(window).HostNameListBox, 0), QStringLiteral("fresh-device"));
    QCOMPARE(window.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QTest::qWait(1700);
    // The one box is still that of the first search; the answered search must add none.
    QCOMPARE(messages.Messages().size(), 1);
}

void TestMainWindowNetns::secondCopyCannotBind()
{
    MessageBoxRecorder messages;
    RealPlatform first;
    MainWindow running(first.platform());
    QVERIFY(messages.Messages().isEmpty());

    RealPlatform second;
    {
        // The constructor itself has to report the failed bind, as the count is read before any
        // event loop runs. The inner block destroys the copy before the reply is sent, so its
        // teardown is tested against the first window too.
        MainWindow copy(second.platform());
        QCOMPARE(messages.Messages().size(), 1);
        QCOMPARE(messages.Messages().front().title, QStringLiteral("Bind Error"));
        QVERIFY(!copy.Session().AdapterFound());
        QVERIFY(!copy.IsReceiving());
    }
    // The first copy keeps receiving.
    QVERIFY(SendToProgram(SearchReply({10, 9, 0, 2}, "still-here")));
    // No search was started in this test: a reply is listed even when nobody asked for it.
    QTRY_COMPARE(Count(Parts(running).IPListBox), 1);
    QCOMPARE(messages.Messages().size(), 1);
}

void TestMainWindowNetns::programEndsCleanlyOnTerminate()
{
    // Were the port already taken, the wait loop below would mistake the other holder for the
    // program.
    QVERIFY(!PortHeld());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZENDRIKA_EXECUTABLE), QStringList());
    QVERIFY(program.waitForStarted(5000));

    QElapsedTimer clock;
    clock.start();
    // Ends on the bound port, after ten seconds, or as soon as the program dies, so an early crash
    // does not cost the full wait.
    while (!PortHeld() && clock.elapsed() < 10000 && program.state() == QProcess::Running)
        QTest::qWait(20);
    QVERIFY2(PortHeld(), "the program never bound its port");
    QTest::qWait(300); // the event loop is running by now

    // On Unix this sends SIGTERM, whose default action kills the process and would be reported as
    // CrashExit. NormalExit with code 0 therefore shows that the program handled the signal and
    // left through its own exit path.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Qt warns with "QThread" when a thread object is destroyed while still running, and the C++
    // runtime prints "terminate called" on std::terminate. Either would betray a receive thread
    // that was not joined.
    QVERIFY2(!errors.contains("QThread") && !errors.contains("terminate called"),
             errors.constData());
    QVERIFY(!PortHeld());
}

QTEST_MAIN(TestMainWindowNetns)
#include "tst_mainwindow_netns.moc"
