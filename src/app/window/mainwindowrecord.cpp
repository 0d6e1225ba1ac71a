// The main window's ties to the site record, the watch and the commissioning log: the record
// hears of every round, row and set request through the hooks in mainwindow.cpp; this file
// builds the menu items and answers them.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>

#include "app/devices/devicetable.h"
#include "app/dialogs/commissioninglog.h"
#include "app/dialogs/commissioningreport.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/parameterdialogflow.h"
#include "app/dialogs/parameterform.h"
#include "app/look/messagebox.h"
#include "app/look/texts.h"
#include "app/platform/desktopnotifier.h"
#include "app/record/watchcontrol.h"
#include "app/record/watchnotices.h"
#include "app/record/windowrecord.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "commission/actwords.h"
#include "protocol/typednumber.h"

namespace zendrika {

// Table, SaveListAction, ViewMenu and m_session are used here at once, so the window's sections
// must be built and the session set before this runs.
void MainWindow::HookRecord()
{
    m_record = new WindowRecord(this);
    m_record->SetModel(Table->Model());
    // Asked afresh at each call: once the session is shut down the answer is an empty list,
    // without calling RefreshAdapters.
    m_record->SetAdapterSource([this] {
        return m_session->IsShutDown() ? std::vector<NetworkInterface>{}
                                       : m_session->RefreshAdapters();
    });
    m_session->JournalActsIn(&m_record->Journal());
    // Not queued, unlike Said below: the note has to reach the session before it writes the act
    // for the same request.
    connect(m_session, &CommissioningSession::RunRequestLeaving, this,
            &MainWindow::NoteSeveralCheck);
    connect(
        m_record, &WindowRecord::Said, this,
        [this](const QString &text) {
            // The queued call runs on a later turn of the event loop, and the session may have
            // been shut down in between.
            if (m_session->IsShutDown())
                return;
            ShowStatus(text.toStdString());
            OpenApplicationMessageBox(text, QStringLiteral("Zendrika"));
        },
        Qt::QueuedConnection); // never a box while a request is being sent
    connect(m_record, &WindowRecord::MarksChanged, this, [this] {
        if (!m_setFlow->Waiting() && !m_session->IsShutDown())
            ShowFoundStatus();
    });
    m_logAction = new QAction(tr("Commissioning &Log..."), FileMenu);
    // Both new items go in front of Save List As, in the order they are inserted, so the menu
    // reads Configure Several, Log, Report, Save List As.
    FileMenu->insertAction(SaveListAction, m_logAction);
    connect(m_logAction, &QAction::triggered, this, &MainWindow::OpenCommissioningLog);
    m_reportAction = new QAction(tr("Commissioning &Report..."), FileMenu);
    FileMenu->insertAction(SaveListAction, m_reportAction);
    connect(m_reportAction, &QAction::triggered, this, &MainWindow::OpenCommissioningReport);
    m_watch = new WatchControl(
        ViewMenu, [this] { return BusyCommissioning(); }, this);
    connect(m_watch, &WatchControl::Toggled, this, [this](bool on) {
        m_record->SetWatching(on);
        // The first round of a watch starts from an empty table, as Search does.
        if (on)
            Table->Clear();
    });
    connect(m_watch, &WatchControl::RoundDue, this, [this] {
        if (!m_session->IsShutDown())
            StartSearch();
    });
    m_notices = new WatchNotices(
        ViewMenu, [this] { return MakeDesktopNotifier(this); }, this);
    connect(m_record, &WindowRecord::Watched, m_notices, &WatchNotices::Tell);
    connect(m_notices, &WatchNotices::DeviceAsked, this, &MainWindow::ShowDevice);
}

void MainWindow::UseRecord(std::unique_ptr<record::Record> record)
{
    m_record->Use(std::move(record));
}

bool MainWindow::BusyCommissioning() const
{
    if (m_session->IsShutDown() ||
        m_session->Waiting() == CommissioningSession::Wait::Acknowledgement || m_several ||
        m_setFlow->Asking() || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return true;
    // These windows can exist while closed, so being visible is what counts; for m_several above,
    // existing is enough. The casts give the list one element type, and the dialog is null until
    // it is built or set.
    for (const QWidget *window : {static_cast<const QWidget *>(m_setFlow->Dialog()),
                                  static_cast<const QWidget *>(m_log.data()),
                                  static_cast<const QWidget *>(m_report.data())}) {
        if (window != nullptr && window->isVisible())
            return true;
    }
    return false;
}

void MainWindow::NoteSeveralCheck(const AssignSend &request)
{
    // Configure Several asked the wire about its addresses itself: its answer goes with the act
    // the session writes as the request leaves.
    AddressVerdict check;
    for (std::size_t i = 0; i < check.address.size(); ++i)
        check.address[i] = TypedOctet(request.fields.address[i]);
    // An open dialog with no answer for this adapter and address yields CannotCheck; with no
    // dialog at all, check.use keeps its initial value.
    if (const ConfigureSeveralDialog *several = m_several.data())
        check.use =
            several->CheckedUse(request.adapter, check.address).value_or(AddressUse::CannotCheck);
    m_session->NoteCheck(SetRequestMac(request.fields),
                         CheckText(check, m_session->AdapterName(request.adapter)));
}

void MainWindow::OpenCommissioningLog()
{
    if (m_session->IsShutDown())
        return;
    // The QPointer is null before the first opening and again once the window is destroyed; either
    // way a new one is built. One that still exists is reloaded, so acts written since it was last
    // filled appear.
    if (!m_log) {
        m_log = new CommissioningLog(
            [this](std::optional<std::int64_t> before,
                   const std::function<bool(const record::Act &)> &each) {
                return m_record->EachAct(before, each);
            },
            this);
    } else {
        m_log->Reload();
    }
    m_log->show();
    m_log->raise();
    m_log->activateWindow();
}

void MainWindow::OpenCommissioningReport()
{
    if (m_session->IsShutDown())
        return;
    // Works as the log does, except that m_machine is handed over only when the dialog is built:
    // Reload passes no new head.
    if (!m_report) {
        m_report =
            new CommissioningReportDialog([this] { return m_record->Acts(); }, m_machine, this);
    } else {
        m_report->Reload();
    }
    m_report->show();
    m_report->raise();
    m_report->activateWindow();
}

void MainWindow::ShowDevice(const MacAddress &mac)
{
    if (m_session->IsShutDown())
        return;
    // A plain show() would leave a minimised window minimised. showNormal is kept for that case
    // because it would also undo a maximised window.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    Table->SelectDevice(mac);
}

} // namespace zendrika
