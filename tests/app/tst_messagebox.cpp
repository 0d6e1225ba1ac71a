// The real message box as the program builds it, looked at without running its modal loop: no
// icon, plain text, the buttons asked for, and which ways out each kind of box offers.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/messagebox.h"

using namespace zendrika;

Q_DECLARE_METATYPE(MessageButtons)

namespace {

// The box shown as the user meets it, with the keyboard focus on one of its buttons.
bool ShowActive(QMessageBox &box)
{
    box.show();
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
};

void TestMessageBox::plainBoxWithoutIcon_data()
{
    QTest::addColumn<MessageButtons>("asked");
    QTest::addColumn<int>("buttons");
    QTest::newRow("OK") << MessageButtons::Ok << int(QMessageBox::Ok);
    QTest::newRow("Yes/No") << MessageButtons::YesNo << int(QMessageBox::Yes | QMessageBox::No);
}

void TestMessageBox::plainBoxWithoutIcon()
{
    QFETCH(MessageButtons, asked);
    QFETCH(int, buttons);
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
    QCOMPARE(box->clickedButton(), box->button(QMessageBox::Ok));
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
