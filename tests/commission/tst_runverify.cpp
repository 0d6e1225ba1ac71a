// The verdicts on what a run configured, from a fresh search and the wire's answers: still
// configured, changed since, or in conflict with another holder of the address.

#include <QtTest>

#include "commission/runverify.h"

using namespace zendrika;

namespace {

MacAddress Mac(std::uint8_t serial)
{
    return {0x02, 0x5A, 0x4B, 0x00, 0x00, serial};
}

Ipv4Address Address(std::uint8_t last)
{
    return {10, 9, 0, last};
}

// A search row: the device with that serial at 10.9.0.<last>.
ListedDevice Row(std::uint8_t serial, std::uint8_t last)
{
    return ListedDevice{DeviceRecord{Mac(serial), Address(last), {255, 255, 255, 0}, "lab"}, 3};
}

ProbeAnswer Answer(std::uint8_t last, ProbeAnswer::Kind kind, std::uint8_t serial = 0)
{
    ProbeAnswer answer;
    answer.address = Address(last);
    answer.kind = kind;
    if (kind == ProbeAnswer::Kind::InUse) {
        const MacAddress mac = Mac(serial);
        answer.hardwareAddress.assign(mac.begin(), mac.end());
    }
    return answer;
}

} // namespace

using Rows = std::vector<ListedDevice>;
using Answers = std::vector<ProbeAnswer>;
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Answers)

class TestRunVerify : public QObject
{
    Q_OBJECT

private slots:
    void oneDevice_data();
    void oneDevice();
    void everyDeviceOfARun();
    void aLaterRowForTheSameDevice();
    void thisPcHoldsTheAddress();
};

void TestRunVerify::oneDevice_data()
{
    // Device 1 agreed to 10.9.0.70.
    QTest::addColumn<Rows>("searched");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("verdict");

    using K = ProbeAnswer::Kind;
    QTest::newRow("alone, silent on the wire")
        << Rows{Row(1, 70), Row(2, 71)} << Answers{Answer(70, K::NoAnswer)} << "configured";
    QTest::newRow("answers for its own address")
        << Rows{Row(1, 70)} << Answers{Answer(70, K::InUse, 1)} << "configured";
    QTest::newRow("probe failed: the search alone judges")
        << Rows{Row(1, 70)} << Answers{Answer(70, K::Failed)} << "configured";
    QTest::newRow("no probe at all") << Rows{Row(1, 70)} << Answers{} << "configured";
    QTest::newRow("another host answers for it")
        << Rows{Row(1, 70)} << Answers{Answer(70, K::InUse, 0x77)}
        << "conflict with 02:5A:4B:00:00:77";
    QTest::newRow("another device listed there")
        << Rows{Row(2, 70), Row(1, 70)} << Answers{Answer(70, K::NoAnswer)}
        << "conflict with 02:5A:4B:00:00:02";
    QTest::newRow("a listed device is named before a host on the wire")
        << Rows{Row(1, 70), Row(3, 70)} << Answers{Answer(70, K::InUse, 0x77)}
        << "conflict with 02:5A:4B:00:00:03";
    QTest::newRow("an answer for another address is none for this one")
        << Rows{Row(1, 70)} << Answers{Answer(71, K::InUse, 0x77)} << "configured";
    QTest::newRow("re-addressed since")
        << Rows{Row(1, 90)} << Answers{Answer(70, K::NoAnswer)} << "changed since";
    QTest::newRow("back to no address") << Rows{Row(1, 0)} << Answers{} << "changed since";
    QTest::newRow("moved, and another took its place")
        << Rows{Row(1, 90), Row(2, 70)} << Answers{} << "changed since";
    QTest::newRow("did not answer again")
        << Rows{Row(2, 71)} << Answers{Answer(70, K::InUse, 1)} << "changed since";
}

