// The status line: its texts from plain values, and what the main window shows there while a
// search runs, after it, when nothing answered, and while a device's acknowledgement is awaited.
// Real widgets over the scripted socket and adapter list.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "app/dialogs/parameterform.h"
#include "app/look/statustext.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

using Failures = std::vector<AdapterSendFailure>;

// The laptop of the window tests: an uplink, two cables to devices, a cable pulled at lab2.
std::vector<NetworkInterface> Laptop()
{
    // The first argument is the interface index that the tests use elsewhere: sending fails
    // through 5, and replies arrive on 2 and 3. lab1 has no address and is still searched, while
    // the loopback never shows up in the expected texts.
    return {FakeInterfaceSource::Loopback(1), FakeInterfaceSource::Adapter(2, "lab0", "10.9.0.1"),
            FakeInterfaceSource::Adapter(3, "lab1"),
            FakeInterfaceSource::Adapter(4, "wan0", "192.168.50.10"),
            FakeInterfaceSource::Adapter(5, "lab2", "10.40.0.1")};
}

} // namespace

// The texts rows call the formatting functions with plain values; the other tests drive a
// MainWindow and read its line through Window::Status, which also compares the spoken text.
class TestStatusLine : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void searchThenFound();
    void nothingAnsweredExplainsItself();
    void waitingForTheAcknowledgement();
    void drawnAsTheBarsOwnMessage();

private:
    struct Window
    {
        Window()
        {
            // Interfaces and the failing send are scripted before the MainWindow is built, so it
            // never sees the default fakes.
            fakes.interfaces.Set(Laptop());
            // Index 5 is lab2, which is why the search texts below end with its error and leave it
            // out of the names searched.
            fakes.socketOps.FailSendVia(5);
            window = std::make_unique<MainWindow>(fakes.platform());
            window->show();
        }
        // What a screen reader is given for the line, which must be what is drawn.
        QString Status() const
        {
            QAccessibleInterface *line =
                QAccessible::queryAccessibleInterface(Parts(*window).StatusText);
            const QString spoken = line != nullptr ? line->text(QAccessible::Name) : QString();
            const QString drawn = Parts(*window).StatusText->text();
            // On a mismatch both texts are returned. With "Searching..." drawn and nothing spoken,
            // the result is: drawn "Searching...", spoken "". That equals no expected text, so the
            // caller's comparison fails and prints both.
            return spoken == drawn
                       ? drawn
                       : QStringLiteral("drawn \"%1\", spoken \"%2\"").arg(drawn, spoken);
        }

        // Members are destroyed in reverse order, so the window goes first, while the fakes and
        // the recorder it works with still exist.
        MessageBoxRecorder messages;
        Fakes fakes;
        std::unique_ptr<MainWindow> window;
    };
};

void TestStatusLine::texts_data()
{
    // The text is already computed when the row is built; texts() merely compares the two columns.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const Failures none;
    const Failures lab2{{"lab2", "Network is unreachable"}};
    QTest::newRow("searching") << QString::fromStdString(
                                      SearchingStatus({"lab0", "lab1", "wan0"}, none))
                               << "Searching lab0, lab1, wan0...";
    // With no adapter names the space goes too, leaving the dots directly after the word.
    QTest::newRow("searching by the routing table")
        << QString::fromStdString(SearchingStatus({}, none)) << "Searching...";
    QTest::newRow("searching, one failed")
        << QString::fromStdString(SearchingStatus({"lab0"}, lab2))
        << "Searching lab0...; lab2: Network is unreachable";
    // The arguments are devices, adapters and unconfigured devices, in that order, followed by the
    // failed sends.
    QTest::newRow("found, plural") << QString::fromStdString(FoundStatus(6, 3, 2, none))
                                   << "6 devices on 3 adapters, 2 unconfigured";
    // Each noun follows its own count, and a zero for unconfigured is still written out.
    QTest::newRow("found, singular") << QString::fromStdString(FoundStatus(1, 1, 0, none))
                                     << "1 device on 1 adapter, 0 unconfigured";
    QTest::newRow("found, one failed")
        << QString::fromStdString(FoundStatus(2, 1, 1, lab2))
        << "2 devices on 1 adapter, 1 unconfigured; lab2: Network is unreachable";
    // Two special cases at once: zero devices replaces the counts by a sentence, and an empty
    // reason becomes "could not send".
    QTest::newRow("failed without a reason")
        << QString::fromStdString(FoundStatus(0, 0, 0, {{"lab2", ""}}))
        << "No devices found; lab2: could not send";
    // Each byte becomes two upper-case hex digits, so 0x0A gives 0A and 0 gives 00.
    QTest::newRow("waiting") << QString::fromStdString(
                                    WaitingStatus({0x00, 0x0A, 0x95, 0, 0, 0}, 6))
                             << "Waiting for 00:0A:95:00:00:00 (up to 6 s)...";
}

