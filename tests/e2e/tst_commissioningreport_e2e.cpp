// The commissioning report after a real run: zendrika-cli assign commissions a cabinet of
// simulated devices over real broadcasts (the "pc" and "dev" namespaces), one of them named with
// markup, and a set onto the squatter's address is refused; then the window, over the same
// record, opens File > Commissioning Report... by keyboard and saves the report as PDF and as
// HTML. The PDF, read back with pdftotext, holds every device commissioned and the summary; the
// markup stays text in both.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialogs/commissioningreport.h"
#include "app/platform/savefiledialog.h"
#include "app/record/windowrecord.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/named.h"
#include "support/app/pdftext.h"
#include "support/app/savefilepath.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

int RunCli(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(qEnvironmentVariable("ZENDRIKA_CLI"), arguments);
    return process.waitForFinished(60000) ? process.exitCode() : -1;
}

const QString Hostile = QStringLiteral("<b>cab</b><script>x()</script>&amp;");

} // namespace

class TestCommissioningReportE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!InsideTestNamespaces())
            QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    }
    void reportOfARealRun();
};

void TestCommissioningReportE2e::reportOfARealRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit()); // the window's and the command's record
    MemorySettings settings;
    QFile names(dir.filePath("names"));
    QVERIFY(names.open(QIODevice::WriteOnly));
    names.write("node1\nnode2\nnode3\n" + Hostile.toUtf8() + "\n");
    names.close();
    DeviceSimulator simulator;
    simulator.Start({"--devices", "5", "--unconfigured", "4", "--on-set", "adopt", "--names",
                     names.fileName()});
    if (QTest::currentTestFailed())
        return;
    // The cabinet from 10.9.0.75 on: the squatter's 10.9.0.77 is passed over.
    QCOMPARE(RunCli({"assign", "--from", "10.9.0.75", "--mask", "255.255.255.0", "--name", "{name}",
                     "--all-unconfigured"}),
             0);
    QCOMPARE(RunCli({"set", "02:5A:4B:00:00:05", "10.9.0.77", "255.255.255.0", "--reconfigure"}),
             6);

    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.UseRecord(WindowRecord::Open(RecordChoice{}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
    CommissioningReportDialog *report = nullptr;
    QTRY_VERIFY((report = window.findChild<CommissioningReportDialog *>()) != nullptr &&
                report->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(report));
    QTRY_VERIFY(QApplication::focusWidget() == Named<QLineEdit>(report, "Title"));
    TypeText(report->windowHandle(), QStringLiteral("Press shop, cabinet 3"));

    SaveFilePath asker;
    asker.path = dir.filePath("cabinet3.pdf");
    QTest::mouseClick(Named<QPushButton>(report, "Save as PDF"), Qt::LeftButton);
    asker.path = dir.filePath("cabinet3.html");
    QTest::mouseClick(Named<QPushButton>(report, "Save as HTML"), Qt::LeftButton);
    QCOMPARE(messages.Titles(), QStringList{});

    const QString text = PdfText(dir.filePath("cabinet3.pdf"));
    QVERIFY2(text.contains("Press shop, cabinet 3"), qPrintable(text));
    const QStringList addresses{"10.9.0.75", "10.9.0.76", "10.9.0.78", "10.9.0.79"};
    for (int n = 1; n <= 4; ++n) {
        const QRegularExpression row(
            QStringLiteral("02:5A:4B:00:00:0%1\\s+%2\\s+255\\.255\\.255\\.0")
                .arg(n)
                .arg(QRegularExpression::escape(addresses[n - 1])));
        QVERIFY2(text.contains(row), qPrintable(text));
    }
    QVERIFY(text.contains(QRegularExpression("Devices commissioned\\s+4\\n")));
    QVERIFY(text.contains(QRegularExpression("Refused\\s+1\\n")));
    QVERIFY(text.contains(QRegularExpression("Conflicts\\s+0\\n")));
    QVERIFY(text.contains("zkpc")); // this PC's adapter to the cabinet
    const auto compact = [](QString t) { return t.remove(QRegularExpression("\\s")); };
    QVERIFY(compact(PdfText(dir.filePath("cabinet3.pdf"), 0, 0, PdfReading::AsDrawn))
                .contains(compact(Hostile)));

    QFile html(dir.filePath("cabinet3.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray page = html.readAll();
    QVERIFY(page.contains("&lt;b&gt;cab&lt;/b&gt;&lt;script&gt;x()&lt;/script&gt;&amp;amp;"));
    QVERIFY(!page.contains("<script>") && !page.contains("<b>cab"));
    for (const QString &address : addresses)
        QVERIFY(page.contains(address.toUtf8()));
}

QTEST_MAIN(TestCommissioningReportE2e)
#include "tst_commissioningreport_e2e.moc"
