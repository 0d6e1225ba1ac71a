// The parameter dialog as the user meets it: its frame, places and tab order, Enter and Escape,
// the default mask written on leaving the first octet, what it opens with, OK with its two
// questions and what it submits, Cancel, and the host name kept to what a set request can carry.

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/dialogs/parameterform.h"
#include "app/look/colourscheme.h"
#include "protocol/datagram.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using namespace zendrika::test;

// Drives a ParameterDialog with synthesised keys and clicks and compares its texts, focus, cursor,
// messages and signals with what the user should meet. Before each test or data row, init() builds
// a fresh dialog, opens it for one device and PC through SetPc() and collects the dialog's
// Submitted and Cancelled signals in m_submitted and m_cancels. Message boxes go to a
// MessageBoxRecorder, which must exist before the dialog does and outlive it; tests script its
// answers before pressing OK. The metatype declared here lets those answers travel in the data
// rows.
Q_DECLARE_METATYPE(MessageAnswer)

class TestParameterForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameAndInitialTexts();
    void placesOfControls_data();
    void placesOfControls();
    void tabOrder();
    void shownWithTheFirstOctetSelected();
    void everyControlNamedForAssistiveTools();
    void octetsReadableOnADarkPalette();
    void returnPressesOkOrTheFocusedButton_data();
    void returnPressesOkOrTheFocusedButton();
    void titleBarCloseCloses();

    void defaultMask_data();
    void defaultMask();
    void defaultMaskOnEveryWayOut_data();
    void defaultMaskOnEveryWayOut();
    void noDefaultMaskWhenOnlyActivationIsLost();

    void opensWithTheDevice();
    void questionsCompareWithTheDevicesAdapter_data();
    void questionsCompareWithTheDevicesAdapter();
    void okChecksMaskAndSubnet_data();
    void okChecksMaskAndSubnet();
    void questionTexts();
    void cancel_data();
    void cancel();

    void hostNameHoldsWhatASetRequestCarries();
    void hostNameTooLongIsRefusedNotCut();
    void hostNameRefusesWhatLatin1CannotCarry_data();
    void hostNameRefusesWhatLatin1CannotCarry();

private:
    // Keys go to the window, not to a field, so the focus decides who receives them, as with a
    // real keyboard. The handle exists only once the dialog has been shown.
    QWindow *Window() const { return m_dialog->windowHandle(); }
    QList<QLineEdit *> AddressFields() const;
    QList<QLineEdit *> MaskFields() const;
    static QStringList Texts(const QList<QLineEdit *> &fields);
    static void SetTexts(const QList<QLineEdit *> &fields, const QStringList &texts);
    // The first octet typed anew: a click into it, Ctrl+A, then the keys.
    void TypeFirstOctet(const QString &text);
    // Opens the dialog again for an unconfigured device of a PC with no known adapter for it,
    // whose first address and mask are these.
    void SetPc(const QString &address, const QString &mask);
    // Neither OK nor Cancel got through to the window.
    bool NothingHandedOver() const { return m_submitted.empty() && m_cancels == 0; }

    // Declared before the dialog, so that even without cleanup() the dialog would be destroyed
    // first.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<ParameterDialog> m_dialog;
    std::vector<SetRequestTexts> m_submitted;
    int m_cancels = 0;
};

// Open() comes before show(), so the window appears already filled for the device, and waiting for
// activation comes before any key, since keys reach the focused control of an active window only.
void TestParameterForm::init()
{
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_dialog = std::make_unique<ParameterDialog>();
    // One test object serves every function and row, so what an earlier one collected has to go.
    m_submitted.clear();
    m_cancels = 0;
    // The connections end with the dialog that cleanup() destroys, so they do not pile up from
    // test to test.
    connect(m_dialog.get(), &ParameterDialog::Submitted, this,
            [this](const SetRequestTexts &fields) { m_submitted.push_back(fields); });
    connect(m_dialog.get(), &ParameterDialog::Cancelled, this, [this] { ++m_cancels; });
    SetPc("192.168.1.10", "255.255.255.0");
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // Away from the first octet, whose leaving rewrites the mask fields.
    m_dialog->HostNameEdit->setFocus(Qt::OtherFocusReason);
}

void TestParameterForm::cleanup()
{
    m_dialog.reset();
    m_messages.reset();
}

// The adapter is left unset, so OK's two questions compare the entry with pcFallback, the address
// and mask given here. The address and mask fields keep their texts through Open(), so a test may
// fill them before or after this call.
void TestParameterForm::SetPc(const QString &address, const QString &mask)
{
    ParameterDialogInputs inputs;
    inputs.device.record.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
    inputs.pcFallback = {address.toStdString(), mask.toStdString()};
    m_dialog->Open(inputs);
}

