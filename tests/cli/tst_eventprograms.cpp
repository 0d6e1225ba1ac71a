// watch --exec's scheduling over a fake of the platform's children: at most a few run at once,
// the rest wait in a bounded queue and the overflow is counted, a program past its time limit
// is killed, every failure is said and the next event still runs, and nothing outlives the
// scheduler. The event reaches a program only through its environment and standard input.
#include <QtTest>

#include <map>
#include <sstream>

#include "cli/eventprograms.h"

using namespace zendrika::cli;
using Clock = EventPrograms::Clock;

namespace {

// Stands in for the platform's children in memory: a test moves a child on by calling End, and the
// scheduler learns of it through Ended. Nothing here happens by itself, so each test decides when
// a program ends.
class FakeChildren : public ChildProcesses
{
public:
    std::optional<Id> Start(const ChildStart &start, std::string &error) override
    {
        // A refused start is not recorded and uses up no id, so `started` and the ids count real
        // starts alone.
        if (!startError.empty()) {
            error = startError;
            return std::nullopt;
        }
        started.push_back(start);
        // An entry without a value is a child still running. Ids begin at 1 and go up by one per
        // start, which lets the tests name children as 1, 2, 3.
        running[++last] = std::nullopt;
        return last;
    }
    std::optional<ChildEnd> Ended(Id id) override
    {
        const auto found = running.find(id);
        // An unknown id and a child still running give the same answer: no end yet.
        if (found == running.end() || !found->second)
            return std::nullopt;
        const ChildEnd end = *found->second;
        // An end is handed out once and the child is then forgotten, like a reaped process. What
        // stays in `running` has therefore not been collected.
        running.erase(found);
        return end;
    }
    void Kill(Id id) override
    {
        killed.push_back(id);
        // Killing sets an end but keeps the entry, so the scheduler still has to collect it
        // through Ended. The text holds the word "signal", which the time limit test looks for.
        running[id] = ChildEnd{false, "killed by signal 9"};
    }
    void End(Id id, bool success, const std::string &how = "exit status 0")
    {
        running[id] = ChildEnd{success, how};
    }

    std::vector<ChildStart> started;
    std::map<Id, std::optional<ChildEnd>> running;
    std::vector<Id> killed;
    std::string startError;
    Id last = 0;
};

// Builds values that differ by `n` alone: Event(3) has the MAC 02:5A:4B:00:00:03 and the address
// 10.9.0.3. Keep `n` within 0 to 255, so that the MAC keeps two hex digits at its end.
EventValues Event(int n, const std::string &name = "node")
{
    // Seventeen characters of MAC text and the terminating zero.
    char mac[18];
    std::snprintf(mac, sizeof mac, "02:5A:4B:00:00:%02X", n);
    return {"new", mac,    "10.9.0." + std::to_string(n), "255.255.255.0",
            name,  "lab0", "2027-01-04T05:00:00.000Z"};
}

// The whole list is passed on as the arguments, and its first element is the name that the
// messages give.
const std::vector<std::string> Program{"notify", "--to", "ops"};

} // namespace

class TestEventPrograms : public QObject
{
    Q_OBJECT
private slots:
    void passesTheEventAsValuesOnly();
    void runsAFewAtOnceAndCountsWhatOverflows();
    void killsWhatOutlivesItsLimit();
    void saysEveryFailureAndGoesOn();
    void leavesNothingRunning();
};

void TestEventPrograms::passesTheEventAsValuesOnly()
{
    FakeChildren children;
    std::ostringstream err;
    EventPrograms programs(children, Program, {}, err);
    // Shell syntax, both kinds of quote and a line break: the name has to come out of the
    // environment byte for byte, with nothing expanded or escaped.
    const std::string hostile = "$(id);rm -rf / 'x\"\nnext";
    programs.Add(Event(1, hostile), R"({"event":"new"})", Clock::now());
    QCOMPARE(children.started.size(), std::size_t(1));
    const ChildStart &start = children.started.front();
    QCOMPARE(start.arguments, Program);
    // The JSON text goes to standard input as one line, with the line break added by the
    // scheduler.
    QCOMPARE(start.input, std::string("{\"event\":\"new\"}\n"));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ZENDRIKA_EVENT", "new"},
        {"ZENDRIKA_MAC", "02:5A:4B:00:00:01"},
        {"ZENDRIKA_IP", "10.9.0.1"},
        {"ZENDRIKA_MASK", "255.255.255.0"},
        {"ZENDRIKA_NAME", hostile},
        {"ZENDRIKA_ADAPTER", "lab0"},
        {"ZENDRIKA_TIME", "2027-01-04T05:00:00.000Z"}};
    // A comparison of vectors, so the order of the variables counts too. The overflow test relies
    // on it when it reads the MAC at index 1.
    QCOMPARE(start.environment, expected);
}

