// The eight one-octet fields of the parameter dialog under real keys and clicks: the character
// filter, the moves to the next octet (digit, ".", Right arrow) and the range check at key
// release, for the address row and the mask row alike.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "app/dialogs/octetfield.h"
#include "app/dialogs/parameterform.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

class TestOctetFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedDigit_data();
    void typedDigit();
    void dot_data();
    void dot();
    void refusedCharacter_data();
    void refusedCharacter();
    void rangeCheck_data();
    void rangeCheck();
    void rightArrow_data();
    void rightArrow();
    void heldRightArrowCountsOnce();
    void paste_data();
    void paste();
    void rangeCheckRepeatsAtEachRelease();
    void backspaceAndShortcutsPass();

private:
    QLineEdit *Field(const QString &name) const;
    // The field a digit, "." or Right arrow moves on to; nullptr for a fourth field.
    QLineEdit *Next(QLineEdit *field) const;
    QWindow *Window() const { return m_dialog->windowHandle(); }
    // Enters the field by a click behind its text, or by Tab from the control before it.
    void Enter(QLineEdit *field, const QString &how);

    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<ParameterDialog> m_dialog;
};

void TestOctetFields::init()
{
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_dialog = std::make_unique<ParameterDialog>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // Away from the first octet, whose leaving rewrites the mask fields.
    m_dialog->HostNameEdit->setFocus(Qt::OtherFocusReason);
}

void TestOctetFields::cleanup()
{
    m_dialog.reset();
    m_messages.reset();
}

QLineEdit *TestOctetFields::Field(const QString &name) const
{
    const QList<QLineEdit *> fields = {
        m_dialog->IP1Edit,     m_dialog->IP2Edit,     m_dialog->IP3Edit,     m_dialog->IP4Edit,
        m_dialog->SubNetEdit1, m_dialog->SubNetEdit2, m_dialog->SubNetEdit3, m_dialog->SubNetEdit4};
    const QStringList names = {"IP1", "IP2", "IP3", "IP4", "Sub1", "Sub2", "Sub3", "Sub4"};
    return fields.value(names.indexOf(name));
}

QLineEdit *TestOctetFields::Next(QLineEdit *field) const
{
    if (field == m_dialog->IP1Edit)
        return m_dialog->IP2Edit;
    if (field == m_dialog->IP2Edit)
        return m_dialog->IP3Edit;
    if (field == m_dialog->IP3Edit)
        return m_dialog->IP4Edit;
    if (field == m_dialog->SubNetEdit1)
        return m_dialog->SubNetEdit2;
    if (field == m_dialog->SubNetEdit2)
        return m_dialog->SubNetEdit3;
    if (field == m_dialog->SubNetEdit3)
        return m_dialog->SubNetEdit4;
    return nullptr;
}

void TestOctetFields::Enter(QLineEdit *field, const QString &how)
{
    if (how == "click") {
        ClickBehindText(field);
        QVERIFY(field->hasFocus());
        QVERIFY(!field->hasSelectedText());
        return;
    }
    // The control before it in the tab order: the one Shift+Tab leads to.
    field->setFocus(Qt::OtherFocusReason);
    PressKey(Window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget *before = QApplication::focusWidget();
    QVERIFY(before != field);
    PressKey(Window(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), field->text());
}

void TestOctetFields::typedDigit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("enter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text"); // the field's text afterwards
    QTest::addColumn<QString>("next"); // the next field's text afterwards ("" = unchanged)
    QTest::addColumn<bool>("focusMovesOn");

    // clang-format off
    // Three digits complete an octet; the next digit starts the next one.
    QTest::newRow("IP1 100, 5") << "IP1" << "100" << "click" << "5" << "100" << "5" << true;
    QTest::newRow("IP2 255, 1") << "IP2" << "255" << "click" << "1" << "255" << "1" << true;
    QTest::newRow("IP3 999, 0") << "IP3" << "999" << "click" << "0" << "999" << "0" << true;
    QTest::newRow("Sub1 255, 2") << "Sub1" << "255" << "click" << "2" << "255" << "2" << true;
    QTest::newRow("Sub2 100, 5") << "Sub2" << "100" << "click" << "5" << "100" << "5" << true;
    QTest::newRow("Sub3 255, 1") << "Sub3" << "255" << "click" << "1" << "255" << "1" << true;
    // The value before the digit decides.
    QTest::newRow("IP1 19, 2") << "IP1" << "19" << "click" << "2" << "192" << "" << false;
    QTest::newRow("IP1 19, 2 1") << "IP1" << "19" << "click" << "21" << "192" << "1" << true;
    QTest::newRow("IP2 10, 0") << "IP2" << "10" << "click" << "0" << "100" << "" << false;
    QTest::newRow("leading zero") << "IP3" << "019" << "click" << "2" << "0192" << "" << false;
    QTest::newRow("empty") << "Sub2" << "" << "click" << "7" << "7" << "" << false;
    // A wholly selected text (entered with Tab) is replaced.
    QTest::newRow("IP1 tab 100, 5") << "IP1" << "100" << "tab" << "5" << "5" << "" << false;
    QTest::newRow("Sub3 tab 255, 1") << "Sub3" << "255" << "tab" << "1" << "1" << "" << false;
    // Fourth fields never move on; their length stops the fourth digit.
    QTest::newRow("IP4 100, 5") << "IP4" << "100" << "click" << "5" << "100" << "" << false;
    QTest::newRow("Sub4 25, 5 5") << "Sub4" << "25" << "click" << "55" << "255" << "" << false;
    // clang-format on
}

