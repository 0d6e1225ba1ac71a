// The window against the site record, over the scripted socket: rows marked new, changed or
// neither from what the record held before the search, the status line counting them, each
// round written; and View > Watch keeping rows between rounds, greying a device that missed two
// rounds and showing it again when it answers. Real widgets, real mouse and key events; the
// record is a real file in a scratch folder.

#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/dialogs/commissioninglog.h"
#include "app/platform/savefiledialog.h"
#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "commission/actwords.h"
#include "mainwindowfixture.h"
#include "record/marks.h"
#include "record/record.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/modeltesters.h"
#include "support/app/named.h"
#include "support/app/savefilepath.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr std::array<std::uint8_t, 6> Mac(std::uint8_t last)
{
    return {0x00, 0x0A, 0x95, 0x9D, 0x68, last};
}

record::Sighting Seen(std::uint8_t last, Ipv4Address address, const std::string &name)
{
    return record::Sighting{Mac(last), address, {255, 255, 255, 0}, name, "eth0"};
}

record::Act Act(std::uint8_t last, const std::string &name, const std::string &time)
{
    record::Act act;
    act.time = time;
    act.pc = "zkpc";
    act.user = "tech";
    act.face = record::FaceName(record::Face::Window);
    act.adapter = "eth0";
    act.mac = Mac(last);
    act.address = {10, 9, 0, last};
    act.mask = {255, 255, 255, 0};
    act.hostName = name;
    act.check = "free";
    return act;
}

} // namespace

class TestWindowRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marksAgainstTheRecord();
    void watchGreysTheSilentAndShowsThemBack();
    void logListsFiltersAndSavesTheActsWhileTheWatchWaits();
    void aRecordThatCannotBeWrittenStopsNothing();

private:
    std::unique_ptr<record::Record> OpenRecord()
    {
        record::RecordOptions options;
        options.path = m_dir->filePath(QStringLiteral("record.sqlite")).toStdString();
        return record::Record::Open(options);
    }
    DeviceModel *Model() { return m_window->findChild<DeviceTable *>()->Model(); }
    int RowOf(std::uint8_t last) { return Model()->RowOf(Mac(last)); }
    QVariant Role(std::uint8_t last, int role)
    {
        return Model()->data(Model()->index(RowOf(last), DeviceModel::AddressColumn), role);
    }
    QString Status()
    {
        QStatusBar *bar = Named<QStatusBar>(m_window.get(), QStringLiteral("Status"));
        // The line's text is the bar's first label; the count of rows shown comes after it.
        const QList<QLabel *> labels = bar->findChildren<QLabel *>();
        return labels.isEmpty() ? QString() : labels.front()->text();
    }
    // The devices that answer each search, and their replies pushed as the request leaves.
    void AnswerSearches()
    {
        m_fakes->socketOps.OnSend([this](const SentDatagram &sent) {
            if (ClassifyRequest(sent.bytes.data(), sent.bytes.size()) != RequestKind::Search)
                return;
            ++m_searches;
            // Each round is judged before the next one's request leaves.
            m_silentGreyAtSearch.push_back(RowOf(0x02) >= 0 &&
                                           Role(0x02, DeviceModel::MissingRole).toBool());
            for (const record::Sighting &device : m_answering)
                m_fakes->socketOps.PushDatagram(
                    DeviceAnswer('R', device.mac, device.address, device.mask, device.hostName),
                    {device.address, DiscoveryPort}, Fakes::EthernetIndex);
        });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MemorySettings> m_settings;
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Fakes> m_fakes;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ModelTesters> m_models;
    std::vector<record::Sighting> m_answering;
    int m_searches = 0;
    std::vector<bool> m_silentGreyAtSearch; // whether .02 was greyed as each search left
};