void TestStatusLine::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestStatusLine::searchThenFound()
{
    Window w;
    QCOMPARE(Parts(*w.window).StatusBar->accessibleName(), QString("Status"));
    QTest::mouseClick(Parts(*w.window).SearchButton, Qt::LeftButton);
    // Compared without running the event loop, so the click itself must have sent the requests and
    // set the text.
    QCOMPARE(w.Status(), QString("Searching lab0, lab1, wan0...; lab2: Network is unreachable"));
    w.fakes.socketOps.PushDatagram(SearchReply({0, 0, 0, 0}, "new", 0x01),
                                   {{10, 9, 0, 99}, DiscoveryPort}, 2);
    w.fakes.socketOps.PushDatagram(SearchReply({10, 9, 0, 2}, "a", 0x02),
                                   {{10, 9, 0, 2}, DiscoveryPort}, 2);
    w.fakes.socketOps.PushDatagram(SearchReply({10, 30, 0, 2}, "b", 0x03),
                                   {{10, 30, 0, 2}, DiscoveryPort}, 3);
    // Retried, because the replies reach the window only as the event loop runs.
    QTRY_COMPARE(w.Status(),
                 QString("3 devices on 2 adapters, 1 unconfigured; lab2: Network is unreachable"));
    QVERIFY(w.messages.Messages().isEmpty());
}

void TestStatusLine::nothingAnsweredExplainsItself()
{
    Window w;
    QTest::mouseClick(Parts(*w.window).SearchButton, Qt::LeftButton);
    // The box appears only once the wait for answers has ended, hence the retry for up to 5
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.messages.Messages().size(), 1, 5000);
    const ShownMessage &box = w.messages.Messages().front();
    QCOMPARE(box.title, QString("No Device Found"));
    QCOMPARE(box.text, QString("No devices found.  Please verify setup and try again."));
    QStringList details;
    // The expected lines come from the same function, so this tests that the window hands it the
    // right interfaces and failures. The separate check for lab2 rules out two empty texts
    // matching.
    for (const std::string &line : NoDevicesDetails(Laptop(), {{"lab2", "Network is unreachable"}}))
        details << QString::fromStdString(line);
    QCOMPARE(box.details, details.join('\n'));
    QVERIFY(box.details.contains("lab2"));
    QCOMPARE(w.Status(), QString("No devices found; lab2: Network is unreachable"));
}

void TestStatusLine::waitingForTheAcknowledgement()
{
    Window w;
    ParameterDialog dialog;
    w.window->SetParameterDialog(&dialog);
    ParameterDialogInputs inputs;
    inputs.device.record = {{0x00, 0x0A, 0x95, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, "new"};
    inputs.pcFallback = {"10.9.0.1", "255.255.255.0"};
    dialog.Open(inputs);
    // Only the first entry spells out std::pair; it fixes the element type that the other braces
    // are converted to.
    for (auto [field, text] : {std::pair{dialog.IP1Edit, "10"},
                               {dialog.IP2Edit, "9"},
                               {dialog.IP3Edit, "0"},
                               {dialog.IP4Edit, "7"},
                               {dialog.SubNetEdit1, "255"},
                               {dialog.SubNetEdit2, "255"},
                               {dialog.SubNetEdit3, "255"},
                               {dialog.SubNetEdit4, "0"}})
        field->setText(QString::fromLatin1(text));
    dialog.OKButton->click();
    // No reply is scripted and no event loop runs in between, so the line still shows the wait
    // begun by the click.
    QCOMPARE(w.Status(), QString("Waiting for 00:0A:95:00:00:00 (up to 6 s)..."));
}

// The text is drawn where, and as, the bar paints a message of its own: the line looks as before.
void TestStatusLine::drawnAsTheBarsOwnMessage()
{
    Window w;
    // The window must be laid out and on screen before the geometry of its bar is copied.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    QTest::mouseClick(Parts(*w.window).SearchButton, Qt::LeftButton);
    const QString text = w.Status();
    QVERIFY(text.startsWith(QLatin1String("Searching")));
    QStatusBar plain(Parts(*w.window).ClientArea);
    // A size grip would be painted into the corner and spoil the comparison of the images.
    plain.setSizeGripEnabled(false);
    plain.setGeometry(Parts(*w.window).StatusBar->geometry());
    plain.showMessage(text);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    plain.show();
    const QImage expected = plain.grab().toImage();
    plain.hide();
    // Compares every pixel, so a different font, colour or offset fails. No event loop wait
    // follows the reading of the text, so both bars hold the same words.
    QCOMPARE(Parts(*w.window).StatusBar->grab().toImage(), expected);
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
