// The journal of acts over a real record in a temporary folder: every way a request can end is
// the verdict its act keeps, the look after a run completes the act it judged, and an act's
// "before", adapter and check come from what the face noted.

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "commission/actjournal.h"
#include "record/record.h"

using namespace zendrika;

namespace {

// The same address as the text in Fields(), so that sightings, results and looks all meet the act
// of that request.
constexpr MacAddress Device{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x07};
constexpr MacAddress Other{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x08};

SetRequestTexts Fields()
{
    SetRequestTexts fields;
    fields.macText = "02:5A:4B:00:00:07";
    fields.address = {"10", "9", "0", "7"};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = "node7";
    return fields;
}

// What the device says it holds. Echo(7, "node7") matches the request of Fields(), while Echo(9,
// "elsewhere") differs in both address and name.
DeviceRecord Echo(std::uint8_t last, const std::string &name)
{
    return DeviceRecord{Device, {10, 9, 0, last}, {255, 255, 255, 0}, name};
}

// A run's result for the same request as Fields(). An echo is filled in for a disagreement alone,
// as that verdict has to quote what the device holds instead.
AssignResult RunResult(AssignOutcome outcome)
{
    AssignResult result;
    result.mac = Device;
    result.address = Ipv4Address{10, 9, 0, 7};
    result.mask = Ipv4Address{255, 255, 255, 0};
    result.hostName = "node7";
    result.outcome = outcome;
    if (outcome == AssignOutcome::Disagrees)
        result.echo = Echo(9, "elsewhere");
    return result;
}

// The other holder's MAC is set just where a conflict is with another device; for a conflict with
// this PC there is none to name.
RunVerdict Look(RunVerdict::Kind kind, bool thisPc = false)
{
    RunVerdict verdict;
    verdict.kind = kind;
    verdict.thisPc = thisPc;
    if (kind == RunVerdict::Kind::ConflictWith && !thisPc)
        verdict.other = Other;
    return verdict;
}

enum class Ending
{
    Set,     // one device's request, ended by `end`
    Run,     // a run's device, ended by `outcome`
    Refused, // never sent
    Looked,  // a run's device that agreed, then looked at again
};

} // namespace

// The test table keeps its cells as QVariant, so each of these enums has to be known to the
// meta-type system. The macro specialises a Qt template and must stand outside any namespace.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(SetEnd)
Q_DECLARE_METATYPE(AssignOutcome)
Q_DECLARE_METATYPE(RunVerdict::Kind)

class TestActJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyEndingIsTheActsVerdict_data();
    void everyEndingIsTheActsVerdict();
    void agreementIsRecordedAsTheDevicesSighting();
    void anActTakesWhatTheFaceNoted();
    void withoutARecordNothingIsWritten();

private:
    // The file lies in the test's own temporary folder, so each test and each data row begins with
    // an empty record.
    std::unique_ptr<record::Record> OpenRecord()
    {
        record::RecordOptions options;
        options.path = m_dir->filePath(QStringLiteral("record.sqlite")).toStdString();
        return record::Record::Open(options);
    }
    std::vector<record::Act> Acts() { return m_record->Acts(record::ActFilter{}); }

    // The journal holds a plain pointer to the record, and the record's file lies in the folder.
    // Keep this order: members are destroyed from the last to the first, so the users go before
    // what they use.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<record::Record> m_record;
    std::unique_ptr<ActJournal> m_journal;
    int m_written = 0;
};

void TestActJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_record = OpenRecord();
    // Checked first, because a record that cannot be written would make the later checks fail for
    // a reason of its own.
    QVERIFY(m_record->CanWrite());
    m_journal = std::make_unique<ActJournal>(record::Face::Set);
    m_journal->Use(m_record.get());
    // One test object serves all tests and rows, so the count has to start again here.
    m_written = 0;
    m_journal->OnWritten([this] { ++m_written; });
}

// Runs after every row: the journal goes before the record it points to, and the record before the
// folder with its file.
void TestActJournal::cleanup()
{
    m_journal.reset();
    m_record.reset();
    m_dir.reset();
}

