// The real message box as the program builds it, looked at without running its modal loop: no
// icon, plain text, the buttons asked for, the details behind their button, and which ways out
// each kind of box offers.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "app/look/messagebox.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;

// Lets the enum travel through QVariant, which the test table's addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(MessageButtons)

namespace {

// The box shown as the user meets it, with the keyboard focus on one of its buttons.
bool ShowActive(QMessageBox &box)
{
    // show() returns at once where exec() would block, so the test can go on to send keys and
    // clicks.
    box.show();
    // The order matters: there is no focus widget until a window is active, and the null check
    // guards the ancestor test. Callers send their keys to the focus widget and need it to lie
    // inside this box.
    return QTest::qWaitForWindowActive(&box) && QApplication::focusWidget() != nullptr &&
           box.isAncestorOf(QApplication::focusWidget());
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void plainBoxWithoutIcon_data();
    void plainBoxWithoutIcon();
    void questionCannotBeEscaped();
    void okBoxClosesEveryWay_data();
    void okBoxClosesEveryWay();
    void detailsWaitBehindTheirButton();
    void detailsReachThePresenter();
};

void TestMessageBox::plainBoxWithoutIcon_data()
{
    // The expected buttons are kept as a plain int holding the combined flags, so Yes/No is one
    // value with both bits set and an extra button would fail the comparison.
    QTest::addColumn<MessageButtons>("asked");
    QTest::addColumn<int>("buttons");
    QTest::newRow("OK") << MessageButtons::Ok << int(QMessageBox::Ok);
    QTest::newRow("Yes/No") << MessageButtons::YesNo << int(QMessageBox::Yes | QMessageBox::No);
}

void TestMessageBox::plainBoxWithoutIcon()
{
    QFETCH(MessageButtons, asked);
    QFETCH(int, buttons);
    // Markup on purpose: with Qt's default automatic format this text would be taken for rich text
    // and the link rendered.
    const QString text = QStringLiteral("<b>dev</b> <a href=\"x\">here</a>");
    const std::unique_ptr<QMessageBox> box =
        MakeApplicationMessageBox(text, QStringLiteral("Subnet Error"), asked, nullptr);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QVERIFY(box->iconPixmap().isNull());
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->windowTitle(), QStringLiteral("Subnet Error"));
    QCOMPARE(int(box->standardButtons()), buttons);
}

// Left to itself, QMessageBox makes a lone button with the No role its escape button, so Escape
// would answer No. Here both Escape and close() must leave the box open and clickedButton() null,
// so no caller gets an answer that the user never gave.
void TestMessageBox::questionCannotBeEscaped()
{
    const std::unique_ptr<QMessageBox> box =
        MakeApplicationMessageBox(QStringLiteral("Continue?"), QStringLiteral("IP Address Error"),
                                  MessageButtons::YesNo, nullptr);
    QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(ShowActive(*box));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(box->isVisible());
    QCOMPARE(box->clickedButton(), nullptr);
    // close() returns false when the close event is refused. Hiding the title bar button is not
    // enough, as a window manager can ask for a close in other ways.
    QVERIFY(!box->close());
    QVERIFY(box->isVisible());
    QCOMPARE(box->clickedButton(), nullptr);

    // Only an answer ends it.
    QAbstractButton *no = box->button(QMessageBox::No);
    QVERIFY(no);
    QTest::mouseClick(no, Qt::LeftButton);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->clickedButton(), no);
}

void TestMessageBox::okBoxClosesEveryWay_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("title bar") << false;
}

void TestMessageBox::okBoxClosesEveryWay()
{
    QFETCH(bool, byEscape);
    const std::unique_ptr<QMessageBox> box =
        MakeApplicationMessageBox(QStringLiteral("Network problem.  Please try again."),
                                  QStringLiteral("Error"), MessageButtons::Ok, nullptr);
    QVERIFY(ShowActive(*box));
    if (byEscape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QVERIFY(box->close());
    QVERIFY(!box->isVisible());
    // Both ways out must count as a press of OK. Qt treats the only button of a box as its escape
    // button, which covers Escape and the title bar alike.
    QCOMPARE(box->clickedButton(), box->button(QMessageBox::Ok));
}

void TestMessageBox::detailsWaitBehindTheirButton()
{
    const QString text = QStringLiteral("No devices found.  Please verify setup and try again.");
    // Line breaks, indentation and a tag, so that any reformatting or rendering shows up in the
    // comparison below.
    const QString details = QStringLiteral("Searched out of:\n    lab0  10.9.0.1\n    <b>x</b>");
    const std::unique_ptr<QMessageBox> box = MakeApplicationMessageBox(
        text, QStringLiteral("No Device Found"), MessageButtons::Ok, nullptr, details);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->detailedText(), details);
    QVERIFY(ShowActive(*box));
    // The text field exists as soon as details are set but stays hidden until the button is
    // pressed, hence the separate checks for presence and visibility.
    auto *shown = box->findChild<QTextEdit *>();
    QVERIFY(shown);
    QVERIFY(!shown->isVisible());

    QAbstractButton *toggle = nullptr;
    // Found by role, since the label can change with the language and with the open or closed
    // state. OK has the accept role and is passed over.
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            toggle = button;
    }
    QVERIFY(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->toPlainText(), details); // as typed: no markup rendered
    // Pressing an ordinary button ends a message box; this one must only unfold the details.
    QVERIFY(box->isVisible());

    // A box without details offers no such button.
    const std::unique_ptr<QMessageBox> plain = MakeApplicationMessageBox(
        text, QStringLiteral("No Device Found"), MessageButtons::Ok, nullptr);
    QVERIFY(plain->detailedText().isEmpty());
    // OK alone remains, so the extra button comes from the details and not from the box itself.
    QCOMPARE(plain->buttons().size(), 1);
}

void TestMessageBox::detailsReachThePresenter()
{
    // Handed to nobody: its existence is enough for the calls below to land in it instead of
    // waiting for a user, so it has to be constructed first.
    test::MessageBoxRecorder recorder;
    ApplicationMessageBox(QStringLiteral("a"), QStringLiteral("b"), MessageButtons::Ok,
                          QStringLiteral("c\nd"));
    ApplicationMessageBox(QStringLiteral("e"), QStringLiteral("f"));
    QCOMPARE(recorder.Messages().size(), 2);
    QCOMPARE(recorder.Messages().at(0).details, QStringLiteral("c\nd"));
    // The second call leaves out buttons and details; its entry must be empty and not carry over
    // "c\nd" from the first.
    QVERIFY(recorder.Messages().at(1).details.isEmpty());
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
