// Decoding of route-netlink answers from hand-made buffers: well-formed messages give the
// fields, and every length that does not fit is refused rather than read past. A link's
// hardware address of any length reaches the adapter table as its first six octets.

#include <QtTest>

#include <cerrno>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include "host/inventory.h"
#include "host/linuxadaptersource.h"
#include "host/rtnetlinkmessages.h"
#include "support/host/fakeadaptersource.h"
#include "support/host/fakehostnamesource.h"

using namespace zendrika;

namespace {

// Copies the value's object representation into a new array, so temporaries such as Bytes(-EPERM)
// can be passed. Netlink headers travel in host byte order, which is why a plain memory copy gives
// what the kernel would send. T must be trivially copyable.
template <typename T> QByteArray Bytes(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Netlink aligns both messages and attributes to 4 bytes. Zeros are added up to the next multiple:
// 33 bytes become 36, while a length already divisible by 4 stays as it is.
QByteArray Padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
    return bytes;
}

// One attribute; length overrides rta_len to make a malformed one.
QByteArray Attribute(std::uint16_t type, const QByteArray &data, int length = -1)
{
    rtattr header{};
    header.rta_len = static_cast<unsigned short>(length >= 0 ? length : 4 + data.size());
    header.rta_type = type;
    return Padded(Bytes(header) + data);
}

// One message; length overrides nlmsg_len.
QByteArray Message(std::uint16_t type, const QByteArray &payload, qint64 length = -1)
{
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(length >= 0 ? length : 16 + payload.size());
    header.nlmsg_type = type;
    // Sequence and port are fixed marks that split() looks for in each decoded message, which
    // shows that the header was read from the right offset.
    header.nlmsg_seq = 77;
    header.nlmsg_pid = 4242;
    return Bytes(header) + payload;
}

// The payload of the returned message points into the buffer, so the buffer must outlive its use.
// A buffer that is refused or holds some other number of messages gives an empty message, which
// then fails the caller's comparisons where a good one was expected.
NetlinkMessage Single(const QByteArray &buffer)
{
    const auto messages =
        SplitNetlinkMessages(reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                             static_cast<std::size_t>(buffer.size()));
    if (!messages || messages->size() != 1)
        return {};
    return messages->front();
}

// Octets go in the order they are written, which is network order, so the result compares directly
// with the bytes of a decoded address.
QByteArray Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    QByteArray bytes;
    for (const std::uint8_t octet : {a, b, c, d})
        bytes.append(static_cast<char>(octet));
    return bytes;
}

// The 16 bytes of ifinfomsg are a multiple of 4, so the attributes can follow without padding. The
// same holds for the fixed parts in the payload builders below.
QByteArray LinkPayload(int index, unsigned flags, const QByteArray &attributes)
{
    ifinfomsg info{};
    info.ifi_index = index;
    info.ifi_flags = flags;
    return Bytes(info) + attributes;
}

// The interface index is always 3, which address() expects back. The prefix is narrowed to one
// octet without a check, so that a row can ask for an impossible 33.
QByteArray AddressPayload(int family, int prefix, const QByteArray &attributes)
{
    ifaddrmsg info{};
    info.ifa_family = static_cast<unsigned char>(family);
    info.ifa_prefixlen = static_cast<unsigned char>(prefix);
    info.ifa_index = 3;
    return Bytes(info) + attributes;
}

// rtm_dst_len stays 0, which makes this a default route. The header names the main table; a row
// that wants another one adds RTA_TABLE.
QByteArray RoutePayload(const QByteArray &attributes)
{
    rtmsg info{};
    info.rtm_family = AF_INET;
    info.rtm_table = RT_TABLE_MAIN;
    info.rtm_type = RTN_UNICAST;
    return Bytes(info) + attributes;
}

// The state is a NUD_ bit as the kernel reports it. An index of 0 is written as given, for the row
// about an entry that belongs to no adapter.
QByteArray NeighbourPayload(int family, int index, std::uint16_t state,
                            const QByteArray &attributes)
{
    ndmsg info{};
    info.ndm_family = static_cast<unsigned char>(family);
    info.ndm_ifindex = index;
    info.ndm_state = state;
    return Bytes(info) + attributes;
}

