#include "app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/about.h"
#include "app/adapterselector.h"
#include "app/classiclook.h"
#include "app/commissioningsession.h"
#include "app/configureseveral.h"
#include "app/devicelistexport.h"
#include "app/devicetable.h"
#include "app/messagebox.h"
#include "app/parameterform.h"
#include "app/pcpanel.h"
#include "app/statustext.h"
#include "app/tablecontrols.h"
#include "app/texts.h"
#include "commission/adapterchoice.h"
#include "protocol/strtointdef.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

constexpr int ClientWidth = 634;
constexpr int ClientHeight = 486;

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

QString ItemText(const QComboBox *box)
{
    return box != nullptr && box->count() > 0 ? box->itemText(0) : QString();
}

// The address a set request carries, its octets read as the request is built.
Ipv4Address RequestAddress(const SetRequestTexts &fields)
{
    Ipv4Address address{};
    for (std::size_t i = 0; i < address.size(); ++i)
        address[i] = static_cast<std::uint8_t>(StrToIntDef(fields.address[i], 0));
    return address;
}

} // namespace

MainWindow::MainWindow(const Platform &platform, QWidget *parent)
    : QMainWindow(parent, FixedWindowFlags(Qt::Window)), m_platform(platform)
{
    BuildWindow();
    m_session = new CommissioningSession(m_platform, this);
    connect(m_session, &CommissioningSession::DeviceListed, this, &MainWindow::ListDevice);
    connect(m_session, &CommissioningSession::SearchUnanswered, this,
            &MainWindow::ReportUnanswered);
    connect(m_session, &CommissioningSession::SetConcluded, this, &MainWindow::Conclude);
    connect(m_session, &CommissioningSession::ReceiveFailed, this, [this] {
        m_dialogRequest.reset();
        ShowNetworkProblem();
    });
    connect(m_session, &CommissioningSession::AddressChecked, this, &MainWindow::AddressChecked);
    connect(m_session, &CommissioningSession::FreeFound, this, &MainWindow::NextFreeFound);
    connect(m_session, &CommissioningSession::RunChecked, this, &MainWindow::RunChecked);
    // A Configure Several run hears its verdicts and deadlines before anyone else.
    m_session->SetRunEvents(
        [this](const ExchangeEvent &event) { return m_several && m_several->TakeEvent(event); });
    connect(m_session, &CommissioningSession::RunDeadline, this, [this] {
        if (m_several)
            m_several->TakeDeadline();
    });
    OpenSession();
}

MainWindow::~MainWindow()
{
    // QWidget's destructor tears down the native window, when this part is already gone.
    disconnect(qGuiApp, nullptr, this, nullptr);
    Shutdown();
}