QList<QLineEdit *> TestParameterForm::AddressFields() const
{
    return {m_dialog->IP1Edit, m_dialog->IP2Edit, m_dialog->IP3Edit, m_dialog->IP4Edit};
}

QList<QLineEdit *> TestParameterForm::MaskFields() const
{
    return {m_dialog->SubNetEdit1, m_dialog->SubNetEdit2, m_dialog->SubNetEdit3,
            m_dialog->SubNetEdit4};
}

QStringList TestParameterForm::Texts(const QList<QLineEdit *> &fields)
{
    QStringList texts;
    for (const QLineEdit *field : fields)
        texts.append(field->text());
    return texts;
}

// Sets the texts without key events, so neither the character filter nor the range check acts and
// even an "x" gets in. A list shorter than the fields empties the rest, since value() yields an
// empty string beyond its end.
void TestParameterForm::SetTexts(const QList<QLineEdit *> &fields, const QStringList &texts)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i]->setText(texts.value(i));
}

// With everything selected, the first character typed replaces the old text. An empty text needs
// Backspace, because typing nothing would leave the old octet standing. A mismatch at the end
// fails the test but returns only from this helper.
void TestParameterForm::TypeFirstOctet(const QString &text)
{
    ClickBehindText(m_dialog->IP1Edit);
    PressKey(Window(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        PressKey(Window(), Qt::Key_Backspace);
    else
        TypeText(Window(), text);
    QCOMPARE(m_dialog->IP1Edit->text(), text);
}

void TestParameterForm::frameAndInitialTexts()
{
    QCOMPARE(m_dialog->windowTitle(), QString("Change Parameters"));
    QCOMPARE(m_dialog->size(), QSize(391, 312));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_dialog->font().pixelSize(), 11);

    QCOMPARE(Texts(AddressFields()), QStringList({"0", "0", "0", "0"}));
    // By now init() has moved the focus out of the first octet. Leaving a 0 there writes 255, 0, 0
    // into the first three mask fields and leaves the fourth as it was.
    QCOMPARE(Texts(MaskFields()), QStringList({"255", "0", "0", "0"}));
    // The first three fields of a row take a fourth character, which the range check at key
    // release then deals with; the last field stops at three.
    const QList<int> lengths = {4, 4, 4, 3};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(AddressFields()[k]->maxLength(), lengths[k]);
        QCOMPARE(MaskFields()[k]->maxLength(), lengths[k]);
        QCOMPARE(AddressFields()[k]->font().pixelSize(), 13);
        QVERIFY(!AddressFields()[k]->hasFrame());
    }
    QVERIFY(m_dialog->MACAddrEdit->isReadOnly());
    QCOMPARE(m_dialog->MACAddrEdit->maxLength(), 32);
    QCOMPARE(m_dialog->OKButton->text(), QString("OK"));
    QCOMPARE(m_dialog->CancelButton->text(), QString("Cancel"));
    QVERIFY(m_dialog->OKButton->isDefault());
    QVERIFY(!m_dialog->CancelButton->isDefault());
    int dots = 0;
    for (const QLabel *label : m_dialog->findChildren<QLabel *>()) {
        if (label->text() == ".") {
            ++dots;
            QCOMPARE(label->font().pixelSize(), 16);
        }
        // Every caption shows whole.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(label->text()));
    }
    // Three dots part the four octets in each of the two strips, 2 x 3 = 6.
    QCOMPARE(dots, 6);
}

void TestParameterForm::placesOfControls_data()
{
    QTest::addColumn<QString>("name"); // accessible name
    QTest::addColumn<QRect>("geometry");

    // clang-format off
    QTest::newRow("IP1") << "IP address octet 1" << QRect(144, 40, 25, 17);
    // Octet boxes stand 30 pixels apart, so the fourth lies at 144 + 3 x 30 = 234. The mask row
    // repeats the address row 64 pixels lower: 40 + 64 = 104 for the boxes, 34 + 64 = 98 for the
    // strip.
    QTest::newRow("IP4") << "IP address octet 4" << QRect(234, 40, 25, 17);
    QTest::newRow("Sub1") << "Subnet mask octet 1" << QRect(144, 104, 25, 17);
    QTest::newRow("Sub3") << "Subnet mask octet 3" << QRect(204, 104, 25, 17);
    QTest::newRow("IP strip") << "IP address" << QRect(136, 34, 125, 30);
    QTest::newRow("mask strip") << "Subnet mask" << QRect(136, 98, 125, 30);
    // Only the capital A tells this caption from the strip named "IP address" above. The lookup
    // compares case, so changing either name's case could make two controls match.
    QTest::newRow("IP label") << "IP Address" << QRect(136, 16, 125, 13);
    QTest::newRow("mask label") << "SubNet Mask" << QRect(136, 80, 125, 13);
    QTest::newRow("host name") << "Host name" << QRect(136, 152, 125, 21);
    QTest::newRow("MAC") << "MAC address" << QRect(136, 201, 125, 21);
    QTest::newRow("OK") << "OK" << QRect(88, 264, 75, 25);
    QTest::newRow("Cancel") << "Cancel" << QRect(237, 264, 75, 25);
    // clang-format on
}

