#include "app/window/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/devices/devicelistexport.h"
#include "app/devices/devicetable.h"
#include "app/dialogs/about.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/parameterdialogflow.h"
#include "app/dialogs/parameterform.h"
#include "app/look/classiclook.h"
#include "app/look/messagebox.h"
#include "app/look/plantexts.h"
#include "app/look/statustext.h"
#include "app/look/texts.h"
#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "app/session/commissioningsession.h"
#include "app/window/adapterfield.h"
#include "app/window/adapterselector.h"
#include "app/window/pcpanel.h"
#include "commission/adapterchoice.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

void ShowNetworkProblem()
{
    OpenApplicationMessageBox(Translated(NetworkProblemText), Translated(ErrorTitle));
}

// Item 0 of a column of the adapter table, a selector or a field.
template <typename Column> QString ItemText(const Column *column)
{
    return column != nullptr && column->count() > 0 ? column->itemText(0) : QString();
}

} // namespace

MainWindow::MainWindow(const Platform &platform, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_platform(platform)
{
    BuildWindow();
    m_session = new CommissioningSession(m_platform, this);
    connect(m_session, &CommissioningSession::DeviceListed, this, &MainWindow::ListDevice);
    connect(m_session, &CommissioningSession::SearchUnanswered, this,
            &MainWindow::ReportUnanswered);
    m_setFlow = new ParameterDialogFlow(*m_session, this);
    connect(m_setFlow, &ParameterDialogFlow::Sending, EditButton,
            [this] { EditButton->setEnabled(false); });
    connect(m_setFlow, &ParameterDialogFlow::RequestSent, this, [this](const MacAddress &mac) {
        ShowStatus(WaitingStatus(
            mac,
            static_cast<int>(
                std::chrono::duration_cast<std::chrono::seconds>(AcknowledgementWait).count())));
    });
    HookRecord();
    connect(m_session, &CommissioningSession::SetConcluded, this,
            [this](const SentRequest &request, ExchangeEvent::Kind verdict) {
                ShowFoundStatus();
                if (m_setFlow->Conclude(request, verdict))
                    StartSearch();
            });
    connect(m_session, &CommissioningSession::ReceiveFailed, this, [] {
        OpenApplicationMessageBox(Translated(NetworkProblemText), Translated(ErrorTitle));
    });
    connect(m_session, &CommissioningSession::RunChecked, this, &MainWindow::RunChecked);
    OpenSession();
}

MainWindow::~MainWindow()
{
    // QWidget's destructor tears down the native window, when this part is already gone.
    disconnect(qGuiApp, nullptr, this, nullptr);
    Shutdown();
}

void MainWindow::OpenSession()
{
    const StartupResult result = m_session->Open();
    if (result.inventoryRan) {
        PCPanel->ShowInventory(result.inventory);
        m_machine.pc = result.inventory.hostName;
        m_machine.adapters = result.inventory.adapters;
    }
    if (result.operatingSystemRead) {
        PCPanel->ShowOperatingSystem(result.operatingSystemLines);
        for (const std::string &line : result.operatingSystemLines)
            m_machine.os += (m_machine.os.empty() ? "" : " ") + line;
    }
    if (result.failed) {
        // The window is not shown yet; CheckAdapter ends the program when it would be.
        ApplicationMessageBox(Translated(result.failureText.c_str()),
                              Translated(result.failureTitle.c_str()));
    }
}

void MainWindow::SetParameterDialog(ParameterDialog *dialog)
{
    if (ParameterDialog *previous = m_setFlow->Dialog())
        disconnect(previous, nullptr, this, nullptr);
    // Connected before the flow is: the record's holders as they stand when OK is pressed are
    // pushed in before the flow checks the address.
    if (dialog != nullptr)
        connect(dialog, &ParameterDialog::Submitted, this,
                [this] { m_setFlow->SetHolders(m_record->Holders()); });
    m_setFlow->SetDialog(dialog);
    if (dialog == nullptr)
        return;
    connect(dialog, &ParameterDialog::Cancelled, this, [this] {
        IPListBox->setFocus(Qt::OtherFocusReason);
        Table->SelectRow(0, {IPListBox, MACListBox, SubNetListBox, HostNameListBox});
    });
}

void MainWindow::SetAboutBox(AboutBox *about)
{
    m_about = about;
}

void MainWindow::Shutdown()
{
    m_record->RoundEnded();
    m_session->Shutdown();
}

void MainWindow::EndFromSignal()
{
    // The socket goes first: the nested loops of the boxes and the dialog unwind only once this
    // returns, and whatever runs on after them then finds nothing left to send on.
    close();
    DismissApplicationMessageBoxes();
    if (ParameterDialog *dialog = m_setFlow->Dialog(); dialog != nullptr && dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

bool MainWindow::IsReceiving() const
{
    return m_session->IsReceiving();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show: a restore from the task bar shows the window again.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        CheckAdapter();
    }
}

void MainWindow::CheckAdapter()
{
    if (m_session->AdapterFound())
        return;
    // Closed from the event loop: at start-up the window is shown before the loop runs.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void MainWindow::FocusWindowChanged(QWindow *now)
{
    // Null while another application has the input: coming back from there, or from a message
    // box, leaves the focus where the user had it. Only the first activation and a return from
    // the parameter dialog or the About box start again at Search.
    if (now == nullptr)
        return;
    const QWindow *from = m_lastFocusWindow;
    m_lastFocusWindow = now;
    if (now != windowHandle() || from == now)
        return;
    const auto handleOf = [](const QWidget *window) {
        return window != nullptr ? window->windowHandle() : nullptr;
    };
    const bool first = !m_activated;
    m_activated = true;
    if (first || (from != nullptr &&
                  (from == handleOf(m_setFlow->Dialog()) || from == handleOf(m_about.data()))))
        FocusSearch();
}

void MainWindow::FocusSearch()
{
    SearchButton->setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // As the command line does on a signal: nothing more is sent, and the requests out are
    // awaited up to their deadline, their results shown, before the window goes.
    if (ConfigureSeveralDialog *several = m_several.data();
        several != nullptr && several->Running() && !m_closeAfterRun) {
        m_closeAfterRun = true;
        several->StopRun();
        if (several->Running()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    Shutdown();
    // Closing the main window ends the program even while the About box is open, which would
    // otherwise keep the application alive. Queued, so that it also works before exec runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::Search()
{
    if (m_session->IsShutDown())
        return;
    EditButton->setEnabled(false);
    StartSearch();
}

void MainWindow::StartSearch()
{
    // While watching, rows stay between rounds.
    if (!m_record->Watching())
        Table->Clear();
    m_record->RoundBegan();
    UpdateConfigureSeveral();
    const SendReport report = m_session->Search();
    m_record->RoundSent(report.sentVia, report.Sent());
    if (!report.Sent()) {
        ShowFoundStatus();
        // While watching, a round that could not leave (a cable pulled) is said on the status
        // line: a box would halt the watch.
        if (!m_record->Watching())
            ShowNetworkProblem();
        return;
    }
    ShowStatus(SearchingStatus(report.sentVia, report.failures));
}

void MainWindow::ShowStatus(const std::string &text)
{
    // Adapter names and device counts only: nothing a device sent reaches the line.
    const QString line = QString::fromStdString(text);
    StatusText->setText(line);
    // Set explicitly, so the change is announced as the name's, not only drawn.
    StatusText->setAccessibleName(line);
}

void MainWindow::ShowFoundStatus()
{
    const RoundTally tally = m_session->Tally();
    const WindowRecord::Tally marks = m_record->Counts();
    ShowStatus(FoundStatus(tally.devices, tally.adapters, tally.unconfigured,
                           MarkCounts{marks.fresh, marks.changed, marks.missing, marks.back},
                           m_session->SearchFailures()));
}

void MainWindow::Edit()
{
    // The window's own focus owner: a click on Edit while another of our windows is active
    // gives Edit the focus of this window only.
    if (focusWidget() == EditButton)
        IPListBox->setFocus(Qt::OtherFocusReason);
    // With several rows selected, Edit acts on the current one only.
    if (const ListedDevice *row = Table->Row(Table->CurrentRow())) {
        // A copy: the table may be emptied while the dialog is open.
        const ListedDevice device = *row;
        if (IsUnconfigured(device.record) && m_session->Ambiguous(device.record.mac)) {
            ShowAmbiguous({device.record.mac});
        } else if (IsUnconfigured(device.record)) {
            if (ParameterDialog *dialog = BuiltParameterDialog()) {
                const ParameterDialogInputs inputs = DialogInputs(device);
                if (inputs.awaitingVerdict)
                    m_setFlow->AwaitEarlierRequest(device.record.mac);
                dialog->Open(inputs);
                dialog->exec();
            }
        } else {
            // Handed to the desktop's URL handler, never to a shell; a failure passes silently.
            const QUrl url(QStringLiteral("http://") +
                               QString::fromStdString(DottedDecimalText(device.record.address)),
                           QUrl::StrictMode);
            if (url.isValid())
                QDesktopServices::openUrl(url);
        }
    }
    Table->SelectRow(0, {MACListBox, IPListBox, HostNameListBox, SubNetListBox});
    UpdateConfigureSeveral();
}

void MainWindow::ShowAmbiguous(const std::vector<MacAddress> &macs)
{
    QStringList texts;
    for (const MacAddress &mac : macs)
        texts << Translated(AmbiguousMacText).arg(QString::fromStdString(DeviceMacText(mac)));
    OpenApplicationMessageBox(texts.join(QLatin1Char('\n')), Translated(AmbiguousMacTitle));
}

void MainWindow::SelectionChanged()
{
    EditButton->setEnabled(true);
    UpdateConfigureSeveral();
}

void MainWindow::UpdateConfigureSeveral()
{
    const std::vector<int> rows = Table->SelectedRows();
    const bool any = std::any_of(rows.begin(), rows.end(), [this](int row) {
        const ListedDevice *device = Table->Row(row);
        return device != nullptr && IsUnconfigured(device->record);
    });
    SeveralButton->setEnabled(any);
    ConfigureSeveralAction->setEnabled(any);
}

void MainWindow::OpenConfigureSeveral()
{
    if (m_session->IsShutDown() || m_several)
        return;
    ConfigureSeveralInputs inputs;
    std::vector<MacAddress> ambiguous;
    for (const int row : Table->SelectedRows()) {
        const ListedDevice *device = Table->Row(row);
        if (device == nullptr || !IsUnconfigured(device->record))
            continue;
        if (!m_session->Ambiguous(device->record.mac))
            inputs.devices.push_back(*device);
        else if (std::find(ambiguous.begin(), ambiguous.end(), device->record.mac) ==
                 ambiguous.end())
            ambiguous.push_back(device->record.mac);
    }
    // Those are left out, and said so; the others may still be configured.
    if (!ambiguous.empty())
        ShowAmbiguous(ambiguous);
    if (inputs.devices.empty() || m_session->IsShutDown())
        return;
    inputs.listed = Table->Rows();
    inputs.adapters = m_session->RefreshAdapters();
    inputs.holders = m_record->Holders();
    auto *dialog = new ConfigureSeveralDialog(*m_session, m_session->Prober(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_several = dialog;
    // One new search once the run has ended, so the table shows the new addresses and what the
    // run configured is looked at again.
    connect(dialog, &ConfigureSeveralDialog::RunEnded, this, [this, dialog] {
        if (m_closeAfterRun) {
            // Queued: the dialog is still finishing the run.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        if (const AssignRun *run = dialog->Run(); run != nullptr)
            m_session->CheckAfterSearch(AgreedAddresses(run->Results()), false);
        StartSearch();
    });
    dialog->Open(inputs);
    dialog->open();
}

void MainWindow::OpenAboutBox()
{
    AboutBox *about = BuiltAboutBox();
    if (about == nullptr)
        return;
    // show and raise leave a minimised box on the task bar.
    about->setWindowState(about->windowState() & ~Qt::WindowMinimized);
    about->show();
    about->raise();
    about->activateWindow();
}

void MainWindow::Exit()
{
    close();
}

void MainWindow::ReportUnanswered()
{
    ShowFoundStatus();
    // While watching, a silent round is said on the status line: a box would halt the watch.
    if (m_record->Watching())
        return;
    QStringList details;
    for (const std::string &line :
         NoDevicesDetails(m_session->Adapters(), m_session->SearchFailures()))
        details << QString::fromStdString(line);
    OpenApplicationMessageBox(Translated(NoDevicesText), Translated(NoDeviceFoundTitle),
                              MessageButtons::Ok, details.join(QLatin1Char('\n')));
}

void MainWindow::ListDevice(const ListedDevice &device, bool ambiguous)
{
    const QString adapterName = QString::fromStdString(m_session->AdapterName(device.adapter));
    // While watching, rows stay between rounds and a device heard again takes its row anew;
    // the rows of the devices heard longest ago make room within the watch's bound.
    if (m_record->Watching()) {
        const WatchRoster::Heard heard = m_record->Hear(device, adapterName);
        Table->ForgetDevices(heard.forgotten);
        if (!heard.kept)
            return;
        Table->RefreshRow(device, adapterName);
    } else {
        Table->AppendRow(device, adapterName);
    }
    m_record->Listed(device, adapterName);
    // A second row of one MAC: two devices answer with it (rows differ in a field).
    if (ambiguous)
        Table->MarkDevice(device.record.mac, Translated(AmbiguousMarkText));
    // The wait for the dialog's acknowledgement keeps the line until its verdict.
    if (!m_setFlow->Waiting())
        ShowFoundStatus();
}

void MainWindow::RunChecked(const std::vector<AgreedAddress> &agreed,
                            const std::vector<RunVerdict> &verdicts, bool single)
{
    for (std::size_t i = 0; i < verdicts.size() && i < agreed.size(); ++i) {
        if (verdicts[i].kind != RunVerdict::Kind::Configured)
            Table->MarkDevice(agreed[i].mac,
                              QString::fromStdString(DottedDecimalText(agreed[i].address)) +
                                  QStringLiteral(": ") + RunVerdictWords(verdicts[i]));
    }
    if (ConfigureSeveralDialog *several = m_several.data(); several != nullptr && !single)
        several->TakeRunCheck(verdicts);
    if (!single || verdicts.empty() || verdicts.front().kind == RunVerdict::Kind::Configured)
        return;
    const QString address = QString::fromStdString(DottedDecimalText(agreed.front().address));
    if (verdicts.front().kind == RunVerdict::Kind::ConflictWith && verdicts.front().thisPc) {
        OpenApplicationMessageBox(Translated(RunConflictThisPcText).arg(address),
                                  Translated(RunConflictTitle), MessageButtons::Ok);
    } else if (verdicts.front().kind == RunVerdict::Kind::ConflictWith) {
        OpenApplicationMessageBox(
            Translated(RunConflictText)
                .arg(address, QString::fromStdString(DeviceMacText(verdicts.front().other))),
            Translated(RunConflictTitle), MessageButtons::Ok);
    } else {
        OpenApplicationMessageBox(Translated(RunChangedText).arg(address),
                                  Translated(RunChangedTitle), MessageButtons::Ok);
    }
}

ParameterDialogInputs MainWindow::DialogInputs(const ListedDevice &device)
{
    ParameterDialogInputs inputs;
    inputs.device = device;
    // Read anew: a cable may have been plugged or pulled since the search.
    if (const NetworkInterface *adapter = FindAdapter(m_session->RefreshAdapters(), device.adapter))
        inputs.adapter = *adapter;
    // Without the device's adapter: the adapter the PC panel shows first.
    inputs.pcFallback = {ItemText(PCPanel->IPComboBox).toStdString(),
                         ItemText(PCPanel->SubnetComboBox).toStdString()};
    inputs.awaitingVerdict = m_session->Awaits(device.record.mac);
    return inputs;
}

} // namespace zendrika
