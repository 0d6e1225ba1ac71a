// The Linux source of the operating-system lines: os-release files as the format writes them, the
// choice between the release files, and this machine's own file.
#include <QtTest>

#include <sys/utsname.h>

#include "host/osidentity.h"
#include "host/osreleasefile.h"
#include "host/osreleasekeysource.h"

using zendrika::OsReleaseFile;
using zendrika::OsReleaseKeySource;

namespace {

// Tests the reading of os-release text at three levels: parsing bytes in memory, reading a file
// from disk, and serving the values under the key and value names that IdentifyOperatingSystem
// asks for. The prepared files lie below the directory named by ZENDRIKA_TEST_DATA, which
// initTestCase checks first. This fixed kernel makes the second line predictable on any machine;
// thisMachine alone uses the default source and compares it with uname.
const OsReleaseKeySource::Kernel TestKernel{"Linux", "6.1.0-18-amd64"};

QString DataPath(const QString &name)
{
    // An empty name gives the os-release directory itself, which one row of lines_data uses as a
    // candidate that is no file.
    return qEnvironmentVariable("ZENDRIKA_TEST_DATA") + QStringLiteral("/os-release/") + name;
}

// The lines come through the same function that serves the registry-style keys, so a test using
// this covers the mapping of names as well as the parsing.
QStringList Identify(OsReleaseKeySource &source)
{
    QStringList list;
    for (const std::string &line : zendrika::IdentifyOperatingSystem(source))
        list << QString::fromStdString(line);
    return list;
}

std::vector<std::string> ToPaths(const QStringList &names)
{
    std::vector<std::string> paths;
    // The order is kept because the source takes the first usable candidate. encodeName turns each
    // path into the bytes the file system expects.
    for (const QString &name : names)
        paths.push_back(QFile::encodeName(DataPath(name)).toStdString());
    return paths;
}

} // namespace

class TestOsReleaseKeySource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lines_data();
    void lines();
    void parse_data();
    void parse();
    void keys();
    void oversizedFile();
    void thisMachine();
};

void TestOsReleaseKeySource::initTestCase()
{
    // Without this check a wrong directory would make every prepared file missing, and the rows
    // that expect no lines would pass for the wrong reason.
    QVERIFY2(QFileInfo(DataPath(QStringLiteral("debian"))).isFile(),
             "ZENDRIKA_TEST_DATA must name the tests/data directory");
}

void TestOsReleaseKeySource::lines_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    const QString kernel = QStringLiteral("Linux 6.1.0-18-amd64");
    QTest::newRow("quoted") << QStringList{"debian"} << QStringList{"Debian GNU/Linux 12", kernel};
    QTest::newRow("unquoted") << QStringList{"unquoted"} << QStringList{"Fedora 39", kernel};
    // The doubled backslash is C++ spelling: the expected text holds a backslash and an n, not a
    // line break.
    QTest::newRow("single quotes take everything literally")
        << QStringList{"single-quoted"} << QStringList{"Single $NAME \\n 24.04", kernel};
    QTest::newRow("escapes inside double quotes")
        << QStringList{"escapes"} << QStringList{"Say \"hi\" $HOME \\ `date` \\n 1.0$", kernel};
    QTest::newRow("comments, blank and bad lines")
        << QStringList{"comments"} << QStringList{"Indented Linux 7", kernel};
    QTest::newRow("carriage returns")
        << QStringList{"crlf"} << QStringList{"Windows Line Ends 3", kernel};
    // Without VERSION_ID the NT key has no CurrentVersion, so the identification goes on to the
    // older key, where ProductName is the pretty name and VersionNumber the kernel.
    QTest::newRow("no VERSION_ID: pretty name and kernel")
        << QStringList{"rolling"} << QStringList{"Rolling Linux (rolling release)", kernel};
    QTest::newRow("no VERSION_ID nor PRETTY_NAME: name")
        << QStringList{"rolling-no-pretty"} << QStringList{"Rolling Linux", kernel};
    QTest::newRow("empty VERSION_ID")
        << QStringList{"empty-version"} << QStringList{"Blank Version Pretty", kernel};
    QTest::newRow("no NAME") << QStringList{"no-name"} << QStringList{"Linux 5", kernel};
    // An empty file is still a release file and gives two lines, with "Linux" for the name; a
    // missing one, in the next row, gives none.
    QTest::newRow("empty file") << QStringList{"empty"} << QStringList{"Linux", kernel};
    QTest::newRow("missing file") << QStringList{"missing"} << QStringList{};
    QTest::newRow("no candidates") << QStringList{} << QStringList{};
    QTest::newRow("first missing, second used")
        << QStringList{"missing", "unquoted"} << QStringList{"Fedora 39", kernel};
    QTest::newRow("first present wins")
        << QStringList{"debian", "unquoted"} << QStringList{"Debian GNU/Linux 12", kernel};
    QTest::newRow("a directory is not a release file")
        << QStringList{"", "debian"} << QStringList{"Debian GNU/Linux 12", kernel};
}