void MainWindow::BuildStatusLine()
{
    StatusBar = new QStatusBar(ClientArea);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setAccessibleName(tr("Status"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 467, ClientWidth, 19);
    // The bar's own message is painted, never exposed to accessibility: a label carries the text
    // instead, so a screen reader reads it. It lies where the bar paints its message (6 pixels in,
    // 12 short of the right edge), outside the bar's layout, which would frame it as an item.
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setTextFormat(Qt::PlainText);
    StatusText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    StatusText->setGeometry(6, 0, ClientWidth - 18, 19);
    ShownCount = AddShownCount(StatusBar, Table);
    // While the filter hides rows, the count stands at the bar's end and the text ends before it.
    connect(Table, &DeviceTable::ShownChanged, StatusText, [this] {
        const int count = ShownCount->isVisibleTo(StatusBar) ? ShownCount->sizeHint().width() : 0;
        StatusText->setFixedWidth(ClientWidth - 18 - (count > 0 ? count + 6 : 0));
    });
}

void MainWindow::BuildWindow()
{
    setObjectName(QStringLiteral("Kestrova"));
    setWindowTitle(QStringLiteral("Zendrika"));
    setAccessibleName(QStringLiteral("Zendrika"));
    setFont(ClassicFont(ClassicFace::Sans, 11));

    BuildMenus();

    // The client area keeps its fixed size below the menu bar; the window grows by the bar.
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(ClientArea);

    // Created first so that its controls come first in the tab chain.
    PCPanel = new PcInformationPanel(ClientArea);
    PCPanel->setObjectName(QStringLiteral("PCPanel"));
    PCPanel->setGeometry(8, 304, 616, 161);
    if (PCPanel->accessibleName().isEmpty())
        PCPanel->setAccessibleName(tr("PC Information"));

    SearchButton = new QPushButton(tr("Search"), ClientArea);
    SearchButton->setObjectName(QStringLiteral("Button1"));
    SearchButton->setAccessibleName(tr("Search"));
    SearchButton->setGeometry(176, 272, 75, 25);
    // The window has no default button, so this only lets Enter press the button that has the
    // focus, as Space does.
    SearchButton->setAutoDefault(true);
    connect(SearchButton, &QPushButton::clicked, this, &MainWindow::Search);

    BuildTable();
    // A menu opens as a window of its own and takes no font from this one: each is given the
    // window's face, or it draws in the platform's menu font (under Wine one without a hyphen).
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setFont(font());

    EditButton = new QPushButton(tr("Edit"), ClientArea);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setAccessibleName(tr("Edit"));
    EditButton->setGeometry(367, 272, 75, 25);
    EditButton->setEnabled(false);
    EditButton->setAutoDefault(true);
    connect(EditButton, &QPushButton::clicked, this, &MainWindow::Edit);

    SeveralButton = new QPushButton(Translated(ConfigureSeveralText), ClientArea);
    SeveralButton->setObjectName(QStringLiteral("SeveralButton"));
    SeveralButton->setAccessibleName(tr("Configure Several"));
    SeveralButton->setGeometry(452, 272, 120, 25);
    SeveralButton->setEnabled(false);
    SeveralButton->setAutoDefault(true);
    connect(SeveralButton, &QPushButton::clicked, this, &MainWindow::OpenConfigureSeveral);

    BuildStatusLine();
    // The selection may have lost its unconfigured rows to the filter.
    connect(Table, &DeviceTable::ShownChanged, this, &MainWindow::UpdateConfigureSeveral);

    // PC panel, Search, the filter, the lists in their own order, Edit.
    setTabOrder(SearchButton, FilterEdit);
    setTabOrder(FilterEdit, SubNetListBox);
    setTabOrder(SubNetListBox, MACListBox);
    setTabOrder(MACListBox, IPListBox);
    setTabOrder(IPListBox, HostNameListBox);
    setTabOrder(HostNameListBox, EditButton);
    setTabOrder(EditButton, SeveralButton);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FocusWindowChanged);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnPrimaryScreen(this);
}

void MainWindow::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = menuBar()->addMenu(tr("&File"));
    FileMenu->setObjectName(QStringLiteral("File1"));
    ConfigureSeveralAction = FileMenu->addAction(Translated(ConfigureSeveralText));
    ConfigureSeveralAction->setObjectName(QStringLiteral("ConfigureSeveral1"));
    ConfigureSeveralAction->setEnabled(false);
    connect(ConfigureSeveralAction, &QAction::triggered, this, &MainWindow::OpenConfigureSeveral);
    SaveListAction = FileMenu->addAction(tr("Save List &As..."));
    SaveListAction->setObjectName(QStringLiteral("SaveListAs1"));
    SaveListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveListAction, &QAction::triggered, this,
            [this] { SaveDeviceList(this, Table->ShownRows()); });
    FileMenu->addSeparator();
    ExitAction = FileMenu->addAction(tr("E&xit"));
    ExitAction->setObjectName(QStringLiteral("Exit1"));
    connect(ExitAction, &QAction::triggered, this, &MainWindow::Exit);
    HelpMenu = menuBar()->addMenu(tr("&Help"));
    HelpMenu->setObjectName(QStringLiteral("Help1"));
    AboutAction = HelpMenu->addAction(tr("&About"));
    AboutAction->setObjectName(QStringLiteral("About1"));
    connect(AboutAction, &QAction::triggered, this, &MainWindow::OpenAboutBox);
}

