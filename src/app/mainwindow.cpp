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
#include "app/addresswatch.h"
#include "app/classiclook.h"
#include "app/configureseveral.h"
#include "app/configureworker.h"
#include "app/devicelistexport.h"
#include "app/devicetable.h"
#include "app/messagebox.h"
#include "app/parameterform.h"
#include "app/pcpanel.h"
#include "app/responsetimer.h"
#include "app/runcheckwatch.h"
#include "app/searchworker.h"
#include "app/statustext.h"
#include "app/tablecontrols.h"
#include "app/texts.h"
#include "app/watchcontrol.h"
#include "app/windowrecord.h"
#include "commission/actwords.h"
#include "commission/adapterchoice.h"
#include "protocol/strtointdef.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

constexpr int ClientWidth = 634;
constexpr int ClientHeight = 486;
constexpr int SearchWaitMs = 1500;
constexpr std::chrono::milliseconds AcknowledgementWait{6000};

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
    ApplicationMessageBox(Translated(NetworkProblemText), Translated(ErrorTitle));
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

TKestrova::TKestrova(const Platform &platform, QWidget *parent)
    : QMainWindow(parent, FixedWindowFlags(Qt::Window)), m_platform(platform)
{
    BuildWindow();
    HookRecord(); // record
    if (m_platform.addressProber != nullptr) {
        m_addressProbe = std::make_unique<AddressProbeWorker>(*m_platform.addressProber);
        connect(m_addressProbe.get(), &AddressProbeWorker::Checked, this,
                &TKestrova::AddressChecked, Qt::QueuedConnection);
        connect(m_addressProbe.get(), &AddressProbeWorker::FreeFound, this,
                &TKestrova::NextFreeFound, Qt::QueuedConnection);
        m_addressProbe->Start();
    }
    m_runCheck = new RunCheckWatch(
        m_addressProbe.get(), [this] { return m_exchange.Devices(); },
        [this] {
            RefreshAdapters();
            return m_adapters;
        },
        SearchWaitMs, this);
    connect(m_runCheck, &RunCheckWatch::Judged, this, &TKestrova::RunChecked);
    CreateSocket();
}

TKestrova::~TKestrova()
{
    // QWidget's destructor tears down the native window, when this part is already gone.
    disconnect(qGuiApp, nullptr, this, nullptr);
    Shutdown();
}

void TKestrova::BuildStatusLine()
{
    StatusBar1 = new QStatusBar(ClientArea);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(tr("Status"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 467, ClientWidth, 19);
    // The bar's own message is painted, never exposed to accessibility: a label carries the text
    // instead, so a screen reader reads it. It lies where the bar paints its message (6 pixels in,
    // 12 short of the right edge), outside the bar's layout, which would frame it as an item.
    StatusText = new QLabel(StatusBar1);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setTextFormat(Qt::PlainText);
    StatusText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    StatusText->setGeometry(6, 0, ClientWidth - 18, 19);
    ShownCount = AddShownCount(StatusBar1, Panel1);
    // While the filter hides rows, the count stands at the bar's end and the text ends before it.
    connect(Panel1, &DeviceTable::ShownChanged, StatusText, [this] {
        const int count = ShownCount->isVisibleTo(StatusBar1) ? ShownCount->sizeHint().width() : 0;
        StatusText->setFixedWidth(ClientWidth - 18 - (count > 0 ? count + 6 : 0));
    });
}

void TKestrova::BuildWindow()
{
    setObjectName(QStringLiteral("Kestrova"));
    setWindowTitle(QStringLiteral("Zendrika"));
    setAccessibleName(QStringLiteral("Zendrika"));
    setFont(ClassicFont(ClassicFace::Sans, 11));

    SystemTimer = new ResponseTimer(this);
    SystemTimer->setObjectName(QStringLiteral("SystemTimer"));
    connect(SystemTimer, &ResponseTimer::Expired, this, &TKestrova::ProcessTimer);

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

    Button1 = new QPushButton(tr("Search"), ClientArea);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(tr("Search"));
    Button1->setGeometry(176, 272, 75, 25);
    // The window has no default button, so this only lets Enter press the button that has the
    // focus, as Space does.
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TKestrova::SendData);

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
    connect(EditButton, &QPushButton::clicked, this, &TKestrova::Execute);

    SeveralButton = new QPushButton(Translated(ConfigureSeveralText), ClientArea);
    SeveralButton->setObjectName(QStringLiteral("SeveralButton"));
    SeveralButton->setAccessibleName(tr("Configure Several"));
    SeveralButton->setGeometry(452, 272, 120, 25);
    SeveralButton->setEnabled(false);
    SeveralButton->setAutoDefault(true);
    connect(SeveralButton, &QPushButton::clicked, this, &TKestrova::OpenConfigureSeveral);

    BuildStatusLine();
    // The selection may have lost its unconfigured rows to the filter.
    connect(Panel1, &DeviceTable::ShownChanged, this, &TKestrova::UpdateConfigureSeveral);

    // PC panel, Search, the filter, the lists in their own order, Edit.
    setTabOrder(Button1, FilterEdit);
    setTabOrder(FilterEdit, SubNetListBox);
    setTabOrder(SubNetListBox, MACListBox);
    setTabOrder(MACListBox, IPListBox);
    setTabOrder(IPListBox, HostNameListBox);
    setTabOrder(HostNameListBox, EditButton);
    setTabOrder(EditButton, SeveralButton);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TKestrova::FocusWindowChanged);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnPrimaryScreen(this);
}

