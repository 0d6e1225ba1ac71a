// A termination signal ends the program whatever is open at that moment: the parameter dialog, one
// of its questions, or a message box from the receive path or the response timer. Real boxes and
// the program's own event loop; the socket is the scripted fake.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>
#include <signal.h>
#include <unistd.h>

#include "app/devices/devicetable.h"
#include "app/dialogs/parameterform.h"
#include "app/look/messagebox.h"
#include "app/platform/terminationsignal.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "support/app/mainwindowparts.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

void SetOctets(const std::array<QLineEdit *, 4> &fields, const QStringList &texts)
{
    for (std::size_t k = 0; k < fields.size(); ++k)
        fields[k]->setText(texts[static_cast<qsizetype>(k)]);
}

QStringList VisibleWindows()
{
    QStringList titles;
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            titles.append(top->windowTitle());
    }
    return titles;
}

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT
private slots:
    void signalEndsWhateverIsOpen_data();
    void signalEndsWhateverIsOpen();
};

void TestTermination::signalEndsWhateverIsOpen_data()
{
    QTest::addColumn<QString>("open"); // the title of the window open when the signal comes
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Subnet Error question, SIGTERM") << "Subnet Error" << SIGTERM;
    QTest::newRow("IP Address Error question, SIGINT") << "IP Address Error" << SIGINT;
    QTest::newRow("parameter dialog, SIGHUP") << "Change Parameters" << SIGHUP;
    QTest::newRow("acknowledgement's message, SIGTERM") << "Error" << SIGTERM;
    QTest::newRow("time-out message, SIGTERM") << "No Device Found" << SIGTERM;
}

// Everything open is closed without acting on it: a question is not taken as Yes, nothing more is
// sent, and the event loop ends with 0 as it does for Exit.
void TestTermination::signalEndsWhateverIsOpen()
{
    QFETCH(QString, open);
    QFETCH(int, signalNumber);
    QVERIFY(SetMessageBoxPresenter(nullptr) == nullptr); // the real boxes
    Fakes fakes;
    MainWindow w(fakes.platform());
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    TerminationSignal termination;
    connect(&termination, &TerminationSignal::Raised, &w, &MainWindow::EndFromSignal);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(fakes.socketOps.WaitForReceiving(std::chrono::seconds(5)));
    Parts(w).Table->AppendRow(Listed(QStringLiteral("00:0A:95:9D:68:16"), QStringLiteral("0.0.0.0"),
                                     QStringLiteral("0.0.0.0"), QStringLiteral("dev1")));

    // Each step ends in what opens the next window, whose nested loop runs the next tick.
    enum class Step
    {
        Start,
        DialogOpen,
        WaitForBox,
        Signalled
    };
    Step step = Step::Start;
    std::size_t sentAtSignal = 0;
    const auto signal = [&] {
        sentAtSignal = fakes.socketOps.Sent().size();
        step = Step::Signalled;
        ::kill(::getpid(), signalNumber);
    };
    // A timer does not fire again while its own slot waits in a nested loop: each tick starts
    // the next one before it may block.
    std::function<void()> tick;
    tick = [&] {
        if (step != Step::Signalled)
            QTimer::singleShot(20, &w, tick);
        QWidget *modal = QApplication::activeModalWidget();
        switch (step) {
        case Step::Start:
            if (open == QLatin1String("No Device Found")) {
                step = Step::WaitForBox;
                w.Search();
                w.Session().EndWaitNow();
            } else {
                step = Step::DialogOpen;
                Parts(w).Table->SelectRow(0, {Parts(w).IPListBox, Parts(w).MACListBox,
                                              Parts(w).SubNetListBox, Parts(w).HostNameListBox});
                w.Edit();
            }
            break;
        case Step::DialogOpen:
            if (modal != &dialog)
                break;
            if (open == QLatin1String("Change Parameters")) {
                signal();
                break;
            }
            SetOctets({dialog.IP1Edit, dialog.IP2Edit, dialog.IP3Edit, dialog.IP4Edit},
                      open == QLatin1String("IP Address Error")
                          ? QStringList{"192", "168", "1", "5"}
                          : QStringList{"10", "9", "0", "50"});
            SetOctets(
                {dialog.SubNetEdit1, dialog.SubNetEdit2, dialog.SubNetEdit3, dialog.SubNetEdit4},
                open == QLatin1String("Subnet Error") ? QStringList{"255", "255", "0", "0"}
                                                      : QStringList{"255", "255", "255", "0"});
            step = Step::WaitForBox;
            dialog.OKButton->click();
            if (open == QLatin1String("Error")) {
                // The request went out; the device echoes another mask.
                fakes.socketOps.PushDatagram(DeviceAnswer('A', {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16},
                                                          {10, 9, 0, 50}, {255, 0, 0, 0}, "dev1"),
                                             {DeviceAddress, DiscoveryPort});
            }
            break;
        case Step::WaitForBox:
            if (qobject_cast<QMessageBox *>(modal) && modal->windowTitle() == open)
                signal();
            break;
        case Step::Signalled:
            break;
        }
    };
    QTimer::singleShot(0, &w, tick);
    QTimer::singleShot(10000, &w, [] { QCoreApplication::exit(1); });

    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(step, Step::Signalled);
    QCOMPARE(fakes.socketOps.Sent().size(), sentAtSignal);
    // The set request the device answered, or the search nobody answered.
    const bool oneSent = open == QLatin1String("Error") || open == QLatin1String("No Device Found");
    QCOMPARE(sentAtSignal, oneSent ? std::size_t{1} : std::size_t{0});
    QVERIFY(fakes.socketOps.Closed());
    QVERIFY(!w.IsReceiving());
    QCOMPARE(VisibleWindows(), QStringList());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