// Finds the control by its accessible name and insists on exactly one match, so a renamed or
// doubled name fails here rather than measuring the wrong widget.
void TestParameterForm::placesOfControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    QList<QWidget *> matches;
    for (QWidget *child : m_dialog->findChildren<QWidget *>()) {
        if (child->accessibleName() == name)
            matches.append(child);
    }
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.front()->geometry(), geometry);
    // geometry() is relative to the parent, so the expected places hold only for direct children
    // of the dialog. The octet boxes are therefore siblings of their strip, not its children.
    QCOMPARE(matches.front()->parentWidget(), m_dialog.get());
}

// Starts in the first octet and presses Tab once for each of the 13 entries. The last entry is the
// first octet again, which shows that the order closes into a ring without skipping or repeating a
// control.
void TestParameterForm::tabOrder()
{
    const QList<QWidget *> expected = {
        m_dialog->IP2Edit,      m_dialog->IP3Edit,      m_dialog->IP4Edit,
        m_dialog->SubNetEdit1,  m_dialog->SubNetEdit2,  m_dialog->SubNetEdit3,
        m_dialog->SubNetEdit4,  m_dialog->HostNameEdit, m_dialog->OKButton,
        m_dialog->CancelButton, m_dialog->MACAddrEdit,  m_dialog->NextFreeButton,
        m_dialog->IP1Edit};
    m_dialog->IP1Edit->setFocus(Qt::OtherFocusReason);
    QList<QWidget *> visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        PressKey(Window(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
}

// Needs a dialog of its own: init() has already moved the focus of m_dialog to the host name, so
// the state right after showing is gone there.
void TestParameterForm::shownWithTheFirstOctetSelected()
{
    // The first digit typed replaces the 0 rather than joining it.
    ParameterDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.IP1Edit->hasFocus());
    QCOMPARE(dialog.IP1Edit->selectedText(), QString("0"));

    TypeText(dialog.windowHandle(), "10");
    QCOMPARE(dialog.IP1Edit->text(), QString("10"));
}

namespace {

// The relative luminance of an sRGB colour, as contrast ratios are reckoned.
double Luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so black comes out as 0 and white as 1.
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

// The highest contrast between any pixel of the image and its top left one, the background.
double Contrast(const QImage &image)
{
    // Taking the best ratio over all pixels finds the core of a stroke, since the smoothed pixels
    // at its edges lie between the two colours. The result starts at 1, the ratio of a colour with
    // itself, and reaches at most 1.05 / 0.05 = 21 for black on white.
    const double background = Luminance(image.pixel(0, 0));
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double other = Luminance(image.pixel(x, y));
            const double ratio =
                (std::max(other, background) + 0.05) / (std::min(other, background) + 0.05);
            best = std::max(best, ratio);
        }
    }
    return best;
}

} // namespace

void TestParameterForm::octetsReadableOnADarkPalette()
{
    m_dialog->setPalette(DarkPalette());
    m_dialog->IP1Edit->setText(QStringLiteral("188"));
    m_dialog->SubNetEdit2->setText(QStringLiteral("255"));
    // Lets events posted by the palette and text changes run before the pictures are taken.
    QApplication::processEvents();
    // A digit on its box, and the dot between two boxes on the strip, drawn as the user sees them.
    const QImage digits = m_dialog->IP1Edit->grab().toImage();
    const QImage mask = m_dialog->SubNetEdit2->grab().toImage();
    // The piece begins at y = 38, above the boxes at y = 40 but inside the strip that starts at
    // 34. Its top left pixel is thus strip, which Contrast() needs as the background.
    const QImage dot = m_dialog->grab(QRect(164, 38, 8, 24)).toImage();
    for (const QImage &image : {digits, mask, dot}) {
        // 4.5 is the least contrast WCAG asks of normal text at level AA. On failure the message
        // gives the ratio that was measured.
        QVERIFY2(Contrast(image) >= 4.5, qPrintable(QString::number(Contrast(image))));
        // The box itself is the palette's dark field, not a fixed white.
        QVERIFY(Luminance(image.pixel(0, 0)) < 0.1);
    }
}