// ndtmsg holds little more than the family: the table's name, thresholds and figures all come as
// attributes.
QByteArray NeighbourTablePayload(int family, const QByteArray &attributes)
{
    ndtmsg info{};
    info.ndtm_family = static_cast<unsigned char>(family);
    return Bytes(info) + attributes;
}

// Fixes the width at four bytes, whatever type the caller's literal has, since the decoders go by
// an attribute's size.
QByteArray U32(std::uint32_t value)
{
    return Bytes(value);
}

} // namespace

// Each _data slot fills a table of rows, and Qt Test runs the slot of the same name once per row.
// A row carries a payload made by the builders above; the test wraps it in a message, splits that
// again and hands it to the decoder, so a refusal by the decoder is tested on a message whose own
// length is right.
class TestRtnetlinkMessages : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void errorCode_data();
    void errorCode();
    void link_data();
    void link();
    void linkAddressInTheAdapterTable_data();
    void linkAddressInTheAdapterTable();
    void address_data();
    void address();
    void route();
    void malformedRoute_data();
    void malformedRoute();
    void neighbour_data();
    void neighbour();
    void neighbourTable_data();
    void neighbourTable();
};

void TestRtnetlinkMessages::split_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("count"); // -1: refused

    const QByteArray link = Message(RTM_NEWLINK, LinkPayload(2, 0, {}));
    // 16 bytes of header and 17 of payload: a length that is not a multiple of 4, for the two rows
    // about padding.
    const QByteArray odd = Message(RTM_NEWLINK, QByteArray(17, 'x')); // 33 bytes, unpadded

    // An empty buffer is a valid answer with no messages, which is not the same as a refused one
    // (-1).
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("two messages") << link + link << 2;
    // 32 + 33 = 65 bytes. Rounding the last message up to 36 would end at 68, past the buffer, and
    // must not make the splitter refuse it.
    QTest::newRow("last message without its padding") << link + odd << 2;
    // The first message says 33 but the second starts at 36: the splitter has to step by the
    // aligned length, or it would read the next header three bytes early.
    QTest::newRow("padded message then another") << Padded(odd) + link << 2;
    // A message cannot be shorter than its own 16-byte header. Accepting 8 would make the payload
    // size negative, or huge once unsigned.
    QTest::newRow("length below the header") << Message(RTM_NEWLINK, {}, 8) << -1;
    // The header claims 400 bytes where the buffer has 32.
    QTest::newRow("length beyond the buffer")
        << Message(RTM_NEWLINK, LinkPayload(2, 0, {}), 400) << -1;
    // After the first 32 bytes only 8 are left, too few for a header, so the good message in front
    // does not save the buffer.
    QTest::newRow("half a header left over") << link + QByteArray(8, '\0') << -1;
    QTest::newRow("header cut short") << link.left(10) << -1;
}

void TestRtnetlinkMessages::split()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, count);
    const auto messages =
        SplitNetlinkMessages(reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                             static_cast<std::size_t>(buffer.size()));
    // Refusal is an empty optional, so it is compared first; the rows with -1 end here and the
    // size is never compared with a negative count.
    QCOMPARE(messages.has_value(), count >= 0);
    if (!messages)
        return;
    QCOMPARE(static_cast<int>(messages->size()), count);
    for (const NetlinkMessage &message : *messages) {
        QCOMPARE(message.sequence, 77u);
        QCOMPARE(message.portId, 4242u);
        // Every payload lies inside the buffer.
        if (message.payload != nullptr)
            QVERIFY(message.payload + message.payloadSize <=
                    reinterpret_cast<const std::uint8_t *>(buffer.constData()) + buffer.size());
    }
}

void TestRtnetlinkMessages::errorCode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("error");

    // The code is a negative errno, as the kernel sends it, and is expected back with its sign.
    QTest::newRow("error carrying EPERM") << int(NLMSG_ERROR) << Bytes(-EPERM) << -EPERM;
    // Two bytes cannot hold the int. The answer must still count as an error, since 0 would turn a
    // failed request into a success.
    QTest::newRow("error too short to say") << int(NLMSG_ERROR) << QByteArray(2, '\0') << -EPROTO;
    QTest::newRow("done with 0") << int(NLMSG_DONE) << Bytes(0) << 0;
    // The end of a dump without a code means success, unlike an error message too short to carry
    // one.
    QTest::newRow("done without a code") << int(NLMSG_DONE) << QByteArray() << 0;
    // A dump can fail after it has begun and say so only in its closing message, so NLMSG_DONE
    // cannot simply be taken as success.
    QTest::newRow("done carrying a dump failure")
        << int(NLMSG_DONE) << Bytes(-EMSGSIZE) << -EMSGSIZE;
}

