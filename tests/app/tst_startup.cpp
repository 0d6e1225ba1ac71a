// The start-up sequence of the main window over the fakes: the order of the steps, the one
// message of the first failure, and the end of the program when the window is first shown.

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QtTest>

#include <QAction>
#include <QPushButton>

#include "app/session/commissioningsession.h"
#include "app/window/adapterfield.h"
#include "app/window/adapterselector.h"
#include "app/window/mainwindow.h"
#include "app/window/pcpanel.h"
#include "mainwindowfixture.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// Expected by every row whose fault lies in a socket operation, and by the one where sizing the
// adapter list answers success. Since the text is shared, the title tells these rows apart. It is
// compared exactly, including the two spaces.
const QString NetworkProblem = QStringLiteral("Network problem.  Please try again.");

// One value for each way the start-up can break, listed in the order the sequence meets them: the
// socket layer first, then the adapter list, then the socket itself.
enum class Failure
{
    Startup,
    HostName,
    Resolve,
    NoAdapterData,
    NotSupported,
    ListSizeZero,
    ListFails,
    AllUnconfigured,
    Open,
    Broadcast,
    Bind
};

// Changes a single answer and leaves the other fakes at their defaults, so the steps before the
// chosen one succeed. It has to run before the MainWindow is built, because the constructor
// performs the whole start-up.
void Script(Fakes &fakes, Failure failure)
{
    switch (failure) {
    case Failure::Startup:
        fakes.socketOps.FailStartup();
        break;
    case Failure::HostName:
        fakes.socketOps.FailHostName();
        break;
    case Failure::Resolve:
        fakes.socketOps.FailResolve();
        break;
    case Failure::NoAdapterData:
        fakes.adapters.sizeAnswer = AdapterErrorNoData;
        break;
    case Failure::NotSupported:
        fakes.adapters.sizeAnswer = AdapterErrorNotSupported;
        break;
    case Failure::ListSizeZero:
        // Success is itself a failure at this call: the row "sizing answers 0" expects the network
        // problem text and no socket opened.
        fakes.adapters.sizeAnswer = AdapterNoError;
        break;
    case Failure::ListFails:
        // Sizing keeps its default answer here, so it is the second call, the listing, that fails.
        fakes.adapters.listAnswer = 31;
        break;
    case Failure::AllUnconfigured:
        // The listing succeeds but holds one adapter without an address. The user sees the same
        // text and title as when the listing fails.
        fakes.adapters.records = {FakeAdapterSource::Record("0.0.0.0")};
        break;
    case Failure::Open:
        fakes.socketOps.FailOpen();
        break;
    case Failure::Broadcast:
        fakes.socketOps.FailBroadcast();
        break;
    case Failure::Bind:
        fakes.socketOps.FailBind();
        break;
    }
}

// Runs the event loop as the entry point does; true when the window's own quit ended it.
bool EventLoopQuitsByItself()
{
    // Kept apart from the exit status so that a hang counts as failure whatever code the loop
    // returns.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // Without this guard a window that never quits would hang the whole test run. After 5 seconds
    // it ends the loop with status 1 instead.
    guard.start(5000);
    // Qt ignores a quit requested before the loop runs, so a status of 0 shows that the request
    // arrived while the loop was running.
    const int status = QCoreApplication::exec();
    return !timedOut && status == 0;
}

} // namespace

// Lets QVariant carry the enum, which addColumn and QFETCH depend on. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Failure)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with failingStep by the _data suffix and runs that test once for each
    // row.
    void failingStep_data();
    void failingStep();
    void everyStepSucceeds();
    void failedStartupEndsWhenShown();
    void healthyWindowStaysOpenWhenShown();
};

void TestStartup::failingStep_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("calls"); // the socket operations that ran, in order
    // Whether any key of the fake was opened. This holds only in rows where the adapter inventory
    // succeeded, that is from "open" onwards.
    QTest::addColumn<bool>("osRead");
    // True only where a step fails after the socket was opened, as only then is there something to
    // close.
    QTest::addColumn<bool>("closed");

    // Reading the adapter list is not a socket operation, so the rows that fail there expect just
    // these three names.
    const QStringList inventory{"Startup", "HostName", "ResolveName"};
    const QStringList all = inventory + QStringList{"Open", "EnableBroadcast", "BindAny"};
    const QString noValid = QStringLiteral("No valid network adapter found.  Please try again.");

    QTest::newRow("socket layer") << Failure::Startup << NetworkProblem << "Winsock Startup Error"
                                  << QStringList{"Startup"} << false << false;
    QTest::newRow("host name") << Failure::HostName << NetworkProblem << "Hostname Error 1"
                               << QStringList{"Startup", "HostName"} << false << false;
    // A failing call is recorded too, so the list ends with the step that failed: here it equals
    // the full inventory.
    QTest::newRow("resolve") << Failure::Resolve << NetworkProblem << "Hostname Error 2"
                             << inventory << false << false;
    QTest::newRow("no adapter data")
        << Failure::NoAdapterData << "No Adapter found.  Please try again."
        << "Error" << inventory << false << false;
    QTest::newRow("not supported")
        << Failure::NotSupported << "This version of Windows is not supported."
        << "Error" << inventory << false << false;
    QTest::newRow("sizing answers 0")
        << Failure::ListSizeZero << NetworkProblem << "Error" << inventory << false << false;
    QTest::newRow("listing fails")
        << Failure::ListFails << noValid << "Adatper Error" << inventory << false << false;
    QTest::newRow("only 0.0.0.0") << Failure::AllUnconfigured << noValid << "Adatper Error"
                                  << inventory << false << false;
    // Open is recorded but gave no socket, hence no Close after it.
    QTest::newRow("open") << Failure::Open << NetworkProblem << "WSASocket Error"
                          << inventory + QStringList{"Open"} << true << false;
    // The socket exists by now, so the failure must be followed by Close, and BindAny must not
    // appear.
    QTest::newRow("broadcast") << Failure::Broadcast << NetworkProblem << "Broadcast Error"
                               << inventory + QStringList{"Open", "EnableBroadcast", "Close"}
                               << true << true;
    QTest::newRow("bind") << Failure::Bind << NetworkProblem << "Bind Error"
                          << all + QStringList{"Close"} << true << true;
}

