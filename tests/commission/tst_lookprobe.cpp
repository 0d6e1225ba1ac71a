// The look's probe: addresses asked as they come, on threads of their own; what answered by the
// end is kept, silence is not waited out, and each address is asked once.

#include <QtTest>
#include <mutex>

#include "commission/lookprobe.h"

using namespace zendrika;

namespace {

Ipv4Address Address(std::uint8_t last)
{
    return {10, 9, 0, last};
}

// A wire on which 10.9.0.77 answers at once and every other address stays silent until the
// probe is given up on. Called from the look's threads.
class SilentWire final : public AddressProber
{
public:
    std::vector<ProbeAnswer> Probe(InterfaceIndex, const std::vector<Ipv4Address> &) override
    {
        return {};
    }
    std::vector<ProbeAnswer> ProbeUntilGivenUp(InterfaceIndex adapter,
                                               const std::vector<Ipv4Address> &candidates,
                                               const std::atomic<bool> &giveUp) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const Ipv4Address &address : candidates)
                m_asked.push_back({adapter, address});
        }
        std::vector<ProbeAnswer> answers(candidates.size());
        bool silence = false;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            answers[i].address = candidates[i];
            if (candidates[i] == Address(77)) {
                answers[i].kind = ProbeAnswer::Kind::InUse;
                answers[i].hardwareAddress = {0x02, 0, 0, 0, 0, 0x77};
            } else {
                silence = true;
            }
        }
        while (silence && !giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return answers;
    }
    std::vector<ProbeTarget> Asked()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    std::vector<ProbeTarget> m_asked;
};

} // namespace

class TestLookProbe : public QObject
{
    Q_OBJECT

private slots:
    void keepsWhatAnsweredAndEndsTheSilence();
    void asksEachAddressOnce();
    void nothingWithoutAProberOrAfterTheEnd();
};

void TestLookProbe::keepsWhatAnsweredAndEndsTheSilence()
{
    // Two devices agree, on two adapters, a while apart: the first one's address is asked at
    // once, before the second agrees. The squatter at .77 answers; .71 stays silent, and the end
    // of the look ends its probe with no answer rather than a wait for it.
    SilentWire wire;
    LookProbe look(&wire);
    look.Add(ProbeTarget{3, Address(71)});
    QTRY_COMPARE(wire.Asked().size(), std::size_t{1});
    look.Add(ProbeTarget{4, Address(77)});
    QTRY_COMPARE(wire.Asked().size(), std::size_t{2});
    const std::map<ProbeTarget, ProbeAnswer> answers = look.Finish();
    QCOMPARE(answers.size(), std::size_t{1});
    const ProbeAnswer &squatter = answers.at(ProbeTarget{4, Address(77)});
    QCOMPARE(squatter.kind, ProbeAnswer::Kind::InUse);
    QCOMPARE(squatter.hardwareAddress, (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0x77}));
    QVERIFY(look.Added(ProbeTarget{3, Address(71)}));
    QVERIFY(!look.Added(ProbeTarget{4, Address(71)}));
}

void TestLookProbe::asksEachAddressOnce()
{
    // A batch file's device agreeing twice to one address, and the look's search asking again
    // for what the run already asked: the wire hears each address once per adapter.
    SilentWire wire;
    LookProbe look(&wire);
    for (int i = 0; i < 3; ++i)
        look.Add(ProbeTarget{3, Address(77)});
    look.Add(ProbeTarget{5, Address(77)});
    QTRY_COMPARE(wire.Asked().size(), std::size_t{2});
    look.Add(ProbeTarget{3, Address(77)});
    look.Finish();
    const std::vector<ProbeTarget> asked = wire.Asked();
    QCOMPARE(asked.size(), std::size_t{2});
    QVERIFY(std::count(asked.begin(), asked.end(), ProbeTarget{3, Address(77)}) == 1);
}

void TestLookProbe::nothingWithoutAProberOrAfterTheEnd()
{
    LookProbe none(nullptr);
    none.Add(ProbeTarget{3, Address(77)});
    QVERIFY(none.Finish().empty());

    SilentWire wire;
    LookProbe look(&wire);
    QVERIFY(look.Finish().empty());
    look.Add(ProbeTarget{3, Address(77)});
    QVERIFY(look.Finish().empty());
    QVERIFY(wire.Asked().empty());
}

QTEST_GUILESS_MAIN(TestLookProbe)
#include "tst_lookprobe.moc"