// The table, its filter field left of Search and the View menu over both.
void MainWindow::BuildTable()
{
    Table = new DeviceTable(ClientArea);
    IPListBox = Table->IPListBox;
    MACListBox = Table->MACListBox;
    SubNetListBox = Table->SubNetListBox;
    HostNameListBox = Table->HostNameListBox;
    connect(Table, &DeviceTable::UserSelectionChanged, this, &MainWindow::SelectionChanged);
    connect(Table, &DeviceTable::RowDoubleClicked, this, &MainWindow::Edit);
    FilterEdit = AddFilterField(ClientArea, Table);
    FilterEdit->setGeometry(8, 273, 160, 23);
    ViewMenu = AddViewMenu(menuBar(), HelpMenu->menuAction(), Table, FilterEdit);
}

void MainWindow::OpenSession()
{
    const StartupResult result = m_session->Open();
    if (result.inventoryRan)
        PCPanel->ShowInventory(result.inventory);
    if (result.operatingSystemRead)
        PCPanel->ShowOperatingSystem(result.operatingSystemLines);
    if (result.failed) {
        // The window is not shown yet; CheckAdapter ends the program when it would be.
        ApplicationMessageBox(Translated(result.failureText.c_str()),
                              Translated(result.failureTitle.c_str()));
    }
}

void MainWindow::SetParameterDialog(ParameterDialog *dialog)
{
    if (m_parameters)
        disconnect(m_parameters, nullptr, this, nullptr);
    m_parameters = dialog;
    if (dialog == nullptr)
        return;
    connect(dialog, &ParameterDialog::Submitted, this, &MainWindow::CheckThenSend);
    connect(dialog, &ParameterDialog::NextFreeAsked, this, &MainWindow::FindNextFree);
    connect(dialog, &ParameterDialog::Cancelled, this, [this] {
        IPListBox->setFocus(Qt::OtherFocusReason);
        Table->SelectRow(0, {IPListBox, MACListBox, SubNetListBox, HostNameListBox});
    });
    // Cancel or the title-bar close: the user no longer waits there for this request's verdict.
    // A check or search still running then is for nobody: its answer is dropped, and nothing is
    // sent after it.
    connect(dialog, &QDialog::finished, this, [this] {
        m_dialogRequest.reset();
        m_checkTicket.reset();
        m_nextFreeTicket.reset();
    });
}

void MainWindow::SetAboutBox(AboutBox *about)
{
    m_about = about;
}

ParameterDialog *MainWindow::BuiltParameterDialog(bool build)
{
    if (!m_parameters && build && m_buildDialogs && !m_ownParameters) {
        m_ownParameters = std::make_unique<ParameterDialog>();
        SetParameterDialog(m_ownParameters.get());
    }
    return m_parameters.data();
}

AboutBox *MainWindow::BuiltAboutBox(bool build)
{
    if (!m_about && build && m_buildDialogs && !m_ownAbout) {
        m_ownAbout = std::make_unique<AboutBox>();
        m_about = m_ownAbout.get();
    }
    return m_about.data();
}

void MainWindow::Shutdown()
{
    m_checkTicket.reset();
    m_nextFreeTicket.reset();
    m_session->Shutdown();
}

void MainWindow::EndFromSignal()
{
    // The socket goes first: the nested loops of the boxes and the dialog unwind only once this
    // returns, and whatever runs on after them then finds nothing left to send on.
    close();
    DismissApplicationMessageBoxes();
    if (ParameterDialog *dialog = m_parameters.data(); dialog != nullptr && dialog->isVisible())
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
                  (from == handleOf(m_parameters.data()) || from == handleOf(m_about.data()))))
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
    if (m_session->ShutDown())
        return;
    EditButton->setEnabled(false);
    StartSearch();
}