void TestOctetFields::typedDigit()
{
    QFETCH(QString, field);
    QFETCH(QString, initial);
    QFETCH(QString, enter);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, next);
    QFETCH(bool, focusMovesOn);

    QLineEdit *edit = Field(field);
    // A fourth field's neighbour in the tab order shows that nothing moved there.
    QLineEdit *nextEdit = Next(edit) ? Next(edit) : m_dialog->HostNameEdit;
    edit->setText(initial);
    const QString nextBefore = nextEdit->text();
    Enter(edit, enter);

    TypeText(Window(), typed);

    QCOMPARE(edit->text(), text);
    QCOMPARE(nextEdit->text(), next.isEmpty() ? nextBefore : next);
    QCOMPARE(nextEdit->hasFocus(), focusMovesOn);
    if (focusMovesOn) {
        QCOMPARE(nextEdit->cursorPosition(), next.size());
        QVERIFY(!nextEdit->hasSelectedText());
    }
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestOctetFields::dot_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next"); // "" for a fourth field

    // clang-format off
    QTest::newRow("IP1") << "IP1" << "IP2";
    QTest::newRow("IP2") << "IP2" << "IP3";
    QTest::newRow("IP3") << "IP3" << "IP4";
    QTest::newRow("IP4") << "IP4" << "";
    QTest::newRow("Sub1") << "Sub1" << "Sub2";
    QTest::newRow("Sub2") << "Sub2" << "Sub3";
    QTest::newRow("Sub3") << "Sub3" << "Sub4";
    QTest::newRow("Sub4") << "Sub4" << "";
    // clang-format on
}

void TestOctetFields::dot()
{
    QFETCH(QString, field);
    QFETCH(QString, next);

    QLineEdit *edit = Field(field);
    edit->setText("12");
    if (!next.isEmpty())
        Field(next)->setText("34");
    Enter(edit, "click");

    TypeText(Window(), ".");

    QCOMPARE(edit->text(), QString("12"));
    if (next.isEmpty()) {
        QVERIFY(edit->hasFocus());
        QCOMPARE(m_messages->Messages().size(), 1);
        QCOMPARE(m_messages->Messages().front().text, QString("Not a valid entry."));
        QCOMPARE(m_messages->Messages().front().title, QString("Error"));
    } else {
        QVERIFY(Field(next)->hasFocus());
        QCOMPARE(Field(next)->selectedText(), QString("34"));
        QVERIFY(m_messages->Messages().isEmpty());
        // The next digit replaces the selected text.
        TypeText(Window(), "5");
        QCOMPARE(Field(next)->text(), QString("5"));
    }
}

void TestOctetFields::refusedCharacter_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("character");

    const QStringList characters = {"a", "Z", " ", "-", ",", "+", "/", ":", "\u00e9", "\u20ac"};
    for (const QString field : {"IP1", "IP2", "IP3", "IP4", "Sub1", "Sub2", "Sub3", "Sub4"}) {
        for (const QString &character : characters)
            QTest::addRow("%s '%s'", qPrintable(field), qPrintable(character))
                << field << character;
    }
}

void TestOctetFields::refusedCharacter()
{
    QFETCH(QString, field);
    QFETCH(QString, character);

    QLineEdit *edit = Field(field);
    edit->setText("12");
    Enter(edit, "click");

    TypeText(Window(), character);

    QCOMPARE(edit->text(), QString("12"));
    QVERIFY(edit->hasFocus());
    QCOMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().front().text, QString("Not a valid entry."));
    QCOMPARE(m_messages->Messages().front().title, QString("Error"));
    QCOMPARE(m_messages->Messages().front().buttons, MessageButtons::Ok);
}

