// The device list leaving the window: File > Save List As... (Ctrl+S) writes what the table shows
// through the command line's CSV writer, a path that cannot be written gives one message and
// loses nothing, and Ctrl+C in the table copies the selected row. Real widgets, real key and
// mouse events; the file dialog is replaced by an asker that gives the path.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/devicetable.h"
#include "app/platform/savefiledialog.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/savefilepath.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// Reads the four column lists side by side, one index per device, in the column order of the saved
// file (address, MAC, mask, name), so the result compares directly with parsed CSV records. Only
// what is in the lists at that moment counts, so a filter or a sort changes the result.
QList<QStringList> TableRows(MainWindow &window)
{
    QList<QStringList> rows;
    for (int row = 0; row < Count(Parts(window).IPListBox); ++row)
        rows << QStringList{Text(Parts(window).IPListBox, row), Text(Parts(window).MACListBox, row),
                            Text(Parts(window).SubNetListBox, row),
                            Text(Parts(window).HostNameListBox, row)};
    return rows;
}

// Host names as devices send them, Latin-1 bytes shown as their characters.
QString HostName(int row)
{
    // Each shape tests a different risk: a comma and quotes that CSV must quote, characters above
    // 0x7F, text that looks like markup, and an empty name. Any 1000 consecutive rows hold 200 of
    // each shape.
    switch (row % 5) {
    case 0:
        return QStringLiteral("press-%1").arg(row);
    case 1:
        return QStringLiteral("line %1, \"cell\" B").arg(row);
    case 2:
        return QString::fromLatin1("caf\xE9-\xFF-%1").arg(row);
    case 3:
        return QStringLiteral("<b>%1</b>&amp;").arg(row);
    default:
        return QString();
    }
}

void Fill(MainWindow &window, int rows)
{
    for (int row = 0; row < rows; ++row)
        Parts(window).Table->AppendRow(
            Listed(QStringLiteral("02:5A:4B:00:%1:%2")
                       .arg(row / 256, 2, 16, QChar('0'))
                       .arg(row % 256, 2, 16, QChar('0')),
                   row % 7 == 0 ? QStringLiteral("0.0.0.0")
                                : QStringLiteral("10.9.%1.%2").arg(row / 200).arg(row % 200),
                   row % 7 == 0 ? QStringLiteral("0.0.0.0") : QStringLiteral("255.255.255.0"),
                   HostName(row)));
}

// A file that cannot be opened reads as empty, so a save that wrote nothing shows up in the
// caller's comparison of records.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSaveList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOffersSaveAboveExit();
    void savesWhatTheTableShows();
    void savesOnlyTheRowsShownInTheirOrder();
    void cancelWritesNothing();
    void unwritablePathGivesOneMessage_data();
    void unwritablePathGivesOneMessage();
    void copiesTheSelectedRow_data();
    void copiesTheSelectedRow();

private:
    void ShowAndActivate();

    MemorySettings m_settings; // the folder each save remembers, kept off the user's settings
    // Qt Test runs init() and cleanup() around every test function and every data row, so these
    // objects are new each time, while m_settings lives as long as the test object.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<SaveFilePath> m_asker;
    std::unique_ptr<Fakes> m_fakes;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The window comes last because it is built on the platform that m_fakes provides, with the
// recorder and the asker already in place.
void TestSaveList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_asker = std::make_unique<SaveFilePath>();
    m_fakes = std::make_unique<Fakes>();
    m_window = std::make_unique<MainWindow>(m_fakes->platform());
}

// Exact reverse of init(): the window goes before the fakes it was built on, and the folder goes
// last.
void TestSaveList::cleanup()
{
    m_window.reset();
    m_fakes.reset();
    m_asker.reset();
    m_messages.reset();
    m_dir.reset();
}

