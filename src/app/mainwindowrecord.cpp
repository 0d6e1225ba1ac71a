// The main window's ties to the site record, the watch and the commissioning log: the record
// hears of every round, row and set request through the hooks in mainwindow.cpp; this file
// builds the menu items and answers them.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>

#include "app/commissioninglog.h"
#include "app/configureseveral.h"
#include "app/devicetable.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/parameterform.h"
#include "app/texts.h"
#include "app/watchcontrol.h"
#include "app/windowrecord.h"
#include "commission/actwords.h"
#include "protocol/strtointdef.h"

namespace zendrika {

void TKestrova::HookRecord()
{
    m_record = new WindowRecord(this);
    m_record->SetModel(Panel1->Model());
    connect(
        m_record, &WindowRecord::Said, this,
        [this](const QString &text) {
            if (m_shutDown)
                return;
            ShowStatus(text.toStdString());
            ApplicationMessageBox(text, QStringLiteral("Zendrika"));
        },
        Qt::QueuedConnection); // never a box while a request is being sent
    connect(m_record, &WindowRecord::MarksChanged, this, [this] {
        if (!m_dialogRequest && !m_shutDown)
            ShowFoundStatus();
    });
    m_logAction = new QAction(tr("Commissioning &Log..."), File1);
    File1->insertAction(SaveListAs1, m_logAction);
    connect(m_logAction, &QAction::triggered, this, &TKestrova::OpenCommissioningLog);
    m_watch = new WatchControl(
        View1, [this] { return BusyCommissioning(); }, this);
    connect(m_watch, &WatchControl::Toggled, this, [this](bool on) {
        m_record->SetWatching(on);
        // The first round of a watch starts from an empty table, as Search does.
        if (on)
            Panel1->Clear();
    });
    connect(m_watch, &WatchControl::RoundDue, this, [this] {
        if (!m_shutDown)
            StartSearch();
    });
}

void TKestrova::UseRecord(std::unique_ptr<record::Record> record)
{
    m_record->Use(std::move(record));
}

bool TKestrova::BusyCommissioning() const
{
    if (m_shutDown || m_exchange.NextDeadline().has_value() || m_several ||
        m_checkTicket.has_value() || m_nextFreeTicket.has_value() ||
        QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return true;
    for (const QWidget *window : {static_cast<const QWidget *>(m_parameters.data()),
                                  static_cast<const QWidget *>(m_log.data())}) {
        if (window != nullptr && window->isVisible())
            return true;
    }
    return false;
}

void TKestrova::RecordSeveralSend(const AssignSend &request)
{
    const MacAddress mac = SetRequestMac(request.fields);
    AddressVerdict check;
    for (std::size_t i = 0; i < check.address.size(); ++i)
        check.address[i] = static_cast<std::uint8_t>(StrToIntDef(request.fields.address[i], 0));
    if (const TConfigureSeveral *several = m_several.data())
        check.use =
            several->CheckedUse(request.adapter, check.address).value_or(AddressUse::CannotCheck);
    m_record->NoteCheck(mac, CheckText(check, AdapterName(request.adapter).toStdString()));
    const auto &rows = Panel1->Rows();
    const auto before = std::find_if(
        rows.begin(), rows.end(), [&](const ListedDevice &row) { return row.record.mac == mac; });
    m_record->SeveralSending(request.fields, before != rows.end() ? *before : ListedDevice{},
                             AdapterName(request.adapter));
}

void TKestrova::OpenCommissioningLog()
{
    if (m_shutDown)
        return;
    if (!m_log) {
        m_log = new CommissioningLog([this] { return m_record->Acts(); }, this);
    } else {
        m_log->Reload();
    }
    m_log->show();
    m_log->raise();
    m_log->activateWindow();
}

} // namespace zendrika