void TestOctetFields::rangeCheck_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reported"); // the text the message names, "" for no message
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("IP3 256") << "IP3" << "25" << "6" << "256" << "25";
    QTest::newRow("IP4 999") << "IP4" << "99" << "9" << "999" << "99";
    QTest::newRow("Sub3 300") << "Sub3" << "30" << "0" << "300" << "30";
    QTest::newRow("Sub4 256") << "Sub4" << "25" << "6" << "256" << "25";
    QTest::newRow("IP1 255 passes") << "IP1" << "25" << "5" << "" << "255";
    // Four characters keep their first, second and fourth.
    QTest::newRow("IP2 0999") << "IP2" << "0" << "999" << "0999" << "099";
    QTest::newRow("Sub1 0256") << "Sub1" << "025" << "6" << "0256" << "026";
    // clang-format on
}

void TestOctetFields::rangeCheck()
{
    QFETCH(QString, field);
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, reported);
    QFETCH(QString, text);

    QLineEdit *edit = Field(field);
    edit->setText(initial);
    Enter(edit, "click");
    QString textAtMessage;
    m_messages->OnShow([&](const ShownMessage &) { textAtMessage = edit->text(); });

    TypeText(Window(), typed);

    if (reported.isEmpty()) {
        QVERIFY(m_messages->Messages().isEmpty());
    } else {
        QCOMPARE(m_messages->Messages().size(), 1);
        QCOMPARE(m_messages->Messages().front().text,
                 reported + " is not a valid entry.  Must be less than 256");
        QCOMPARE(m_messages->Messages().front().title, QString("Error"));
        // Shortened only once the box is closed.
        QCOMPARE(textAtMessage, reported);
    }
    QCOMPARE(edit->text(), text);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->cursorPosition(), text.size());
    QVERIFY(!edit->hasSelectedText());
}

void TestOctetFields::rightArrow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("enter");  // "click" behind the text, "start" in front, "tab"
    QTest::addColumn<QString>("keys");   // R: Right, L: Left, E: End
    QTest::addColumn<int>("movesAfter"); // index of the key after which the focus moved, -1 never

    // clang-format off
    QTest::newRow("click behind 7") << "IP2" << "7" << "click" << "R" << 0;
    QTest::newRow("tab into 7") << "IP2" << "7" << "tab" << "RR" << 1;
    QTest::newRow("click behind 10") << "IP1" << "10" << "click" << "R" << 0;
    QTest::newRow("tab into 192") << "IP3" << "192" << "tab" << "RR" << 1;
    QTest::newRow("click in front of 7") << "IP2" << "7" << "start" << "RR" << 1;
    QTest::newRow("click in front of 12") << "IP1" << "12" << "start" << "RRR" << 2;
    // Left and End leave the remembered position alone.
    QTest::newRow("click, Left, Right") << "IP2" << "7" << "click" << "LR" << 1;
    QTest::newRow("tab, End, Right") << "IP2" << "42" << "tab" << "ER" << -1;
    QTest::newRow("tab, End, Right, Right") << "IP2" << "42" << "tab" << "ERR" << 2;
    QTest::newRow("leading zero 05") << "IP1" << "05" << "click" << "RRR" << -1;
    QTest::newRow("leading zero 019") << "IP3" << "019" << "click" << "RRR" << -1;
    QTest::newRow("empty") << "IP2" << "" << "click" << "RRR" << -1;
    QTest::newRow("fourth field") << "IP4" << "7" << "click" << "RRR" << -1;
    QTest::newRow("mask click behind 7") << "Sub2" << "7" << "click" << "R" << 0;
    QTest::newRow("mask tab into 255") << "Sub1" << "255" << "tab" << "RR" << 1;
    QTest::newRow("mask fourth field") << "Sub4" << "0" << "click" << "RRR" << -1;
    // clang-format on
}

void TestOctetFields::rightArrow()
{
    QFETCH(QString, field);
    QFETCH(QString, initial);
    QFETCH(QString, enter);
    QFETCH(QString, keys);
    QFETCH(int, movesAfter);

    QLineEdit *edit = Field(field);
    QLineEdit *next = Next(edit);
    edit->setText(initial);
    if (enter == "start") {
        ClickBeforeText(edit);
        QCOMPARE(edit->cursorPosition(), 0);
    } else {
        Enter(edit, enter);
    }

    for (int i = 0; i < keys.size(); ++i) {
        const Qt::Key key = keys[i] == 'R'   ? Qt::Key_Right
                            : keys[i] == 'L' ? Qt::Key_Left
                                             : Qt::Key_End;
        PressKey(Window(), key);
        const bool moved = next != nullptr && QApplication::focusWidget() == next;
        QCOMPARE(moved, movesAfter >= 0 && i >= movesAfter);
        if (moved)
            break;
    }
    if (movesAfter >= 0)
        QCOMPARE(next->selectedText(), next->text());
    else
        QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), initial);
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestOctetFields::heldRightArrowCountsOnce()
{
    // A held key repeats press and release; only the last, real release counts, so holding
    // Right after Tab is one Right press: it records the position and does not move on.
    QLineEdit *edit = m_dialog->IP2Edit;
    edit->setText("7");
    Enter(edit, "tab");
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(edit, &press);
        QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(),
                                  true);
        QApplication::sendEvent(edit, &repeatedRelease);
    }
    QVERIFY(edit->hasFocus());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
    QVERIFY(edit->hasFocus());

    PressKey(Window(), Qt::Key_Right);
    QVERIFY(m_dialog->IP3Edit->hasFocus());
}