void TestParameterForm::everyControlNamedForAssistiveTools()
{
    // Walks the whole tree of children, so a control added later without an accessible name fails
    // here too, and the message names its class.
    for (const QWidget *child : m_dialog->findChildren<QWidget *>()) {
        QVERIFY2(!child->accessibleName().isEmpty(), child->metaObject()->className());
        // Labels, dots and strips are never visited by Tab.
        if (child->inherits("QFrame"))
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
}

void TestParameterForm::returnPressesOkOrTheFocusedButton_data()
{
    QTest::addColumn<int>("control"); // index into the tab order
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed"); // "OK", "Cancel" or empty for nothing

    const QStringList names = {"IP1", "Sub4", "host name", "OK", "Cancel", "MAC"};
    for (int i = 0; i < names.size(); ++i) {
        // OK is the default button, so Return in a field or on OK itself presses OK; only a
        // focused Cancel takes the key for itself.
        const QString pressed = names[i] == "Cancel" ? "Cancel" : "OK";
        QTest::addRow("%s Return", qPrintable(names[i])) << i << int(Qt::Key_Return) << pressed;
        QTest::addRow("%s Enter", qPrintable(names[i])) << i << int(Qt::Key_Enter) << pressed;
        // Escape would reject the dialog behind the flow's back: only Cancel closes it.
        QTest::addRow("%s Escape", qPrintable(names[i])) << i << int(Qt::Key_Escape) << QString();
    }
}

void TestParameterForm::returnPressesOkOrTheFocusedButton()
{
    QFETCH(int, control);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    QVERIFY(m_dialog->OKButton->isDefault());
    const QList<QWidget *> controls = {m_dialog->IP1Edit,      m_dialog->SubNetEdit4,
                                       m_dialog->HostNameEdit, m_dialog->OKButton,
                                       m_dialog->CancelButton, m_dialog->MACAddrEdit};
    QStringList clicked;
    for (QPushButton *button : {m_dialog->OKButton, m_dialog->CancelButton}) {
        connect(button, &QPushButton::clicked, this,
                [&clicked, button] { clicked << button->text(); });
    }
    // Answered No, the questions OK may ask end it with nothing sent.
    m_messages->ScriptAnswers({MessageAnswer::No, MessageAnswer::No});
    controls[control]->setFocus(Qt::OtherFocusReason);
    // The keypad's Enter arrives with the keypad modifier, so it is sent that way here.
    PressKey(Window(), static_cast<Qt::Key>(key),
             key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(clicked, pressed.isEmpty() ? QStringList{} : QStringList{pressed});
    QCOMPARE(m_dialog->isVisible(), pressed != "Cancel");
    // Rejected is also the result a dialog starts with, so this catches a Return that accepts the
    // dialog. Visibility, checked before, tells Cancel from the other cases.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    if (pressed.isEmpty()) {
        QVERIFY(NothingHandedOver());
        QVERIFY(m_messages->Messages().isEmpty());
        QVERIFY(controls[control]->hasFocus());
    }
}

// close() sends the same kind of close event as the title bar's button and returns true only if
// the dialog let itself be closed.
void TestParameterForm::titleBarCloseCloses()
{
    SetTexts(AddressFields(), {"10", "0", "0", "5"});
    QVERIFY(m_dialog->close());
    QVERIFY(!m_dialog->isVisible());
    // Not Cancel: the device table is left alone.
    QVERIFY(NothingHandedOver());
    QCOMPARE(Texts(AddressFields()), QStringList({"10", "0", "0", "5"}));
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
}

// The first octet chooses the mask: 0 and 10 give 255.0.0, 128 gives 255.255.0 and 192 gives
// 255.255.255. Empty and non-numeric texts count with the low values, and 300 with the high ones.
// Every expected mask ends in the 128 set beforehand, because the fourth field is not rewritten.
void TestParameterForm::defaultMask_data()
{
    QTest::addColumn<QString>("first"); // typed; "paste:" pasted without a key release
    QTest::addColumn<QStringList>("mask");

    const QStringList a = {"255", "0", "0", "128"};
    const QStringList b = {"255", "255", "0", "128"};
    const QStringList c = {"255", "255", "255", "128"};
    QTest::newRow("0") << "0" << a;
    QTest::newRow("empty") << "" << a;
    QTest::newRow("10") << "10" << a;
    QTest::newRow("128") << "128" << b;
    QTest::newRow("192") << "192" << c;
    QTest::newRow("leading zero 010") << "010" << a;
    QTest::newRow("pasted 300") << "paste:300" << c;
    QTest::newRow("pasted letters") << "paste:ab" << a;
}

void TestParameterForm::defaultMask()
{
    QFETCH(QString, first);
    QFETCH(QStringList, mask);

    // 1, 2 and 3 occur in none of the default masks, so a field that was not rewritten shows up.
    SetTexts(MaskFields(), {"1", "2", "3", "128"});
    if (first.startsWith("paste:")) {
        // The context menu's Paste: no key release, so no range check shortens it first.
        ClickBehindText(m_dialog->IP1Edit);
        // Selected first, so that the paste replaces the old octet instead of joining it. mid(6)
        // drops the six characters of "paste:".
        m_dialog->IP1Edit->selectAll();
        QApplication::clipboard()->setText(first.mid(6));
        m_dialog->IP1Edit->paste();
        QCOMPARE(m_dialog->IP1Edit->text(), first.mid(6));
    } else {
        TypeFirstOctet(first);
    }
    // Entering the octet alone changes nothing; the mask is written only when the focus leaves.
    QCOMPARE(Texts(MaskFields()), QStringList({"1", "2", "3", "128"}));

    // Pressing Tab moves the focus at once, so its release goes to the second octet. The pasted
    // 300 therefore escapes the range check and the list of messages stays empty.
    PressKey(Window(), Qt::Key_Tab);

    QVERIFY(m_dialog->IP2Edit->hasFocus());
    QCOMPARE(Texts(MaskFields()), mask);
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestParameterForm::defaultMaskOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");

    QTest::newRow("Tab") << "tab";
    QTest::newRow("typed dot") << "dot";
    QTest::newRow("fourth digit") << "digit";
    QTest::newRow("Right arrow") << "right";
    QTest::newRow("click into a mask field") << "click";
    QTest::newRow("click on OK") << "ok";
    QTest::newRow("click on Cancel") << "cancel";
}

void TestParameterForm::defaultMaskOnEveryWayOut()
{
    QFETCH(QString, way);

    SetPc("126.1.2.3", "255.0.0.0");
    SetTexts(MaskFields(), {"1", "2", "3", "0"});
    TypeFirstOctet("126");

    if (way == "tab") {
        PressKey(Window(), Qt::Key_Tab);
    } else if (way == "dot") {
        TypeText(Window(), ".");
    } else if (way == "digit") {
        // 126 already has three digits, so the 7 moves on and replaces the text of the second
        // octet.
        TypeText(Window(), "7");
        QCOMPARE(m_dialog->IP2Edit->text(), QString("7"));
    } else if (way == "right") {
        // One Right press can merely record the cursor's position, so a second is sent to be sure
        // of moving on.
        PressKey(Window(), Qt::Key_Right);
        PressKey(Window(), Qt::Key_Right);
    } else if (way == "click") {
        ClickBehindText(m_dialog->SubNetEdit3);
    } else if (way == "ok") {
        // The press takes the focus, which writes the default mask, and only the release fires the
        // click. OK therefore reads the new mask, not the 1, 2, 3 set above.
        QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);
    } else if (way == "cancel") {
        QTest::mouseClick(m_dialog->CancelButton, Qt::LeftButton);
    }

    QVERIFY(!m_dialog->IP1Edit->hasFocus());
    QCOMPARE(Texts(MaskFields()), QStringList({"255", "0", "0", "0"}));
    if (way == "ok") {
        // OK's own checks found the new mask: equal to the PC's, so no question.
        QVERIFY(m_messages->Messages().isEmpty());
        QCOMPARE(m_submitted.size(), std::size_t{1});
        const std::array<std::string, 4> sentMask = {"255", "0", "0", "0"};
        QVERIFY(m_submitted.front().mask == sentMask);
    }
    if (way == "cancel")
        QVERIFY(!m_dialog->isVisible());
}