void TestWindowRecord::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<MemorySettings>();
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_fakes = std::make_unique<Fakes>();
    m_window = std::make_unique<MainWindow>(m_fakes->platform());
    // The marks, the greying and the rows a watch keeps go through the model and the rows shown.
    DeviceTable *table = m_window->findChild<DeviceTable *>();
    m_models = std::make_unique<ModelTesters>(
        std::initializer_list<QAbstractItemModel *>{table->Model(), table->IPListBox->model()});
    m_answering.clear();
    m_searches = 0;
    m_silentGreyAtSearch.clear();
    AnswerSearches();
}

void TestWindowRecord::cleanup()
{
    m_fakes->socketOps.OnSend({});
    m_models.reset();
    m_window.reset();
    m_fakes.reset();
    QCOMPARE(m_messages->Titles(), QStringList());
    m_messages.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestWindowRecord::marksAgainstTheRecord()
{
    // Yesterday's record: .01 at another address, .02 as it is today. .03 was never seen.
    OpenRecord()->WriteRound(
        {Seen(0x01, {10, 9, 0, 5}, "press"), Seen(0x02, {10, 9, 0, 6}, "belt")},
        "2027-01-01T08:00:00.000Z");
    m_window->UseRecord(OpenRecord());
    m_answering = {Seen(0x01, {10, 9, 0, 2}, "press"), Seen(0x02, {10, 9, 0, 6}, "belt"),
                   Seen(0x03, {10, 9, 0, 7}, "pump")};
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(Named<QPushButton>(m_window.get(), QStringLiteral("Search")), Qt::LeftButton);
    QTRY_COMPARE(Model()->rowCount(), 3);

    const int fresh = static_cast<int>(record::Mark::New);
    const int changed = static_cast<int>(record::Mark::Changed);
    const int neither = static_cast<int>(record::Mark::Neither);
    QCOMPARE(Role(0x01, DeviceModel::RecordMarkRole).toInt(), changed);
    QCOMPARE(Role(0x02, DeviceModel::RecordMarkRole).toInt(), neither);
    QCOMPARE(Role(0x03, DeviceModel::RecordMarkRole).toInt(), fresh);
    QVERIFY(Role(0x03, Qt::FontRole).value<QFont>().bold());
    QVERIFY(!Role(0x01, Qt::FontRole).value<QFont>().bold());
    QVERIFY(Role(0x03, Qt::ToolTipRole).toString().contains(QStringLiteral("first seen 20")));
    // The time is the PC's own clock: only the address is fixed.
    QVERIFY2(Role(0x01, Qt::ToolTipRole).toString().contains(QStringLiteral("was 10.9.0.5 until ")),
             qPrintable(Role(0x01, Qt::ToolTipRole).toString()));
    QVERIFY(!Role(0x02, Qt::ToolTipRole).toString().contains(QStringLiteral("was")));
    QTRY_COMPARE(Status(),
                 QStringLiteral("3 devices on 1 adapter, 0 unconfigured, 1 new, 1 changed"));

    // The round is in the record once its wait is over: a second search marks nothing.
    QTRY_COMPARE_WITH_TIMEOUT(OpenRecord()->Devices().size(), std::size_t{3}, 5000);
    QTest::mouseClick(Named<QPushButton>(m_window.get(), QStringLiteral("Search")), Qt::LeftButton);
    QTRY_COMPARE(Model()->rowCount(), 3);
    QTRY_COMPARE(Status(), QStringLiteral("3 devices on 1 adapter, 0 unconfigured"));
    for (const std::uint8_t last : {std::uint8_t{0x01}, std::uint8_t{0x02}, std::uint8_t{0x03}})
        QCOMPARE(Role(last, DeviceModel::RecordMarkRole).toInt(), neither);
    const auto devices = OpenRecord()->DevicesByMac();
    QCOMPARE(devices.at(Mac(0x01)).last.address, (record::Ipv4{10, 9, 0, 2}));
    QCOMPARE(devices.at(Mac(0x01)).firstSeen, std::string("2027-01-01T08:00:00.000Z"));
}

void TestWindowRecord::watchGreysTheSilentAndShowsThemBack()
{
    m_window->UseRecord(nullptr); // --no-record: the watch needs no record
    m_answering = {Seen(0x01, {10, 9, 0, 2}, "press"), Seen(0x02, {10, 9, 0, 6}, "belt")};
    auto *watch = m_window->findChild<WatchControl *>();
    QVERIFY(watch != nullptr);
    watch->SetIntervalSeconds(1); // brought up to the least interval
    QCOMPARE(watch->IntervalSeconds(), WatchControl::MinimumSeconds);
    QCOMPARE(m_settings->values.value(QStringLiteral("watch/interval")), QStringLiteral("2"));
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // View > Watch by the keyboard, as a technician without a mouse turns it on.
    QTest::keyClick(m_window.get(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_W);
    QTRY_VERIFY(watch->Watching());
    QVERIFY(watch->WatchAction()->isChecked());
    QTRY_COMPARE(Model()->rowCount(), 2);

    // .02 goes silent: one missed round is no outage, the second greys it, and it stays listed.
    m_answering.pop_back();
    const int silentFrom = m_searches;
    QTRY_COMPARE_WITH_TIMEOUT(m_searches, silentFrom + 1, 4000);
    QCOMPARE(Role(0x02, DeviceModel::MissingRole).toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(Role(0x02, DeviceModel::MissingRole).toBool(), 8000);
    // Grey once the second silent round was judged, not after the first.
    QVERIFY(m_searches - silentFrom <= 3);
    QVERIFY(m_silentGreyAtSearch.size() > static_cast<std::size_t>(silentFrom + 1));
    QCOMPARE(m_silentGreyAtSearch[static_cast<std::size_t>(silentFrom + 1)], false);
    QCOMPARE(Model()->rowCount(), 2);
    QVERIFY(
        Role(0x02, Qt::ToolTipRole).toString().contains(QStringLiteral("not answering since ")));
    QCOMPARE(Role(0x02, Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
    QVERIFY(!Role(0x01, DeviceModel::MissingRole).toBool());
    QTRY_VERIFY(Status().endsWith(QStringLiteral(", 1 not answering")));

    // Answering again, it is shown as before and counted as back.
    m_answering.push_back(Seen(0x02, {10, 9, 0, 6}, "belt"));
    QTRY_VERIFY_WITH_TIMEOUT(!Role(0x02, DeviceModel::MissingRole).toBool(), 5000);
    QVERIFY(!Role(0x02, Qt::ToolTipRole).toString().contains(QStringLiteral("not answering")));
    QTRY_VERIFY(Status().endsWith(QStringLiteral(", 1 back")));

    // Off again, Search empties the table first, as without Watch.
    watch->WatchAction()->trigger();
    QVERIFY(!watch->Watching());
    const int searches = m_searches;
    QTest::qWait(2500);
    QCOMPARE(m_searches, searches);
}

void TestWindowRecord::logListsFiltersAndSavesTheActsWhileTheWatchWaits()
{
    {
        const auto record = OpenRecord();
        const auto first = record->BeginAct(Act(0x01, "press", "2027-01-02T08:00:00.000Z"));
        record->EndAct(*first, "configured", "2027-01-02T08:00:01.000Z");
        // A name a spreadsheet would run; the second act never got its verdict.
        QVERIFY(record->BeginAct(Act(0x02, "=1+2", "2027-01-02T09:00:00.000Z")));
    }
    m_window->UseRecord(OpenRecord());
    m_answering = {Seen(0x01, {10, 9, 0, 1}, "press")};
    auto *watch = m_window->findChild<WatchControl *>();
    watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    watch->WatchAction()->trigger();
    QTRY_COMPARE(m_searches, 1);

    // File > Commissioning Log... by the keyboard.
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_L);
    auto *log = m_window->findChild<CommissioningLog *>();
    QVERIFY(log != nullptr);
    QTRY_VERIFY(log->isVisible());
    auto *table = Named<QTableView>(log, QStringLiteral("Acts"));
    QVERIFY(table != nullptr);
    m_models->Add({table->model()});
    QCOMPARE(table->model()->rowCount(), 2);
    // Newest first, the act without a verdict said so.
    QCOMPARE(table->model()->index(0, 11).data().toString(), QStringLiteral("=1+2"));
    QCOMPARE(table->model()->index(0, 13).data().toString(),
             QString::fromLatin1(record::NoVerdictText));
    QCOMPARE(table->model()->index(1, 13).data().toString(), QStringLiteral("configured"));
    // The reader's clock to the second and the reader's words; the files keep the record's.
    const QAbstractItemModel *shown = table->model();
    QCOMPARE(shown->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Source"));
    QCOMPARE(shown->index(1, 3).data().toString(), QStringLiteral("window"));
    for (int row = 0; row < 2; ++row) {
        const QString recorded = shown->index(row, 0).data(Qt::ToolTipRole).toString();
        const QDateTime utc = QDateTime::fromString(recorded, Qt::ISODateWithMs);
        QVERIFY2(utc.isValid(), qPrintable(recorded));
        QCOMPARE(shown->index(row, 0).data().toString(),
                 utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // Each column as wide as its longest text, and the log as wide as they need where the screen
    // has room for it.
    for (int column = 0; column < shown->columnCount(); ++column) {
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QString text = shown->index(row, column).data().toString();
            QVERIFY2(table->fontMetrics().horizontalAdvance(text) < table->columnWidth(column),
                     qPrintable(text));
        }
    }
    QVERIFY(log->width() >= 900);
    const auto *count = log->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(count != nullptr);
    QCOMPARE(count->text(), QStringLiteral("2 entries shown"));

    // The filter keeps the rows any cell of which holds the text, regardless of case.
    auto *filter = Named<QLineEdit>(log, QStringLiteral("Filter"));
    QVERIFY(filter != nullptr);
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("PRESS"));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(count->text(), QStringLiteral("1 entry shown"));
    filter->clear();
    QCOMPARE(table->model()->rowCount(), 2);

    // Save As writes what the command line's log --format csv writes.
    SaveFilePath asker;
    asker.path = m_dir->filePath(QStringLiteral("handover.csv"));
    QTest::mouseClick(Named<QPushButton>(log, QStringLiteral("Save As")), Qt::LeftButton);
    QFile saved(asker.path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const std::string csv = WriteCsv(ActsList(OpenRecord()->Acts({})));
    QCOMPARE(saved.readAll().toStdString(), csv);
    QVERIFY(csv.find("'=1+2") != std::string::npos);

    // No round while the log is open; closed, the watch goes on.
    const int searches = m_searches;
    QTest::qWait(2 * 1000 * WatchControl::MinimumSeconds);
    QCOMPARE(m_searches, searches);
    QTest::keyClick(log, Qt::Key_Escape);
    QVERIFY(!log->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_searches > searches, 4000);
    watch->WatchAction()->trigger();
}

void TestWindowRecord::aRecordThatCannotBeWrittenStopsNothing()
{
    RecordChoice choice;
    choice.file = m_dir->filePath(QStringLiteral("no such folder/record.sqlite")).toStdString();
    m_window->UseRecord(WindowRecord::Open(choice));
    m_answering = {Seen(0x01, {10, 9, 0, 2}, "press")};
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Said once, in a box and on the status line.
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    QVERIFY2(m_messages->Messages().front().text.startsWith(QStringLiteral("Not recording: ")),
             qPrintable(m_messages->Messages().front().text));
    QCOMPARE(Status(), m_messages->Messages().front().text);
    m_messages->Clear();
    QTest::mouseClick(Named<QPushButton>(m_window.get(), QStringLiteral("Search")), Qt::LeftButton);
    QTRY_COMPARE(Model()->rowCount(), 1);
    QTRY_COMPARE(Status(), QStringLiteral("1 device on 1 adapter, 0 unconfigured"));
    QTest::qWait(WindowRecord::RoundMilliseconds + 200);
    QCOMPARE(m_messages->Titles(), QStringList());
    QVERIFY(!QFile::exists(QString::fromStdString(*choice.file)));
}

QTEST_MAIN(TestWindowRecord)
#include "tst_windowrecord.moc"