void TKestrova::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    ConfigureSeveral1 = File1->addAction(Translated(ConfigureSeveralText));
    ConfigureSeveral1->setObjectName(QStringLiteral("ConfigureSeveral1"));
    ConfigureSeveral1->setEnabled(false);
    connect(ConfigureSeveral1, &QAction::triggered, this, &TKestrova::OpenConfigureSeveral);
    SaveListAs1 = File1->addAction(tr("Save List &As..."));
    SaveListAs1->setObjectName(QStringLiteral("SaveListAs1"));
    SaveListAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveListAs1, &QAction::triggered, this,
            [this] { SaveDeviceList(this, Panel1->ShownRows()); });
    File1->addSeparator();
    Exit1 = File1->addAction(tr("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &TKestrova::Exit1Click);
    Help1 = menuBar()->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(tr("&About"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &TKestrova::OpenAboutBox);
}

// The table, its filter field left of Search and the View menu over both.
void TKestrova::BuildTable()
{
    Panel1 = new DeviceTable(ClientArea);
    IPListBox = Panel1->IPListBox;
    MACListBox = Panel1->MACListBox;
    SubNetListBox = Panel1->SubNetListBox;
    HostNameListBox = Panel1->HostNameListBox;
    connect(Panel1, &DeviceTable::UserSelectionChanged, this, &TKestrova::HighlightData);
    connect(Panel1, &DeviceTable::RowDoubleClicked, this, &TKestrova::Execute);
    FilterEdit = AddFilterField(ClientArea, Panel1);
    FilterEdit->setGeometry(8, 273, 160, 23);
    View1 = AddViewMenu(menuBar(), Help1->menuAction(), Panel1, FilterEdit);
}

void TKestrova::CreateSocket()
{
    const StartupResult result = RunStartupSequence(m_platform);
    if (result.inventoryRan)
        PCPanel->ShowInventory(result.inventory);
    if (result.operatingSystemRead)
        PCPanel->ShowOperatingSystem(result.operatingSystemLines);
    DeviceSocket = result.socket;
    AdapterFound = result.adapterFound;
    if (result.failed) {
        // The window is not shown yet; CheckAdapter ends the program when it would be.
        ApplicationMessageBox(Translated(result.failureText.c_str()),
                              Translated(result.failureTitle.c_str()));
        return;
    }
    m_receiver = std::make_unique<ReceiveWorker>(*m_platform.socketOps, DeviceSocket);
    connect(m_receiver.get(), &ReceiveWorker::Received, this, &TKestrova::TakeReceived,
            Qt::QueuedConnection);
    connect(m_receiver.get(), &ReceiveWorker::Failed, this, &TKestrova::ReceiveFailed,
            Qt::QueuedConnection);
    RefreshAdapters();
    if (m_platform.addressChanges != nullptr && m_platform.interfaces != nullptr) {
        m_addressWatch = std::make_unique<AddressWatch>(*m_platform.addressChanges,
                                                        *m_platform.interfaces, *m_receiver);
        m_addressWatch->Start();
    }
    m_receiver->Start();
}

void TKestrova::SetParameterDialog(TParameters *dialog)
{
    if (m_parameters)
        disconnect(m_parameters, nullptr, this, nullptr);
    m_parameters = dialog;
    if (dialog == nullptr)
        return;
    connect(dialog, &TParameters::Submitted, this, &TKestrova::CheckThenSend);
    connect(dialog, &TParameters::NextFreeAsked, this, &TKestrova::FindNextFree);
    connect(dialog, &TParameters::Cancelled, this, [this] {
        IPListBox->setFocus(Qt::OtherFocusReason);
        Panel1->SelectRow(0, {IPListBox, MACListBox, SubNetListBox, HostNameListBox});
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

void TKestrova::SetAboutBox(TAboutForm *about)
{
    m_about = about;
}

void TKestrova::Shutdown()
{
    m_shutDown = true;
    m_pending.clear();
    m_record->RoundEnded(); // record
    SystemTimer->SetEnabled(false);
    // The address watch pushes into the receive worker, so it goes first. The worker must be
    // joined before the socket goes: a closed descriptor number can be handed out again while a
    // receive still uses it.
    m_checkTicket.reset();
    m_nextFreeTicket.reset();
    m_runCheck->Cancel();
    if (m_addressProbe)
        m_addressProbe->Stop();
    if (m_addressWatch)
        m_addressWatch->Stop();
    if (m_receiver)
        m_receiver->Stop();
    if (DeviceSocket != InvalidSocket) {
        m_platform.socketOps->Close(DeviceSocket);
        DeviceSocket = InvalidSocket;
    }
}

void TKestrova::EndFromSignal()
{
    // The socket goes first: the nested loops of the boxes and the dialog unwind only once this
    // returns, and whatever runs on after them then finds nothing left to send on.
    close();
    DismissApplicationMessageBoxes();
    if (TParameters *dialog = m_parameters.data(); dialog != nullptr && dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

bool TKestrova::IsReceiving() const
{
    return m_receiver && m_receiver->IsRunning();
}

void TKestrova::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show: a restore from the task bar shows the window again.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        CheckAdapter();
    }
}

void TKestrova::CheckAdapter()
{
    if (AdapterFound)
        return;
    // Closed from the event loop: at start-up the window is shown before the loop runs.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void TKestrova::FocusWindowChanged(QWindow *now)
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
        ChangeFocus();
}

void TKestrova::ChangeFocus()
{
    Button1->setFocus(Qt::ActiveWindowFocusReason);
}

void TKestrova::closeEvent(QCloseEvent *event)
{
    // As the command line does on a signal: nothing more is sent, and the requests out are
    // awaited up to their deadline, their results shown, before the window goes.
    if (TConfigureSeveral *several = m_several.data();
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

void TKestrova::SendData()
{
    if (m_shutDown)
        return;
    EditButton->setEnabled(false);
    StartSearch();
}

void TKestrova::StartSearch()
{
    if (!m_record->Watching()) // watch: rows stay between rounds
        Panel1->Clear();
    m_record->RoundBegan(); // record
    m_rowsPerMac.clear();
    UpdateConfigureSeveral();
    m_exchange.BeginSearch();
    RefreshAdapters();
    const SendReport report = SearchWorker(*m_platform.socketOps, DeviceSocket, m_adapters).Run();
    m_searchFailures = report.failures;
    if (!report.Sent()) {
        // Nothing went out, so nothing is to time out; a wait that runs keeps its report.
        ShowFoundStatus();
        // watch: a round that could not leave (a cable pulled) is a silent round; a box would
        // halt the watch.
        if (!m_record->Watching())
            ShowNetworkProblem();
        return;
    }
    ShowStatus(SearchingStatus(report.sentVia, report.failures));
    SystemTimer->SetInterval(SearchWaitMs);
    SystemTimer->SetTag(TimerTag::NoDevices);
    SystemTimer->SetEnabled(true);
}

void TKestrova::ShowStatus(const std::string &text)
{
    // Adapter names and device counts only: nothing a device sent reaches the line.
    const QString line = QString::fromStdString(text);
    StatusText->setText(line);
    // Set explicitly, so the change is announced as the name's, not only drawn.
    StatusText->setAccessibleName(line);
}

void TKestrova::ShowFoundStatus()
{
    const RoundTally tally = m_exchange.Tally();
    const WindowRecord::Tally marks = m_record->Counts(); // record
    ShowStatus(FoundStatus(tally.devices, tally.adapters, tally.unconfigured,
                           MarkCounts{marks.fresh, marks.changed, marks.missing, marks.back},
                           m_searchFailures));
}

void TKestrova::RefreshAdapters()
{
    m_adapters.clear();
    if (m_platform.interfaces != nullptr)
        m_adapters = m_platform.interfaces->Interfaces();
    if (m_receiver && !m_adapters.empty())
        m_receiver->SetOwnAddresses(OwnAddresses(m_adapters));
}

QString TKestrova::AdapterName(InterfaceIndex index)
{
    if (index == 0)
        return QString();
    const NetworkInterface *adapter = FindAdapter(m_adapters, index);
    if (adapter == nullptr && m_platform.interfaces != nullptr) {
        // An adapter that came after the search started (a cable plugged in meanwhile).
        m_adapters = m_platform.interfaces->Interfaces();
        adapter = FindAdapter(m_adapters, index);
    }
    return adapter == nullptr ? QString() : QString::fromStdString(adapter->name);
}

void TKestrova::Execute()
{
    // The window's own focus owner: a click on Edit while another of our windows is active
    // gives Edit the focus of this window only.
    if (focusWidget() == EditButton)
        IPListBox->setFocus(Qt::OtherFocusReason);
    // With several rows selected, Edit acts on the current one only.
    if (const ListedDevice *row = Panel1->Row(Panel1->CurrentRow())) {
        // A copy: the table may be emptied while the dialog is open.
        const ListedDevice device = *row;
        if (IsUnconfigured(device.record) && Ambiguous(device.record.mac)) {
            ShowAmbiguous({device.record.mac});
        } else if (IsUnconfigured(device.record)) {
            if (TParameters *dialog = m_parameters.data()) {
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
    Panel1->SelectRow(0, {MACListBox, IPListBox, HostNameListBox, SubNetListBox});
    UpdateConfigureSeveral();
}

bool TKestrova::Ambiguous(const MacAddress &mac) const
{
    const auto rows = m_rowsPerMac.find(mac);
    return rows != m_rowsPerMac.end() && rows->second > 1;
}

void TKestrova::ShowAmbiguous(const std::vector<MacAddress> &macs)
{
    QStringList texts;
    for (const MacAddress &mac : macs)
        texts << Translated(AmbiguousMacText).arg(QString::fromStdString(DeviceMacText(mac)));
    ApplicationMessageBox(texts.join(QLatin1Char('\n')), Translated(AmbiguousMacTitle));
}

void TKestrova::HighlightData()
{
    EditButton->setEnabled(true);
    UpdateConfigureSeveral();
}

void TKestrova::UpdateConfigureSeveral()
{
    const std::vector<int> rows = Panel1->SelectedRows();
    const bool any = std::any_of(rows.begin(), rows.end(), [this](int row) {
        const ListedDevice *device = Panel1->Row(row);
        return device != nullptr && IsUnconfigured(device->record);
    });
    SeveralButton->setEnabled(any);
    ConfigureSeveral1->setEnabled(any);
}

void TKestrova::OpenConfigureSeveral()
{
    if (m_shutDown || m_several)
        return;
    ConfigureSeveralInputs inputs;
    std::vector<MacAddress> ambiguous;
    for (const int row : Panel1->SelectedRows()) {
        const ListedDevice *device = Panel1->Row(row);
        if (device == nullptr || !IsUnconfigured(device->record))
            continue;
        if (!Ambiguous(device->record.mac))
            inputs.devices.push_back(*device);
        else if (std::find(ambiguous.begin(), ambiguous.end(), device->record.mac) ==
                 ambiguous.end())
            ambiguous.push_back(device->record.mac);
    }
    // Those are left out, and said so; the others may still be configured.
    if (!ambiguous.empty())
        ShowAmbiguous(ambiguous);
    if (inputs.devices.empty() || m_shutDown)
        return;
    inputs.listed = Panel1->Rows();
    RefreshAdapters();
    inputs.adapters = m_adapters;
    const auto send = [this](const AssignSend &request) {
        if (m_shutDown)
            return false;
        if (FindAdapter(m_adapters, request.adapter) == nullptr)
            RefreshAdapters();
        RecordSeveralSend(request); // record
        return ConfigureWorker(*m_platform.socketOps, DeviceSocket)
            .Run(request.fields, m_adapters, request.adapter)
            .Sent();
    };
    auto *dialog = new TConfigureSeveral(m_exchange, send, m_platform.addressProber, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_several = dialog;
    connect(dialog, &TConfigureSeveral::ResultShown, m_record, &WindowRecord::SeveralResult);
    // One new search once the run has ended, so the table shows the new addresses and what the
    // run configured is looked at again.
    connect(dialog, &TConfigureSeveral::RunEnded, this, [this, dialog] {
        if (m_closeAfterRun) {
            // Queued: the dialog is still finishing the run.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        if (dialog->Run() != nullptr)
            m_runCheck->Begin(AgreedAddresses(dialog->Run()->Results()), false);
        StartSearch();
    });
    dialog->Open(inputs);
    dialog->open();
}

void TKestrova::OpenAboutBox()
{
    if (!m_about)
        return;
    // show and raise leave a minimised box on the task bar.
    m_about->setWindowState(m_about->windowState() & ~Qt::WindowMinimized);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TKestrova::Exit1Click()
{
    close();
}

void TKestrova::ProcessTimer()
{
    if (!m_shutDown && SystemTimer->Tag() == TimerTag::NoDevices && SearchAnsweredMeanwhile())
        return;
    SystemTimer->SetEnabled(false);
    if (m_shutDown)
        return;
    const TimerTag tag = SystemTimer->Tag();
    SystemTimer->SetTag(TimerTag::NetworkProblem);
    if (tag == TimerTag::NoDevices) {
        ShowFoundStatus();
        // watch: a silent round is said in the status line; a box would halt the watch.
        if (m_record->Watching()) {
            ArmForRequests();
            return;
        }
        QStringList details;
        for (const std::string &line : NoDevicesDetails(m_adapters, m_searchFailures))
            details << QString::fromStdString(line);
        ApplicationMessageBox(Translated(NoDevicesText), Translated(NoDeviceFoundTitle),
                              MessageButtons::Ok, details.join(QLatin1Char('\n')));
        ArmForRequests();
        return;
    }
    // The timer was armed for the earliest deadline: that request, and any other that is due
    // by now, ends without an answer. An acknowledgement after it counts no more.
    const std::optional<ExchangeClock::time_point> next = m_exchange.NextDeadline();
    const ExchangeClock::time_point now = ExchangeClock::now();
    if (next) {
        for (const SentRequest &request : m_exchange.TakeExpired(std::max(now, *next))) {
            m_record->TimedOut(request); // record
            Conclude(request, ExchangeEvent::Kind::Nothing);
        }
    }
    ArmForRequests();
}

bool TKestrova::SearchAnsweredMeanwhile()
{
    // This thread may have been held up past the search's wait while the replies came in; the
    // timer's event can then be taken before the hand-over's (Windows does so). What the
    // receive worker has handed over is taken first, and a reply among it, or among what a box
    // further up the stack holds back, answers the wait as it would have in time.
    const ReceivedBatch waiting = m_receiver ? m_receiver->TakeWaiting() : ReceivedBatch{};
    const auto isReply = [](const ReceivedDatagram &datagram) {
        return datagram.datagram.kind == DatagramKind::SearchReply;
    };
    const bool replied =
        std::any_of(waiting.begin(), waiting.end(), isReply) ||
        std::any_of(m_pending.begin(), m_pending.end(), [&](const PendingEvent &event) {
            return !event.failure && isReply(event.datagram);
        });
    if (!waiting.isEmpty())
        TakeReceived(waiting);
    return replied;
}

void TKestrova::TakeReceived(const ReceivedBatch &batch)
{
    if (m_shutDown)
        return;
    for (const ReceivedDatagram &datagram : batch)
        m_pending.push_back(PendingEvent{false, datagram});
    DrainReceived();
}

void TKestrova::ReceiveFailed()
{
    if (m_shutDown)
        return;
    m_pending.push_back(PendingEvent{true, {}});
    DrainReceived();
}

void TKestrova::DrainReceived()
{
    // A message box below runs a nested event loop that may deliver the next batch; it joins
    // the queue and is taken by this loop once the box is closed.
    if (m_draining)
        return;
    m_draining = true;
    // Shutdown empties the queue, also while a box shown below is open.
    while (!m_pending.empty()) {
        const PendingEvent event = std::move(m_pending.front());
        m_pending.pop_front();
        if (!event.failure && m_receiver)
            m_receiver->Consumed(1);
        if (event.failure) {
            // Nothing can answer any more: every request ends here without a verdict.
            SystemTimer->SetTag(TimerTag::NetworkProblem);
            SystemTimer->SetEnabled(false);
            static_cast<void>(m_exchange.TakeExpired(ExchangeClock::time_point::max()));
            m_dialogRequest.reset();
            ShowNetworkProblem();
            continue;
        }
        // A wait ends on its answer only: a stray datagram leaves it running, so silence is
        // still reported. Any reply ends the search's wait, also one the round has listed.
        if (event.datagram.datagram.kind == DatagramKind::SearchReply)
            EndWait(TimerTag::NoDevices);
        const ExchangeEvent outcome =
            m_exchange.Take(event.datagram.datagram, event.datagram.arrivalInterface);
        if (m_several && m_several->TakeEvent(outcome))
            continue;
        switch (outcome.kind) {
        case ExchangeEvent::Kind::NewDevice:
            // watch: rows stay between rounds, a device heard again takes its row anew.
            if (m_record->Watching())
                Panel1->RefreshRow(outcome.device, AdapterName(outcome.device.adapter));
            else
                Panel1->AppendRow(outcome.device, AdapterName(outcome.device.adapter));
            m_record->Listed(outcome.device, AdapterName(outcome.device.adapter)); // record
            // A second row of one MAC: two devices answer with it (rows differ in a field).
            if (++m_rowsPerMac[outcome.device.record.mac] == 2)
                Panel1->MarkDevice(outcome.device.record.mac, Translated(AmbiguousMarkText));
            // The wait for the dialog's acknowledgement keeps the line until its verdict.
            if (!m_dialogRequest)
                ShowFoundStatus();
            break;
        case ExchangeEvent::Kind::Agrees:
        case ExchangeEvent::Kind::Disagrees:
            m_record->Concluded(outcome); // record
            Conclude(outcome.request, outcome.kind);
            break;
        case ExchangeEvent::Kind::Nothing:
            break;
        }
    }
    m_draining = false;
}

void TKestrova::Conclude(const SentRequest &request, ExchangeEvent::Kind verdict)
{
    ShowFoundStatus();
    const MacAddress mac = SetRequestMac(request.fields);
    const bool dialogs = m_dialogRequest == mac;
    if (dialogs) {
        m_dialogRequest.reset();
        if (TParameters *dialog = m_parameters.data())
            dialog->EndWait();
    }
    // The timer served this request's deadline, or an earlier one's: it now serves the rest.
    if (verdict != ExchangeEvent::Kind::Nothing) {
        EndWait(TimerTag::NetworkProblem);
        ArmForRequests();
    }
    switch (verdict) {
    case ExchangeEvent::Kind::Agrees:
        m_runCheck->Begin({AgreedAddress{mac, RequestAddress(request.fields)}}, dialogs);
        // The dialog closes before the search starts: Wine holds this thread for up to two
        // seconds while a window closes on a display without a window manager, which would
        // spend the search's whole wait and report a search with replies as unanswered.
        if (TParameters *dialog = m_parameters.data(); dialogs && dialog != nullptr)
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

void TKestrova::RunChecked(const std::vector<AgreedAddress> &agreed,
                           const std::vector<RunVerdict> &verdicts, bool single)
{
    if (m_shutDown)
        return;
    for (std::size_t i = 0; i < verdicts.size() && i < agreed.size(); ++i) {
        if (verdicts[i].kind != RunVerdict::Kind::Configured)
            Panel1->MarkDevice(agreed[i].mac,
                               QString::fromStdString(DottedDecimalText(agreed[i].address) + ": " +
                                                      RunVerdictText(verdicts[i])));
    }
    if (TConfigureSeveral *several = m_several.data(); several != nullptr && !single)
        several->TakeRunCheck(verdicts);
    if (!single || verdicts.empty() || verdicts.front().kind == RunVerdict::Kind::Configured)
        return;
    const QString address = QString::fromStdString(DottedDecimalText(agreed.front().address));
    if (verdicts.front().kind == RunVerdict::Kind::ConflictWith) {
        ApplicationMessageBox(
            Translated(RunConflictText)
                .arg(address, QString::fromStdString(DeviceMacText(verdicts.front().other))),
            Translated(RunConflictTitle), MessageButtons::Ok);
    } else {
        ApplicationMessageBox(Translated(RunChangedText).arg(address), Translated(RunChangedTitle),
                              MessageButtons::Ok);
    }
}

void TKestrova::EndWait(TimerTag tag)
{
    // The tag stays as a waiting search left it once its time-out was reported; ending it again
    // changes nothing.
    if (SystemTimer->Tag() != tag || !SystemTimer->Enabled())
        return;
    SystemTimer->SetTag(TimerTag::NetworkProblem);
    SystemTimer->SetEnabled(false);
    if (tag == TimerTag::NoDevices)
        ArmForRequests();
}

void TKestrova::ArmForRequests()
{
    const std::optional<ExchangeClock::time_point> next = m_exchange.NextDeadline();
    if (!next || SystemTimer->Enabled())
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - ExchangeClock::now());
    SystemTimer->SetTag(TimerTag::NetworkProblem);
    SystemTimer->SetInterval(static_cast<int>(std::max<std::int64_t>(left.count(), 1)));
    SystemTimer->SetEnabled(true);
}

ParameterDialogInputs TKestrova::DialogInputs(const ListedDevice &device)
{
    ParameterDialogInputs inputs;
    inputs.device = device;
    // Read anew: a cable may have been plugged or pulled since the search.
    RefreshAdapters();
    if (const NetworkInterface *adapter = FindAdapter(m_adapters, device.adapter))
        inputs.adapter = *adapter;
    // Without the device's adapter: the adapter the PC panel shows first.
    inputs.pcFallback = {ItemText(PCPanel->IPComboBox).toStdString(),
                         ItemText(PCPanel->SubnetComboBox).toStdString()};
    inputs.awaitingVerdict = m_exchange.Awaits(device.record.mac);
    return inputs;
}

AddressCheckContext TKestrova::CheckContext()
{
    RefreshAdapters();
    AddressCheckContext context;
    context.adapters = m_adapters;
    context.devices = m_exchange.Devices();
    if (const TParameters *dialog = m_parameters.data()) {
        context.adapter = dialog->Device().adapter;
        context.device = dialog->Device().record.mac;
    }
    return context;
}

void TKestrova::CheckThenSend(const SetRequestTexts &fields)
{
    if (m_shutDown)
        return;
    if (!m_addressProbe) {
        SendSetRequest(fields);
        return;
    }
    Ipv4Address entered{};
    for (std::size_t k = 0; k < entered.size(); ++k)
        entered[k] = static_cast<std::uint8_t>(StrToIntDef(fields.address[k], 0));
    m_checkedFields = fields;
    m_checkTicket = m_addressProbe->Check(CheckContext(), {entered});
}

void TKestrova::AddressChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts)
{
    TParameters *dialog = m_parameters.data();
    if (m_shutDown || m_checkTicket != ticket || dialog == nullptr)
        return;
    m_checkTicket.reset();
    const SetRequestTexts fields = m_checkedFields;
    // Free or no address for a device at all: the request goes as entered, as it did before
    // addresses were checked. In use, or not checked (which is not free), is asked first.
    const bool unchecked = !verdicts.empty() && verdicts.front().use == AddressUse::CannotCheck;
    if (!verdicts.empty()) // record
        m_record->NoteCheck(
            dialog->Device().record.mac,
            CheckText(verdicts.front(), AdapterName(dialog->Device().adapter).toStdString()));
    if (!verdicts.empty() && (verdicts.front().InUse() || unchecked)) {
        const QString question =
            unchecked ? QString::fromStdString(DottedDecimalText(verdicts.front().address)) +
                            Translated(AddressNotCheckedText)
                      : InUseQuestion(verdicts.front());
        const char *title = unchecked ? AddressNotCheckedTitle : InUseQuestionTitle;
        if (ApplicationMessageBox(question, Translated(title), MessageButtons::YesNo) ==
            MessageAnswer::No) {
            if ((dialog = m_parameters.data()) != nullptr) {
                m_record->Refused(record::Face::Window, fields, dialog->Device(), // record
                                  AdapterName(dialog->Device().adapter), "the user answered No");
                dialog->EndWait();
            }
            return;
        }
        // Closed or ended while the question was open: nothing goes out after it.
        dialog = m_parameters.data();
        if (m_shutDown || dialog == nullptr || !dialog->isVisible())
            return;
    }
    SendSetRequest(fields);
}

void TKestrova::FindNextFree(const std::optional<Ipv4Address> &after)
{
    if (m_shutDown || !m_addressProbe) {
        if (TParameters *dialog = m_parameters.data())
            dialog->NextFreeFound(std::nullopt);
        return;
    }
    m_nextFreeAfterEntered = after.has_value();
    m_nextFreeTicket = m_addressProbe->FindFree(
        CheckContext(), after ? SearchStart::After(*after) : SearchStart{}, 1);
}

void TKestrova::NextFreeFound(AddressProbeWorker::Ticket ticket, const FreeAddressResult &result)
{
    TParameters *dialog = m_parameters.data();
    if (m_shutDown || m_nextFreeTicket != ticket || dialog == nullptr)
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
    ApplicationMessageBox(Translated(result.unsearchable == CannotCheckReason::None
                                         ? NoFreeAddressText
                                         : CannotSearchFreeText),
                          Translated(NextFreeTitle));
}

void TKestrova::SendSetRequest(const SetRequestTexts &fields)
{
    if (m_shutDown)
        return;
    EditButton->setEnabled(false);
    TParameters *dialog = m_parameters.data();
    const InterfaceIndex adapter = dialog != nullptr ? dialog->Device().adapter : 0;
    // Read anew: the device's adapter may have gone since the search. A request that did not go
    // out awaits nothing; an earlier one still waits for its verdict.
    RefreshAdapters();
    const ActId act = m_record->Sending(record::Face::Window, fields, // record
                                        dialog != nullptr ? dialog->Device() : ListedDevice{},
                                        AdapterName(adapter));
    if (!ConfigureWorker(*m_platform.socketOps, DeviceSocket)
             .Run(fields, m_adapters, adapter)
             .Sent()) {
        m_record->Judged(act, "send failed"); // record
        // Nothing went out, so nothing is awaited: the dialog stops waiting at once.
        if (dialog != nullptr)
            dialog->EndWait();
        ShowNetworkProblem();
        return;
    }
    m_exchange.RequestSent(fields, adapter, ExchangeClock::now() + AcknowledgementWait);
    m_dialogRequest = SetRequestMac(fields);
    ShowStatus(WaitingStatus(
        *m_dialogRequest,
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(AcknowledgementWait).count())));
    // One wait at a time from the user's side: a countdown an earlier request started runs on,
    // and the timer turns to the later deadlines when it ends.
    if (SystemTimer->Enabled() && SystemTimer->Tag() == TimerTag::NetworkProblem)
        return;
    SystemTimer->SetTag(TimerTag::NetworkProblem);
    SystemTimer->SetInterval(static_cast<int>(AcknowledgementWait.count()));
    SystemTimer->SetEnabled(true);
}

} // namespace zendrika