// Switching to another window also takes the focus from the octet, but the user has not finished
// with it, so the mask must stay both on the way out and on the way back.
void TestParameterForm::noDefaultMaskWhenOnlyActivationIsLost()
{
    SetTexts(MaskFields(), {"1", "2", "3", "4"});
    TypeFirstOctet("192");

    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QCOMPARE(Texts(MaskFields()), QStringList({"1", "2", "3", "4"}));

    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QVERIFY(m_dialog->IP1Edit->hasFocus());
    QCOMPARE(Texts(MaskFields()), QStringList({"1", "2", "3", "4"}));

    // A real move within the dialog still writes the mask afterwards: 192 gives 255.255.255, and
    // the 4 in the fourth field stays.
    PressKey(Window(), Qt::Key_Tab);
    QCOMPARE(Texts(MaskFields()), QStringList({"255", "255", "255", "4"}));
}

// Opening fills the device's own fields only; the entry stays for the next device, and the
// dialog waits only for a device whose request is still outstanding.
void TestParameterForm::opensWithTheDevice()
{
    SetTexts(AddressFields(), {"10", "9", "0", "7"});
    ParameterDialogInputs inputs;
    // The name holds one Latin-1 byte, 0xE9, for the accented e. The field must show that
    // character, and Entry() must turn it back into the same single byte rather than the two bytes
    // of UTF-8.
    inputs.device.record = {{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x0B}, {}, {}, "caf\xe9"};
    inputs.awaitingVerdict = true;
    m_dialog->Open(inputs);
    QCOMPARE(m_dialog->MACAddrEdit->text(), QString("02:5A:4B:00:00:0B"));
    QCOMPARE(m_dialog->HostNameEdit->text(), QString::fromUtf8("caf\xc3\xa9"));
    QCOMPARE(Texts(AddressFields()), QStringList({"10", "9", "0", "7"}));
    QCOMPARE(m_dialog->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(m_dialog->Entry().hostName, std::string("caf\xe9"));

    inputs.awaitingVerdict = false;
    m_dialog->Open(inputs);
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
    // Sets the wait cursor by hand, since Open() has just cleared it and EndWait() would otherwise
    // have nothing to undo.
    m_dialog->setCursor(Qt::WaitCursor);
    m_dialog->EndWait();
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
}

void TestParameterForm::questionsCompareWithTheDevicesAdapter_data()
{
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QStringList>("questions");

    // lab0 holds 10.9.0.1/24 and 172.16.0.1/16; the PC's first adapter (the fallback) holds
    // 192.168.50.10/24 and is not asked about.
    QTest::newRow("in the first subnet") << QStringList{"10", "9", "0", "7"} << QStringList{};
    QTest::newRow("in the second subnet, whose mask differs")
        << QStringList{"172", "16", "0", "9"} << QStringList{"Subnet Error"};
    QTest::newRow("in neither") << QStringList{"192", "168", "50", "7"}
                                << QStringList{"IP Address Error"};
}

void TestParameterForm::questionsCompareWithTheDevicesAdapter()
{
    QFETCH(QStringList, address);
    QFETCH(QStringList, questions);

    NetworkInterface lab0 = FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1");
    lab0.ipv4.push_back({{172, 16, 0, 1}, {255, 255, 0, 0}});
    ParameterDialogInputs inputs;
    inputs.device.record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x0B};
    inputs.device.adapter = 3;
    inputs.adapter = lab0;
    inputs.pcFallback = {"192.168.50.10", "255.255.255.0"};
    m_dialog->Open(inputs);
    SetTexts(AddressFields(), address);
    SetTexts(MaskFields(), {"255", "255", "255", "0"});
    // Two answers are ready although a row expects one question at most: a surplus question would
    // be answered as well and then show up in the list of titles.
    m_messages->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::Yes});

    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);

    QCOMPARE(m_messages->Titles(), questions);
    QCOMPARE(m_submitted.size(), std::size_t{1});
}