void TestStartup::failingStep()
{
    QFETCH(Failure, failure);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QStringList, calls);
    QFETCH(bool, osRead);
    QFETCH(bool, closed);

    // In place before the window exists, because the message comes from within the constructor.
    MessageBoxRecorder messages;
    Fakes fakes;
    Script(fakes, failure);
    {
        MainWindow window(fakes.platform());
        QCOMPARE(messages.Messages().size(), 1);
        QCOMPARE(messages.Messages().front().text, text);
        QCOMPARE(messages.Messages().front().title, title);
        QCOMPARE(messages.Messages().front().buttons, MessageButtons::Ok);
        // Comparing the whole list also shows that no later step ran after the failure.
        QCOMPARE(fakes.socketOps.CallNames(), calls);
        QCOMPARE(!fakes.keys.opened.isEmpty(), osRead);
        QCOMPARE(fakes.socketOps.Closed(), closed);
        QVERIFY(!window.Session().AdapterFound());
        QCOMPARE(window.Session().Socket(), InvalidSocket);
        QVERIFY(!window.IsReceiving());
        // The first show ends the program.
        window.show();
        QVERIFY(EventLoopQuitsByItself());
        QVERIFY(!window.isVisible());
    }
    // No worker was ever started, so destruction has nothing to stop.
    QCOMPARE(fakes.socketOps.CallCount("ReceiveFrom"), std::size_t{0});
    // Read after the inner block, so the calls made by the window's destructor are included.
    QCOMPARE(fakes.socketOps.CallCount("StopReceiving"), std::size_t{0});
    // Neither showing the window nor destroying it added a second message.
    QCOMPARE(messages.Messages().size(), 1);
}

void TestStartup::everyStepSucceeds()
{
    MessageBoxRecorder messages;
    Fakes fakes;
    {
        MainWindow window(fakes.platform());
        QVERIFY(messages.Messages().isEmpty());
        QVERIFY(window.Session().AdapterFound());
        QCOMPARE(window.Session().Socket(), FakeSocketOps::Handle);
        // Only the first six calls are compared, as the receiving worker may already have added
        // its own behind them.
        QCOMPARE(fakes.socketOps.CallNames().mid(0, 6),
                 QStringList(
                     {"Startup", "HostName", "ResolveName", "Open", "EnableBroadcast", "BindAny"}));
        QVERIFY(!fakes.keys.opened.isEmpty());
        // Receiving starts on its own time, so the test waits up to 5 seconds for it before asking
        // the window.
        QVERIFY(fakes.socketOps.WaitForReceiving(std::chrono::seconds(5)));
        QVERIFY(window.IsReceiving());
        // The inventory reached the PC panel.
        QCOMPARE(Parts(window).PCPanel->IPComboBox->itemText(0), QStringLiteral("10.9.0.1"));
        QCOMPARE(Parts(window).PCPanel->SubnetComboBox->itemText(0),
                 QStringLiteral("255.255.255.0"));
        QVERIFY(!Parts(window).EditButton->isEnabled());
        QCOMPARE(window.Session().Waiting(), CommissioningSession::Wait::Nothing);
    }
    // Destruction stops the worker before it closes the socket.
    const QStringList calls = fakes.socketOps.CallNames();
    // Needed for the next check: lastIndexOf gives -1 for a missing name, and -1 would pass as
    // being before Close.
    QVERIFY(calls.contains("StopReceiving"));
    QVERIFY(calls.lastIndexOf("StopReceiving") < calls.lastIndexOf("Close"));
    QVERIFY(messages.Messages().isEmpty());
}

void TestStartup::failedStartupEndsWhenShown()
{
    MessageBoxRecorder messages;
    Fakes fakes;
    // Bind is the last step, so this is the failure with the most already set up, including an
    // open socket.
    fakes.socketOps.FailBind();
    MainWindow window(fakes.platform());
    window.show();
    QVERIFY(EventLoopQuitsByItself());
    QVERIFY(!window.isVisible());
    QCOMPARE(messages.Messages().size(), 1);
}

void TestStartup::healthyWindowStaysOpenWhenShown()
{
    MessageBoxRecorder messages;
    Fakes fakes;
    MainWindow window(fakes.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Runs the event loop for a while, giving a wrongly queued quit or close the chance to show
    // itself before the checks.
    QTest::qWait(200);
    QVERIFY(window.isVisible());
    QVERIFY(messages.Messages().isEmpty());
    // Exit closes it and ends the event loop.
    QTimer::singleShot(0, &window, [&] { Parts(window).ExitAction->trigger(); });
    QVERIFY(EventLoopQuitsByItself());
    QVERIFY(!window.isVisible());
    // Checked while the window still exists: Exit itself stops the receiving, not just the
    // destructor.
    QVERIFY(!window.IsReceiving());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
