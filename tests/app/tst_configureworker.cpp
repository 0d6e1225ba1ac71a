// The configure sender over a scripted socket: the bytes, destination and adapter of the set
// request, and what it reports when the request went out or why it did not. It shows nothing
// and arms nothing: that is the main window's (tst_responses).

#include <QTest>

#include "app/session/configureworker.h"
#include "support/app/messageboxrecorder.h"
#include "support/host/fakeinterfacesource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using namespace zendrika::test;

// QTest::addColumn and QFETCH look a column's type up in Qt's metatype system, so the types used
// in the tables below are declared to it. The macro specializes a Qt template and therefore stands
// at global scope, before the test namespace opens.
Q_DECLARE_METATYPE(SetRequestTexts)
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(SendReport::Failure)

namespace {

// The MAC text is the same for every row and has to agree with the six bytes that end Header(), or
// the expected datagrams no longer match.
SetRequestTexts Fields(std::array<std::string, 4> address, std::array<std::string, 4> mask,
                       std::string hostName)
{
    SetRequestTexts fields;
    fields.macText = "00:0A:95:9D:68:16";
    fields.address = std::move(address);
    fields.mask = std::move(mask);
    fields.hostName = std::move(hostName);
    return fields;
}

// The first 16 bytes of the expected datagram: nine letters, the length byte, six MAC bytes. The
// length counts the whole datagram, these 16 bytes included, so a row adds 8 for address and mask
// and the host name with its closing zero.
Bytes Header(std::uint8_t length)
{
    return {'K', 'e',    's',  't',  'r',  'o',  'v',  'a',
            's', length, 0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
}

// A laptop: the uplink wan0 (index 2) and the cable to the devices, lab0 (index 3).
const std::vector<NetworkInterface> Adapters{
    FakeInterfaceSource::Loopback(1), FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
    FakeInterfaceSource::Adapter(3, "lab0", "192.168.1.1")};
constexpr InterfaceIndex Lab0 = 3;

// The left side is taken by value, so a chain such as Header(29) + a + b extends one growing
// buffer in reading order.
Bytes operator+(Bytes left, const Bytes &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

} // namespace

class TestConfigureWorker : public QObject
{
    Q_OBJECT

private slots:
    void sendsTheSetRequest_data();
    void sendsTheSetRequest();
    void reportsWhyNothingWentOut_data();
    void reportsWhyNothingWentOut();
};

void TestConfigureWorker::sendsTheSetRequest_data()
{
    QTest::addColumn<SetRequestTexts>("fields");
    QTest::addColumn<Bytes>("expected");

    // 16 + 8 + 5 = 29: the four letters of the name and the zero after them make five bytes. An
    // empty name still sends its zero, which gives 25 in the next two rows.
    QTest::newRow("dev1") << Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "dev1")
                          << Header(29) + Bytes{192, 168, 1, 50, 255, 255, 255, 0} +
                                 Bytes{'d', 'e', 'v', '1', 0};
    QTest::newRow("empty name") << Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "")
                                << Header(25) + Bytes{192, 168, 1, 50, 255, 255, 255, 0, 0};
    QTest::newRow("class A") << Fields({"10", "0", "0", "5"}, {"255", "0", "0", "0"}, "")
                             << Header(25) + Bytes{10, 0, 0, 5, 255, 0, 0, 0, 0};
    // What the number texts become: empty and "abc" give 0, "010" is decimal 10 and not octal 8,
    // "$1F" is hexadecimal 31, a leading blank is skipped, "0x80" is 128 and "-1" ends as the byte
    // 255.
    QTest::newRow("empty and pasted texts")
        << Fields({"", "abc", "010", "$1F"}, {"255", " 255", "0x80", "-1"}, "x")
        << Header(26) + Bytes{0, 0, 10, 31, 255, 255, 128, 255, 'x', 0};
}

void TestConfigureWorker::sendsTheSetRequest()
{
    QFETCH(SetRequestTexts, fields);
    QFETCH(Bytes, expected);
    FakeSocketOps ops;
    MessageBoxRecorder messages;

    // The recorder above already exists at this point, so a box opened during Run would be caught
    // by the last check.
    const SendReport report =
        ConfigureWorker(ops, FakeSocketOps::Handle).Run(fields, Adapters, Lab0);

    // Out of the device's adapter only.
    const std::vector<SentDatagram> sent = ops.Sent();
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent.front().via, Lab0);
    QCOMPARE(sent.front().bytes, expected);
    QCOMPARE(sent.front().to.address, LimitedBroadcast);
    QCOMPARE(sent.front().to.port, DiscoveryPort);
    QVERIFY(report.Sent());
    QCOMPARE(report.sent, std::size_t{1});
    QCOMPARE(report.failure, SendReport::Failure::None);
    QVERIFY(messages.Messages().isEmpty());
}

void TestConfigureWorker::reportsWhyNothingWentOut_data()
{
    QTest::addColumn<bool>("failSend");
    QTest::addColumn<std::size_t>("nameLength");
    QTest::addColumn<InterfaceIndex>("deviceAdapter");
    QTest::addColumn<std::size_t>("attempts");
    QTest::addColumn<SendReport::Failure>("failure");

    // The fake lists a failed send as well, so one attempt is expected here although report.Sent()
    // is false. The other two rows stop before the socket and expect none.
    QTest::newRow("send fails") << true << std::size_t{4} << Lab0 << std::size_t{1}
                                << SendReport::Failure::SendFailed;
    // A name longer than the length byte can state is never sent.
    QTest::newRow("name too long to encode") << false << MaxHostNameBytes + 1 << Lab0
                                             << std::size_t{0} << SendReport::Failure::NotEncodable;
    // A USB adapter pulled out since the search: nothing goes out of another one instead.
    QTest::newRow("the device's adapter has gone")
        << false << std::size_t{4} << InterfaceIndex{9} << std::size_t{0}
        << SendReport::Failure::AdapterGone;
}

void TestConfigureWorker::reportsWhyNothingWentOut()
{
    QFETCH(bool, failSend);
    QFETCH(std::size_t, nameLength);
    QFETCH(InterfaceIndex, deviceAdapter);
    QFETCH(std::size_t, attempts);
    QFETCH(SendReport::Failure, failure);
    FakeSocketOps ops;
    ops.FailSend(failSend);
    MessageBoxRecorder messages;

    const SendReport report = ConfigureWorker(ops, FakeSocketOps::Handle)
                                  .Run(Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"},
                                              std::string(nameLength, 'n')),
                                       Adapters, deviceAdapter);

    QCOMPARE(ops.Sent().size(), attempts);
    QVERIFY(!report.Sent());
    // The report's own count of attempts has to agree with what the socket saw, for the refused
    // requests as for the failed one.
    QCOMPARE(report.tried, attempts);
    QCOMPARE(report.failure, failure);
    QVERIFY(messages.Messages().isEmpty());
}

QTEST_MAIN(TestConfigureWorker)
#include "tst_configureworker.moc"
