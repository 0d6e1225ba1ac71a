#include "app/dialogs/parameterdialogflow.h"

#include <cstdint>

#include "app/dialogs/parameterform.h"
#include "app/look/messagebox.h"
#include "app/look/texts.h"
#include "app/session/commissioningsession.h"
#include "commission/actwords.h"
#include "commission/planrows.h"
#include "protocol/textforms.h"
#include "protocol/typednumber.h"

namespace zendrika {
namespace {

// The address in use question: who holds the address, then the two lines every such question
// ends with. A device's name is as it sent it, shown as plain text.
QString InUseQuestion(const AddressVerdict &verdict)
{
    const QString address = QString::fromStdString(DottedDecimalText(verdict.address));
    const QString mac = QString::fromStdString(DeviceMacText(verdict.holder));
    QString first;
    switch (verdict.use) {
    case AddressUse::ThisPc:
        first = address + Translated(InUseByThisPcText);
        break;
    case AddressUse::ListedDevice: {
        QString holder = mac;
        if (!verdict.holderName.empty())
            holder += QStringLiteral(" (%1)").arg(QString::fromLatin1(
                verdict.holderName.data(), static_cast<qsizetype>(verdict.holderName.size())));
        first = address + Translated(InUseByDeviceText).arg(holder);
        break;
    }
    default:
        first = address + Translated(InUseOnTheWireText).arg(mac);
        break;
    }
    return first + QLatin1Char('\n') + Translated(InUseQuestionText);
}

void ShowNetworkProblem()
{
    OpenApplicationMessageBox(Translated(NetworkProblemText), Translated(ErrorTitle));
}

// The address a set request carries, its octets read as the request is built.
Ipv4Address RequestAddress(const SetRequestTexts &fields)
{
    Ipv4Address address{};
    for (std::size_t i = 0; i < address.size(); ++i)
        address[i] = TypedOctet(fields.address[i]);
    return address;
}

} // namespace

ParameterDialogFlow::ParameterDialogFlow(CommissioningSession &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    connect(&m_session, &CommissioningSession::AddressChecked, this,
            &ParameterDialogFlow::AddressChecked);
    connect(&m_session, &CommissioningSession::FreeFound, this,
            &ParameterDialogFlow::NextFreeFound);
    // Nothing can answer any more: the dialog's request ended with the rest.
    connect(&m_session, &CommissioningSession::ReceiveFailed, this,
            [this] { m_waitingFor.reset(); });
}

void ParameterDialogFlow::SetDialog(ParameterDialog *dialog)
{
    if (m_dialog)
        disconnect(m_dialog, nullptr, this, nullptr);
    m_dialog = dialog;
    if (dialog == nullptr)
        return;
    connect(dialog, &ParameterDialog::Submitted, this, &ParameterDialogFlow::CheckThenSend);
    connect(dialog, &ParameterDialog::NextFreeAsked, this, &ParameterDialogFlow::FindNextFree);
    // Cancel or the title-bar close: the user no longer waits there for this request's verdict.
    // A check or search still running then is for nobody: its answer is dropped, and nothing is
    // sent after it.
    connect(dialog, &QDialog::finished, this, [this] {
        m_waitingFor.reset();
        m_checkTicket.reset();
        m_nextFreeTicket.reset();
    });
}

bool ParameterDialogFlow::Conclude(const SentRequest &request, ExchangeEvent::Kind verdict)
{
    const MacAddress mac = SetRequestMac(request.fields);
    const bool dialogs = m_waitingFor == mac;
    if (dialogs) {
        m_waitingFor.reset();
        if (ParameterDialog *dialog = m_dialog.data())
            dialog->EndWait();
    }
    switch (verdict) {
    case ExchangeEvent::Kind::Agrees:
        m_session.CheckAfterSearch({AgreedAddress{mac, RequestAddress(request.fields)}}, dialogs);
        // The dialog closes before the search starts: Wine holds this thread for up to two
        // seconds while a window closes on a display without a window manager, which would
        // spend the search's whole wait and report a search with replies as unanswered.
        if (ParameterDialog *dialog = m_dialog.data(); dialogs && dialog != nullptr)
            dialog->close();
        return true;
    case ExchangeEvent::Kind::Disagrees:
        // The dialog stays open with the entry for another try. A request the user walked
        // away from is not reported over whatever is open now; the fresh search shows what the
        // device took instead of its stale row.
        if (!dialogs)
            return true;
        ShowNetworkProblem();
        return false;
    default:
        // Silence. Only the dialog that waits hears of it; a cancelled request's row still
        // shows the device as it was.
        if (dialogs)
            ShowNetworkProblem();
        return false;
    }
}

AddressCheckContext ParameterDialogFlow::CheckContext()
{
    AddressCheckContext context;
    context.adapters = m_session.RefreshAdapters();
    context.devices = m_session.Devices();
    if (const ParameterDialog *dialog = m_dialog.data()) {
        context.adapter = dialog->Device().adapter;
        context.device = dialog->Device().record.mac;
    }
    return context;
}

void ParameterDialogFlow::CheckThenSend(const SetRequestTexts &fields)
{
    if (m_session.IsShutDown())
        return;
    m_checkedFields = fields;
    m_checkTicket = m_session.CheckAddress(CheckContext(), RequestAddress(fields));
    // Without a prober the request goes out as it is.
    if (!m_checkTicket)
        Send(fields);
}

void ParameterDialogFlow::AddressChecked(AddressProbeWorker::Ticket ticket,
                                         const AddressVerdicts &verdicts)
{
    const ParameterDialog *checked = m_dialog.data();
    if (m_checkTicket != ticket || checked == nullptr)
        return;
    m_checkTicket.reset();
    const SetRequestTexts fields = m_checkedFields;
    // Free or no address for a device at all: the request goes as entered, as it did before
    // addresses were checked. In use, or not checked (which is not free), is asked first; an
    // address the record saw another device hold is asked about as one in use.
    const ListedDevice device = checked->Device();
    const auto recorded = verdicts.empty()
                              ? std::nullopt
                              : RecordedHolderOf(verdicts.front(), device.record.mac, m_holders);
    const bool unchecked =
        !recorded && !verdicts.empty() && verdicts.front().use == AddressUse::CannotCheck;
    const std::string adapterName = m_session.AdapterName(device.adapter);
    // Without a verdict the act says it was not checked, whatever an earlier check said.
    m_session.NoteCheck(device.record.mac, verdicts.empty() ? std::string("not checked")
                                           : recorded       ? LastSeenHeldText(*recorded)
                                                      : CheckText(verdicts.front(), adapterName));
    if (verdicts.empty() || !(verdicts.front().InUse() || unchecked || recorded)) {
        Send(fields);
        return;
    }
    AddressVerdict held = verdicts.front();
    if (recorded) {
        held.use = AddressUse::ListedDevice;
        held.holder = recorded->mac;
        held.holderName = recorded->hostName;
    }
    const QString question = unchecked ? QString::fromStdString(DottedDecimalText(held.address)) +
                                             Translated(AddressNotCheckedText)
                                       : InUseQuestion(held);
    const char *title = unchecked ? AddressNotCheckedTitle : InUseQuestionTitle;
    OpenApplicationMessageBox(question, Translated(title), MessageButtons::YesNo, QString(),
                              [this, fields, device, asked = m_dialog](MessageAnswer answer) {
                                  ParameterDialog *dialog = asked.data();
                                  if (dialog == nullptr)
                                      return;
                                  if (answer == MessageAnswer::No) {
                                      m_session.Refused(fields, device, "the user answered No");
                                      dialog->EndWait();
                                      return;
                                  }
                                  // Closed or ended while the question was open: nothing goes
                                  // out after it.
                                  if (!m_session.IsShutDown() && dialog == m_dialog.data() &&
                                      dialog->isVisible())
                                      Send(fields);
                              });
}

void ParameterDialogFlow::FindNextFree(const std::optional<Ipv4Address> &after)
{
    m_nextFreeAfterEntered = after.has_value();
    m_nextFreeTicket =
        m_session.FindFree(CheckContext(), after ? SearchStart::After(*after) : SearchStart{});
    if (!m_nextFreeTicket) {
        if (ParameterDialog *dialog = m_dialog.data())
            dialog->NextFreeFound(std::nullopt);
    }
}

void ParameterDialogFlow::NextFreeFound(AddressProbeWorker::Ticket ticket,
                                        const FreeAddressResult &result)
{
    ParameterDialog *dialog = m_dialog.data();
    if (m_nextFreeTicket != ticket || dialog == nullptr)
        return;
    m_nextFreeTicket.reset();
    // An address entered off the adapter's subnets: the search starts over from the adapter's
    // own address, as for empty fields.
    if (result.unsearchable == CannotCheckReason::OutsideSubnet && m_nextFreeAfterEntered) {
        FindNextFree(std::nullopt);
        return;
    }
    if (!result.found.empty()) {
        dialog->NextFreeFound(InterfaceAddress{result.found.front(), result.subnet.mask});
        return;
    }
    dialog->NextFreeFound(std::nullopt);
    OpenApplicationMessageBox(Translated(result.unsearchable == CannotCheckReason::None
                                             ? NoFreeAddressText
                                             : CannotSearchFreeText),
                              Translated(NextFreeTitle));
}

void ParameterDialogFlow::Send(const SetRequestTexts &fields)
{
    if (m_session.IsShutDown())
        return;
    emit Sending();
    ParameterDialog *dialog = m_dialog.data();
    const InterfaceIndex adapter = dialog != nullptr ? dialog->Device().adapter : 0;
    if (!m_session.SetDevice(fields, adapter,
                             dialog != nullptr ? dialog->Device() : ListedDevice{})) {
        // Nothing went out, so nothing is awaited: the dialog stops waiting at once.
        if (dialog != nullptr)
            dialog->EndWait();
        ShowNetworkProblem();
        return;
    }
    m_waitingFor = SetRequestMac(fields);
    emit RequestSent(*m_waitingFor);
}

} // namespace zendrika