void TestRtnetlinkMessages::errorCode()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(int, error);
    // Kept in a named variable because the message made from it below points into these bytes.
    const QByteArray buffer = Message(static_cast<std::uint16_t>(type), payload);
    const NetlinkMessage message = Single(buffer);
    QCOMPARE(int(message.type), type);
    QCOMPARE(NetlinkMessageError(message), error);
}

void TestRtnetlinkMessages::link_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("mac");

    const QByteArray mac = QByteArray::fromHex("020000aabbcc");
    // The size of 5 takes in the terminating NUL, as the kernel sends names; the decoded name must
    // not contain it.
    QTest::newRow("name and address")
        << LinkPayload(5, IFF_UP,
                       Attribute(IFLA_IFNAME, QByteArray("eth0", 5)) + Attribute(IFLA_ADDRESS, mac))
        << true << "eth0" << mac;
    // The attribute ends right after the "n" and the MTU's header follows at once. A decoder that
    // looks for a NUL instead of obeying rta_len would take bytes of that header into the name.
    QTest::newRow("name without NUL stays inside its attribute")
        << LinkPayload(5, 0, Attribute(IFLA_IFNAME, "wlan") + Attribute(IFLA_MTU, U32(1500)))
        << true << "wlan" << QByteArray();
    // NLA_F_NESTED is a flag bit in the type field. Unless it is masked off, the type no longer
    // equals IFLA_IFNAME and the name is lost.
    QTest::newRow("nested flag in the type is ignored")
        << LinkPayload(5, 0, Attribute(IFLA_IFNAME | NLA_F_NESTED, QByteArray("eth1", 5))) << true
        << "eth1" << QByteArray();
    // The attribute claims 64 bytes where 12 are present.
    QTest::newRow("attribute longer than the message")
        << LinkPayload(5, 0, Attribute(IFLA_IFNAME, QByteArray("eth0", 5), 64)) << false << ""
        << QByteArray();
    // A length of 2 does not cover the 4-byte attribute header; a walk that accepted it would
    // compute a negative data size.
    QTest::newRow("attribute shorter than its header")
        << LinkPayload(5, 0, Attribute(IFLA_IFNAME, QByteArray("eth0", 5), 2)) << false << ""
        << QByteArray();
    // Eight bytes are half of an ifinfomsg, so not even the fixed part may be read.
    QTest::newRow("payload shorter than ifinfomsg")
        << QByteArray(8, '\0') << false << "" << QByteArray();
}

void TestRtnetlinkMessages::link()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(QByteArray, mac);

    const QByteArray buffer = Message(RTM_NEWLINK, payload);
    const auto link = ParseLinkMessage(Single(buffer));
    // The rows that must be refused end here; their empty name and address columns are only
    // placeholders.
    QCOMPARE(link.has_value(), valid);
    if (!link)
        return;
    QCOMPARE(link->index, 5);
    QCOMPARE(QString::fromStdString(link->name), name);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(link->hardwareAddress.data()),
                        static_cast<qsizetype>(link->hardwareAddress.size())),
             mac);

    // The same bytes as another message type are not a link.
    const QByteArray other = Message(RTM_NEWADDR, payload);
    QVERIFY(!ParseLinkMessage(Single(other)));
}