void TestActJournal::everyEndingIsTheActsVerdict_data()
{
    using Kind = RunVerdict::Kind;
    // A row uses the columns its ending needs; the others get a filler value that the test does
    // not pass on.
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<SetEnd>("end");
    QTest::addColumn<AssignOutcome>("outcome");
    QTest::addColumn<Kind>("look");
    QTest::addColumn<bool>("thisPc");
    QTest::addColumn<QString>("verdict"); // empty: the act keeps no verdict

    // For one device's request the `end` decides. The outcome and the look are fillers.
    const auto set = [](const char *name, SetEnd end, const char *verdict) {
        QTest::newRow(name) << Ending::Set << end << AssignOutcome::Planned << Kind::Configured
                            << false << QString::fromUtf8(verdict);
    };
    set("set agrees", SetEnd::Configured, "configured");
    set("set disagrees", SetEnd::Disagrees, "disagrees: 10.9.0.9 255.255.255.0 \"elsewhere\"");
    set("set unanswered", SetEnd::NoAnswer, "no answer");
    set("set given up", SetEnd::NoVerdict, "sent, no verdict");
    set("set's adapter gone", SetEnd::AdapterGone, "not sent: the adapter is gone");
    set("set not sent", SetEnd::SendFailed, "send failed");

    // For a run the `outcome` decides. Its disagreement gives the same text as a single request's,
    // because RunResult uses the same echo.
    const auto run = [](const char *name, AssignOutcome outcome, const char *verdict) {
        QTest::newRow(name) << Ending::Run << SetEnd::Configured << outcome << Kind::Configured
                            << false << QString::fromUtf8(verdict);
    };
    run("run agrees", AssignOutcome::Configured, "configured");
    run("run disagrees", AssignOutcome::Disagrees,
        "disagrees: 10.9.0.9 255.255.255.0 \"elsewhere\"");
    run("run unanswered", AssignOutcome::NoAnswer, "no answer");
    run("run given up", AssignOutcome::SentNoVerdict, "sent, no verdict");
    run("run not sent", AssignOutcome::SendFailed, "send failed");
    // The run's word, not the device's: the act stays as it was written.
    run("run interrupted", AssignOutcome::Interrupted, "");
    run("run stopped", AssignOutcome::NotSent, "");

    QTest::newRow("refused") << Ending::Refused << SetEnd::Configured << AssignOutcome::Planned
                             << Kind::Configured << false
                             << QStringLiteral("refused: in use by this PC");

    // The act first gets "configured" from the run, then the look's verdict takes its place. In
    // the first of these rows the two are the same text.
    const auto looked = [](const char *name, Kind kind, bool thisPc, const char *verdict) {
        QTest::newRow(name) << Ending::Looked << SetEnd::Configured << AssignOutcome::Configured
                            << kind << thisPc << QString::fromUtf8(verdict);
    };
    looked("look finds it in place", Kind::Configured, false, "configured");
    looked("look finds another holder", Kind::ConflictWith, false,
           "conflict with 02:5A:4B:00:00:08");
    looked("look finds this PC holding it", Kind::ConflictWith, true, "conflict with this PC");
    looked("look finds it gone", Kind::ChangedSince, false, "changed since");
}

void TestActJournal::everyEndingIsTheActsVerdict()
{
    QFETCH(Ending, ending);
    QFETCH(SetEnd, end);
    QFETCH(AssignOutcome, outcome);
    QFETCH(RunVerdict::Kind, look);
    QFETCH(bool, thisPc);
    QFETCH(QString, verdict);

    switch (ending) {
    case Ending::Set:
        // The disagreeing echo is passed for every end, yet only the "disagrees" row expects it in
        // the verdict: the end decides whether the echo is quoted.
        m_journal->Concluded(m_journal->Sending(Fields()), end, Echo(9, "elsewhere"));
        break;
    case Ending::Run:
        m_journal->Concluded(m_journal->Sending(Fields()), RunResult(outcome));
        break;
    case Ending::Refused:
        // A refusal is written in one call, without Sending before it, and its reason follows
        // "refused: " in the verdict.
        m_journal->Refused(Fields(), "in use by this PC");
        break;
    case Ending::Looked:
        // The result has to be true before the look: an agreement is what leaves the act open to a
        // later judgement.
        QVERIFY(m_journal->Concluded(m_journal->Sending(Fields()), RunResult(outcome)));
        // The two lists run side by side: the verdict at an index judges the device and address at
        // the same index.
        m_journal->LookedAfter({{Device, {10, 9, 0, 7}}}, {Look(look, thisPc)});
        // Judged once: a later look at the same device changes nothing.
        m_journal->LookedAfter({{Device, {10, 9, 0, 7}}}, {Look(RunVerdict::Kind::ChangedSince)});
        break;
    }

    const std::vector<record::Act> acts = Acts();
    // One act in every case: concluding or looking completes the act that Sending wrote and adds
    // no second one.
    QCOMPARE(acts.size(), std::size_t{1});
    // An act without a verdict reads as the empty text that the interrupted and stopped rows
    // expect.
    QCOMPARE(QString::fromStdString(acts.front().verdict.value_or("")), verdict);
}