void TestParameterForm::okChecksMaskAndSubnet_data()
{
    QTest::addColumn<QString>("pcAddress");
    QTest::addColumn<QString>("pcMask");
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QList<MessageAnswer>>("answers");
    QTest::addColumn<QStringList>("questions"); // titles, in order
    QTest::addColumn<bool>("started");

    const QString pc = "192.168.1.10";
    const QString pcMask = "255.255.255.0";
    const QStringList c = {"255", "255", "255", "0"};
    const QStringList b = {"255", "255", "0", "0"};
    const QString subnet = "Subnet Error";
    const QString address = "IP Address Error";
    const QList<MessageAnswer> none;

    // clang-format off
    QTest::newRow("same mask and subnet")
        << pc << pcMask << QStringList{"192", "168", "1", "50"} << c << none
        << QStringList{} << true;
    QTest::newRow("other subnet, No")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << c << QList<MessageAnswer>{MessageAnswer::No}
        << QStringList{address} << false;
    QTest::newRow("other subnet, Yes")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << c << QList<MessageAnswer>{MessageAnswer::Yes}
        << QStringList{address} << true;
    // None stands for a box that was not shown, and OK goes on as after Yes; only No stops it.
    QTest::newRow("other subnet, no box shown")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << c << QList<MessageAnswer>{MessageAnswer::None}
        << QStringList{address} << true;
    QTest::newRow("other mask, No: no second question")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << b << QList<MessageAnswer>{MessageAnswer::No}
        << QStringList{subnet} << false;
    // The subnet test uses the entered mask on both sides: 192.168.0.0 = 192.168.0.0.
    QTest::newRow("other mask, Yes, same subnet by it")
        << pc << pcMask << QStringList{"192", "168", "7", "9"} << b << QList<MessageAnswer>{MessageAnswer::Yes}
        << QStringList{subnet} << true;
    QTest::newRow("both differ, Yes, Yes")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << b
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes} << QStringList{subnet, address} << true;
    QTest::newRow("both differ, Yes, No")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << b
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::No} << QStringList{subnet, address} << false;
    QTest::newRow("both differ, box not shown twice")
        << pc << pcMask << QStringList{"10", "0", "0", "5"} << b
        << QList<MessageAnswer>{MessageAnswer::None, MessageAnswer::None} << QStringList{subnet, address} << true;
    QTest::newRow("PC without an address")
        << "0.0.0.0" << "0.0.0.0" << QStringList{"192", "168", "1", "50"} << c
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes} << QStringList{subnet, address} << true;
    QTest::newRow("empty and pasted octets count as 0")
        << "10.0.0.1" << "255.0.0.0" << QStringList{"10", "", "x", "7"}
        << QStringList{"255", "0", "0", "0"} << none << QStringList{} << true;
    // clang-format on
}