void TestRtnetlinkMessages::linkAddressInTheAdapterTable_data()
{
    QTest::addColumn<QByteArray>("hardwareAddress");
    // The record keeps eight octets whatever the link has: shorter addresses are filled up with
    // zeros and longer ones cut, while the text shows the first six.
    QTest::addColumn<QByteArray>("recordAddress"); // the record's eight octets
    QTest::addColumn<QString>("macText");

    // clang-format off
    QTest::newRow("Ethernet, 6 octets")
        << QByteArray::fromHex("020000aabbcc") << QByteArray::fromHex("020000aabbcc0000")
        << "02-00-00-AA-BB-CC";
    // An IPv4 tunnel's "hardware address" is its local address.
    QTest::newRow("IPv4 tunnel, 4 octets")
        << QByteArray::fromHex("0a4d0005") << QByteArray::fromHex("0a4d000500000000")
        << "0A-4D-00-05-00-00";
    // All eight octets fit the record, so the last two are lost only in the text.
    QTest::newRow("FireWire, 8 octets")
        << QByteArray::fromHex("0011223344556677") << QByteArray::fromHex("0011223344556677")
        << "00-11-22-33-44-55";
    QTest::newRow("IPv6 tunnel, 16 octets")
        << QByteArray::fromHex("fd000000000000000000000000000001")
        << QByteArray::fromHex("fd00000000000000") << "FD-00-00-00-00-00";
    // Twenty octets against room for eight: copying by the link's own length would write past the
    // record's array.
    QTest::newRow("InfiniBand, 20 octets")
        << QByteArray::fromHex("80000048fe800000000000000002c9030001f2a1")
        << QByteArray::fromHex("80000048fe800000") << "80-00-00-48-FE-80";
    QTest::newRow("no address") << QByteArray() << QByteArray(8, '\0') << "00-00-00-00-00-00";
    // clang-format on
}

void TestRtnetlinkMessages::linkAddressInTheAdapterTable()
{
    // Whatever the kind of link, its first six octets show, zeros after a shorter address.
    QFETCH(QByteArray, hardwareAddress);
    QFETCH(QByteArray, recordAddress);
    QFETCH(QString, macText);

    QByteArray attributes = Attribute(IFLA_IFNAME, QByteArray("zk0", 4));
    // A link without an address has no such attribute at all, which differs from an attribute with
    // no data.
    if (!hardwareAddress.isEmpty())
        attributes += Attribute(IFLA_ADDRESS, hardwareAddress);
    // The temporary message lives until the end of this full expression, so the decoder still
    // reads valid bytes.
    const auto link = ParseLinkMessage(Single(Message(RTM_NEWLINK, LinkPayload(5, 0, attributes))));
    QVERIFY(link);

    AdapterRecord record = test::FakeAdapterSource::Record("10.0.0.5", "zk0");
    SetHardwareAddress(record, link->hardwareAddress);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.address.data()),
                        static_cast<qsizetype>(record.address.size())),
             recordAddress);
    // The length stays the link's own even where the octets were cut: 20 for InfiniBand, beside
    // the eight that are stored.
    QCOMPARE(record.addressLength, static_cast<std::uint32_t>(hardwareAddress.size()));

    test::FakeHostNameSource hostNames;
    test::FakeAdapterSource adapters;
    // With this one record as the only adapter, the text checked below can come from nowhere else.
    adapters.records = {record};
    const InventoryResult result = RunInventory(hostNames, adapters);
    QCOMPARE(result.adapters.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(result.adapters.front().macText), macText);
}

