#include "app/dialogs/parameterform.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "app/dialogs/hostnamevalidator.h"
#include "app/dialogs/octetfield.h"
#include "app/look/classiclook.h"
#include "app/look/messagebox.h"
#include "app/look/texts.h"
#include "commission/subnet.h"
#include "protocol/textforms.h"
#include "protocol/typednumber.h"

#include <algorithm>
#include <cstdint>

namespace zendrika {

namespace {

QString Text(const char *text)
{
    return Translated(text);
}

// The strip behind a row's fields and dots is drawn in the colour of a text field, so the row
// reads as one address box in light and dark palettes alike.
void PaintAsField(QWidget *widget)
{
    widget->setBackgroundRole(QPalette::Base);
    widget->setForegroundRole(QPalette::Text);
    widget->setAutoFillBackground(true);
}

QFrame *MakeStrip(const QString &name, int top, QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    PaintAsField(strip);
    strip->setGeometry(136, top, 125, 30);
    strip->setAccessibleName(name);
    return strip;
}

void MakeDots(int top, QWidget *parent)
{
    for (int left : {164, 194, 224}) {
        QLabel *dot = MakeLabel(QStringLiteral("."), QRect(left, top, 8, 24), parent);
        dot->setFont(ClassicFont(ClassicFace::Sans, 16));
        // The dot's box overlaps the right end of the field before it: drawn on top, clear and
        // blind to the mouse, it shows in the gap without hiding a third digit or a click.
        dot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dot->setForegroundRole(QPalette::Text);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        dot->raise();
    }
}

constexpr int HostNameFieldLength = 255;

bool GoesOn(MessageAnswer answer)
{
    return answer == MessageAnswer::Yes || answer == MessageAnswer::None;
}

} // namespace

ParameterDialog::ParameterDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Change Parameters"));
    setWindowFlags(FixedWindowFlags(Qt::Dialog));
    setFixedSize(391, 312);
    setFont(ClassicFont(ClassicFace::Sans, 11));
    BuildLayout();
    ConnectHandlers();
}