void TestEventPrograms::runsAFewAtOnceAndCountsWhatOverflows()
{
    FakeChildren children;
    std::ostringstream err;
    EventProgramLimits limits;
    limits.running = 2;
    limits.waiting = 3;
    EventPrograms programs(children, Program, limits, err);
    const Clock::time_point now = Clock::now();
    // Events 1 and 2 start at once, 3 to 5 fill the queue, and 6 and 7 find it full, which makes
    // the two dropped events of the message.
    for (int n = 1; n <= 7; ++n)
        programs.Add(Event(n), "{}", now);
    QCOMPARE(children.started.size(), std::size_t(2));
    programs.Pump(now);
    QVERIFY2(err.str().find("2 events dropped: 2 programs running and 3 waiting already") !=
                 std::string::npos,
             err.str().c_str());

    // As each ends, the next waiting one starts, in the order they came.
    children.End(1, true);
    programs.Pump(now);
    QCOMPARE(children.started.size(), std::size_t(3));
    QCOMPARE(children.started.back().environment[1].second, std::string("02:5A:4B:00:00:03"));
    // Each end makes room for one more: ending 2 starts event 4 and ending 3 starts event 5, so
    // every id exists by the time it is ended. The last two ends empty the scheduler.
    for (ChildProcesses::Id id = 2; id <= 5; ++id) {
        children.End(id, true);
        programs.Pump(now);
    }
    QCOMPARE(children.started.size(), std::size_t(5));
    QVERIFY(programs.Idle());
    QVERIFY(children.killed.empty());
}

void TestEventPrograms::killsWhatOutlivesItsLimit()
{
    FakeChildren children;
    std::ostringstream err;
    EventProgramLimits limits;
    limits.timeLimit = std::chrono::seconds(5);
    EventPrograms programs(children, Program, limits, err);
    const Clock::time_point start = Clock::now();
    programs.Add(Event(1), "{}", start);
    programs.Add(Event(2), "{}", start + std::chrono::seconds(3));
    // One millisecond short of the limit nothing is killed; at exactly 5 s the first program is.
    // The second, started 3 s later, has then run for 2 s and is left alone.
    programs.Pump(start + std::chrono::milliseconds(4999));
    QVERIFY(children.killed.empty());
    programs.Pump(start + std::chrono::seconds(5));
    QCOMPARE(children.killed, std::vector<ChildProcesses::Id>{1});
    QVERIFY2(err.str() == "zendrika-cli: --exec: notify for new 02:5A:4B:00:00:01: killed after "
                          "its time limit of 5 s\n",
             err.str().c_str());
    programs.Pump(start + std::chrono::seconds(6)); // reaped, and not said again as a failure
    QCOMPARE(children.running.size(), std::size_t(1));
    QVERIFY(err.str().find("signal") == std::string::npos);
}

void TestEventPrograms::saysEveryFailureAndGoesOn()
{
    FakeChildren children;
    std::ostringstream err;
    EventPrograms programs(children, Program, {}, err);
    programs.Add(Event(1), "{}", Clock::now());
    children.End(1, false, "exit status 22");
    children.startError = "No such file or directory";
    // Pump is not called in this test: Add itself collects the first program's end, which is why
    // its failure is said before the one of the second start.
    programs.Add(Event(2), "{}", Clock::now());
    children.startError.clear();
    programs.Add(Event(3), "{}", Clock::now());
    QCOMPARE(err.str(), std::string("zendrika-cli: --exec: notify for new 02:5A:4B:00:00:01: exit "
                                    "status 22\n"
                                    "zendrika-cli: --exec: could not run notify for new "
                                    "02:5A:4B:00:00:02: No such file or directory\n"));
    // Events 1 and 3 were started. The first has been collected, so the third is the one still
    // running.
    QCOMPARE(children.started.size(), std::size_t(2));
    QCOMPARE(children.running.size(), std::size_t(1));
}

void TestEventPrograms::leavesNothingRunning()
{
    FakeChildren children;
    // The children and the stream are declared outside the inner block because the scheduler's
    // destructor still uses the children.
    std::ostringstream err;
    {
        EventProgramLimits limits;
        limits.running = 2;
        EventPrograms programs(children, Program, limits, err);
        for (int n = 1; n <= 3; ++n)
            programs.Add(Event(n), "{}", Clock::now());
        programs.Stop(false); // a signal: the waiting one is not run, the running ones go on
        QCOMPARE(children.started.size(), std::size_t(2));
        QVERIFY(children.killed.empty());
        QVERIFY2(err.str().find("1 event not run: the watch ends") != std::string::npos,
                 err.str().c_str());
    }
    // Leaving the block destroyed the scheduler, which killed both programs. The empty map shows
    // that it also collected their ends, since Ended is what removes an entry.
    QCOMPARE(children.killed, (std::vector<ChildProcesses::Id>{1, 2}));
    QVERIFY(children.running.empty());
}

QTEST_APPLESS_MAIN(TestEventPrograms)
#include "tst_eventprograms.moc"