void TestRtnetlinkMessages::address_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("cacheInfo");
    QTest::addColumn<quint32>("valid_lft");

    ifa_cacheinfo leased{};
    leased.ifa_prefered = 3000;
    leased.ifa_valid = 3600;
    // All bits set is how the kernel writes a lifetime that never ends; it must come through
    // unchanged.
    ifa_cacheinfo permanent{};
    permanent.ifa_prefered = 0xFFFFFFFFu;
    permanent.ifa_valid = 0xFFFFFFFFu;

    // On a point-to-point link IFA_ADDRESS is the peer's address and IFA_LOCAL this PC's. The
    // peer's is put first, so a decoder that takes the first address it meets would answer
    // 10.0.0.99.
    QTest::newRow("local preferred over the peer's")
        << AddressPayload(AF_INET, 24,
                          Attribute(IFA_ADDRESS, Ipv4(10, 0, 0, 99)) +
                              Attribute(IFA_LOCAL, Ipv4(10, 0, 0, 5)) +
                              Attribute(IFA_CACHEINFO, Bytes(leased)))
        << true << Ipv4(10, 0, 0, 5) << true << 3600u;
    QTest::newRow("only IFA_ADDRESS, permanent")
        << AddressPayload(AF_INET, 16,
                          Attribute(IFA_ADDRESS, Ipv4(172, 16, 0, 1)) +
                              Attribute(IFA_CACHEINFO, Bytes(permanent)))
        << true << Ipv4(172, 16, 0, 1) << true << 0xFFFFFFFFu;
    // Only 6 bytes of the structure are there. The address is still good, so the entry is kept
    // with no lifetime rather than refused.
    QTest::newRow("cache info cut short is ignored")
        << AddressPayload(AF_INET, 8,
                          Attribute(IFA_LOCAL, Ipv4(10, 1, 1, 1)) +
                              Attribute(IFA_CACHEINFO, Bytes(leased).left(6)))
        << true << Ipv4(10, 1, 1, 1) << false << 0u;
    QTest::newRow("IPv6 family") << AddressPayload(AF_INET6, 64,
                                                   Attribute(IFA_LOCAL, QByteArray(16, '\1')))
                                 << false << QByteArray() << false << 0u;
    // Three octets are no IPv4 address; copying four would take in a byte of padding.
    QTest::newRow("address of the wrong size")
        << AddressPayload(AF_INET, 24, Attribute(IFA_LOCAL, QByteArray(3, '\1'))) << false
        << QByteArray() << false << 0u;
    // An IPv4 prefix ends at 32; a larger one would make a mask computed from it shift by a
    // negative count.
    QTest::newRow("prefix beyond 32")
        << AddressPayload(AF_INET, 33, Attribute(IFA_LOCAL, Ipv4(10, 0, 0, 5))) << false
        << QByteArray() << false << 0u;
}

void TestRtnetlinkMessages::address()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);
    QFETCH(QByteArray, address);
    QFETCH(bool, cacheInfo);
    QFETCH(quint32, valid_lft);

    const QByteArray buffer = Message(RTM_NEWADDR, payload);
    const auto entry = ParseIpv4AddressMessage(Single(buffer));
    QCOMPARE(entry.has_value(), valid);
    if (!entry)
        return;
    QCOMPARE(entry->index, 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(entry->address.data()), 4), address);
    QCOMPARE(entry->hasCacheInfo, cacheInfo);
    QCOMPARE(entry->validLifetime, valid_lft);
}

void TestRtnetlinkMessages::route()
{
    // A default route in table 1000 (only RTA_TABLE can say so) with two nexthops, followed by
    // the plain form with one gateway and an output interface.
    rtnexthop hop{};
    // The nexthop's length covers its own 8-byte header and the gateway attribute behind it (4 +
    // 4), so 16. The bare one below has no attributes and is 8 long; the decoder must step by
    // these lengths to find it.
    hop.rtnh_len = static_cast<unsigned short>(sizeof hop + 8);
    hop.rtnh_ifindex = 4;
    rtnexthop bare{};
    bare.rtnh_len = sizeof bare;
    bare.rtnh_ifindex = 6;
    const QByteArray multipath =
        Bytes(hop) + Attribute(RTA_GATEWAY, Ipv4(192, 168, 4, 1)) + Bytes(bare);
    const QByteArray buffer =
        Message(RTM_NEWROUTE, RoutePayload(Attribute(RTA_TABLE, U32(1000)) +
                                           Attribute(RTA_MULTIPATH, multipath))) +
        Message(RTM_NEWROUTE, RoutePayload(Attribute(RTA_GATEWAY, Ipv4(10, 0, 0, 1)) +
                                           Attribute(RTA_OIF, U32(2))));
    const auto messages =
        SplitNetlinkMessages(reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                             static_cast<std::size_t>(buffer.size()));
    QVERIFY(messages && messages->size() == 2);

    const auto multi = ParseIpv4RouteMessage(messages->at(0));
    QVERIFY(multi);
    // The header says main in its one-octet field, which cannot hold 1000, so the attribute has to
    // win over it.
    QCOMPARE(multi->table, 1000u);
    QCOMPARE(multi->nexthops.size(), std::size_t{2});
    QCOMPARE(multi->nexthops[0].interfaceIndex, 4);
    QVERIFY(multi->nexthops[0].hasGateway);
    QCOMPARE(multi->nexthops[0].gateway, (Ipv4Address{192, 168, 4, 1}));
    QCOMPARE(multi->nexthops[1].interfaceIndex, 6);
    // A nexthop without a gateway is reached directly on its interface. The first one's gateway
    // must not carry over to it.
    QVERIFY(!multi->nexthops[1].hasGateway);

    const auto plain = ParseIpv4RouteMessage(messages->at(1));
    QVERIFY(plain);
    // Without RTA_TABLE the header's own table counts.
    QCOMPARE(plain->table, std::uint32_t{RT_TABLE_MAIN});
    QCOMPARE(plain->destinationLength, std::uint8_t{0});
    // RTA_GATEWAY and RTA_OIF outside a multipath attribute describe one nexthop between them, so
    // two attributes must not become two entries.
    QCOMPARE(plain->nexthops.size(), std::size_t{1});
    QCOMPARE(plain->nexthops[0].interfaceIndex, 2);
    QCOMPARE(plain->nexthops[0].gateway, (Ipv4Address{10, 0, 0, 1}));
}

