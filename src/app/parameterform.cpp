#include "app/parameterform.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include "app/hostnamevalidator.h"
#include "app/messagebox.h"
#include "app/octetfield.h"
#include "app/parameterdialoghost.h"
#include "app/texts.h"
#include "commission/subnet.h"
#include "protocol/strtointdef.h"

#include <cstdint>

namespace zendrika {

namespace {

QString Text(const char *text)
{
    return QString::fromLatin1(text);
}

std::int32_t ValueOf(const QString &text)
{
    return StrToIntDef(text.toLatin1().toStdString(), 0);
}

std::int32_t ValueOf(const QLineEdit &field)
{
    return ValueOf(field.text());
}

// Digits of a value as the Right-arrow rule counts them: a leading zero is not one.
int DigitCount(std::int32_t value)
{
    return value < 10 ? 1 : value < 100 ? 2 : 3;
}

QFont SansFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    return font;
}

QFont SerifFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("DejaVu Serif")});
    font.setPixelSize(pixels);
    return font;
}

void PaintWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel *MakeLabel(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAccessibleName(text);
    return label;
}

QFrame *MakeStrip(const QString &name, int top, QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    PaintWhite(strip);
    strip->setGeometry(136, top, 125, 30);
    strip->setAccessibleName(name);
    return strip;
}

void MakeDots(int top, QWidget *parent)
{
    for (int left : {164, 194, 224}) {
        QLabel *dot = MakeLabel(QStringLiteral("."), QRect(left, top, 8, 24), parent);
        dot->setFont(SansFont(16));
        // The dot's box overlaps the right end of the field before it: drawn on top, clear and
        // blind to the mouse, it shows in the gap without hiding a third digit or a click.
        dot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        dot->raise();
    }
}

bool GoesOn(MessageAnswer answer)
{
    return answer == MessageAnswer::Yes || answer == MessageAnswer::None;
}

} // namespace

