// Configure Several's second source: a plan file naming each device's address, mask and name,
// checked by the same rules as the command line's batch and shown row by row under Preview.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "app/dialogs/configureseveral.h"
#include "app/dialogs/octetfield.h"
#include "app/look/messagebox.h"
#include "app/look/texts.h"
#include "app/platform/settingsstore.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

const QString PlanFolderKey = QStringLiteral("configureSeveral/planFolder");

QString Dotted(const Ipv4Address &address)
{
    return QString::fromStdString(DottedDecimalText(address));
}

QString FromLatin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ConfigureSeveralDialog::ChoosePlanFile()
{
    if (Running())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Load Plan"), RememberedValue(PlanFolderKey),
                                     tr("Plans (*.csv *.txt);;All files (*)"));
    if (!path.isEmpty())
        LoadPlan(path);
}

bool ConfigureSeveralDialog::LoadPlan(const QString &path)
{
    if (Running())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ApplicationMessageBox(tr("%1 cannot be read.").arg(QDir::toNativeSeparators(path)),
                              tr("Load Plan"));
        return false;
    }
    Remember(PlanFolderKey, QFileInfo(path).absolutePath());
    // Read a piece at a time and judged as it comes: a file that is no plan (a disk image, a
    // device file) is refused at its first line that shows it, whatever its size.
    PlanTextReader reader;
    std::optional<PlanTextProblem> problem;
    while (!problem) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        problem =
            reader.Add(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    }
    if (!problem)
        problem = reader.Finish();
    const std::string &text = reader.Text();
    // Nothing of a file that is no plan is shown or sent.
    if (problem) {
        ApplicationMessageBox(
            tr("%1 is no plan: %2.")
                .arg(QFileInfo(path).fileName(), QString::fromStdString(problem->reason)),
            tr("Load Plan"));
        return false;
    }
    m_planRows = PlanRowsOf(ReadPlan(text, false));
    m_fromPlanFile = true;
    // The plan file is the source until the dialog is opened again: the range's fields do not
    // apply.
    for (OctetField *field : FirstEdits)
        field->setEnabled(false);
    for (OctetField *field : MaskEdits)
        field->setEnabled(false);
    PatternEdit->setEnabled(false);
    PreviewPlanFile();
    return true;
}

void ConfigureSeveralDialog::PreviewPlanFile()
{
    m_started = false;
    m_checkedResults.reset();
    m_rowChecks.clear();
    m_rowVerdicts.clear();
    m_rowWaiting.clear();
    m_waiting.clear();
    m_checked = false;
    m_previewed = true;
    StartButton->setEnabled(false);
    const std::vector<ProbeTarget> targets =
        m_probe ? RowProbeTargets(m_planRows, m_inputs.listed, m_inputs.adapters, RowRules{})
                : std::vector<ProbeTarget>();
    for (auto &[ticket, list] : CheckEachAdapter(targets, m_inputs.adapters))
        m_rowWaiting[ticket] = std::move(list);
    if (m_rowWaiting.empty()) {
        FinishPlanPreview();
        return;
    }
    // The probe runs on its worker: the window stays live, and says it is busy.
    Progress->setRange(0, 0);
    Summary->setText(Translated(CheckingText));
    ShowPlanFileRows();
}

void ConfigureSeveralDialog::TakePlanVerdicts(const std::vector<ProbeTarget> &targets,
                                              const AddressVerdicts &verdicts)
{
    for (std::size_t i = 0; i < targets.size() && i < verdicts.size(); ++i)
        m_rowVerdicts[targets[i]] = verdicts[i];
    if (m_rowWaiting.empty())
        FinishPlanPreview();
}

void ConfigureSeveralDialog::FinishPlanPreview()
{
    m_rowChecks =
        CheckRows(m_planRows, m_inputs.listed, m_inputs.adapters, m_rowVerdicts, RowRules{});
    MarkRecordedHolders(m_planRows, m_rowChecks, m_inputs.holders, RowRules{});
    const std::vector<RowWave> waves = RowWaves(m_planRows, m_rowChecks);
    m_plan = AssignPlan{};
    m_request = AssignRequest{};
    if (waves.empty()) {
        m_plan.error = PlanError::NothingToAssign; // an empty plan would count as ready
    } else {
        // The file lists each MAC once (a repeat is an invalid row here): one wave.
        m_plan = waves.front().plan;
        m_request = waves.front().request;
        m_request.adapters = m_inputs.adapters;
    }
    m_checked = true;
    Progress->setRange(0, 1);
    Progress->setValue(0);
    ShowPlanFileRows();
    const auto sent = waves.empty() ? std::size_t{0} : waves.front().rows.size();
    Summary->setText(tr("%1 of %2 rows of the plan can be sent.").arg(sent).arg(m_planRows.size()));
    StartButton->setEnabled(m_plan.Ready());
    emit PreviewReady();
}