void MainWindow::StartSearch()
{
    Table->Clear();
    UpdateConfigureSeveral();
    const SendReport report = m_session->Search();
    if (!report.Sent()) {
        ShowFoundStatus();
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
    ShowStatus(FoundStatus(tally.devices, tally.adapters, tally.unconfigured,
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
                    m_dialogRequest = device.record.mac;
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
    if (m_session->ShutDown() || m_several)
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
    if (inputs.devices.empty() || m_session->ShutDown())
        return;
    inputs.listed = Table->Rows();
    inputs.adapters = m_session->RefreshAdapters();
    auto *dialog = new ConfigureSeveralDialog(m_session->Exchange(), m_session->Sender(),
                                              m_session->Prober(), this);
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
        if (dialog->Run() != nullptr)
            m_session->CheckAfterSearch(AgreedAddresses(dialog->Run()->Results()), false);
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
    QStringList details;
    for (const std::string &line :
         NoDevicesDetails(m_session->Adapters(), m_session->SearchFailures()))
        details << QString::fromStdString(line);
    OpenApplicationMessageBox(Translated(NoDevicesText), Translated(NoDeviceFoundTitle),
                              MessageButtons::Ok, details.join(QLatin1Char('\n')));
}

void MainWindow::ListDevice(const ListedDevice &device, bool ambiguous)
{
    Table->AppendRow(device, QString::fromStdString(m_session->AdapterName(device.adapter)));
    // A second row of one MAC: two devices answer with it (rows differ in a field).
    if (ambiguous)
        Table->MarkDevice(device.record.mac, Translated(AmbiguousMarkText));
    // The wait for the dialog's acknowledgement keeps the line until its verdict.
    if (!m_dialogRequest)
        ShowFoundStatus();
}

void MainWindow::Conclude(const SentRequest &request, ExchangeEvent::Kind verdict)
{
    ShowFoundStatus();
    const MacAddress mac = SetRequestMac(request.fields);
    const bool dialogs = m_dialogRequest == mac;
    if (dialogs) {
        m_dialogRequest.reset();
        if (ParameterDialog *dialog = m_parameters.data())
            dialog->EndWait();
    }
    switch (verdict) {
    case ExchangeEvent::Kind::Agrees:
        m_session->CheckAfterSearch({AgreedAddress{mac, RequestAddress(request.fields)}}, dialogs);
        // The dialog closes before the search starts: Wine holds this thread for up to two
        // seconds while a window closes on a display without a window manager, which would
        // spend the search's whole wait and report a search with replies as unanswered.
        if (ParameterDialog *dialog = m_parameters.data(); dialogs && dialog != nullptr)
            dialog->close();
        StartSearch();
        break;
    case ExchangeEvent::Kind::Disagrees:
        // The dialog stays open with the entry for another try. A request the user walked
        // away from is not reported over whatever is open now; the fresh search shows what the
        // device took instead of its stale row.
        if (dialogs)
            ShowNetworkProblem();
        else
            StartSearch();
        break;
    default:
        // Silence. Only the dialog that waits hears of it; a cancelled request's row still
        // shows the device as it was.
        if (dialogs)
            ShowNetworkProblem();
        break;
    }
}

void MainWindow::RunChecked(const std::vector<AgreedAddress> &agreed,
                            const std::vector<RunVerdict> &verdicts, bool single)
{
    for (std::size_t i = 0; i < verdicts.size() && i < agreed.size(); ++i) {
        if (verdicts[i].kind != RunVerdict::Kind::Configured)
            Table->MarkDevice(agreed[i].mac,
                              QString::fromStdString(DottedDecimalText(agreed[i].address) + ": " +
                                                     RunVerdictText(verdicts[i])));
    }
    if (ConfigureSeveralDialog *several = m_several.data(); several != nullptr && !single)
        several->TakeRunCheck(verdicts);
    if (!single || verdicts.empty() || verdicts.front().kind == RunVerdict::Kind::Configured)
        return;
    const QString address = QString::fromStdString(DottedDecimalText(agreed.front().address));
    if (verdicts.front().kind == RunVerdict::Kind::ConflictWith) {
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

AddressCheckContext MainWindow::CheckContext()
{
    AddressCheckContext context;
    context.adapters = m_session->RefreshAdapters();
    context.devices = m_session->Devices();
    if (const ParameterDialog *dialog = m_parameters.data()) {
        context.adapter = dialog->Device().adapter;
        context.device = dialog->Device().record.mac;
    }
    return context;
}

void MainWindow::CheckThenSend(const SetRequestTexts &fields)
{
    if (m_session->ShutDown())
        return;
    m_checkedFields = fields;
    m_checkTicket = m_session->CheckAddress(CheckContext(), RequestAddress(fields));
    // Without a prober the request goes out as it is.
    if (!m_checkTicket)
        SendSetRequest(fields);
}

void MainWindow::AddressChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts)
{
    if (m_checkTicket != ticket || m_parameters.isNull())
        return;
    m_checkTicket.reset();
    const SetRequestTexts fields = m_checkedFields;
    // Free or no address for a device at all: the request goes as entered, as it did before
    // addresses were checked. In use, or not checked (which is not free), is asked first.
    const bool unchecked = !verdicts.empty() && verdicts.front().use == AddressUse::CannotCheck;
    if (verdicts.empty() || !(verdicts.front().InUse() || unchecked)) {
        SendSetRequest(fields);
        return;
    }
    const QString question =
        unchecked ? QString::fromStdString(DottedDecimalText(verdicts.front().address)) +
                        Translated(AddressNotCheckedText)
                  : InUseQuestion(verdicts.front());
    const char *title = unchecked ? AddressNotCheckedTitle : InUseQuestionTitle;
    OpenApplicationMessageBox(question, Translated(title), MessageButtons::YesNo, QString(),
                              [this, fields, dialog = m_parameters](MessageAnswer answer) {
                                  if (answer == MessageAnswer::No) {
                                      if (dialog)
                                          dialog->EndWait();
                                      return;
                                  }
                                  // Closed or ended while the question was open: nothing goes out
                                  // after it.
                                  if (!m_session->ShutDown() && dialog && dialog == m_parameters &&
                                      dialog->isVisible())
                                      SendSetRequest(fields);
                              });
}

void MainWindow::FindNextFree(const std::optional<Ipv4Address> &after)
{
    m_nextFreeAfterEntered = after.has_value();
    m_nextFreeTicket =
        m_session->FindFree(CheckContext(), after ? SearchStart::After(*after) : SearchStart{});
    if (!m_nextFreeTicket) {
        if (ParameterDialog *dialog = m_parameters.data())
            dialog->NextFreeFound(std::nullopt);
    }
}

void MainWindow::NextFreeFound(AddressProbeWorker::Ticket ticket, const FreeAddressResult &result)
{
    ParameterDialog *dialog = m_parameters.data();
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

void MainWindow::SendSetRequest(const SetRequestTexts &fields)
{
    if (m_session->ShutDown())
        return;
    EditButton->setEnabled(false);
    ParameterDialog *dialog = m_parameters.data();
    const InterfaceIndex adapter = dialog != nullptr ? dialog->Device().adapter : 0;
    if (!m_session->SetDevice(fields, adapter)) {
        // Nothing went out, so nothing is awaited: the dialog stops waiting at once.
        if (dialog != nullptr)
            dialog->EndWait();
        ShowNetworkProblem();
        return;
    }
    m_dialogRequest = SetRequestMac(fields);
    ShowStatus(WaitingStatus(
        *m_dialogRequest,
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(AcknowledgementWait).count())));
}

} // namespace zendrika