TParameters::TParameters(ParameterDialogHost *host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setWindowTitle(QStringLiteral("Change Parameters"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(391, 312);
    setFont(SansFont(11));
    BuildLayout();
    ConnectHandlers();
    m_host->DialogFieldsChanged(ReadFields());
}

void TParameters::BuildLayout()
{
    // Strips first, fields on them, dots last and on top.
    MakeLabel(QStringLiteral("IP Address"), QRect(136, 16, 51, 13), this);
    MakeStrip(QStringLiteral("IP address"), 34, this);
    MakeLabel(QStringLiteral("SubNet Mask"), QRect(136, 80, 65, 13), this);
    MakeStrip(QStringLiteral("Subnet mask"), 98, this);

    const int lefts[] = {144, 174, 204, 234};
    for (std::size_t k = 0; k < 4; ++k) {
        const int maxLength = k < 3 ? 4 : 3;
        const int number = static_cast<int>(k) + 1;
        m_address[k] = new OctetField(maxLength, this);
        m_address[k]->setGeometry(lefts[k], 40, 25, 17);
        m_address[k]->setAccessibleName(QStringLiteral("IP address octet %1").arg(number));
        m_address[k]->setText(QStringLiteral("0"));
        m_mask[k] = new OctetField(maxLength, this);
        m_mask[k]->setGeometry(lefts[k], 104, 25, 17);
        m_mask[k]->setAccessibleName(QStringLiteral("Subnet mask octet %1").arg(number));
        m_mask[k]->setText(k == 0 ? QStringLiteral("255") : QStringLiteral("0"));
        for (OctetField *field : {m_address[k], m_mask[k]}) {
            field->setFont(SerifFont(13));
            PaintWhite(field);
        }
    }
    MakeDots(38, this);
    MakeDots(102, this);
    IP1Edit = m_address[0];
    IP2Edit = m_address[1];
    IP3Edit = m_address[2];
    IP4Edit = m_address[3];
    SubNetEdit1 = m_mask[0];
    SubNetEdit2 = m_mask[1];
    SubNetEdit3 = m_mask[2];
    SubNetEdit4 = m_mask[3];

    HostNameEdit = new QLineEdit(this);
    HostNameEdit->setGeometry(136, 152, 125, 21);
    HostNameEdit->setAccessibleName(QStringLiteral("Host name"));
    HostNameEdit->setMaxLength(static_cast<int>(MaxHostNameBytes));
    HostNameEdit->setValidator(new HostNameValidator(HostNameEdit));
    MakeLabel(QStringLiteral("Host Name"), QRect(136, 136, 125, 13), this)->setBuddy(HostNameEdit);

    MACAddrEdit = new QLineEdit(this);
    MACAddrEdit->setGeometry(136, 201, 125, 21);
    MACAddrEdit->setAccessibleName(QStringLiteral("MAC address"));
    MACAddrEdit->setReadOnly(true);
    MACAddrEdit->setMaxLength(32);
    MakeLabel(QStringLiteral("MAC Address"), QRect(136, 185, 125, 13), this)->setBuddy(MACAddrEdit);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(88, 264, 75, 25);
    OKButton->setAccessibleName(QStringLiteral("OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(237, 264, 75, 25);
    CancelButton->setAccessibleName(QStringLiteral("Cancel"));
    // A dialog makes its first auto-default button the default one when shown; Enter is to
    // press neither button.
    for (QPushButton *button : {OKButton, CancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    QWidget *const order[] = {IP1Edit,      IP2Edit,     IP3Edit,      IP4Edit,
                              SubNetEdit1,  SubNetEdit2, SubNetEdit3,  SubNetEdit4,
                              HostNameEdit, OKButton,    CancelButton, MACAddrEdit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TParameters::ConnectHandlers()
{
    using Filter = bool (TParameters::*)(char32_t);
    using KeyHandler = void (TParameters::*)(int);
    using ClickHandler = void (TParameters::*)();
    const Filter addressFilters[] = {&TParameters::ProcessField1, &TParameters::ProcessField2,
                                     &TParameters::ProcessField3, &TParameters::ProcessField4};
    const Filter maskFilters[] = {&TParameters::SubProcessField1, &TParameters::SubProcessField2,
                                  &TParameters::SubProcessField3, &TParameters::SubProcessField4};
    const KeyHandler addressKeys[] = {&TParameters::ProcessKey1, &TParameters::ProcessKey2,
                                      &TParameters::ProcessKey3, &TParameters::ProcessKey4};
    const KeyHandler maskKeys[] = {&TParameters::SubProcessKey1, &TParameters::SubProcessKey2,
                                   &TParameters::SubProcessKey3, &TParameters::SubProcessKey4};
    const ClickHandler addressClicks[] = {&TParameters::SetPosition1, &TParameters::SetPosition2,
                                          &TParameters::SetPosition3};
    const ClickHandler maskClicks[] = {&TParameters::SubSetPosition1, &TParameters::SubSetPosition2,
                                       &TParameters::SubSetPosition3};
    for (std::size_t k = 0; k < 4; ++k) {
        m_address[k]->SetCharacterFilter(
            [this, filter = addressFilters[k]](char32_t c) { return (this->*filter)(c); });
        m_mask[k]->SetCharacterFilter(
            [this, filter = maskFilters[k]](char32_t c) { return (this->*filter)(c); });
        connect(m_address[k], &OctetField::KeyReleased, this, addressKeys[k]);
        connect(m_mask[k], &OctetField::KeyReleased, this, maskKeys[k]);
        // The fourth fields have no click handler: nothing reads their Tag.
        if (k < 3) {
            connect(m_address[k], &OctetField::Clicked, this, addressClicks[k]);
            connect(m_mask[k], &OctetField::Clicked, this, maskClicks[k]);
        }
    }
    for (QLineEdit *field : {IP1Edit, IP2Edit, IP3Edit, IP4Edit, SubNetEdit1, SubNetEdit2,
                             SubNetEdit3, SubNetEdit4, HostNameEdit, MACAddrEdit}) {
        connect(field, &QLineEdit::textChanged, this,
                [this] { m_host->DialogFieldsChanged(ReadFields()); });
    }
    connect(OKButton, &QPushButton::clicked, this, &TParameters::SendData);
    connect(CancelButton, &QPushButton::clicked, this, &TParameters::CloseProgram);
    connect(qApp, &QApplication::focusChanged, this, &TParameters::FocusMoved);
}

bool TParameters::ProcessField1(char32_t c)
{
    return TypedInLeadingField(*m_address[0], *m_address[1], c);
}
bool TParameters::ProcessField2(char32_t c)
{
    return TypedInLeadingField(*m_address[1], *m_address[2], c);
}
bool TParameters::ProcessField3(char32_t c)
{
    return TypedInLeadingField(*m_address[2], *m_address[3], c);
}
bool TParameters::ProcessField4(char32_t c)
{
    return TypedInLastField(c);
}
bool TParameters::SubProcessField1(char32_t c)
{
    return TypedInLeadingField(*m_mask[0], *m_mask[1], c);
}
bool TParameters::SubProcessField2(char32_t c)
{
    return TypedInLeadingField(*m_mask[1], *m_mask[2], c);
}
bool TParameters::SubProcessField3(char32_t c)
{
    return TypedInLeadingField(*m_mask[2], *m_mask[3], c);
}
bool TParameters::SubProcessField4(char32_t c)
{
    return TypedInLastField(c);
}
void TParameters::ProcessKey1(int key)
{
    ReleasedInLeadingField(*m_address[0], *m_address[1], key);
}
void TParameters::ProcessKey2(int key)
{
    ReleasedInLeadingField(*m_address[1], *m_address[2], key);
}
void TParameters::ProcessKey3(int key)
{
    ReleasedInLeadingField(*m_address[2], *m_address[3], key);
}
void TParameters::ProcessKey4(int)
{
    CheckRange(*m_address[3]);
}
void TParameters::SubProcessKey1(int key)
{
    ReleasedInLeadingField(*m_mask[0], *m_mask[1], key);
}
void TParameters::SubProcessKey2(int key)
{
    ReleasedInLeadingField(*m_mask[1], *m_mask[2], key);
}
void TParameters::SubProcessKey3(int key)
{
    ReleasedInLeadingField(*m_mask[2], *m_mask[3], key);
}
void TParameters::SubProcessKey4(int)
{
    CheckRange(*m_mask[3]);
}
void TParameters::SetPosition1()
{
    RememberClickPosition(*m_address[0]);
}
void TParameters::SetPosition2()
{
    RememberClickPosition(*m_address[1]);
}
void TParameters::SetPosition3()
{
    RememberClickPosition(*m_address[2]);
}
void TParameters::SubSetPosition1()
{
    RememberClickPosition(*m_mask[0]);
}
void TParameters::SubSetPosition2()
{
    RememberClickPosition(*m_mask[1]);
}
void TParameters::SubSetPosition3()
{
    RememberClickPosition(*m_mask[2]);
}

bool TParameters::TypedInLeadingField(OctetField &field, OctetField &next, char32_t c)
{
    if (c >= U'0' && c <= U'9') {
        // A third digit completes the octet; a further one starts the next octet. The value is
        // that of the text before the digit.
        if (ValueOf(field) >= 100 && field.SelLength() != field.text().size()) {
            next.TakeFocus();
            next.setText(QString(QChar(static_cast<char16_t>(c))));
            next.SetSelStart(1);
            return false;
        }
        return true;
    }
    if (c == U'.') {
        next.TakeFocus();
        return false;
    }
    ApplicationMessageBox(Text(InvalidEntryText), Text(ErrorTitle));
    return false;
}

bool TParameters::TypedInLastField(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return true;
    ApplicationMessageBox(Text(InvalidEntryText), Text(ErrorTitle));
    return false;
}

void TParameters::ReleasedInLeadingField(OctetField &field, OctetField &next, int key)
{
    const int position = field.SelStart();
    if (key == Qt::Key_Right) {
        // Moves on only when the caret already stood at the end of the number at the last
        // Right release or click here: the press that brings it there just records that.
        if (position == DigitCount(ValueOf(field)) && field.Tag() == position)
            next.TakeFocus();
        field.SetTag(position);
    }
    CheckRange(field);
}

void TParameters::CheckRange(OctetField &field)
{
    if (ValueOf(field) < 256)
        return;
    ApplicationMessageBox(field.text() + Text(OutOfRangeText), Text(ErrorTitle));
    // Read again: the text is what stands once the box is closed.
    QString text = field.text();
    if (text.size() >= 3) {
        text.remove(2, 1);
        field.setText(text);
    }
    field.SetSelStart(3);
}

void TParameters::RememberClickPosition(OctetField &field)
{
    field.SetTag(field.SelStart());
}

TParameters::~TParameters()
{
    // The application-wide focus signal keeps firing while QWidget's destructor deletes the
    // fields, when this object is no longer a TParameters.
    disconnect(qApp, &QApplication::focusChanged, this, &TParameters::FocusMoved);
}

void TParameters::FocusMoved(QWidget *from, QWidget *to)
{
    // Leaving the first octet for another control of this dialog; a message box or another
    // window taking the activation is no leaving.
    if (from == IP1Edit && to != nullptr && to != from && isAncestorOf(to))
        SetSubNetMask();
}

void TParameters::SetSubNetMask()
{
    const std::array<std::uint8_t, 4> mask = DefaultMask(ValueOf(*IP1Edit));
    for (std::size_t k = 0; k < 3; ++k)
        m_mask[k]->setText(QString::number(mask[k]));
}

SetRequestTexts TParameters::ReadFields() const
{
    SetRequestTexts texts;
    texts.macText = MACAddrEdit->text().toLatin1().toStdString();
    for (std::size_t k = 0; k < 4; ++k) {
        texts.address[k] = m_address[k]->text().toLatin1().toStdString();
        texts.mask[k] = m_mask[k]->text().toLatin1().toStdString();
    }
    texts.hostName = HostNameEdit->text().toLatin1().toStdString();
    return texts;
}

void TParameters::SendData()
{
    setCursor(Qt::WaitCursor);
    const SetRequestTexts fields = ReadFields();
    const SubnetVerdict verdict =
        JudgeSubnet(m_host->PcAddressText().toLatin1().toStdString(),
                    m_host->PcMaskText().toLatin1().toStdString(), fields.address, fields.mask);
    // A No to the mask question ends it there: the address question is not asked.
    if ((verdict.maskDiffers &&
         !GoesOn(ApplicationMessageBox(Text(SubnetQuestionText), Text(SubnetQuestionTitle),
                                       MessageButtons::YesNo))) ||
        (verdict.subnetDiffers &&
         !GoesOn(ApplicationMessageBox(Text(AddressQuestionText), Text(AddressQuestionTitle),
                                       MessageButtons::YesNo)))) {
        unsetCursor();
        return;
    }

    // The dialog stays open with the wait cursor until the acknowledgement or the response
    // timer ends the request.
    m_host->DisableEditButton();
    m_host->StartConfigureWorker(fields);
}

void TParameters::CloseProgram()
{
    m_host->FocusDeviceTableFirstRow();
    close();
}

void TParameters::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog; here it does nothing. Only the title-bar close and
    // Cancel close it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TParameters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The field the dialog opens in is entered as by Tab, with its whole text selected, so the
    // first digit replaces it; the focus-in that activating the window brings selects nothing.
    if (!focusWidget())
        IP1Edit->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
        edit->selectAll();
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace zendrika
