// The device table as a screen reader meets it: the real program on a desktop of the test's own
// (tests/e2e/atspisession.h) on the commissioning network with three simulated devices. Search and
// the moves through the lists are real keys; each of the four lists is read through AT-SPI
// (tests/e2e/atspi-lists.py) row by row and compared with what the devices sent. No window other
// than the main one may open on the way: a message box there fails the test.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include "e2e/atspisession.h"
#include "e2e/devicesimulator.h"

using namespace zendrika::test;

namespace {

const QStringList ListNames = {"IP Address", "MAC Address", "Subnet Mask", "Host Name"};

// What AT-SPI gives for the program's lists now; an empty object while they are not on the bus.
QJsonObject ReadLists(const QProcessEnvironment &environment)
{
    QByteArray output;
    if (!RunTool(Python, {QFINDTESTDATA("atspi-lists.py"), QStringLiteral("Zendrika")}, environment,
                 &output))
        return {};
    return QJsonDocument::fromJson(output).object();
}

QJsonArray Items(const QJsonObject &read, const QString &list)
{
    return read.value(QStringLiteral("lists")).toObject().value(list).toArray();
}

// Row k of every list, as "name|description|selected|focused" per list.
QStringList RowRead(const QJsonObject &read, int row)
{
    QStringList cells;
    for (const QString &list : ListNames) {
        const QJsonObject item = Items(read, list).at(row).toObject();
        cells << QStringLiteral("%1|%2|%3|%4")
                     .arg(item.value(QStringLiteral("name")).toString(),
                          item.value(QStringLiteral("description")).toString())
                     .arg(item.value(QStringLiteral("selected")).toBool())
                     .arg(item.value(QStringLiteral("focused")).toBool());
    }
    return cells;
}

} // namespace

class TestDeviceListsThroughAtspi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachListReadsItsOwnColumnRowByRow();
};

void TestDeviceListsThroughAtspi::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    const QString missing = AtspiDesktopMissing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestDeviceListsThroughAtspi::eachListReadsItsOwnColumnRowByRow()
{
    const QString executable = qEnvironmentVariable("ZENDRIKA_EXE");
    QVERIFY2(QFileInfo(executable).isExecutable(), "ZENDRIKA_EXE names no built program");
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;
    AtspiDesktop desktop;
    QVERIFY2(desktop.Start(), "no display or no accessibility bus");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Background program;
    program.Process().setProcessEnvironment(desktop.ProgramEnvironment(data.path()));
    // Without a record, a row says only where it answered: nothing is new or changed.
    program.Process().start(executable, {QStringLiteral("--no-record")});
    QVERIFY(program.Process().waitForStarted(5000));
    QJsonObject read;
    QTRY_VERIFY_WITH_TIMEOUT(!(read = ReadLists(desktop.environment)).isEmpty(), 20000);
    for (const QString &list : ListNames)
        QVERIFY2(Items(read, list).isEmpty(), qPrintable(list));

    // The activated window gives Search the focus, and Space presses it.
    QVERIFY2(desktop.FocusWindow(QStringLiteral("Zendrika")), "no window of the program");
    QTest::qWait(300);
    QVERIFY(desktop.Keys({QStringLiteral("space")}));
    QTRY_COMPARE_WITH_TIMEOUT(Items(ReadLists(desktop.environment), ListNames[0]).size(), 3, 10000);
    // On to the address list past the filter; the first row, then the second.
    QVERIFY(desktop.Keys({"Tab", "Tab", "Home", "Down"}));
    QTest::qWait(500);
    read = ReadLists(desktop.environment);

    // What the devices sent, each seen on the PC's adapter, in whatever order they answered.
    const QSet<QString> sent = {
        QStringLiteral("0.0.0.0, 02:5A:4B:00:00:01, 0.0.0.0, node1, on zkpc"),
        QStringLiteral("10.9.0.102, 02:5A:4B:00:00:02, 255.255.255.0, node2, on zkpc"),
        QStringLiteral("10.9.0.103, 02:5A:4B:00:00:03, 255.255.255.0, node3, on zkpc")};
    QSet<QString> described;
    for (int row = 0; row < 3; ++row) {
        const QString description =
            Items(read, ListNames[0]).at(row).toObject().value("description").toString();
        described << description;
        const QStringList cells = description.split(QStringLiteral(", "));
        QCOMPARE(cells.size(), 5);
        // Each list holds only its own cell of the row, the row as its description, and the
        // row's selection; only the list with the keyboard has a focused row.
        const bool chosen = row == 1;
        QStringList expected;
        for (int list = 0; list < 4; ++list)
            expected << QStringLiteral("%1|%2|%3|%4")
                            .arg(cells[list], description)
                            .arg(chosen)
                            .arg(chosen && list == 0);
        QCOMPARE(RowRead(read, row), expected);
        for (const QString &list : ListNames) {
            QCOMPARE(Items(read, list).size(), 3);
            QCOMPARE(Items(read, list).at(row).toObject().value("role").toString(),
                     QStringLiteral("list item"));
        }
    }
    QCOMPARE(described, sent);

    // Tab takes the keyboard to the MAC list, on the same row.
    QVERIFY(desktop.Keys({QStringLiteral("Tab")}));
    QTRY_VERIFY_WITH_TIMEOUT(Items(ReadLists(desktop.environment), ListNames[1])
                                 .at(1)
                                 .toObject()
                                 .value("focused")
                                 .toBool(),
                             5000);
    read = ReadLists(desktop.environment);
    QVERIFY(!Items(read, ListNames[0]).at(1).toObject().value("focused").toBool());
    QCOMPARE(read.value(QStringLiteral("windows")).toArray().size(), 1);

    program.Process().terminate();
    QVERIFY2(program.Process().waitForFinished(15000), "the program did not end on SIGTERM");
    QCOMPARE(program.Process().exitCode(), 0);
}

QTEST_MAIN(TestDeviceListsThroughAtspi)
#include "tst_devicelists_atspi.moc"