// Key events sent to the window handle reach shortcuts only while the window is active, so tests
// that press keys call this first.
void TestSaveList::ShowAndActivate()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestSaveList::menuOffersSaveAboveExit()
{
    MainWindow &w = *m_window;
    QVERIFY(Parts(w).SaveListAction != nullptr);
    QCOMPARE(Parts(w).SaveListAction->text(), QStringLiteral("Save List &As..."));
    QCOMPARE(Parts(w).SaveListAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    const QList<QAction *> actions = Parts(w).FileMenu->actions();
    const qsizetype save = actions.indexOf(Parts(w).SaveListAction);
    const qsizetype exit = actions.indexOf(Parts(w).ExitAction);
    // indexOf() gives -1 for a missing action; with save at 0 or more, the second condition also
    // fails when Exit is missing.
    QVERIFY(save >= 0 && save < exit);
    for (qsizetype i = save + 1; i < exit; ++i)
        QVERIFY(actions[i]->isSeparator());
}

void TestSaveList::savesWhatTheTableShows()
{
    MainWindow &w = *m_window;
    Fill(w, 1000);
    ShowAndActivate();
    m_asker->path = m_dir->filePath(QStringLiteral("fleet.csv"));

    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(m_asker->captions, QStringList{QStringLiteral("Save List As")});
    QVERIFY(m_messages->Messages().isEmpty());
    const QList<QStringList> records = ReadCsv(ReadFile(m_asker->path));
    // 1000 devices and the header record.
    QCOMPARE(records.size(), 1001);
    QCOMPARE(records.front(), (QStringList{"ip", "mac", "mask", "name"}));
    QCOMPARE(records.mid(1), TableRows(w));
    QCOMPARE(Count(Parts(w).IPListBox), 1000);
}

void TestSaveList::savesOnlyTheRowsShownInTheirOrder()
{
    MainWindow &w = *m_window;
    Fill(w, 1000);
    ShowAndActivate();
    m_asker->path = m_dir->filePath(QStringLiteral("presses.csv"));
    QHeaderView *header = Parts(w).Table->HeaderControl1;
    // Section 3 is the host-name column. The point lies 75 pixels inside its left edge, in header
    // coordinates, and is mapped to the window because the click is sent there.
    const QPoint caption(header->sectionViewportPosition(3) + 75, header->height() / 2);
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, header->viewport()->mapTo(&w, caption));
    // The second click on the same caption reverses the order, which is why press-995 comes first
    // below and press-0 last.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, header->viewport()->mapTo(&w, caption));
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    // Typed in capitals while the names are lower case, so the 200 matches (rows 0, 5, ... 995)
    // also show that the filter ignores case.
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("PRESS"));
    QCOMPARE(Count(Parts(w).IPListBox), 200);
    QCOMPARE(Text(Parts(w).HostNameListBox, 0), QStringLiteral("press-995"));
    QCOMPARE(Text(Parts(w).HostNameListBox, 199), QStringLiteral("press-0"));

    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::ControlModifier);

    QVERIFY(m_messages->Messages().isEmpty());
    const QList<QStringList> records = ReadCsv(ReadFile(m_asker->path));
    QCOMPARE(records.size(), 201);
    QCOMPARE(records.mid(1), TableRows(w));
}

void TestSaveList::cancelWritesNothing()
{
    Fill(*m_window, 3);
    // An empty path is the asker's answer for a cancelled dialog.
    m_asker->path.clear();
    Parts(*m_window).SaveListAction->trigger();
    // Proves the dialog was really asked for; without this, an action that did nothing would pass
    // too.
    QCOMPARE(m_asker->captions.size(), 1);
    QVERIFY(m_messages->Messages().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestSaveList::unwritablePathGivesOneMessage_data()
{
    // None of these paths depends on file permissions, so they fail for a privileged user as well.
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder that is a file") << "plain-file/fleet.csv";
    QTest::newRow("missing folder") << "no-such-folder/fleet.csv";
    QTest::newRow("a folder itself") << "folder";
}

void TestSaveList::unwritablePathGivesOneMessage()
{
    QFETCH(QString, relativePath);
    MainWindow &w = *m_window;
    Fill(w, 40);
    // Taken before the failed save, to compare both the table and the later file with it.
    const QList<QStringList> shown = TableRows(w);
    QFile plain(m_dir->filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder")));
    ShowAndActivate();

    m_asker->path = m_dir->filePath(relativePath);
    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_messages->Messages().size(), 1);
    const ShownMessage &message = m_messages->Messages().front();
    QCOMPARE(message.title, QStringLiteral("Save List As"));
    QVERIFY2(message.text.contains(m_asker->path), qPrintable(message.text));
    QCOMPARE(TableRows(w), shown);

    // Nothing was lost: the next save to a good place writes every row.
    m_asker->path = m_dir->filePath(QStringLiteral("fleet.csv"));
    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // The count runs on from the failed save, so still 1 means the good save raised no message.
    QCOMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(ReadCsv(ReadFile(m_asker->path)).mid(1), shown);
}

void TestSaveList::copiesTheSelectedRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("from the address column")
        << "IPListBox" << 1 << "10.9.0.1\t02:5A:4B:00:00:01\t255.255.255.0\tline 1, \"cell\" B";
    QTest::newRow("from the host-name column")
        << "HostNameListBox" << 2
        << QString::fromLatin1("10.9.0.2\t02:5A:4B:00:00:02\t255.255.255.0\tcaf\xE9-\xFF-2");
    // Row 5 is the one the test appends itself. The tab and the line break in its name come out as
    // spaces, which keeps the copy at four tab-separated cells on one line.
    QTest::newRow("a tab in the name")
        << "MACListBox" << 5 << "10.9.0.5\t02:5A:4B:00:00:05\t255.255.255.0\tcam 5 x";
}

void TestSaveList::copiesTheSelectedRow()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, copied);
    MainWindow &w = *m_window;
    Fill(w, 5);
    // Fill() made rows 0 to 4, so this one becomes row 5.
    Parts(w).Table->AppendRow(Listed(QStringLiteral("02:5A:4B:00:00:05"),
                                     QStringLiteral("10.9.0.5"), QStringLiteral("255.255.255.0"),
                                     QStringLiteral("cam\t5\nx")));
    ShowAndActivate();
    // A known text, so that a copy left by the previous data row cannot pass for a new one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QListView *column = w.findChild<QListView *>(list);
    QVERIFY(column != nullptr);
    const QRect cell = RowRect(column, row);
    QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, cell.center());
    // Ctrl+C is pressed only once the clicked list has the focus, which may arrive a little after
    // the click.
    QTRY_VERIFY(column->hasFocus());
    QTest::keyClick(w.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestSaveList)
#include "tst_savelist.moc"
