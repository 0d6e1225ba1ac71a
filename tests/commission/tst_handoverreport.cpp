// The commissioning report as a customer reads it: every verdict counted where it belongs, the
// acts of the period only and in the order they happened, and every text from a device or the
// system shown as text, never as markup.
#include <QtTest>

#include "commission/handoverreport.h"

using namespace zendrika;

namespace {

record::Act Act(std::uint8_t n, const std::string &time, std::optional<std::string> verdict,
                const std::string &name = "node")
{
    record::Act act;
    act.time = time;
    act.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, n};
    act.address = {10, 9, 0, n};
    act.mask = {255, 255, 255, 0};
    act.hostName = name;
    act.check = "free";
    act.verdict = std::move(verdict);
    return act;
}

// Leaves since and until unset; the period test sets them itself. That test also searches the page
// for most of these texts, so a value changed here has to change there too.
ReportHeader Header()
{
    ReportHeader header;
    header.title = "Press shop, cabinet 3";
    header.technician = "ada";
    header.pc = "laptop-7";
    header.os = "Debian GNU/Linux 12 (bookworm)";
    header.adapters = {
        {"02-00-00-00-00-01", "10.9.0.1", "255.255.255.0", "0.0.0.0", "lab0", "Static IP"}};
    header.written = "2027-01-04T09:00:00.000Z";
    return header;
}

} // namespace

class TestHandoverReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with countsEachVerdict by the _data suffix, so the two have to be renamed
    // together.
    void countsEachVerdict_data();
    void countsEachVerdict();
    void keepsThePeriodInOrder();
    void showsEveryTextAsText();
};

void TestHandoverReport::countsEachVerdict_data()
{
    QTest::addColumn<QString>("verdict"); // "-": none recorded
    QTest::addColumn<int>("outcome");
    QTest::newRow("configured") << "configured" << int(ActOutcome::Commissioned);
    QTest::newRow("conflict") << "conflict with 02:99:00:00:00:01" << int(ActOutcome::Conflict);
    QTest::newRow("refused") << "refused: has the address 10.9.0.5" << int(ActOutcome::Refused);
    // Names another device's MAC just as a conflict does, yet counts as refused.
    QTest::newRow("in use") << "in use by 02:5A:4B:00:00:09 (node9)" << int(ActOutcome::Refused);
    QTest::newRow("skipped") << "skipped" << int(ActOutcome::Refused);
    QTest::newRow("not checked") << "not checked" << int(ActOutcome::Refused);
    QTest::newRow("ambiguous") << "ambiguous MAC" << int(ActOutcome::Refused);
    QTest::newRow("no answer") << "no answer" << int(ActOutcome::NotAnswering);
    QTest::newRow("no verdict") << "-" << int(ActOutcome::NotAnswering);
    QTest::newRow("disagrees") << "disagrees: 10.9.0.6 255.255.255.0 \"x\""
                               << int(ActOutcome::Other);
    QTest::newRow("changed since") << "changed since" << int(ActOutcome::Other);
    QTest::newRow("interrupted") << "interrupted" << int(ActOutcome::Other);
}

void TestHandoverReport::countsEachVerdict()
{
    QFETCH(QString, verdict);
    QFETCH(int, outcome);
    // A QString column can't hold "no verdict", so "-" stands for it and becomes nullopt; an empty
    // string would still be a recorded verdict.
    const std::optional<std::string> text =
        verdict == "-" ? std::nullopt : std::optional<std::string>(verdict.toStdString());
    QCOMPARE(int(OutcomeOf(Act(1, "2027-01-04T08:00:00.000Z", text))), outcome);
}