void ParameterDialog::BuildLayout()
{
    // Strips first, fields on them, dots last and on top.
    // Captions as wide as the strips below them: narrower boxes clip their texts here.
    MakeLabel(tr("IP Address"), QRect(136, 16, 125, 13), this);
    MakeStrip(tr("IP address"), 34, this);
    MakeLabel(tr("SubNet Mask"), QRect(136, 80, 125, 13), this);
    MakeStrip(tr("Subnet mask"), 98, this);

    const int lefts[] = {144, 174, 204, 234};
    for (std::size_t k = 0; k < 4; ++k) {
        const int maxLength = k < 3 ? 4 : 3;
        const int number = static_cast<int>(k) + 1;
        m_address[k] = new OctetField(maxLength, this);
        m_address[k]->setGeometry(lefts[k], 40, 25, 17);
        m_address[k]->setAccessibleName(tr("IP address octet %1").arg(number));
        m_address[k]->setText(QStringLiteral("0"));
        m_mask[k] = new OctetField(maxLength, this);
        m_mask[k]->setGeometry(lefts[k], 104, 25, 17);
        m_mask[k]->setAccessibleName(tr("Subnet mask octet %1").arg(number));
        m_mask[k]->setText(k == 0 ? QStringLiteral("255") : QStringLiteral("0"));
        for (OctetField *field : {m_address[k], m_mask[k]}) {
            field->setFont(ClassicFont(ClassicFace::Serif, 13));
            PaintAsField(field);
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
    HostNameEdit->setAccessibleName(tr("Host name"));
    // Room for any name a one-byte length can bring, so that the device's own name is shown
    // whole; OK refuses a name longer than a set request carries (MaxHostNameBytes).
    HostNameEdit->setMaxLength(HostNameFieldLength);
    HostNameEdit->setValidator(new HostNameValidator(HostNameEdit));
    MakeLabel(tr("Host Name"), QRect(136, 136, 125, 13), this)->setBuddy(HostNameEdit);

    MACAddrEdit = new QLineEdit(this);
    MACAddrEdit->setGeometry(136, 201, 125, 21);
    MACAddrEdit->setAccessibleName(tr("MAC address"));
    MACAddrEdit->setReadOnly(true);
    MACAddrEdit->setMaxLength(32);
    MakeLabel(tr("MAC Address"), QRect(136, 185, 125, 13), this)->setBuddy(MACAddrEdit);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setGeometry(88, 264, 75, 25);
    OKButton->setAccessibleName(tr("OK"));
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setGeometry(237, 264, 75, 25);
    CancelButton->setAccessibleName(tr("Cancel"));
    // Return in any field presses OK; on a button that has the focus it presses that button, so
    // Return on Cancel cancels.
    OKButton->setDefault(true);
    CancelButton->setAutoDefault(true);

    NextFreeButton = new QPushButton(tr("&Next Free"), this);
    NextFreeButton->setGeometry(280, 36, 85, 25);
    NextFreeButton->setAccessibleName(tr("Next Free"));
    NextFreeButton->setAutoDefault(true);

    // Next Free comes last, so Tab through the entry runs as it always has.
    QWidget *const order[] = {IP1Edit,      IP2Edit,     IP3Edit,       IP4Edit,      SubNetEdit1,
                              SubNetEdit2,  SubNetEdit3, SubNetEdit4,   HostNameEdit, OKButton,
                              CancelButton, MACAddrEdit, NextFreeButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void ParameterDialog::ConnectHandlers()
{
    ConnectOctetRow(this, m_address);
    ConnectOctetRow(this, m_mask);
    connect(OKButton, &QPushButton::clicked, this, &ParameterDialog::Submit);
    connect(CancelButton, &QPushButton::clicked, this, &ParameterDialog::Cancel);
    connect(NextFreeButton, &QPushButton::clicked, this, &ParameterDialog::AskNextFree);
    connect(qApp, &QApplication::focusChanged, this, &ParameterDialog::FocusMoved);
}

ParameterDialog::~ParameterDialog()
{
    // The application-wide focus signal keeps firing while QWidget's destructor deletes the
    // fields, when this object is no longer a ParameterDialog.
    disconnect(qApp, &QApplication::focusChanged, this, &ParameterDialog::FocusMoved);
}

void ParameterDialog::FocusMoved(QWidget *from, QWidget *to)
{
    // Leaving the first octet for another control of this dialog; a message box or another
    // window taking the activation is no leaving.
    if (from == IP1Edit && to != nullptr && to != from && isAncestorOf(to))
        FillClassMask();
}

void ParameterDialog::FillClassMask()
{
    const std::array<std::uint8_t, 4> mask = DefaultMask(OctetValue(*IP1Edit));
    for (std::size_t k = 0; k < 3; ++k)
        m_mask[k]->setText(QString::number(mask[k]));
}

void ParameterDialog::Open(const ParameterDialogInputs &inputs)
{
    m_inputs = inputs;
    const std::string &name = inputs.device.record.hostName;
    HostNameEdit->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    MACAddrEdit->setText(QString::fromStdString(DeviceMacText(inputs.device.record.mac)));
    m_awaiting = inputs.awaitingVerdict;
    m_probing = false;
    NextFreeButton->setEnabled(true);
    ShowBusy();
}

void ParameterDialog::EndWait()
{
    m_awaiting = false;
    ShowBusy();
}

void ParameterDialog::ShowBusy()
{
    if (m_awaiting || m_probing)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ParameterDialog::AskNextFree()
{
    Ipv4Address entered{};
    for (std::size_t k = 0; k < entered.size(); ++k)
        entered[k] = FieldOctet(*m_address[k]);
    m_probing = true;
    NextFreeButton->setEnabled(false);
    ShowBusy();
    // Fields left empty (or at 0.0.0.0) ask for the first free address of the subnet.
    if (entered == AnyAddress)
        emit NextFreeAsked(std::nullopt);
    else
        emit NextFreeAsked(entered);
}

void ParameterDialog::NextFreeFound(const std::optional<InterfaceAddress> &found)
{
    m_probing = false;
    NextFreeButton->setEnabled(true);
    ShowBusy();
    if (!found)
        return;
    // On to the host name first: leaving the first octet afterwards would put its class's mask
    // over the subnet's own, which the fields then show and OK sends.
    HostNameEdit->setFocus(Qt::OtherFocusReason);
    HostNameEdit->selectAll();
    for (std::size_t k = 0; k < 4; ++k) {
        m_address[k]->setText(QString::number(found->address[k]));
        m_mask[k]->setText(QString::number(found->mask[k]));
    }
}

AdapterAddressTexts ParameterDialog::SubnetReferenceFor(const SetRequestTexts &entry) const
{
    if (m_inputs.adapter) {
        Ipv4Address entered{};
        for (std::size_t k = 0; k < entered.size(); ++k)
            entered[k] = TypedOctet(entry.address[k]);
        if (const auto own = SubnetReference({*m_inputs.adapter}, m_inputs.adapter->index, entered))
            return *own;
    }
    return m_inputs.pcFallback;
}

SetRequestTexts ParameterDialog::Entry() const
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

void ParameterDialog::Submit()
{
    const SetRequestTexts fields = Entry();
    // A name the device brought may be longer than a set request carries; it is never cut
    // behind the user's back.
    if (fields.hostName.size() > MaxHostNameBytes) {
        ApplicationMessageBox(Text(HostNameTooLongText), Text(HostNameTooLongTitle));
        HostNameEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_awaiting = true;
    ShowBusy();
    const AdapterAddressTexts reference = SubnetReferenceFor(fields);
    const SubnetVerdict verdict =
        JudgeSubnet(reference.address, reference.mask, fields.address, fields.mask);
    // A No to the mask question ends it there: the address question is not asked.
    if ((verdict.maskDiffers &&
         !GoesOn(ApplicationMessageBox(Text(SubnetQuestionText), Text(SubnetQuestionTitle),
                                       MessageButtons::YesNo))) ||
        (verdict.subnetDiffers &&
         !GoesOn(ApplicationMessageBox(Text(AddressQuestionText), Text(AddressQuestionTitle),
                                       MessageButtons::YesNo)))) {
        EndWait();
        return;
    }

    // The dialog stays open with the wait cursor until the acknowledgement or the response
    // timer ends the request.
    emit Submitted(fields);
}

void ParameterDialog::Cancel()
{
    emit Cancelled();
    close();
}

void ParameterDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog; here it does nothing. Only the title-bar close and
    // Cancel close it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ParameterDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The field the dialog opens in is entered as by Tab, with its whole text selected, so the
    // first digit replaces it; the focus-in that activating the window brings selects nothing.
    if (!focusWidget())
        IP1Edit->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
        edit->selectAll();
    CentreOnScreen(this, screen());
}

} // namespace zendrika