void TestOctetFields::paste_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("reported"); // "" for no message
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("IP2 300") << "IP2" << "300" << "300" << "30";
    QTest::newRow("Sub3 300") << "Sub3" << "300" << "300" << "30";
    QTest::newRow("IP1 not a number") << "IP1" << "abc" << "" << "abc";
    QTest::newRow("IP3 hexadecimal $1FF") << "IP3" << "$1FF" << "$1FF" << "$1F";
    // The field's length cuts what is pasted.
    QTest::newRow("IP4 12345") << "IP4" << "12345" << "" << "123";
    QTest::newRow("Sub1 12345") << "Sub1" << "12345" << "1234" << "124";
    // clang-format on
}

void TestOctetFields::paste()
{
    QFETCH(QString, field);
    QFETCH(QString, clipboard);
    QFETCH(QString, reported);
    QFETCH(QString, text);

    QLineEdit *edit = Field(field);
    edit->setText("");
    Enter(edit, "click");
    QApplication::clipboard()->setText(clipboard);

    PressKey(Window(), Qt::Key_V, Qt::ControlModifier);

    if (reported.isEmpty()) {
        QVERIFY(m_messages->Messages().isEmpty());
    } else {
        QCOMPARE(m_messages->Messages().size(), 1);
        QCOMPARE(m_messages->Messages().front().text,
                 reported + " is not a valid entry.  Must be less than 256");
    }
    QCOMPARE(edit->text(), text);
}

void TestOctetFields::rangeCheckRepeatsAtEachRelease()
{
    // A pasted 9999 is shortened to 999 at the release of V; that is still no octet, so the
    // release of Ctrl reports and shortens it again.
    QLineEdit *edit = m_dialog->IP1Edit;
    edit->setText("");
    Enter(edit, "click");
    QApplication::clipboard()->setText("9999");
    QStringList textsAtMessage;
    m_messages->OnShow([&](const ShownMessage &) { textsAtMessage.append(edit->text()); });

    QTest::simulateEvent(Window(), true, Qt::Key_Control, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(Window(), true, Qt::Key_V, Qt::ControlModifier, QString(), false);
    QCOMPARE(edit->text(), QString("9999"));
    QVERIFY(m_messages->Messages().isEmpty());

    QTest::simulateEvent(Window(), false, Qt::Key_V, Qt::ControlModifier, QString(), false);
    QCOMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().at(0).text,
             QString("9999 is not a valid entry.  Must be less than 256"));
    QCOMPARE(m_messages->Messages().at(0).title, QString("Error"));
    QCOMPARE(edit->text(), QString("999"));

    QTest::simulateEvent(Window(), false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
    QCOMPARE(m_messages->Messages().size(), 2);
    QCOMPARE(m_messages->Messages().at(1).text,
             QString("999 is not a valid entry.  Must be less than 256"));
    QCOMPARE(m_messages->Messages().at(1).title, QString("Error"));
    QCOMPARE(edit->text(), QString("99"));
    // Each box named the text as it stood; it was shortened only once the box was closed.
    QCOMPARE(textsAtMessage, QStringList({"9999", "999"}));
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->cursorPosition(), 2);

    // 99 is an octet: the next release reports nothing.
    PressKey(Window(), Qt::Key_End);
    QCOMPARE(m_messages->Messages().size(), 2);
    QCOMPARE(edit->text(), QString("99"));
}

void TestOctetFields::backspaceAndShortcutsPass()
{
    QLineEdit *edit = m_dialog->IP2Edit;
    edit->setText("123");
    Enter(edit, "click");

    PressKey(Window(), Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString("12"));
    PressKey(Window(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QString("12"));
    PressKey(Window(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("12"));
    PressKey(Window(), Qt::Key_Delete);
    QCOMPARE(edit->text(), QString());
    // Escape reaches the field and the dialog, which do nothing with it (Return presses OK).
    PressKey(Window(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(edit->hasFocus());
    QVERIFY(m_messages->Messages().isEmpty());
}

QTEST_MAIN(TestOctetFields)
#include "tst_octetfields.moc"