void TestOsReleaseKeySource::lines()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    OsReleaseKeySource source(ToPaths(files), TestKernel);
    QCOMPARE(Identify(source), expected);
}

void TestOsReleaseKeySource::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    // Value returns empty text both for an absent key and for an empty value, so presence is
    // checked on its own.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("later assignment wins") << QByteArray("ID=a\nID=b\n") << "ID" << true << "b";
    QTest::newRow("no final newline") << QByteArray("ID=a") << "ID" << true << "a";
    QTest::newRow("equals sign in value") << QByteArray("X=\"a=b\"") << "X" << true << "a=b";
    QTest::newRow("empty value") << QByteArray("X=\n") << "X" << true << "";
    QTest::newRow("empty quoted value") << QByteArray("X=''\n") << "X" << true << "";
    QTest::newRow("other backslash kept in double quotes")
        << QByteArray("X=\"a\\tb\"") << "X" << true << "a\\tb";
    // The bytes are X="a\"" and the value is a followed by one quote: the escaped quote belongs to
    // the text and the last one closes it.
    QTest::newRow("escaped quote does not close")
        << QByteArray("X=\"a\\\"\"") << "X" << true << "a\"";
    // The bytes X=a\$b\\c give a$b\c, each backslash taking the character after it literally.
    QTest::newRow("unquoted backslash escapes")
        << QByteArray("X=a\\$b\\\\c") << "X" << true << "a$b\\c";
    QTest::newRow("escaped blank at line end kept")
        << QByteArray("X=a\\ \n") << "X" << true << "a ";
    // The two plain blanks at the end are trimmed, but trimming stops at the tab because a
    // backslash protects it.
    QTest::newRow("escaped tab at line end kept")
        << QByteArray("X=a\\\t  \n") << "X" << true << "a\t";
    // The two backslashes form a pair of their own, so the blank after them is unprotected and
    // goes, leaving a and one backslash.
    QTest::newRow("blank after escaped backslash trimmed")
        << QByteArray("X=a\\\\ \n") << "X" << true << "a\\";
    // The carriage return counts as part of the line end, so the backslash has nothing to escape
    // and disappears.
    QTest::newRow("backslash before CRLF escapes nothing")
        << QByteArray("X=a\\\r\n") << "X" << true << "a";
    QTest::newRow("no variable expansion")
        << QByteArray("A=1\nX=\"$A ${A} $(true)\"") << "X" << true << "$A ${A} $(true)";
    // A malformed line is dropped whole: X is absent rather than holding the text up to the line
    // end.
    QTest::newRow("unterminated double quote skipped")
        << QByteArray("X=\"open\nX2=1") << "X" << false << "";
    QTest::newRow("unterminated single quote skipped")
        << QByteArray("X='open\n") << "X" << false << "";
    QTest::newRow("text after closing quote skipped")
        << QByteArray("X=\"a\"b\n") << "X" << false << "";
    QTest::newRow("key with a dash skipped") << QByteArray("A-B=1\n") << "A-B" << false << "";
    QTest::newRow("key starting with a digit skipped")
        << QByteArray("1A=1\n") << "1A" << false << "";
    QTest::newRow("comment is not an assignment") << QByteArray("#X=1\n") << "#X" << false << "";
    // The length is given because the literal contains a NUL, where a plain C string would end.
    // The value is cut only after the quotes are matched: cutting first would leave the quote open
    // and the line would be skipped.
    QTest::newRow("value cut at NUL") << QByteArray("X=\"ab\0cd\"\n", 10) << "X" << true << "ab";
    QTest::newRow("line after NUL value still read")
        << QByteArray("X=a\0b\nY=2\n", 10) << "Y" << true << "2";
}

void TestOsReleaseKeySource::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, value);

    // The view carries the size explicitly, so bytes after a NUL reach the parser.
    const OsReleaseFile file =
        OsReleaseFile::Parse(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    QCOMPARE(file.Has(key.toStdString()), present);
    QCOMPARE(QString::fromStdString(file.Value(key.toStdString())), value);
}