void TestHandoverReport::keepsThePeriodInOrder()
{
    ReportHeader header = Header();
    header.since = "2027-01-04T00:00:00.000Z";
    // The acts of devices 5 and 4 lie one millisecond outside these two bounds, so a period cut to
    // whole seconds or widened by one would let them in.
    header.until = "2027-01-04T23:59:59.999Z";
    HandoverReport report(header);
    // Newest first, as the record hands them; a device configured twice counts once.
    report.Add(Act(4, "2027-01-05T00:00:00.000Z", "configured")); // the next day
    report.Add(Act(3, "2027-01-04T10:00:00.000Z", "no answer"));
    report.Add(Act(1, "2027-01-04T09:30:00.000Z", "configured"));
    report.Add(Act(2, "2027-01-04T09:20:00.000Z", "conflict with 02:99:00:00:00:01"));
    report.Add(Act(1, "2027-01-04T09:10:00.000Z", "configured"));
    report.Add(Act(5, "2027-01-03T23:59:59.999Z", "configured")); // the day before
    const ReportSummary &summary = report.Summary();
    // Acts counts records, the verdict counts go by device: four acts fall in the period, but the
    // two of device 1 give one commissioned, so the counts below add up to three.
    QCOMPARE(summary.acts, std::size_t(4));
    QCOMPARE(summary.commissioned, std::size_t(1));
    QCOMPARE(summary.conflicts, std::size_t(1));
    QCOMPARE(summary.notAnswering, std::size_t(1));
    QCOMPARE(summary.refused, std::size_t(0));

    const QString html = QString::fromStdString(report.Html());
    QVERIFY(!html.contains("02:5A:4B:00:00:04") && !html.contains("02:5A:4B:00:00:05"));
    const qsizetype first = html.indexOf("2027-01-04 09:10:00 UTC");
    const qsizetype second = html.indexOf("2027-01-04 09:20:00 UTC");
    const qsizetype last = html.indexOf("2027-01-04 10:00:00 UTC");
    // indexOf gives -1 for a missing text, which breaks this chain at whichever place it stands,
    // so the line proves that all three times are present as well as ordered oldest first.
    QVERIFY(first > 0 && first < second && second < last);
    // Milliseconds are cut, not rounded: 23:59:59.999 reads 23:59:59 and stays on its day.
    QVERIFY(html.contains("from 2027-01-04 00:00:00 UTC until 2027-01-04 23:59:59 UTC"));
    for (const char *fact : {"Press shop, cabinet 3", "ada", "laptop-7", "lab0", "10.9.0.1",
                             "02-00-00-00-00-01", "Debian GNU/Linux 12 (bookworm)"})
        QVERIFY2(html.contains(fact), fact);
    // The acts' table says what it is on every printed page.
    QVERIFY(html.contains("<table class=\"acts\""));
    // Browsers repeat a thead on each page a table is printed across; the pattern allows
    // attributes on the th.
    QVERIFY(html.contains(QRegularExpression("<thead><tr><th[^>]*>MAC Address</th>")));
}

void TestHandoverReport::showsEveryTextAsText()
{
    ReportHeader header = Header();
    header.title = "<b>Line</b> & \"3\"";
    header.technician = "<img src=x onerror=alert(1)>";
    HandoverReport report(header);
    report.Add(
        Act(1, "2027-01-04T09:00:00.000Z", "configured", "<script>alert('x')</script>\n$(id)"));
    ReportWords words;
    words.heading = "Inbetriebnahme <Bericht>";
    const QString html = QString::fromStdString(report.Html(words));
    // Searches the whole page, so the report's own markup can't use these tags either.
    QVERIFY(!html.contains("<script>") && !html.contains("<img") && !html.contains("<b>"));
    // The line break in the name comes out as the four visible characters \x0a, while $(id) means
    // nothing in HTML and passes unchanged.
    QVERIFY(html.contains("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\\x0a$(id)"));
    QVERIFY(html.contains("&lt;b&gt;Line&lt;/b&gt; &amp; &quot;3&quot;"));
    // The caller's heading is escaped like device text; only the h1 around it is markup.
    QVERIFY(html.contains("<h1>Inbetriebnahme &lt;Bericht&gt;</h1>"));
    // Nothing the page needs is fetched from anywhere.
    QVERIFY(!html.contains("http") && !html.contains("<link") && !html.contains("url("));
}

// Creates no application object, so the code under test has to work without one.
QTEST_APPLESS_MAIN(TestHandoverReport)
#include "tst_handoverreport.moc"