// Fills the fields after SetPc() and clicks OK with the focus still on the host name. The first
// octet is not left, so no default mask overwrites the row's own.
void TestParameterForm::okChecksMaskAndSubnet()
{
    QFETCH(QString, pcAddress);
    QFETCH(QString, pcMask);
    QFETCH(QStringList, address);
    QFETCH(QStringList, mask);
    QFETCH(QList<MessageAnswer>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, started);

    SetPc(pcAddress, pcMask);
    SetTexts(AddressFields(), address);
    SetTexts(MaskFields(), mask);
    m_messages->ScriptAnswers(answers);
    QList<Qt::CursorShape> cursorsAtQuestions;
    // Notes the cursor at the moment each question is up. It must already show waiting then, and
    // go back to the arrow only if an answer stops OK.
    m_messages->OnShow(
        [&](const ShownMessage &) { cursorsAtQuestions.append(m_dialog->cursor().shape()); });

    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);

    QCOMPARE(m_messages->Titles(), questions);
    for (const ShownMessage &message : m_messages->Messages())
        QCOMPARE(message.buttons, MessageButtons::YesNo);
    for (Qt::CursorShape shape : cursorsAtQuestions)
        QCOMPARE(shape, Qt::WaitCursor);
    QVERIFY(m_dialog->isVisible());
    if (started) {
        QCOMPARE(m_submitted.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(m_submitted[0].address[0]), address[0]);
        QCOMPARE(QString::fromStdString(m_submitted[0].mask[3]), mask[3]);
        QCOMPARE(m_submitted[0].macText, std::string("00:0A:95:9D:68:16"));
        // The wait goes on after submitting, because the dialog stays open for the device's
        // answer; EndWait() is what ends it.
        QCOMPARE(m_dialog->cursor().shape(), Qt::WaitCursor);
    } else {
        QVERIFY(NothingHandedOver());
        QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
    }
    // The entry stays for correction or for the acknowledgement check.
    QCOMPARE(Texts(AddressFields()), address);
    QCOMPARE(Texts(MaskFields()), mask);
}

// Mask and subnet both differ from the PC's, so both questions are due. No answer is scripted, and
// the test counts on the recorder's default letting OK go on to the second.
void TestParameterForm::questionTexts()
{
    SetPc("192.168.1.10", "255.255.255.0");
    SetTexts(AddressFields(), {"10", "0", "0", "5"});
    SetTexts(MaskFields(), {"255", "255", "0", "0"});

    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);

    // Checked before the texts, because a missing question would put the index below out of range.
    QCOMPARE(m_messages->Messages().size(), 2);
    QCOMPARE(m_messages->Messages()[0].text,
             QString("The Subnet Mask entered is not the same subnet mask set for this PC.\n"
                     "Once this subnet mask is set, this PC will be unable to communicate with "
                     "the device.\n"
                     "Do you wish to continue?"));
    QCOMPARE(m_messages->Messages()[1].text,
             QString("The IP address entered is not on the same subnet as this PC.\n"
                     "Once this IP address is set, this PC will be unable to communicate with "
                     "the device.\n"
                     "Do you wish to continue?"));
}

void TestParameterForm::cancel_data()
{
    QTest::addColumn<bool>("afterOk");

    QTest::newRow("idle") << false;
    QTest::newRow("request outstanding") << true;
}

void TestParameterForm::cancel()
{
    QFETCH(bool, afterOk);

    SetTexts(AddressFields(), {"192", "168", "1", "77"});
    m_dialog->HostNameEdit->setText("dev1");
    if (afterOk)
        QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);
    const Qt::CursorShape shape = m_dialog->cursor().shape();
    QCOMPARE(shape, afterOk ? Qt::WaitCursor : Qt::ArrowCursor);

    QTest::mouseClick(m_dialog->CancelButton, Qt::LeftButton);

    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_cancels, 1);
    QCOMPARE(m_submitted.size(), std::size_t{afterOk ? 1U : 0U});
    QCOMPARE(Texts(AddressFields()), QStringList({"192", "168", "1", "77"}));
    QCOMPARE(m_dialog->HostNameEdit->text(), QString("dev1"));
    // Cancel hides the dialog and reports itself once, but leaves the entry, a request already
    // submitted and even the wait cursor as they were.
    QCOMPARE(m_dialog->cursor().shape(), shape);
}

