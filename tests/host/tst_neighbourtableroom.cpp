// How many candidates a probe round may resolve at once, from the kernel's neighbour table
// figures: rounds stay below the threshold where the kernel starts collecting live neighbours,
// with headroom for what the PC resolves meanwhile.

#include <QtTest>

#include "host/neighbourtableroom.h"

using namespace zendrika;

class TestNeighbourTableRoom : public QObject
{
    Q_OBJECT

private slots:
    void room_data();
    void room();
    void collectionWait();
    void roundSize_data();
    void roundSize();
    void roomToWaitFor_data();
    void roomToWaitFor();
};

void TestNeighbourTableRoom::room_data()
{
    QTest::addColumn<uint>("thresh2");
    QTest::addColumn<uint>("thresh3");
    QTest::addColumn<uint>("entries");
    QTest::addColumn<uint>("room");

    // Debian's 128/512/1024: 64 of 512 kept free.
    QTest::newRow("default table, nearly empty") << 512u << 1024u << 6u << 442u;
    QTest::newRow("default table after a round's unanswered entries")
        << 512u << 1024u << 440u << 8u;
    QTest::newRow("default table at its headroom") << 512u << 1024u << 448u << 0u;
    QTest::newRow("default table being collected already") << 512u << 1024u << 700u << 0u;
    // A small table keeps at least 16 free.
    QTest::newRow("small table") << 64u << 128u << 10u << 38u;
    QTest::newRow("thresh2 unknown: thresh3 bounds") << 0u << 1024u << 0u << 896u;
    QTest::newRow("thresh2 above thresh3") << 4096u << 1024u << 0u << 896u;
    QTest::newRow("a machine tuned for many neighbours") << 131072u << 262144u << 32u << 114656u;
}

void TestNeighbourTableRoom::room()
{
    QFETCH(uint, thresh2);
    QFETCH(uint, thresh3);
    QFETCH(uint, entries);
    QFETCH(uint, room);

    NeighbourTableEntry table;
    table.thresh1 = 128;
    table.thresh2 = thresh2;
    table.thresh3 = thresh3;
    table.entries = entries;
    QCOMPARE(NeighbourTableRoom(table), std::size_t{room});
}

void TestNeighbourTableRoom::collectionWait()
{
    // The periodic collection runs every half base reachable time: one period and 5 s of slack.
    NeighbourTableEntry table;
    table.baseReachableMs = 30000;
    QCOMPARE(NeighbourCollectionWait(table).count(), 20000);
    table.baseReachableMs = 0; // not told: the kernel's default
    QCOMPARE(NeighbourCollectionWait(table).count(), 20000);
}

void TestNeighbourTableRoom::roundSize_data()
{
    QTest::addColumn<uint>("room");
    QTest::addColumn<uint>("remaining");
    QTest::addColumn<uint>("largest");
    QTest::addColumn<uint>("size");

    QTest::newRow("the room") << 442u << 1000u << 0u << 442u;
    QTest::newRow("what remains") << 442u << 116u << 0u << 116u;
    QTest::newRow("capped") << 442u << 1000u << 256u << 256u;
    // A full table still gets a few probes: no round at all could never tell a free address.
    QTest::newRow("no room") << 0u << 1000u << 0u << 32u;
    QTest::newRow("no room, little left") << 0u << 5u << 0u << 5u;
}

void TestNeighbourTableRoom::roundSize()
{
    QFETCH(uint, room);
    QFETCH(uint, remaining);
    QFETCH(uint, largest);
    QFETCH(uint, size);
    QCOMPARE(ProbeRoundSize(room, remaining, largest), std::size_t{size});
}

void TestNeighbourTableRoom::roomToWaitFor_data()
{
    QTest::addColumn<uint>("firstRound");
    QTest::addColumn<uint>("remaining");
    QTest::addColumn<uint>("wanted");

    QTest::newRow("half the first round") << 442u << 558u << 221u;
    QTest::newRow("the last few") << 442u << 100u << 100u;
    QTest::newRow("a small first round") << 40u << 900u << 32u;
}

void TestNeighbourTableRoom::roomToWaitFor()
{
    QFETCH(uint, firstRound);
    QFETCH(uint, remaining);
    QFETCH(uint, wanted);
    QCOMPARE(ProbeRoomToWaitFor(firstRound, remaining), std::size_t{wanted});
}

QTEST_APPLESS_MAIN(TestNeighbourTableRoom)
#include "tst_neighbourtableroom.moc"
