// The commissioning log over a long record: the table reads a page of acts and more as it is
// scrolled down by the keyboard, the filter finds acts far down without the rows between them,
// and Save As writes every act the filter keeps (not only those fetched) as the command line's
// log writes CSV, or nothing when the record cannot be read to the end. The record is a list of
// acts behind the reader the window gives the log, which counts what was read.
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "app/dialogs/commissioninglog.h"
#include "app/platform/savefiledialog.h"
#include "commission/actwords.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/named.h"
#include "support/app/savefilepath.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// A record of `count` acts, newest (the highest id) first, as the window's record reads them;
// the acts named in `odd` have the host name "Odd-<id>".
struct FakeRecord
{
    FakeRecord(int count, std::set<int> odd = {})
    {
        for (int id = count; id >= 1; --id) {
            record::Act act;
            act.id = id;
            act.time = "2027-01-04T08:00:00.000Z";
            act.mac = {0x02,
                       0x5A,
                       0x4B,
                       0x00,
                       static_cast<std::uint8_t>(id >> 8),
                       static_cast<std::uint8_t>(id)};
            act.hostName = (odd.count(id) ? "Odd-" : "press-") + std::to_string(id);
            act.check = "free";
            act.verdict = "configured";
            acts.push_back(act);
        }
    }
    ActLogModel::ActReader Reader()
    {
        return [this](std::optional<std::int64_t> before,
                      const std::function<bool(const record::Act &)> &each) {
            for (const record::Act &act : acts) {
                if (before && act.id >= *before)
                    continue;
                ++read;
                if (failAfter >= 0 && read > failAfter)
                    return false;
                if (!each(act))
                    return true;
            }
            return true;
        };
    }
    std::vector<record::Act> acts;
    int read = 0;
    int failAfter = -1; // reading breaks off after this many acts
};

} // namespace

class TestCommissioningLog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void readsAPageAndMoreAsTheTableScrolls();
    void filterFindsActsFarDown();
    void saveAsWritesEveryKeptAct_data();
    void saveAsWritesEveryKeptAct();
    void recordBrokenOffSavesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommissioningLog::readsAPageAndMoreAsTheTableScrolls()
{
    FakeRecord record(1234);
    CommissioningLog log(record.Reader());
    auto *table = Named<QTableView>(&log, QStringLiteral("Acts"));
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QCOMPARE(table->model()->rowCount(), ActLogModel::PageRows);
    QVERIFY(record.read <= ActLogModel::PageRows + 1);
    QCOMPARE(table->model()->index(0, 11).data().toString(), QStringLiteral("press-1234"));
    auto *count = log.findChild<QLabel *>();
    // (English plurals come from the program's translation, which this test does not load.)
    QVERIFY(count->text().startsWith("500 entr") && count->text().contains(" so far"));

    // Ctrl+End, as often as a technician would press it: the rest comes a page at a time.
    table->setFocus();
    for (int presses = 0; presses < 4; ++presses)
        QTest::keyClick(log.windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(table->model()->rowCount(), 1234);
    QCOMPARE(table->model()->index(1233, 11).data().toString(), QStringLiteral("press-1"));
    QVERIFY(count->text().startsWith("1234 entr") && !count->text().contains(" so far"));
}

void TestCommissioningLog::filterFindsActsFarDown()
{
    FakeRecord record(1234, {1200, 700, 3});
    CommissioningLog log(record.Reader());
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    auto *table = Named<QTableView>(&log, QStringLiteral("Acts"));
    // The model's promises to its views, through the resets and inserts a filter makes.
    QAbstractItemModelTester tester(table->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Named<QLineEdit>(&log, QStringLiteral("Filter"))->setFocus();
    TypeText(log.windowHandle(), QStringLiteral("ODD"));
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(0, 11).data().toString(), QStringLiteral("Odd-1200"));
    QCOMPARE(table->model()->index(2, 11).data().toString(), QStringLiteral("Odd-3"));
    QVERIFY(!log.findChild<QLabel *>()->text().contains(" so far"));
}

void TestCommissioningLog::saveAsWritesEveryKeptAct_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("rows");
    QTest::newRow("all, past the rows fetched") << QString() << 1234;
    QTest::newRow("filtered") << QStringLiteral("odd") << 3;
}

void TestCommissioningLog::saveAsWritesEveryKeptAct()
{
    QFETCH(QString, filter);
    QFETCH(int, rows);
    FakeRecord record(1234, {1200, 700, 3});
    CommissioningLog log(record.Reader());
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    if (!filter.isEmpty()) {
        Named<QLineEdit>(&log, QStringLiteral("Filter"))->setFocus();
        TypeText(log.windowHandle(), filter);
    }
    SaveFilePath asker;
    asker.path = m_dir->filePath(QStringLiteral("handover.csv"));
    MessageBoxRecorder messages;
    QTest::mouseClick(Named<QPushButton>(&log, QStringLiteral("Save As")), Qt::LeftButton);
    QVERIFY(messages.Messages().isEmpty());
    std::vector<record::Act> kept;
    for (const record::Act &act : record.acts) {
        if (filter.isEmpty() || act.hostName.rfind("Odd-", 0) == 0)
            kept.push_back(act);
    }
    QCOMPARE(static_cast<int>(kept.size()), rows);
    QFile saved(asker.path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(), WriteCsv(ActsList(kept)));
}

void TestCommissioningLog::recordBrokenOffSavesNothing()
{
    FakeRecord record(1234);
    CommissioningLog log(record.Reader());
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    SaveFilePath asker;
    asker.path = m_dir->filePath(QStringLiteral("handover.csv"));
    QFile earlier(asker.path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the last handover\n");
    earlier.close();
    record.read = 0;
    record.failAfter = 900;
    MessageBoxRecorder messages;
    QTest::mouseClick(Named<QPushButton>(&log, QStringLiteral("Save As")), Qt::LeftButton);
    QCOMPARE(messages.Messages().size(), 1);
    QVERIFY(messages.Messages().at(0).text.startsWith("The list could not be saved to "));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("the last handover\n"));
}

QTEST_MAIN(TestCommissioningLog)
#include "tst_commissioninglog.moc"
