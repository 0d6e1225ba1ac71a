// The window's two CSV files end to end, with devices whose host names a spreadsheet would run as
// formulas: the real window over the real socket layer and the kernel's ARP, the simulator's
// devices found with Search, the list saved with Ctrl+S, the two new devices given addresses by
// Configure Several with their own names ({name}) and its results saved. Both files mark each
// such name with a leading ' so that it opens as text; the table and the devices keep the names
// exactly. No message box opens on the way.

#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/devicetable.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/octetfield.h"
#include "app/platform/savefiledialog.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/mainwindowparts.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/savefilepath.h"
#include "support/app/typing.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// One per simulated device, in MAC order: the first two report 0.0.0.0.
const QStringList &FormulaNames()
{
    static const QStringList names{QStringLiteral("=HYPERLINK(\"http://x.invalid\",\"cam\")"),
                                   QStringLiteral("@SUM(1)"), QStringLiteral("-2+3")};
    return names;
}

QString Mac(int device)
{
    return QStringLiteral("02:5A:4B:00:00:%1").arg(device, 2, 10, QLatin1Char('0'));
}

// The name column of a CSV file the window saved, keyed by its MAC column.
QMap<QString, QString> NamesByMac(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QStringList> records = ReadCsv(file.readAll());
    QMap<QString, QString> names;
    if (records.isEmpty())
        return names;
    const qsizetype mac = records[0].indexOf(QStringLiteral("mac"));
    const qsizetype name = records[0].indexOf(QStringLiteral("name"));
    for (qsizetype i = 1; i < records.size(); ++i)
        names.insert(records[i].value(mac), records[i].value(name));
    return names;
}

// Each listed MAC's address and host name, as the table shows them.
QMap<QString, QStringList> TableByMac(const MainWindow &w)
{
    QMap<QString, QStringList> rows;
    for (int row = 0; row < Count(Parts(w).MACListBox); ++row)
        rows.insert(Text(Parts(w).MACListBox, row),
                    {Text(Parts(w).IPListBox, row), Text(Parts(w).HostNameListBox, row)});
    return rows;
}

} // namespace

class TestSpreadsheetCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savedListAndResultsShowFormulasAsText();
};

void TestSpreadsheetCells::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestSpreadsheetCells::savedListAndResultsShowFormulasAsText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile namesFile(dir.filePath(QStringLiteral("names")));
    QVERIFY(namesFile.open(QIODevice::WriteOnly));
    for (const QString &name : FormulaNames())
        namesFile.write(name.toLatin1() + '\n');
    namesFile.close();
    MemorySettings settings;
    MessageBoxRecorder messages;
    SaveFilePath asker;
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "2", "--names", namesFile.fileName()});
    if (QTest::currentTestFailed())
        return;
    RealProgram program(true);
    MainWindow &w = *program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QTest::mouseClick(Parts(w).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), 3, 10000);
    QMap<QString, QStringList> table = TableByMac(w);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(table.value(Mac(i + 1)).value(1), FormulaNames()[i]);

    asker.path = dir.filePath(QStringLiteral("fleet.csv"));
    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    const QMap<QString, QString> saved = NamesByMac(asker.path);
    QCOMPARE(saved.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(saved.value(Mac(i + 1)), QLatin1Char('\'') + FormulaNames()[i]);

    // The two new devices, chosen with a click and a Ctrl+click, keep their names.
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QListView *list = Parts(w).MACListBox;
        const QPoint at = list->viewport()->mapTo(&w, RowRect(list, row).center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, modifiers, at);
    };
    bool first = true;
    for (int row = 0; row < Count(Parts(w).IPListBox); ++row) {
        if (Text(Parts(w).IPListBox, row) == QStringLiteral("0.0.0.0")) {
            clickRow(row, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }
    QCOMPARE(Parts(w).Table->SelectedRows().size(), std::size_t{2});
    QTest::mouseClick(Parts(w).SeveralButton, Qt::LeftButton);
    auto *dialog = w.findChild<ConfigureSeveralDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QSignalSpy ready(dialog, &ConfigureSeveralDialog::PreviewReady);
    QSignalSpy ended(dialog, &ConfigureSeveralDialog::RunEnded);
    QWindow *window = dialog->windowHandle();
    QTest::mouseClick(dialog->FirstEdits[0], Qt::LeftButton);
    QTRY_VERIFY(dialog->FirstEdits[0]->hasFocus());
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, QStringLiteral("10.9.0.60"));
    PressKey(window, Qt::Key_Tab);
    TypeText(window, QStringLiteral("255.255.255.0"));
    PressKey(window, Qt::Key_Tab);
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, QStringLiteral("{name}"));
    PressKey(window, Qt::Key_Tab); // Preview, pressed with Space
    PressKey(window, Qt::Key_Space);
    QVERIFY(ready.wait(30000) || dialog->Checked());
    QVERIFY(dialog->StartButton->isEnabled());
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QVERIFY(ended.wait(20000));

    asker.path = dir.filePath(QStringLiteral("results.csv"));
    QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
    QCOMPARE(NamesByMac(asker.path),
             (QMap<QString, QString>{{Mac(1), QLatin1Char('\'') + FormulaNames()[0]},
                                     {Mac(2), QLatin1Char('\'') + FormulaNames()[1]}}));
    QVERIFY(messages.Messages().isEmpty());

    // The window's new search lists the devices at their new addresses with their exact names.
    const auto addresses = [&w] {
        const QMap<QString, QStringList> rows = TableByMac(w);
        return QStringList{rows.value(Mac(1)).value(0), rows.value(Mac(2)).value(0)};
    };
    QTRY_COMPARE_WITH_TIMEOUT(addresses(), (QStringList{"10.9.0.60", "10.9.0.61"}), 10000);
    table = TableByMac(w);
    QCOMPARE(table.value(Mac(1)), (QStringList{"10.9.0.60", FormulaNames()[0]}));
    QCOMPARE(table.value(Mac(2)), (QStringList{"10.9.0.61", FormulaNames()[1]}));
    QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
}

QTEST_MAIN(TestSpreadsheetCells)
#include "tst_spreadsheetcells.moc"
