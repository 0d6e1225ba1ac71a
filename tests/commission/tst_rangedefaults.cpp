// Where a range of many devices starts by itself, and the mask an entered first address implies.

#include <QTest>

#include "commission/rangedefaults.h"
#include "protocol/textforms.h"

using namespace zendrika;

namespace {

Ipv4Address A(const char *dotted)
{
    const QStringList octets = QString::fromLatin1(dotted).split(QLatin1Char('.'));
    Ipv4Address address{};
    for (std::size_t k = 0; k < 4; ++k)
        address[k] = static_cast<std::uint8_t>(octets.value(static_cast<qsizetype>(k)).toInt());
    return address;
}

NetworkInterface Adapter(InterfaceIndex index, const char *address, const char *mask)
{
    NetworkInterface adapter;
    adapter.index = index;
    adapter.name = "lab" + std::to_string(index);
    adapter.up = adapter.broadcast = true;
    if (*address != '\0')
        adapter.ipv4.push_back({A(address), A(mask)});
    return adapter;
}

// Turns the optional result into one string, so a row can expect "none" and a failed comparison
// prints both sides readably.
QString Text(const std::optional<InterfaceAddress> &range)
{
    if (!range)
        return QStringLiteral("none");
    return QString::fromStdString(DottedDecimalText(range->address) + "/" +
                                  DottedDecimalText(range->mask));
}

} // namespace

// Qt Test runs each test slot once per row of the _data slot that shares its name.
class TestRangeDefaults : public QObject
{
    Q_OBJECT
private slots:
    void defaultRange_data();
    void defaultRange();
    void maskForAddress_data();
    void maskForAddress();
};

void TestRangeDefaults::defaultRange_data()
{
    QTest::addColumn<QString>("adapter"); // address/mask, empty for none
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("inUse");
    QTest::addColumn<QString>("expected");

    QTest::newRow("after the adapter's own") << "10.9.0.1/255.255.255.0"
                                             << "" << QStringList{} << "10.9.0.2/255.255.255.0";
    QTest::newRow("past listed devices")
        << "10.9.0.1/255.255.255.0"
        << "" << QStringList{"10.9.0.2", "10.9.0.3"} << "10.9.0.4/255.255.255.0";
    QTest::newRow("past the PC's other adapter")
        << "10.9.0.1/255.255.255.0"
        << "10.9.0.7" << QStringList{} << "10.9.0.8/255.255.255.0";
    QTest::newRow("remembered on the subnet")
        << "10.9.0.1/255.255.255.0"
        << "10.9.0.20" << QStringList{"10.9.0.20"} << "10.9.0.21/255.255.255.0";
    QTest::newRow("remembered elsewhere")
        << "10.9.0.1/255.255.255.0"
        << "192.168.1.10" << QStringList{} << "10.9.0.2/255.255.255.0";
    QTest::newRow("remembered the network itself")
        << "10.9.0.1/255.255.255.0"
        << "10.9.0.0" << QStringList{} << "10.9.0.2/255.255.255.0";
    QTest::newRow("the adapter's mask, not the class's")
        << "10.9.4.1/255.255.252.0"
        << "" << QStringList{} << "10.9.4.2/255.255.252.0";
    // .254 is the last host of the /24 and .255 its broadcast address. The search is expected to
    // end there, not wrap round to lower free addresses.
    QTest::newRow("own address last: nothing left") << "10.9.0.254/255.255.255.0"
                                                    << "" << QStringList{} << "none";
    QTest::newRow("no address on the adapter") << ""
                                               << "" << QStringList{} << "none";
}

void TestRangeDefaults::defaultRange()
{
    QFETCH(QString, adapter);
    QFETCH(QString, remembered);
    QFETCH(QStringList, inUse);
    QFETCH(QString, expected);

    // For an empty adapter text, value(1) still yields an empty mask instead of reading out of
    // range.
    const QStringList parts = adapter.split(QLatin1Char('/'));
    const std::string address = parts.value(0).toStdString();
    const std::string mask = parts.value(1).toStdString();
    const NetworkInterface lab = Adapter(2, address.c_str(), mask.c_str());
    const std::vector<NetworkInterface> adapters = {Adapter(1, "192.168.50.4", "255.255.255.0"),
                                                    lab, Adapter(3, "10.9.0.7", "255.255.255.0")};
    std::set<Ipv4Address> used;
    for (const QString &text : inUse)
        used.insert(A(text.toLatin1().constData()));
    std::optional<Ipv4Address> from;
    if (!remembered.isEmpty())
        from = A(remembered.toLatin1().constData());

    QCOMPARE(Text(DefaultRange(lab, adapters, from, used)), expected);
}

void TestRangeDefaults::maskForAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");

    QTest::newRow("on an adapter's /24") << "10.9.0.20"
                                         << "255.255.255.0";
    QTest::newRow("on an adapter's /22") << "172.16.6.9"
                                         << "255.255.252.0";
    QTest::newRow("on no adapter: class A") << "10.200.0.1"
                                            << "255.0.0.0";
    QTest::newRow("on no adapter: class C") << "192.168.7.1"
                                            << "255.255.255.0";
}

void TestRangeDefaults::maskForAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);

    // The adapter without an address comes first, so the lookup has to pass over it to reach the
    // others.
    const std::vector<NetworkInterface> adapters = {Adapter(1, "", ""),
                                                    Adapter(2, "10.9.0.1", "255.255.255.0"),
                                                    Adapter(3, "172.16.4.1", "255.255.252.0")};
    QCOMPARE(QString::fromStdString(
                 DottedDecimalText(MaskForAddress(A(address.toLatin1().constData()), adapters))),
             expected);
}

QTEST_APPLESS_MAIN(TestRangeDefaults)
#include "tst_rangedefaults.moc"