void TestRtnetlinkMessages::malformedRoute_data()
{
    QTest::addColumn<QByteArray>("payload");

    rtnexthop tooLong{};
    tooLong.rtnh_len = 200;
    rtnexthop tooShort{};
    tooShort.rtnh_len = 4;
    // The attribute around it is well-formed, so only a check of rtnh_len against the attribute's
    // 8 bytes of data can refuse this one.
    QTest::newRow("nexthop longer than its attribute")
        << RoutePayload(Attribute(RTA_MULTIPATH, Bytes(tooLong)));
    // A length of 4 is less than the 8-byte header; a walk that went on by it would read the next
    // header from the middle of this one.
    QTest::newRow("nexthop shorter than its header")
        << RoutePayload(Attribute(RTA_MULTIPATH, Bytes(tooShort)));
    QTest::newRow("attribute beyond the message")
        << RoutePayload(Attribute(RTA_GATEWAY, Ipv4(10, 0, 0, 1), 40));
    QTest::newRow("payload shorter than rtmsg") << QByteArray(6, '\0');
}

void TestRtnetlinkMessages::malformedRoute()
{
    QFETCH(QByteArray, payload);
    const QByteArray buffer = Message(RTM_NEWROUTE, payload);
    QVERIFY(!ParseIpv4RouteMessage(Single(buffer)));
}

void TestRtnetlinkMessages::neighbour_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("hardwareAddress");

    const QByteArray mac = QByteArray::fromHex("02005a4b0077");
    const QByteArray dst = Attribute(NDA_DST, Ipv4(10, 9, 0, 77));
    // A usable entry: state, IPv4 address and the holder's link-layer address together.
    QTest::newRow("resolved, with the holder's address")
        << int(RTM_NEWNEIGH)
        << NeighbourPayload(AF_INET, 3, NUD_REACHABLE, dst + Attribute(NDA_LLADDR, mac)) << true
        << int(NUD_REACHABLE) << mac;
    // A failed resolution has no link-layer address to report. It is still an entry, because the
    // state itself is the answer.
    QTest::newRow("failed, without one")
        << int(RTM_NEWNEIGH) << NeighbourPayload(AF_INET, 3, NUD_FAILED, dst) << true
        << int(NUD_FAILED) << QByteArray();
    // The payload is shaped like a valid entry's; only the message type tells that the neighbour
    // has gone.
    QTest::newRow("a deletion is no entry")
        << int(RTM_DELNEIGH) << NeighbourPayload(AF_INET, 3, NUD_STALE, dst) << false << 0
        << QByteArray();
    QTest::newRow("IPv6 neighbour")
        << int(RTM_NEWNEIGH)
        << NeighbourPayload(AF_INET6, 3, NUD_REACHABLE, Attribute(NDA_DST, QByteArray(16, '\1')))
        << false << 0 << QByteArray();
    // A link-layer address alone does not say which neighbour it belongs to.
    QTest::newRow("without its address")
        << int(RTM_NEWNEIGH) << NeighbourPayload(AF_INET, 3, NUD_STALE, Attribute(NDA_LLADDR, mac))
        << false << 0 << QByteArray();
    // The address before it is intact, yet the whole message is refused instead of being kept as
    // an entry without a link-layer address.
    QTest::newRow("link-layer address beyond the message")
        << int(RTM_NEWNEIGH)
        << NeighbourPayload(AF_INET, 3, NUD_STALE, dst + Attribute(NDA_LLADDR, mac, 40)) << false
        << 0 << QByteArray();
    QTest::newRow("no adapter") << int(RTM_NEWNEIGH) << NeighbourPayload(AF_INET, 0, NUD_STALE, dst)
                                << false << 0 << QByteArray();
    QTest::newRow("payload shorter than ndmsg")
        << int(RTM_NEWNEIGH) << QByteArray(5, '\0') << false << 0 << QByteArray();
}