void TestActJournal::agreementIsRecordedAsTheDevicesSighting()
{
    // The device's own word on what it holds reaches the record at once, by the adapter its
    // request left by; a disagreement leaves the record as the search saw the device.
    m_journal->Listed({record::Sighting{Device, {0, 0, 0, 0}, {0, 0, 0, 0}, "node7", "lab0"}});
    m_journal->Concluded(m_journal->Sending(Fields()), SetEnd::Disagrees, Echo(9, "elsewhere"));
    QCOMPARE(m_record->DevicesByMac().at(Device).last.address, (record::Ipv4{0, 0, 0, 0}));

    m_journal->Concluded(m_journal->Sending(Fields()), SetEnd::Configured, Echo(7, "node7"));
    const record::KnownDevice known = m_record->DevicesByMac().at(Device);
    QCOMPARE(known.last.address, (record::Ipv4{10, 9, 0, 7}));
    // Neither Sending nor the echo named an adapter here, so "lab0" can only come from the listing
    // at the top.
    QCOMPARE(known.last.adapter, std::string("lab0"));
}

void TestActJournal::anActTakesWhatTheFaceNoted()
{
    // Without a note: as the last round listed the device, and not checked.
    m_journal->Listed({record::Sighting{Device, {10, 9, 0, 3}, {255, 0, 0, 0}, "old", "lab0"}});
    // Written before the check is noted, so this act has to say "not checked" even though a check
    // of the same device follows.
    m_journal->Sending(Fields());
    // The face's own view of the device, and the check's word, win.
    m_journal->NoteCheck(Device, "free");
    // Differs from the listing in address, mask, name and adapter, so each value read back shows
    // which of the two it came from.
    m_journal->Sending(Fields(),
                       record::Sighting{Device, {10, 9, 0, 4}, {255, 255, 0, 0}, "shown", "lab1"},
                       record::Face::ConfigureSeveral);

    const std::vector<record::Act> acts = Acts(); // newest first
    QCOMPARE(acts.size(), std::size_t{2});
    const record::Act &listed = acts[1];
    QCOMPARE(listed.adapter, std::string("lab0"));
    QCOMPARE(listed.addressBefore, (record::Ipv4{10, 9, 0, 3}));
    QCOMPARE(listed.nameBefore, std::string("old"));
    QCOMPARE(listed.check, std::string("not checked"));
    // No face was given with this request, so the act has the one the journal was made with in
    // init().
    QCOMPARE(listed.face, std::string(record::FaceName(record::Face::Set)));
    QCOMPARE(listed.address, (record::Ipv4{10, 9, 0, 7}));
    QCOMPARE(listed.hostName, std::string("node7"));
    const record::Act &shown = acts[0];
    QCOMPARE(shown.adapter, std::string("lab1"));
    QCOMPARE(shown.addressBefore, (record::Ipv4{10, 9, 0, 4}));
    QCOMPARE(shown.maskBefore, (record::Ipv4{255, 255, 0, 0}));
    QCOMPARE(shown.check, std::string("free"));
    QCOMPARE(shown.face, std::string(record::FaceName(record::Face::ConfigureSeveral)));
    // Sent and not yet concluded: the act exists without a verdict until its end is known.
    QVERIFY(!shown.verdict);
    // Each write told the face, so that it says the record's messages at once.
    QCOMPARE(m_written, 3);
}

void TestActJournal::withoutARecordNothingIsWritten()
{
    // Only the journal lets go of the record. It stays open in the test, so the checks below can
    // read it and see that nothing arrived.
    m_journal->Use(nullptr);
    const ActId act = m_journal->Sending(Fields());
    // An empty id is what the caller gets without a record, and Concluded has to accept it and do
    // nothing.
    QVERIFY(!act);
    m_journal->Concluded(act, SetEnd::Configured, Echo(7, "node7"));
    m_journal->Refused(Fields(), "the user answered No");
    m_journal->Listed({record::Sighting{Device, {10, 9, 0, 3}, {255, 0, 0, 0}, "old", "lab0"}});
    // The callback from init() is still set, so a count of zero means that no write was announced
    // either.
    QCOMPARE(m_written, 0);
    QVERIFY(Acts().empty());
    QVERIFY(m_record->DevicesByMac().empty());
}

QTEST_APPLESS_MAIN(TestActJournal)
#include "tst_actjournal.moc"
