// Host names and name patterns as typed (UTF-8) against what a set request can carry: the one rule
// the window and the command line share, its Latin-1 bytes or its refusal in the user's words.

#include <QTest>

#include "commission/hostnametext.h"

using namespace zendrika;

class TestHostNameText : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void TestHostNameText::read_data()
{
    QTest::addColumn<bool>("pattern");     // read as a name pattern, else as a host name
    QTest::addColumn<QByteArray>("typed"); // UTF-8
    QTest::addColumn<QByteArray>("latin1");
    QTest::addColumn<QString>("error"); // empty when the text is taken

    const QByteArray cjk = QStringLiteral("\u8282\u70b9-{n}").toUtf8();
    QTest::newRow("plain name") << false << QByteArray("dev-1") << QByteArray("dev-1") << QString();
    QTest::newRow("Latin-1 letters, one byte each")
        << false << QStringLiteral("caf\u00e9 \u00ff").toUtf8() << QByteArray("caf\xe9 \xff")
        << QString();
    QTest::newRow("name beyond Latin-1")
        << false << cjk << QByteArray()
        << QStringLiteral("the host name \"\u8282\u70b9-{n}\" has characters beyond Latin-1 (or "
                          "is not UTF-8)");
    QTest::newRow("pattern beyond Latin-1")
        << true << cjk << QByteArray()
        << QStringLiteral("the name pattern is refused: the host name \"\u8282\u70b9-{n}\" has "
                          "characters beyond Latin-1 (or is not UTF-8)");
    QTest::newRow("one character past Latin-1")
        << true << QStringLiteral("lab\u0100{n}").toUtf8() << QByteArray()
        << QStringLiteral("the name pattern is refused: the host name \"lab\u0100{n}\" has "
                          "characters beyond Latin-1 (or is not UTF-8)");
    QTest::newRow("cut UTF-8") << false << QByteArray("ab\xc3") << QByteArray()
                               << QStringLiteral("the host name \"ab\\xc3\" has characters beyond "
                                                 "Latin-1 (or is not UTF-8)");
    QTest::newRow("tab") << false << QByteArray("a\tb") << QByteArray()
                         << QStringLiteral("the host name has a control character");
    QTest::newRow("C1 control in a pattern")
        << true << QByteArray("a\xc2\x85{n}") << QByteArray()
        << QStringLiteral("the name pattern is refused: the host name has a control character");
    QTest::newRow("230 bytes of Latin-1, 460 of UTF-8")
        << false << QString(230, QChar(0xE9)).toUtf8() << QByteArray(230, '\xe9') << QString();
    QTest::newRow("231 bytes") << false << QByteArray(231, 'n') << QByteArray()
                               << QStringLiteral("the host name is 231 characters long; at most "
                                                 "230 fit");
    // {n:01} is six bytes of pattern for one of name: the plan measures what each name becomes.
    const QByteArray longPattern = QByteArray(226, 'x') + "{n:01}";
    QTest::newRow("pattern longer than a name") << true << longPattern << longPattern << QString();
}

void TestHostNameText::read()
{
    QFETCH(bool, pattern);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, latin1);
    QFETCH(QString, error);
    std::string said;
    const std::optional<std::string> read = pattern ? ReadNamePattern(typed.toStdString(), said)
                                                    : ReadHostName(typed.toStdString(), said);
    QCOMPARE(QString::fromStdString(said), error);
    QCOMPARE(read.has_value(), error.isEmpty());
    if (read)
        QCOMPARE(QByteArray::fromStdString(*read), latin1);
}

QTEST_APPLESS_MAIN(TestHostNameText)
#include "tst_hostnametext.moc"