void TestRtnetlinkMessages::neighbour()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);
    QFETCH(int, state);
    QFETCH(QByteArray, hardwareAddress);

    const QByteArray buffer = Message(static_cast<std::uint16_t>(type), payload);
    const auto entry = ParseIpv4NeighbourMessage(Single(buffer));
    QCOMPARE(entry.has_value(), valid);
    if (!entry)
        return;
    QCOMPARE(entry->index, 3);
    QCOMPARE(int(entry->state), state);
    QCOMPARE(entry->address, (Ipv4Address{10, 9, 0, 77}));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(entry->hardwareAddress.data()),
                        static_cast<int>(entry->hardwareAddress.size())),
             hardwareAddress);
}

void TestRtnetlinkMessages::neighbourTable_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");

    // Nine characters and the NUL. The name is what tells the ARP table from another table of the
    // same family.
    const QByteArray name = Attribute(NDTA_NAME, QByteArray("arp_cache", 10));
    const QByteArray thresholds = Attribute(NDTA_THRESH1, U32(128)) +
                                  Attribute(NDTA_THRESH2, U32(512)) +
                                  Attribute(NDTA_THRESH3, U32(1024));
    ndt_config config{};
    config.ndtc_entries = 300;
    const QByteArray figures = Attribute(NDTA_CONFIG, Bytes(config));
    // The reachable time sits one level down, as a 64-bit number of milliseconds inside a nested
    // attribute whose type carries the nested flag.
    const QByteArray parms =
        Attribute(NDTA_PARMS | NLA_F_NESTED,
                  Attribute(NDTPA_BASE_REACHABLE_TIME, Bytes(std::uint64_t{30000})));
    QTest::newRow("the table's own message")
        << NeighbourTablePayload(AF_INET, name + thresholds + figures + parms) << true;
    // The dump goes on with one message per adapter, its parameters without thresholds.
    QTest::newRow("an adapter's parameters")
        << NeighbourTablePayload(AF_INET, name + parms) << false;
    // The family and figures are those of a good message, so only the name can tell the two apart.
    QTest::newRow("another table")
        << NeighbourTablePayload(AF_INET,
                                 Attribute(NDTA_NAME, "clip") + thresholds + figures + parms)
        << false;
    QTest::newRow("IPv6 neighbours")
        << NeighbourTablePayload(AF_INET6, name + thresholds + figures + parms) << false;
    // Four bytes stand where the whole ndt_config belongs. Reading the entry count from its place
    // in the structure would go past the attribute.
    QTest::newRow("figures cut short")
        << NeighbourTablePayload(AF_INET, name + thresholds + Attribute(NDTA_CONFIG, U32(300)))
        << false;
    // The threshold claims 40 bytes where 8 are left.
    QTest::newRow("threshold beyond the message")
        << NeighbourTablePayload(AF_INET, name + figures + Attribute(NDTA_THRESH3, U32(1024), 40))
        << false;
}

void TestRtnetlinkMessages::neighbourTable()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);

    const auto table = ParseIpv4NeighbourTableMessage(Single(Message(RTM_NEWNEIGHTBL, payload)));
    QCOMPARE(table.has_value(), valid);
    if (!table)
        return;
    QCOMPARE(table->thresh1, 128u);
    QCOMPARE(table->thresh2, 512u);
    QCOMPARE(table->thresh3, 1024u);
    QCOMPARE(table->entries, 300u);
    // This figure comes out of the nested attribute, so it also shows that the flag was masked off
    // and the inner attributes were walked.
    QCOMPARE(table->baseReachableMs, std::uint64_t{30000});
}

// No application object is created: the tests only work on bytes in memory and need no event loop.
QTEST_APPLESS_MAIN(TestRtnetlinkMessages)
#include "tst_rtnetlinkmessages.moc"
