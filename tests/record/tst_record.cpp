// The record as a technician's PC meets it: a fresh file, rounds and acts read back, a bound on
// devices, schema steps, a damaged file with a killed run's journal, someone else's file, a
// record of the first version, a file another program holds, a read-only place, a full
// disk, and a process killed while its set request is outstanding.

#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "record/record.h"
#include "record/recordtime.h"

using namespace zendrika::record;

namespace {

// The name is a std::string, not a C string, so tests can pass bytes that include zeros. With
// `host` left out the address ends in 0, for tests that look only at the MAC.
Sighting Device(std::uint8_t last, std::uint8_t host = 0, std::string name = "node")
{
    Sighting device;
    device.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, last};
    device.address = {10, 9, 0, host};
    device.mask = {255, 255, 255, 0};
    device.hostName = std::move(name);
    device.adapter = "lab0";
    return device;
}

// Sets nothing but the path; limits, schema and folder creation stay at their defaults unless a
// test changes them.
RecordOptions At(const QString &path)
{
    RecordOptions options;
    options.path = path.toStdString();
    return options;
}

// A statement on the file through a connection of its own, as another program would.
QByteArray Query(const QString &path, const char *sql)
{
    // Gives the first column of the first row as text. A statement that fails or finds no row
    // gives an empty array, which toInt() reads as 0.
    sqlite3 *db = nullptr;
    // Opened read-only, so that looking at the file cannot create or change it.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QByteArray result;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        // Copied before the statement is finalized, because SQLite's text pointer is valid only
        // until then.
        result = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A complete act as it stands before the request is sent: the device's present settings as the
// "before" fields, fixed new ones, and no verdict set.
Act SetAct(const Sighting &device)
{
    Act act;
    act.time = IsoNow();
    act.pc = "bench-pc";
    act.user = "tech";
    act.face = FaceName(Face::Set);
    act.adapter = device.adapter;
    act.mac = device.mac;
    act.addressBefore = device.address;
    act.maskBefore = device.mask;
    act.nameBefore = device.hostName;
    act.address = {10, 9, 0, 50};
    act.mask = {255, 255, 255, 0};
    act.hostName = "press-1";
    act.check = "free";
    return act;
}

// Runs `body` in a child process, as an unprivileged user when this one is root (root is let
// past every permission); its exit code.
int InChild(const std::function<int()> &body)
{
    const pid_t child = fork();
    if (child == 0) {
        // The group is dropped before the user, since the process may no longer change its group
        // once it has stopped being root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            // A code that no body here returns, so a failed drop of rights is not mistaken for a
            // failed check.
            _exit(99);
        }
        // The child must end here. Returning would run the rest of the test a second time, and
        // _exit also skips the exit handlers and buffered output inherited from the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit code can be.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The tests work on real files: a record is opened, closed or killed, and the result is read
// through a second Record or through plain SQLite. Blocks inside the tests matter, because leaving
// one destroys its Record and so closes the file before the next look at it.
class RecordTest : public QObject
{
    Q_OBJECT

private slots:
    // A folder of its own for every test and every row.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A failure in init() makes Qt Test skip the test function, so no test runs without its
        // folder.
        QVERIFY(m_dir->isValid());
    }
    // Destroying the QTemporaryDir removes the folder with all it holds, including journals and
    // copies moved aside.
    void cleanup() { m_dir.reset(); }

    void freshFileHasTheSchemaAndKeepsFirstSeen();
    void hostNamesAreKeptAsBytes_data();
    void hostNamesAreKeptAsBytes();
    void longestUnseenAreDroppedBeyondTheBound();
    void schemaStepsMoveAFileForward();
    void newerFileIsOnlyRead();
    void damagedRecordIsMovedAsideWithItsJournal_data();
    void damagedRecordIsMovedAsideWithItsJournal();
    void foreignFileIsLeftUntouched_data();
    void foreignFileIsLeftUntouched();
    void firstVersionRecordIsMarkedAsOurs();
    void lockedFileTurnsRecordingOff();
    void unwritablePlaceTurnsRecordingOff_data();
    void unwritablePlaceTurnsRecordingOff();
    void missingDefaultFolderIsMade();
    void fullDiskTurnsRecordingOff();
    void actsAreReadNewestFirstAndFiltered();
    void killedDuringASetLeavesTheActWithoutVerdict();

private:
    QString File() const { return m_dir->filePath("record.sqlite"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordTest::freshFileHasTheSchemaAndKeepsFirstSeen()
{
    {
        // In a block of its own, so that the file is closed before Query() and the second Open()
        // look at it.
        auto record = Record::Open(At(File()));
        QVERIFY(record->CanWrite());
        QVERIFY(record->TakeMessages().empty());
        QVERIFY(record->WriteRound({Device(1, 0), Device(2, 102)}, "2027-01-01T08:00:00.000Z"));
    }
    // A fresh file ends at the version of the last schema step, so this holds when a step is
    // added.
    QCOMPARE(Query(File(), "PRAGMA user_version").toInt(), CurrentSchema().back().version);
    // WAL mode is stored in the file, which is why another connection sees it.
    QCOMPARE(Query(File(), "PRAGMA journal_mode"), QByteArray("wal"));
    QCOMPARE(Query(File(), "PRAGMA application_id").toLongLong(), ApplicationId);

    auto record = Record::Open(At(File()));
    // Device 1 again, with a new address and adapter but the same MAC, so it must update its row
    // and not add one.
    Sighting moved = Device(1, 51);
    moved.adapter = "lab1";
    QVERIFY(record->WriteRound({moved}, "2027-01-02T09:00:00.000Z"));
    const auto devices = record->DevicesByMac();
    QCOMPARE(devices.size(), std::size_t{2});
    const KnownDevice &first = devices.at(moved.mac);
    // Only the first time stays as it was. The last time, the count and the settings follow the
    // second round, and device 2, heard once, keeps its count of 1.
    QCOMPARE(first.firstSeen, std::string("2027-01-01T08:00:00.000Z"));
    QCOMPARE(first.lastSeen, std::string("2027-01-02T09:00:00.000Z"));
    QCOMPARE(first.timesSeen, std::int64_t{2});
    QVERIFY(first.last.address == moved.address);
    QCOMPARE(first.last.adapter, std::string("lab1"));
    QCOMPARE(devices.at(Device(2).mac).timesSeen, std::int64_t{1});
}

void RecordTest::hostNamesAreKeptAsBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("terminal escape") << QByteArray("\x1b]0;owned\x07 x");
    // The length is given because the literal holds a zero byte: a, zero, b, quote and c are 5
    // bytes.
    QTest::newRow("zero byte and quote") << QByteArray("a\0b\"c", 5);
    // 0xE9 and 0xFF do not form valid UTF-8 here, so a detour through QString on the way to the
    // file or back would change them.
    QTest::newRow("Latin-1, no UTF-8") << QByteArray("caf\xe9\xff");
    QTest::newRow("line break and comma") << QByteArray("one\r\ntwo,three");
    QTest::newRow("empty") << QByteArray();
}

void RecordTest::hostNamesAreKeptAsBytes()
{
    QFETCH(QByteArray, name);
    auto record = Record::Open(At(File()));
    const Sighting device = Device(7, 7, name.toStdString());
    QVERIFY(record->WriteRound({device}, IsoNow()));
    // SetAct() copies the device's name into nameBefore. With the two lines below, the same bytes
    // go through three fields of the act besides the device's own name.
    Act act = SetAct(device);
    act.hostName = name.toStdString();
    act.adapter = name.toStdString();
    QVERIFY(record->BeginAct(act));
    QCOMPARE(QByteArray::fromStdString(record->Devices().at(0).last.hostName), name);
    const Act read = record->Acts({}).at(0);
    QCOMPARE(QByteArray::fromStdString(read.nameBefore), name);
    QCOMPARE(QByteArray::fromStdString(read.hostName), name);
    QCOMPARE(QByteArray::fromStdString(read.adapter), name);
}

void RecordTest::longestUnseenAreDroppedBeyondTheBound()
{
    RecordOptions options = At(File());
    options.deviceLimit = 4;
    auto record = Record::Open(options);
    QVERIFY(record->WriteRound({Device(1), Device(2), Device(3)}, "2027-01-01T01:00:00.000Z"));
    // Hearing device 1 again makes it newer than 2 and 3, though all three came in the same round.
    QVERIFY(record->WriteRound({Device(1)}, "2027-01-01T02:00:00.000Z"));
    // Five now: 2 and 3 are unseen the longest, and of those the bound drops one.
    QVERIFY(record->WriteRound({Device(4), Device(5)}, "2027-01-01T03:00:00.000Z"));
    auto devices = record->DevicesByMac();
    QCOMPARE(devices.size(), std::size_t{4});
    QVERIFY(devices.count(Device(1).mac) == 1);
    // Devices 2 and 3 were last seen at the same moment, so either may be the one dropped; the
    // test takes both outcomes.
    QVERIFY(devices.count(Device(2).mac) + devices.count(Device(3).mac) == 1);
    // A flood of new MACs leaves only the newest round's.
    std::vector<Sighting> flood;
    // MACs 10 to 19 repeat none of 1 to 5, so all ten are new.
    for (std::uint8_t i = 10; i < 20; ++i) {
        flood.push_back(Device(i));
    }
    // One round brings more devices than the bound of 4. It still succeeds, all older devices go
    // and four of the ten stay.
    QVERIFY(record->WriteRound(flood, "2027-01-01T04:00:00.000Z"));
    devices = record->DevicesByMac();
    QCOMPARE(devices.size(), std::size_t{4});
    for (const auto &[mac, device] : devices) {
        QCOMPARE(device.lastSeen, std::string("2027-01-01T04:00:00.000Z"));
    }
}

void RecordTest::schemaStepsMoveAFileForward()
{
    RecordOptions first = At(File());
    // Opened with the first step alone, the file stays at that version however many steps
    // CurrentSchema() has.
    first.schema = {CurrentSchema().front()};
    {
        auto record = Record::Open(first);
        QVERIFY(record->WriteRound({Device(1, 5)}, "2027-01-01T01:00:00.000Z"));
    }
    RecordOptions second = first;
    // One step holding two statements. The UPDATE needs the column the ALTER adds, so both must
    // run, and in this order.
    second.schema.push_back({first.schema.back().version + 1,
                             "ALTER TABLE devices ADD COLUMN site TEXT;"
                             "UPDATE devices SET site = 'hall 2'"});
    {
        auto record = Record::Open(second);
        QVERIFY(record->CanWrite());
        QCOMPARE(record->Devices().size(), std::size_t{1});
    }
    QCOMPARE(Query(File(), "PRAGMA user_version").toInt(), second.schema.back().version);
    // The value sits in a row written under the older schema, which shows that the step kept the
    // data.
    QCOMPARE(Query(File(), "SELECT site FROM devices"), QByteArray("hall 2"));
    // Opening it again runs no step twice.
    auto again = Record::Open(second);
    // A second ALTER TABLE would fail on the column that already exists, so a repeated step would
    // show here.
    QVERIFY(again->CanWrite());
    QVERIFY(again->TakeMessages().empty());
}

void RecordTest::newerFileIsOnlyRead()
{
    {
        auto record = Record::Open(At(File()));
        QVERIFY(record->WriteRound({Device(1, 5)}, "2027-01-01T01:00:00.000Z"));
        QVERIFY(record->BeginAct(SetAct(Device(1, 5))));
    }
    sqlite3 *db = nullptr;
    sqlite3_open(File().toUtf8().constData(), &db);
    // Raises only the version number, far past the known steps; the tables stay readable as they
    // are.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    // Closing the last connection moves the journal's content into the file, so the bytes read
    // next are the whole record.
    sqlite3_close(db);
    QFile file(File());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    {
        auto record = Record::Open(At(File()));
        QVERIFY(record->CanRead());
        QVERIFY(!record->CanWrite());
        const auto messages = record->TakeMessages();
        QCOMPARE(messages.size(), std::size_t{1});
        // rfind with position 0 tests for a prefix, so the end of the message is left open.
        QVERIFY(messages[0].rfind("Not recording: " + File().toStdString() +
                                      " was written by a newer Zendrika (record version 99",
                                  0) == 0);
        QCOMPARE(record->Devices().size(), std::size_t{1});
        QCOMPARE(record->Acts({}).size(), std::size_t{1});
        // Both writes must report failure and add no message: the reason was given on opening.
        QVERIFY(!record->WriteRound({Device(2)}, IsoNow()));
        QVERIFY(!record->BeginAct(SetAct(Device(2))));
        QVERIFY(record->TakeMessages().empty()); // said once
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Not one byte may differ, so opening a newer file may not even mark it or move its version.
    QVERIFY(file.readAll() == before);
}

void RecordTest::damagedRecordIsMovedAsideWithItsJournal_data()
{
    QTest::addColumn<int>("killedActs"); // acts of a run killed with -9, only in the journal
    QTest::newRow("acts only in the journal") << 3;
    QTest::newRow("no journal") << 0;
}

void RecordTest::damagedRecordIsMovedAsideWithItsJournal()
{
    QFETCH(int, killedActs);
    {
        auto record = Record::Open(At(File()));
        std::vector<Sighting> round;
        // The long names alone come to 20,000 bytes, which spreads the devices over several pages
        // and gives the damage below a page of theirs to hit.
        for (std::uint8_t i = 0; i < 200; ++i) {
            round.push_back(Device(i, i, std::string(100, 'n')));
        }
        QVERIFY(record->WriteRound(round, IsoNow()));
    }
    QVERIFY(!QFile::exists(File() + "-wal")); // all of it is in the file now
    if (killedActs > 0) {
        const pid_t child = fork();
        if (child == 0) {
            // The child opens a record of its own; a SQLite connection must not be carried across
            // a fork.
            auto record = Record::Open(At(File()));
            for (int i = 0; i < killedActs; ++i) {
                if (!record->BeginAct(SetAct(Device(static_cast<std::uint8_t>(i))))) {
                    _exit(1);
                }
            }
            // SIGKILL runs no destructor, so the record is not closed and its acts are not moved
            // from the journal into the file.
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Only the signal counts as success. A child whose BeginAct failed would have exited with
        // 1.
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(QFile::exists(File() + "-wal"));
    }
    // A page of devices (past the schema's and the acts' first pages, which the journal may
    // hold anew) overwritten, as a bad sector would leave it.
    QFile file(File());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The overwritten range is bytes 24576 to 28671, so the file must be longer than 28672 for the
    // damage to lie inside it and not extend it.
    QVERIFY(file.size() > 4096 * 7);
    QVERIFY(file.seek(4096 * 6));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    const auto contents = [](const QString &path) {
        QFile read(path);
        // A missing file gives a fixed text, so in the row without a journal both sides of the
        // later comparison are "missing" and match.
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("missing");
    };
    // Both are kept from before Open(), to show later that moving the record aside changed
    // neither.
    const QByteArray damaged = contents(File());
    const QByteArray journal = contents(File() + "-wal");

    auto record = Record::Open(At(File()));
    QVERIFY(record->CanWrite());
    const auto messages = record->TakeMessages();
    QCOMPARE(messages.size(), std::size_t{1});
    // The pattern also matches the journal moved along. The list is sorted by name, so the
    // database, whose name is the shorter, comes first.
    const QStringList aside = QDir(m_dir->path()).entryList({"record.sqlite.corrupt-*"});
    QVERIFY(!aside.isEmpty());
    QVERIFY(QRegularExpression("^record\\.sqlite\\.corrupt-\\d{8}T\\d{6}Z$")
                .match(aside[0])
                .hasMatch());
    const QString kept = m_dir->filePath(aside[0]);
    QCOMPARE(QString::fromStdString(messages[0]), "The record " + File() +
                                                      " was damaged: it was moved aside as " +
                                                      kept + " and a fresh record started.");
    QVERIFY(contents(kept) == damaged);
    // SQLite looks for a journal under the database's name plus "-wal", so it has to move under
    // the matching name or the copy loses the acts in it.
    QVERIFY(contents(kept + "-wal") == journal);
    if (killedActs > 0) {
        // The killed run's intents are still there to be read from the copy.
        QCOMPARE(Query(kept, "SELECT count(*) FROM acts").toInt(), killedActs);
    }
    // Nothing is carried over from the damaged record; the new one starts empty.
    QVERIFY(record->Devices().empty());
    QVERIFY(record->Acts({}).empty());
    QVERIFY(record->WriteRound({Device(1)}, IsoNow()));
}

void RecordTest::foreignFileIsLeftUntouched_data()
{
    QTest::addColumn<QStringList>("make"); // SQL that another program ran; empty: a text file
    QTest::newRow("a text file") << QStringList{};
    QTest::newRow("another program's database")
        << QStringList{"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)",
                       "INSERT INTO notes(text) VALUES('keep me')", "PRAGMA user_version=1"};
    // It has a table called devices, but a different application_id: a table's name does not make
    // a file ours.
    QTest::newRow("another program's marked database, journal in WAL")
        << QStringList{"PRAGMA journal_mode=WAL", "PRAGMA application_id=1179993927",
                       "CREATE TABLE devices(mac TEXT)", "INSERT INTO devices VALUES('x')"};
    // Table names and user_version are those of a first-version record, and there is no
    // application_id either, so only the columns tell the two apart.
    QTest::newRow("our tables' names, other columns")
        << QStringList{"CREATE TABLE devices(mac TEXT, site TEXT)", "CREATE TABLE acts(id)",
                       "PRAGMA user_version=1"};
}

void RecordTest::foreignFileIsLeftUntouched()
{
    QFETCH(QStringList, make);
    const QString path = m_dir->filePath("notes.txt");
    if (make.isEmpty()) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Cabinet 4: press line, ask Jana before changing the addresses.\n");
    } else {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        for (const QString &sql : make) {
            QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
        }
        // Closing also ends the WAL row's journal, so the list taken next holds the one file
        // alone.
        sqlite3_close(db);
    }
    // The list of names shows any journal, copy or fresh record that opening would leave beside
    // the file.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    file.close();

    {
        auto record = Record::Open(At(path));
        // Unlike a newer record, which may still be read, a foreign file is neither read nor
        // written.
        QVERIFY(!record->CanRead());
        QVERIFY(!record->CanWrite());
        const auto messages = record->TakeMessages();
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0], "Not recording: " + path.toStdString() + " is not a Zendrika record");
        QVERIFY(!record->WriteRound({Device(1)}, IsoNow()));
        QVERIFY(!record->BeginAct(SetAct(Device(1))));
        QVERIFY(record->Acts({}).empty());
        QVERIFY(record->TakeMessages().empty());
    }
    // Compared after the block, when the Record is gone, so files removed only on closing do not
    // count.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == contents);
}

void RecordTest::firstVersionRecordIsMarkedAsOurs()
{
    // What the first version wrote: its schema and user_version 1, no application_id.
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(File().toUtf8().constData(), &db), SQLITE_OK);
        // Takes the first schema step as what such files contain. That step therefore has to stay
        // as it is, and changes belong in later steps.
        QCOMPARE(sqlite3_exec(db, CurrentSchema().front().sql, nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The INSERT names no columns, so its values go by the order in the first schema. The 3 at
        // the end is the count checked below.
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA user_version=1;"
                              "INSERT INTO devices VALUES('02:5A:4B:00:00:01', '10.9.0.5',"
                              " '255.255.255.0', 'press', 'lab0', 't1', 't1', 3)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    // Shows that the mark is not there yet, so it must come from the Open() that follows.
    QCOMPARE(Query(File(), "PRAGMA application_id").toLongLong(), 0);
    {
        auto record = Record::Open(At(File()));
        QVERIFY(record->CanWrite());
        QVERIFY(record->TakeMessages().empty());
        QCOMPARE(record->Devices().size(), std::size_t{1});
        // The old count is still there: the file was taken over, not started anew.
        QCOMPARE(record->Devices().at(0).timesSeen, std::int64_t{3});
    }
    // No round or act was written in between, so opening alone sets the mark.
    QCOMPARE(Query(File(), "PRAGMA application_id").toLongLong(), ApplicationId);
}

void RecordTest::lockedFileTurnsRecordingOff()
{
    // The returned pointer is dropped at the end of the statement, so the record is closed again
    // and only the file remains.
    Record::Open(At(File())); // the file exists
    sqlite3 *other = nullptr;
    sqlite3_open(File().toUtf8().constData(), &other);
    // In WAL mode this keeps other writers out but lets readers in, hence CanWrite() and CanRead()
    // differ below.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    QElapsedTimer waited;
    waited.start();
    auto record = Record::Open(At(File()));
    // 1900 and not 2000 leaves some room for a wait that ends slightly early.
    QVERIFY(waited.elapsed() >= 1900); // the lock was waited for, 2 s
    QVERIFY(!record->CanWrite());
    QVERIFY(record->CanRead()); // a reader still sees what was committed
    const auto messages = record->TakeMessages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0],
             "Not recording: " + File().toStdString() + " is locked by another program");
    // Recording stays off for this Record, and the refused round adds no second message.
    QVERIFY(!record->WriteRound({Device(1)}, IsoNow()));
    QVERIFY(record->TakeMessages().empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

void RecordTest::unwritablePlaceTurnsRecordingOff_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("folderMode"); // octal
    QTest::addColumn<QString>("fileMode");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("reason");
    // Here the folder may be written and the file may not, so the record can still be read. In the
    // row below it is the folder that is closed, and there is nothing to read.
    QTest::newRow("read-only file") << true << "755"
                                    << "444" << true << "%1 is read-only";
    QTest::newRow("read-only folder, no file yet") << false << "555"
                                                   << "" << false << "cannot create %1";
}

void RecordTest::unwritablePlaceTurnsRecordingOff()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, folderMode);
    QFETCH(QString, fileMode);
    QFETCH(bool, readable);
    QFETCH(QString, reason);
    const QString folder = m_dir->filePath("site");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/record.sqlite";
    if (fileExists) {
        // Filled while the place is still writable, and closed by the block before the modes
        // change.
        auto record = Record::Open(At(path));
        QVERIFY(record->WriteRound({Device(1)}, IsoNow()));
    }
    // Without the journal's files, as a copy handed over on a stick would be.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    // The temporary folder is open to its owner only. The child may run as another user and has to
    // pass through it to reach the record.
    QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    if (fileExists) {
        // The table gives modes as octal text: read in base 8, "444" lets everyone read and no one
        // write.
        QVERIFY(chmod(QFile::encodeName(path).constData(), fileMode.toUInt(nullptr, 8)) == 0);
    }
    QVERIFY(chmod(QFile::encodeName(folder).constData(), folderMode.toUInt(nullptr, 8)) == 0);
    const std::string expected = "Not recording: " + reason.arg(path).toStdString();
    // The child works on its own copy of the captured variables and can report back only through
    // its exit code: 1 to 4 name the check that failed, 0 means all held.
    const int code = InChild([&] {
        auto record = Record::Open(At(path));
        const auto messages = record->TakeMessages();
        if (messages.size() != 1 || messages[0] != expected) {
            for (const std::string &message : messages) {
                qWarning("%s", message.c_str());
            }
            return 1;
        }
        // The round is tried only when CanWrite() already says no, and it has to be refused as
        // well.
        if (record->CanWrite() || record->WriteRound({Device(2)}, IsoNow()) ||
            record->CanRead() != readable) {
            qWarning("can read: %d", record->CanRead());
            return 2;
        }
        if (readable && record->Devices().size() != 1) {
            return 3;
        }
        // Taken after the refused round, so a repeated message would end in 4.
        return record->TakeMessages().empty() ? 0 : 4;
    });
    // Put back before the comparison, which returns on failure. From a folder without write
    // permission an ordinary user could not delete the file, and cleanup() would leave it behind.
    chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(code, 0);
}