void TestOsReleaseKeySource::keys()
{
    OsReleaseKeySource source(ToPaths({QStringLiteral("debian")}), TestKernel);

    // Before a key is open, and after a failed open, every read gives empty text.
    QVERIFY(!source.OpenKey("Software\\Other"));
    QCOMPARE(source.ReadString("ProductName"), std::string());

    QVERIFY(source.OpenKey(zendrika::NtVersionKey));
    QCOMPARE(source.ReadString("ProductName"), std::string("Debian GNU/Linux"));
    QCOMPARE(source.ReadString("CurrentVersion"), std::string("12"));
    QCOMPARE(source.ReadString("CSDVersion"), std::string("Linux 6.1.0-18-amd64"));
    // VersionNumber belongs to the older key, and NAME is the file's own spelling; neither may
    // show through the NT key.
    QCOMPARE(source.ReadString("VersionNumber"), std::string());
    QCOMPARE(source.ReadString("NAME"), std::string());
    source.CloseKey();
    QCOMPARE(source.ReadString("ProductName"), std::string());

    QVERIFY(source.OpenKey(zendrika::LegacyVersionKey));
    // The same value name has a different source here: the pretty name, where the NT key gave NAME
    // alone.
    QCOMPARE(source.ReadString("ProductName"), std::string("Debian GNU/Linux 12 (bookworm)"));
    QCOMPARE(source.ReadString("VersionNumber"), std::string("Linux 6.1.0-18-amd64"));
    QCOMPARE(source.ReadString("CurrentVersion"), std::string());

    // An unknown key closes what was open rather than leaving it readable.
    QVERIFY(!source.OpenKey("Software\\Other"));
    QCOMPARE(source.ReadString("ProductName"), std::string());
}

void TestOsReleaseKeySource::oversizedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("os-release"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text("NAME=\"Big\"\n");
    // The filler is comment lines, which add size but no assignments. The loop ends once at most
    // five bytes are left below the limit, too few for the next assignment.
    while (text.size() < static_cast<qsizetype>(OsReleaseFile::MaxSize) - 5)
        text += "# filler line\n";
    // This line crosses the limit: it must be dropped whole, never read cut short.
    text += "PRETTY_NAME=\"Cut off\"\nVERSION_ID=9\n";
    QVERIFY(file.write(text) == text.size());
    // Closing writes out what QFile still buffers, so that Read, which opens the path itself, sees
    // the whole file.
    file.close();

    const auto release = OsReleaseFile::Read(QFile::encodeName(path).toStdString());
    // Too large a file is not refused: the lines before the limit still count, so NAME is found.
    QVERIFY(release.has_value());
    QCOMPARE(release->Value("NAME"), std::string("Big"));
    QVERIFY(!release->Has("PRETTY_NAME"));
    QVERIFY(!release->Has("VERSION_ID"));
}

void TestOsReleaseKeySource::thisMachine()
{
    QString path;
    // Takes the first readable candidate, following the source's own order, so that both look at
    // the same file.
    for (const std::string &candidate : OsReleaseKeySource::DefaultReleaseFiles()) {
        if (QFileInfo(QString::fromStdString(candidate)).isReadable()) {
            path = QString::fromStdString(candidate);
            break;
        }
    }
    if (path.isEmpty())
        QSKIP("this machine has no os-release file");

    // NAME as the file spells it, quotes removed: enough for the plain names real files use.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString name;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The line must begin with NAME=, which keeps PRETTY_NAME out. A later NAME replaces an
        // earlier one, as in the parser.
        if (line.startsWith("NAME="))
            name =
                QString::fromUtf8(line.mid(5)).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    }
    QVERIFY2(!name.isEmpty(), qPrintable(path + QStringLiteral(" has no NAME")));

    struct utsname names = {};
    QCOMPARE(uname(&names), 0);

    // Built without arguments, the source finds the release file and the kernel itself.
    OsReleaseKeySource source;
    const QStringList lines = Identify(source);
    QCOMPARE(lines.size(), 2);
    // Only the beginning is compared: a version may follow the name, or the pretty name may stand
    // there when the file has no VERSION_ID.
    QVERIFY2(lines.at(0).startsWith(name), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QString::fromUtf8(names.sysname) + QLatin1Char(' ') +
                              QString::fromUtf8(names.release));
}

QTEST_APPLESS_MAIN(TestOsReleaseKeySource)
#include "tst_osreleasekeysource.moc"
