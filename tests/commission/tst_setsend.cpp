// One set request over a scripted socket, as the window and the command line send it: whether it
// went out, and why not when it did not.

#include <QTest>

#include "commission/setsend.h"
#include "support/host/fakeinterfacesource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using namespace zendrika::test;

Q_DECLARE_METATYPE(SetSend::Failure)

namespace {

// A laptop: the uplink wan0 (index 2) and the cable to the devices, lab0 (index 3).
const std::vector<NetworkInterface> Adapters{
    FakeInterfaceSource::Loopback(1), FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
    FakeInterfaceSource::Adapter(3, "lab0", "192.168.1.1")};
constexpr InterfaceIndex Lab0 = 3;

SetRequestTexts Fields(std::size_t nameLength)
{
    SetRequestTexts fields;
    fields.macText = "00:0A:95:9D:68:16";
    fields.address = {"192", "168", "1", "50"};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = std::string(nameLength, 'n');
    return fields;
}

} // namespace

class TestSetSend : public QObject
{
    Q_OBJECT

private slots:
    void saysWhatBecameOfIt_data();
    void saysWhatBecameOfIt();
};

void TestSetSend::saysWhatBecameOfIt_data()
{
    QTest::addColumn<bool>("failSend");
    QTest::addColumn<std::size_t>("nameLength");
    QTest::addColumn<InterfaceIndex>("deviceAdapter");
    QTest::addColumn<std::size_t>("attempts");
    QTest::addColumn<SetSend::Failure>("failure");

    QTest::newRow("sent") << false << std::size_t{4} << Lab0 << std::size_t{1}
                          << SetSend::Failure::None;
    QTest::newRow("send fails") << true << std::size_t{4} << Lab0 << std::size_t{1}
                                << SetSend::Failure::SendFailed;
    // A name longer than the length byte can state is never sent.
    QTest::newRow("name too long to encode") << false << MaxHostNameBytes + 1 << Lab0
                                             << std::size_t{0} << SetSend::Failure::NotEncodable;
    // A USB adapter pulled out since the search: nothing goes out of another one instead.
    QTest::newRow("the device's adapter has gone")
        << false << std::size_t{4} << InterfaceIndex{9} << std::size_t{0}
        << SetSend::Failure::AdapterGone;
}

void TestSetSend::saysWhatBecameOfIt()
{
    QFETCH(bool, failSend);
    QFETCH(std::size_t, nameLength);
    QFETCH(InterfaceIndex, deviceAdapter);
    QFETCH(std::size_t, attempts);
    QFETCH(SetSend::Failure, failure);
    FakeSocketOps ops;
    ops.FailSend(failSend);

    const SetSend send =
        SendSetRequest(ops, FakeSocketOps::Handle, Fields(nameLength), Adapters, deviceAdapter);

    QCOMPARE(ops.Sent().size(), attempts);
    QCOMPARE(send.outcome.tried, attempts);
    QCOMPARE(send.outcome.AnySucceeded(), failure == SetSend::Failure::None);
    QCOMPARE(send.failure, failure);
}

QTEST_APPLESS_MAIN(TestSetSend)
#include "tst_setsend.moc"