void RecordTest::missingDefaultFolderIsMade()
{
    const QString path = m_dir->filePath("data/Zendrika/record.sqlite");
    // Without createFolder a missing folder is an error that names the folder, not the file.
    auto refused = Record::Open(At(path));
    QVERIFY(!refused->CanRead());
    QCOMPARE(refused->TakeMessages().at(0), "Not recording: the folder " +
                                                m_dir->filePath("data/Zendrika").toStdString() +
                                                " does not exist");
    RecordOptions options = At(path);
    // Two levels are missing, data and Zendrika inside it, and both have to be made.
    options.createFolder = true;
    auto made = Record::Open(options);
    QVERIFY(made->CanWrite());
    QVERIFY(QFile::exists(path));
}

void RecordTest::fullDiskTurnsRecordingOff()
{
    if (geteuid() != 0) {
        QSKIP("mounting a small file system needs root");
    }
    const QString folder = m_dir->filePath("small");
    QVERIFY(QDir().mkpath(folder));
    const std::string path = (folder + "/record.sqlite").toStdString();
    const pid_t child = fork();
    if (child == 0) {
        // A file system of its own, 256 KiB, seen only by this process: the disk fills within a
        // few rounds, as a technician's full laptop disk would, and nothing else is touched.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0) {
            // Making the whole mount tree private first keeps the tmpfs from showing up in the
            // parent's namespace. Exit code 90 stands for a failed setup, 91 to 93 for the checks
            // after it.
            _exit(90);
        }
        auto record = Record::Open(RecordOptions{path});
        // One device must fit, so that a later failure comes from the disk filling up and not from
        // the start.
        if (!record->WriteRound({Device(1)}, IsoNow())) {
            _exit(91);
        }
        std::vector<Sighting> round;
        for (int k = 0; k < 2000; ++k) {
            Sighting device = Device(static_cast<std::uint8_t>(k), 5, std::string(60, 'n'));
            // The last MAC octet holds only the low 8 bits of k, so the high bits go here. k = 300
            // gives 1 here and 44 at the end, which keeps all 2000 MACs distinct.
            device.mac[3] = static_cast<std::uint8_t>(k >> 8);
            round.push_back(device);
        }
        int rounds = 0;
        // The limit of 100 ends the loop even if no write fails; reaching it counts as a failure
        // below.
        while (rounds < 100 && record->WriteRound(round, IsoNow())) {
            ++rounds;
        }
        const auto messages = record->TakeMessages();
        if (rounds == 100 || messages.size() != 1 ||
            messages[0] != "Not recording: the disk is full (" + path + ")") {
            for (const std::string &message : messages) {
                qWarning("%s", message.c_str());
            }
            _exit(92);
        }
        // Off from then on, without a second word; the acts already taken stay readable.
        const bool quiet = !record->BeginAct(SetAct(Device(1))) && record->TakeMessages().empty();
        // The device from before the disk filled must still be readable.
        const bool kept = record->CanRead() && !record->Devices().empty();
        // The mount lives in the child's namespace and goes away with it, so there is nothing to
        // unmount.
        _exit(!record->CanWrite() && quiet && kept ? 0 : 93);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void RecordTest::actsAreReadNewestFirstAndFiltered()
{
    auto record = Record::Open(At(File()));
    Act act = SetAct(Device(1));
    std::vector<std::int64_t> ids;
    for (const char *time :
         {"2027-01-01T10:00:00.000Z", "2027-01-02T10:00:00.000Z", "2027-01-03T10:00:00.000Z"}) {
        act.time = time;
        // The ids already collected number 0, 1 and 2 here, so the MACs end in 0, 1 and 0: two
        // acts share a device.
        act.mac[5] = static_cast<std::uint8_t>(ids.size() % 2);
        // A refused act becomes -1, which the comparisons of ids below would then show.
        ids.push_back(record->BeginAct(act).value_or(-1));
    }
    // Only the middle act gets a verdict, so the checks can tell that it landed on the right one
    // and that the others stay open.
    QVERIFY(record->EndAct(ids[1], "configured", "2027-01-02T10:00:01.000Z"));
    const auto all = record->Acts({});
    QCOMPARE(all.size(), std::size_t{3});
    QCOMPARE(all[0].id, ids[2]);
    QCOMPARE(all[2].id, ids[0]);
    QCOMPARE(all[1].verdict.value_or(""), std::string("configured"));
    QVERIFY(!all[0].verdict);

    ActFilter since;
    // A date without a time: the acts of 2 and 3 January stay.
    since.since = SinceTime("2027-01-02");
    QCOMPARE(record->Acts(since).size(), std::size_t{2});
    ActFilter byMac;
    byMac.mac = act.mac; // the last one's: ...:00
    const auto mine = record->Acts(byMac);
    QCOMPARE(mine.size(), std::size_t{2});
    QCOMPARE(mine[0].id, ids[2]);
    // Both filters together. The limit equals the last act's own time, so an act exactly at the
    // limit is included, though the text given has no fraction of a second.
    byMac.since = SinceTime("2027-01-03T10:00:00Z");
    QCOMPARE(record->Acts(byMac).size(), std::size_t{1});

    // Read as pages: the acts older than the last one read, one at a time until stopped.
    std::vector<std::int64_t> paged;
    // Empty for the first page, which therefore starts at the newest act.
    std::optional<std::int64_t> before;
    // Three acts need three pages and a fourth that finds nothing; the limit of 5 only keeps a
    // fault from looping forever.
    for (int pages = 0; pages < 5; ++pages) {
        bool more = false;
        QVERIFY(record->EachAct(
            {},
            [&](const Act &read) {
                paged.push_back(read.id);
                before = read.id;
                more = true;
                // Returning false stops the reading after one act. EachAct still reports success,
                // so `more` is what tells an empty page from a stopped one.
                return false;
            },
            before));
        if (!more) {
            break;
        }
    }
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(paged, (std::vector<std::int64_t>{ids[2], ids[1], ids[0]}));
}

void RecordTest::killedDuringASetLeavesTheActWithoutVerdict()
{
    // The pipe tells the parent when BeginAct() has returned, so that the kill falls between the
    // start and the end of the act without relying on a delay.
    int ready[2];
    QVERIFY(pipe(ready) == 0);
    const std::string path = File().toStdString();
    const pid_t child = fork();
    if (child == 0) {
        // Opened after the fork, so that the connection belongs to the process that is killed.
        auto record = Record::Open(RecordOptions{path});
        const auto id = record->BeginAct(SetAct(Device(3)));
        // The request is out; the verdict would come with the acknowledgement.
        const char sent = id ? 's' : 'f';
        (void)!write(ready[1], &sent, 1);
        // Holds the child at the point where a real run waits for its answer. The kill ends it
        // here, so EndAct() below is not reached.
        pause();
        record->EndAct(*id, "configured", IsoNow());
        _exit(0);
    }
    char sent = 0;
    // Blocks until the child has sent its byte.
    const ssize_t got = read(ready[0], &sent, 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    QCOMPARE(got, ssize_t{1});
    // 's' says that BeginAct() returned an id; 'f' would mean there is no act to look for.
    QCOMPARE(sent, 's');
    QVERIFY(WIFSIGNALED(status));

    auto record = Record::Open(At(File()));
    // The killed run left neither a lock nor damage that keeps the next one from recording.
    QVERIFY(record->CanWrite());
    const auto acts = record->Acts({});
    QCOMPARE(acts.size(), std::size_t{1});
    QVERIFY(acts[0].mac == Device(3).mac);
    // An act without a verdict is the trace of a request whose outcome is unknown. The settings it
    // was to write are still in it, as the name shows.
    QVERIFY(!acts[0].verdict);
    QCOMPARE(acts[0].hostName, std::string("press-1"));
}

QTEST_GUILESS_MAIN(RecordTest)
#include "tst_record.moc"