void ConfigureSeveralDialog::RefuseRangeRows()
{
    m_rangeRefusals.clear();
    const RangeRows range = RangePlanRows(m_plan);
    std::vector<CheckedRow> checked = CheckRows(range.rows, m_inputs.listed, m_request.adapters,
                                                RangePlanVerdicts(m_plan), RowRules{});
    // An address a device switched off still holds goes where one in use goes: not sent.
    MarkRecordedHolders(range.rows, checked, m_inputs.holders, RowRules{});
    for (std::size_t k = 0; k < checked.size(); ++k) {
        // An unchecked address is asked about at Start, once for the whole plan.
        if (checked[k].Sendable() || checked[k].check == RowCheck::NotChecked)
            continue;
        m_plan.devices[range.device[k]].leftOut = LeftOut::Refused;
        m_rangeRefusals[range.device[k]] = RowCheckText(range.rows[k], checked[k]);
    }
    if (m_plan.Ready() && m_plan.PlannedCount() == 0)
        m_plan.error = PlanError::NothingToAssign;
}

QString ConfigureSeveralDialog::RowCheckText(std::size_t row) const
{
    if (row >= m_rowChecks.size())
        return QString();
    return RowCheckText(m_planRows[row], m_rowChecks[row]);
}

QString ConfigureSeveralDialog::RowCheckText(const PlanRow &plan, const CheckedRow &check) const
{
    const AddressVerdict &verdict = check.verdict;
    switch (check.check) {
    case RowCheck::Ready:
        return Translated(FreeText);
    case RowCheck::Invalid:
        return tr("invalid: %1").arg(QString::fromStdString(plan.error));
    case RowCheck::NotFound:
        return tr("not listed");
    case RowCheck::AmbiguousMac:
        return tr("another device answers with this MAC");
    case RowCheck::AlreadyConfigured:
        return tr("already configured (%1)").arg(Dotted(check.device.record.address));
    case RowCheck::AddressTwice:
        return tr("line %1 plans this address as well").arg(check.otherLine);
    case RowCheck::NotHostAddress:
        return tr("invalid: the network or broadcast address of its subnet");
    case RowCheck::OffAdapterSubnet:
        return tr("invalid: its mask leaves out this PC's subnet");
    case RowCheck::InUse:
        if (verdict.use == AddressUse::ThisPc)
            return tr("in use by this PC");
        if (verdict.use == AddressUse::ListedDevice)
            return tr("in use by %1 (%2)")
                .arg(QString::fromStdString(DeviceMacText(verdict.holder)),
                     FromLatin1(verdict.holderName));
        return tr("in use by %1, another host on the network")
            .arg(QString::fromStdString(DeviceMacText(verdict.holder)));
    case RowCheck::LastSeenHeld:
        return tr("last seen held by %1 (%2) on %3")
            .arg(QString::fromStdString(DeviceMacText(check.recorded->mac)),
                 FromLatin1(check.recorded->hostName),
                 QString::fromStdString(check.recorded->lastSeen.substr(0, 10)));
    case RowCheck::NotChecked:
        return Translated(NotCheckedText);
    }
    return QString();
}

void ConfigureSeveralDialog::ShowPlanFileRows()
{
    // The rows the run sends first, in its order, so that each result lands on its own row;
    // the rows it skips after them.
    m_shownRows.clear();
    const bool checked = m_rowChecks.size() == m_planRows.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_planRows.size(); ++i) {
            const bool sends = checked && m_rowChecks[i].Sendable();
            if (sends == (pass == 0))
                m_shownRows.push_back(i);
        }
    }
    PlanTable->setRowCount(static_cast<int>(m_shownRows.size()));
    for (std::size_t shown = 0; shown < m_shownRows.size(); ++shown) {
        const std::size_t i = m_shownRows[shown];
        const PlanRow &row = m_planRows[i];
        const ListedDevice *device = checked ? &m_rowChecks[i].device : nullptr;
        const bool listed = device != nullptr && device->record.mac == row.mac;
        const QString name = row.hasHostName ? FromLatin1(row.hostName)
                             : listed        ? FromLatin1(device->record.hostName)
                                             : QString();
        const bool valid = row.error.empty();
        const QString cells[] = {valid ? QString::fromStdString(DeviceMacText(row.mac)) : QString(),
                                 listed ? FromLatin1(device->record.hostName) : QString(),
                                 valid ? Dotted(row.address) : QString(),
                                 valid ? Dotted(row.mask) : QString(),
                                 name,
                                 checked ? RowCheckText(i) : Translated(CheckingText)};
        for (int column = 0; column < PlanTable->columnCount(); ++column)
            PlanTable->setItem(static_cast<int>(shown), column,
                               new QTableWidgetItem(cells[column]));
        if (checked && !m_rowChecks[i].Sendable())
            MarkUnchecked(static_cast<int>(shown), RowCheckText(i));
    }
    PlanTable->resizeColumnsToContents();
}

} // namespace zendrika