void TestParameterForm::hostNameHoldsWhatASetRequestCarries()
{
    QLineEdit *name = m_dialog->HostNameEdit;
    // 230 characters of which some lie above ASCII, so characters and bytes must agree.
    QString full;
    // Every third character, from the first on, is 0xE9: 77 of the 230. As Latin-1 the name takes
    // 230 bytes; as UTF-8 it would take 307 and not fit.
    for (int i = 0; i < 230; ++i)
        full.append(QChar(i % 3 == 0 ? 0xE9 : 'a' + i % 26));
    QApplication::clipboard()->setText(full);
    name->setFocus(Qt::OtherFocusReason);

    PressKey(Window(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), full);

    const SetRequestTexts fields = m_dialog->Entry();
    QCOMPARE(fields.hostName.size(), MaxHostNameBytes);
    QCOMPARE(static_cast<unsigned char>(fields.hostName[0]), 0xE9);
    const Bytes request = EncodeSetRequest(fields);
    // The name starts at byte 24, so 230 bytes fill 24 to 253 and the closing zero lands at 254,
    // making 255 in all.
    QCOMPARE(request.size(), std::size_t{255});
    QCOMPARE(request[9], 0xFF);
    QCOMPARE(request[24], 0xE9);
    QCOMPARE(request[254], 0x00);
}

// A device may bring a longer name than a set request carries. It is shown whole, and OK refuses
// it with a message until the user has shortened it; nothing is cut behind the user's back.
void TestParameterForm::hostNameTooLongIsRefusedNotCut()
{
    ParameterDialogInputs inputs;
    inputs.device.record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x07};
    inputs.device.record.hostName = std::string(MaxHostNameBytes + 3, 'n');
    inputs.pcFallback = {"192.168.1.10", "255.255.255.0"};
    m_dialog->Open(inputs);
    // Address and mask agree with the PC, so neither question can interfere and any message must
    // concern the host name.
    SetTexts(AddressFields(), {"192", "168", "1", "50"});
    SetTexts(MaskFields(), {"255", "255", "255", "0"});
    QCOMPARE(m_dialog->HostNameEdit->text().size(), qsizetype(MaxHostNameBytes + 3));

    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);
    QCOMPARE(m_messages->Titles(), QStringList{"Host Name Too Long"});
    QCOMPARE(m_messages->Messages().front().text,
             QString("The host name is longer than a device accepts.  Please shorten it to 230 "
                     "characters or fewer."));
    QVERIFY(m_submitted.empty());
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(m_dialog->HostNameEdit->hasFocus());

    // Two characters off is still too long; three fits.
    PressKey(Window(), Qt::Key_End);
    PressKey(Window(), Qt::Key_Backspace);
    PressKey(Window(), Qt::Key_Backspace);
    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);
    // 233 - 2 = 231 characters are still one too many, so the same refusal appears a second time.
    QCOMPARE(m_messages->Messages().size(), 2);
    QVERIFY(m_submitted.empty());
    m_dialog->HostNameEdit->setFocus(Qt::OtherFocusReason);
    // End drops any selection and puts the cursor behind the last character, so that Backspace
    // removes exactly one.
    PressKey(Window(), Qt::Key_End);
    PressKey(Window(), Qt::Key_Backspace);
    QTest::mouseClick(m_dialog->OKButton, Qt::LeftButton);
    // With 230 characters the name passes, and the count stays at the two earlier refusals.
    QCOMPARE(m_messages->Messages().size(), 2);
    QCOMPARE(m_submitted.size(), std::size_t{1});
    QCOMPARE(m_submitted.front().hostName, std::string(MaxHostNameBytes, 'n'));
}

void TestParameterForm::hostNameRefusesWhatLatin1CannotCarry_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("typed Latin-1") << "dev-\u00e91 \u00ff" << false << "dev-\u00e91 \u00ff";
    QTest::newRow("typed euro sign") << "a\u20acb" << false << "ab";
    QTest::newRow("typed beyond Latin-1") << "a\u0101\u4e2db" << false << "ab";
    QTest::newRow("pasted euro sign") << "a\u20acb" << true << "ab";
    // U+0085 does fit into one Latin-1 byte but is a control character, so it is dropped like the
    // tab and U+0001.
    QTest::newRow("pasted control characters") << "a\tb\u0001c\u0085d" << true << "abcd";
    // The character is two UTF-16 units in a QString; both have to go, or half a pair would stay
    // between a and b.
    QTest::newRow("pasted surrogate pair") << "a\U0001F600b" << true << "ab";
}

void TestParameterForm::hostNameRefusesWhatLatin1CannotCarry()
{
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);

    QLineEdit *name = m_dialog->HostNameEdit;
    name->setFocus(Qt::OtherFocusReason);
    if (pasted) {
        QApplication::clipboard()->setText(input);
        PressKey(Window(), Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(Window(), input);
    }

    QCOMPARE(name->text(), kept);
    QCOMPARE(m_dialog->Entry().hostName, kept.toLatin1().toStdString());
    // The cursor must stand right behind the kept text, so that refused characters do not disturb
    // what is typed next.
    QCOMPARE(name->cursorPosition(), kept.size());
}

QTEST_MAIN(TestParameterForm)
#include "tst_parameterform.moc"