void TestRunVerify::oneDevice()
{
    QFETCH(Rows, searched);
    QFETCH(Answers, answers);
    QFETCH(QString, verdict);
    const std::vector<RunVerdict> verdicts =
        VerifyRun({AgreedAddress{Mac(1), Address(70)}}, searched, answers, {Address(1)});
    QCOMPARE(verdicts.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(RunVerdictText(verdicts[0])), verdict);
}

void TestRunVerify::everyDeviceOfARun()
{
    // Two PCs gave .70 and .71 each to two devices: every one of the four is told, in the run's
    // order, and the device left alone stays configured.
    const std::vector<AgreedAddress> agreed{
        {Mac(1), Address(70)}, {Mac(2), Address(71)}, {Mac(5), Address(72)}};
    const Rows searched{Row(1, 70), Row(2, 71), Row(3, 70), Row(4, 71), Row(5, 72)};
    const std::vector<RunVerdict> verdicts = VerifyRun(agreed, searched, {}, {Address(1)});
    QStringList texts;
    for (const RunVerdict &verdict : verdicts)
        texts << QString::fromStdString(RunVerdictText(verdict));
    QCOMPARE(texts, (QStringList{"conflict with 02:5A:4B:00:00:03",
                                 "conflict with 02:5A:4B:00:00:04", "configured"}));
}

void TestRunVerify::aLaterRowForTheSameDevice()
{
    // A batch file gives device 1 .51 and, further down, .61: the search finds it at .61, as the
    // file wanted. Only the last of its rows is judged, and it is judged in full.
    const std::vector<AgreedAddress> agreed{
        {Mac(1), Address(51)}, {Mac(2), Address(52)}, {Mac(1), Address(61)}};
    QStringList texts;
    for (const RunVerdict &verdict : VerifyRun(agreed, {Row(1, 61), Row(2, 52)}, {}, {}))
        texts << QString::fromStdString(RunVerdictText(verdict));
    QCOMPARE(texts, (QStringList{"configured", "configured", "configured"}));
    texts.clear();
    for (const RunVerdict &verdict : VerifyRun(agreed, {Row(1, 51), Row(2, 52)}, {}, {}))
        texts << QString::fromStdString(RunVerdictText(verdict));
    QCOMPARE(texts, (QStringList{"configured", "configured", "changed since"}));
}

void TestRunVerify::thisPcHoldsTheAddress()
{
    // A forced set onto this PC's own .1: the PC does not answer its own probe, and nothing else
    // is listed there, yet the address is held twice. The PC is named before a listed device;
    // a device that is no longer there has changed since, whoever holds the address.
    const std::vector<AgreedAddress> agreed{
        {Mac(1), Address(1)}, {Mac(2), Address(1)}, {Mac(3), Address(1)}};
    const Rows searched{Row(1, 1), Row(2, 1), Row(3, 90)};
    const std::vector<RunVerdict> verdicts =
        VerifyRun(agreed, searched, {Answer(1, ProbeAnswer::Kind::NoAnswer)}, {Address(1)});
    QStringList texts;
    for (const RunVerdict &verdict : verdicts)
        texts << QString::fromStdString(RunVerdictText(verdict));
    QCOMPARE(texts,
             (QStringList{"conflict with this PC", "conflict with this PC", "changed since"}));

    // The results list says so too, not a MAC of zeros.
    std::vector<AssignResult> results(1);
    results[0].mac = Mac(1);
    results[0].address = Address(1);
    results[0].outcome = AssignOutcome::Configured;
    QCOMPARE(ApplyVerdicts(results, {verdicts[0]}), std::size_t{1});
    const TextList list = AssignResultsList(results);
    const auto result = std::find(list.keys.begin(), list.keys.end(), "result");
    QVERIFY(result != list.keys.end());
    QCOMPARE(list.rows[0][static_cast<std::size_t>(result - list.keys.begin())],
             std::string("conflict with this PC"));
}

QTEST_APPLESS_MAIN(TestRunVerify)
#include "tst_runverify.moc"
