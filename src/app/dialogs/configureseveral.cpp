/*
 * Plans addresses, masks and names for a set of devices, checks the planned addresses on the
 * network and runs the assignment with its results shown row by row. Open stores the inputs and
 * calls Preview, which freezes the entry into m_request; NextProbeRound and TakeVerdicts then
 * alternate until no address is left to probe, and ShowPlan decides whether Start is enabled.
 * StartRun hands plan and request to the session, whose signals come back through Advanced and
 * Finish; TakeRunCheck may afterwards replace the results shown. Table rows, m_request.devices,
 * m_plan.devices and the run's results share one index. Editing the entry after a preview discards
 * the plan, so what is started is what was previewed.
 */
#include "app/dialogs/configureseveral.h"

#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "app/devices/devicelistexport.h"
#include "app/dialogs/octetfield.h"
#include "app/look/classiclook.h"
#include "app/look/colourscheme.h"
#include "app/look/messagebox.h"
#include "app/look/plantexts.h"
#include "app/look/texts.h"
#include "app/platform/settingsstore.h"
#include "app/session/commissioningsession.h"
#include "commission/adapterchoice.h"
#include "commission/hostnametext.h"
#include "commission/rangedefaults.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

// Settings keys of the entry used last: StartRun writes them, FillDefaultRange and Open read them.
// Renaming one loses the value stored under the old name.
const QString FirstKey = QStringLiteral("configureSeveral/firstAddress");
const QString MaskKey = QStringLiteral("configureSeveral/mask");
const QString PatternKey = QStringLiteral("configureSeveral/pattern");

QString Text(const char *text)
{
    return Translated(text);
}

// Maps each byte to the character of the same code, so device names show without a decoding error.
// The length is passed along, so a zero byte inside the text does not cut it short.
QString Latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Ipv4Address Read(const std::array<OctetField *, 4> &row)
{
    Ipv4Address address{};
    for (std::size_t k = 0; k < 4; ++k)
        address[k] = FieldOctet(*row[k]);
    return address;
}

void Write(const std::array<OctetField *, 4> &row, const QString &dotted)
{
    const QStringList octets = dotted.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return;
    for (std::size_t k = 0; k < 4; ++k)
        row[k]->setText(octets[static_cast<qsizetype>(k)]);
}

QString Dotted(const std::array<OctetField *, 4> &row)
{
    return QString::fromStdString(DottedDecimalText(Read(row)));
}

// The order must match the header labels in BuildPlanView and the cells arrays in ShowDevicesOnly
// and ShowPlan, which are filled by position. ColumnCount stays last because it sizes the table
// and bounds those loops.
enum Column
{
    MacColumn,
    NameColumn,
    AddressColumn,
    MaskColumn,
    PlannedNameColumn,
    VerdictColumn,
    ColumnCount
};

// A planned address that could not be checked; unchecked is not free.
bool Unchecked(const PlannedDevice &device)
{
    // Left-out devices do not count, as they have no address to warn about. For a planned one,
    // whatever verdict differs from Free counts as unchecked.
    return device.Planned() && device.check != AddressUse::Free;
}

} // namespace

ConfigureSeveralDialog::ConfigureSeveralDialog(CommissioningSession &session, AddressProber *prober,
                                               QWidget *parent)
    : QDialog(parent), m_session(session)
{
    // Without a prober m_probe stays empty, and NextProbeRound then finishes at once with no
    // targets.
    if (prober != nullptr) {
        m_probe = std::make_unique<AddressProbeWorker>(*prober);
        // Queued, so verdicts arrive through this thread's event loop after the current function
        // has returned. NextProbeRound relies on it: it files the tickets in m_waiting after Check
        // has handed them out, and a direct call could come before they are known.
        connect(m_probe.get(), &AddressProbeWorker::Checked, this,
                &ConfigureSeveralDialog::TakeVerdicts, Qt::QueuedConnection);
        m_probe->Start();
    }
    connect(&m_session, &CommissioningSession::RunAdvanced, this,
            &ConfigureSeveralDialog::Advanced);
    // The session can report a run this dialog did not start, or one it has already closed off;
    // the two flags let Finish run once for its own run.
    connect(&m_session, &CommissioningSession::RunFinished, this, [this] {
        if (m_started && !m_ended)
            Finish();
    });
    BuildDialog();
    // Connected after BuildDialog because PatternEdit does not exist before it. The octet fields
    // get the same connection in ConnectOctets while they are built.
    connect(PatternEdit, &QLineEdit::textChanged, this, &ConfigureSeveralDialog::EntryEdited);
}

ConfigureSeveralDialog::~ConfigureSeveralDialog()
{
    // QDialog's destructor hides the dialog, and a first-address field that loses the focus then
    // finishes its editing when this object is no longer a ConfigureSeveralDialog.
    for (OctetField *field : FirstEdits)
        disconnect(field, &QLineEdit::editingFinished, this, nullptr);
    // The worker is stopped while the rest of the dialog still exists, before the members are
    // destroyed.
    if (m_probe)
        m_probe->Stop();
}

void ConfigureSeveralDialog::BuildDialog()
{
    setObjectName(QStringLiteral("ConfigureSeveral"));
    // A dialog takes no font from the window it belongs to: it is given the program's own, as the
    // parameter dialog and the About box are, or it shows in the platform's default face.
    setFont(ClassicFont(ClassicFace::Sans, 11));
    setWindowTitle(Text(ConfigureSeveralTitle));
    setAccessibleName(Text(ConfigureSeveralTitle));
    setModal(true);
    setSizeGripEnabled(true);

    QGridLayout *fields = BuildFields();
    PreviewButton = new QPushButton(Text(PreviewText), this);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    PreviewButton->setAccessibleName(tr("Preview"));
    connect(PreviewButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::Preview);
    LoadPlanButton = new QPushButton(tr("Load Plan..."), this);
    LoadPlanButton->setObjectName(QStringLiteral("LoadPlanButton"));
    LoadPlanButton->setAccessibleName(tr("Load Plan..."));
    LoadPlanButton->setAutoDefault(false);
    connect(LoadPlanButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::ChoosePlanFile);

    BuildPlanView();
    QHBoxLayout *buttons = BuildButtons();

    auto *top = new QHBoxLayout;
    top->addLayout(fields);
    top->addWidget(PreviewButton, 0, Qt::AlignBottom);
    top->addWidget(LoadPlanButton, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PlanTable);
    layout->addWidget(Progress);
    layout->addWidget(Summary);
    layout->addLayout(buttons);

    // The order is set by hand because the widgets are created in another order than the one they
    // are read in. A new control has to be added here to take its place in it.
    QWidget *const order[] = {FirstEdits[0], FirstEdits[1], FirstEdits[2],  FirstEdits[3],
                              MaskEdits[0],  MaskEdits[1],  MaskEdits[2],   MaskEdits[3],
                              PatternEdit,   PreviewButton, LoadPlanButton, PlanTable,
                              StartButton,   StopButton,    SaveButton,     CloseButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The first address, the mask and the host-name pattern, each with its caption.
QGridLayout *ConfigureSeveralDialog::BuildFields()
{
    auto *fields = new QGridLayout;
    // Builds one caption with four octet fields and stores the fields in the member array passed
    // in. It must be given FirstEdits or MaskEdits itself, since ConnectOctets tells the rows
    // apart by their address.
    const auto octetRow = [this, fields](int line, const char *label, const QString &name,
                                         std::array<OctetField *, 4> &row) {
        auto *caption = new QLabel(Text(label), this);
        fields->addWidget(caption, line, 0);
        auto *box = new QHBoxLayout;
        for (std::size_t k = 0; k < 4; ++k) {
            row[k] = new OctetField(3, this);
            row[k]->setObjectName(name + QString::number(k + 1));
            // The ampersand marks the shortcut letter in the label and would be read aloud; a
            // label "&Mask" gives the names "Mask octet 1" to "Mask octet 4".
            row[k]->setAccessibleName(
                tr("%1 octet %2").arg(QString(Text(label)).remove(QLatin1Char('&'))).arg(k + 1));
            row[k]->setFixedWidth(40);
            box->addWidget(row[k]);
            if (k < 3)
                box->addWidget(new QLabel(QStringLiteral("."), this));
        }
        box->addStretch();
        // The caption's shortcut key leads to the first octet.
        caption->setBuddy(row[0]);
        fields->addLayout(box, line, 1);
        ConnectOctets(row);
    };
    octetRow(0, FirstAddressLabel, QStringLiteral("FirstEdit"), FirstEdits);
    octetRow(1, SeveralMaskLabel, QStringLiteral("MaskEdit"), MaskEdits);
    auto *patternLabel = new QLabel(Text(NamePatternLabel), this);
    PatternEdit = new QLineEdit(this);
    PatternEdit->setObjectName(QStringLiteral("PatternEdit"));
    PatternEdit->setAccessibleName(tr("Host name pattern"));
    PatternEdit->setToolTip(Text(NamePatternHint));
    PatternEdit->setPlaceholderText(Text(NamePatternHint));
    patternLabel->setBuddy(PatternEdit);
    fields->addWidget(patternLabel, 2, 0);
    fields->addWidget(PatternEdit, 2, 1);
    return fields;
}

// The plan with its progress and summary under it.
void ConfigureSeveralDialog::BuildPlanView()
{
    PlanTable = new QTableWidget(0, ColumnCount, this);
    PlanTable->setObjectName(QStringLiteral("PlanTable"));
    PlanTable->setAccessibleName(tr("Plan"));
    PlanTable->setHorizontalHeaderLabels({tr("MAC Address"), tr("Present Name"),
                                          tr("Planned Address"), tr("Planned Mask"),
                                          tr("Planned Name"), tr("Verdict")});
    // The table is a view of m_plan: an edited cell would not change what is sent.
    PlanTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlanTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlanTable->horizontalHeader()->setStretchLastSection(true);
    PlanTable->verticalHeader()->setVisible(false);
    // Tab leaves the table for the next control in the tab order instead of walking through the
    // cells.
    PlanTable->setTabKeyNavigation(false);
    PlanTable->setMinimumSize(640, 240);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(tr("Progress"));
    Progress->setValue(0);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setAccessibleName(tr("Summary"));
    // The summary can quote the pattern the user typed, which must appear as typed and not be
    // taken for markup.
    Summary->setTextFormat(Qt::PlainText);
}

// Start, Stop, Save Results As and Close, in one row.
QHBoxLayout *ConfigureSeveralDialog::BuildButtons()
{
    StartButton = new QPushButton(Text(StartText), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setAccessibleName(tr("Start"));
    // Start stays off until ShowPlan finds a plan that is both ready and checked.
    StartButton->setEnabled(false);
    connect(StartButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::StartRun);
    StopButton = new QPushButton(Text(StopText), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setAccessibleName(tr("Stop"));
    StopButton->setEnabled(false);
    connect(StopButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::StopRun);
    SaveButton = new QPushButton(Text(SaveResultsText), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setAccessibleName(tr("Save Results As"));
    SaveButton->setEnabled(false);
    connect(SaveButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::SaveResults);
    CloseButton = new QPushButton(Text(CloseText), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(tr("Close"));
    connect(CloseButton, &QPushButton::clicked, this, &ConfigureSeveralDialog::reject);
    // In a dialog a push button is otherwise an automatic default, and Enter pressed in an address
    // field would click one of these. LoadPlanButton is set the same way where it is made.
    for (QPushButton *button : {PreviewButton, StartButton, StopButton, SaveButton, CloseButton})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(StopButton);
    buttons->addWidget(SaveButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    return buttons;
}

// Both rows report their edits to EntryEdited; the first-address row also drives the mask.
void ConfigureSeveralDialog::ConnectOctets(std::array<OctetField *, 4> &row)
{
    ConnectOctetRow(this, row);
    for (OctetField *field : row)
        connect(field, &QLineEdit::textChanged, this, &ConfigureSeveralDialog::EntryEdited);
    // Compares the arrays by address, not by content, so two rows holding equal numbers are still
    // told apart.
    if (&row != &FirstEdits)
        return;
    // Leaving a field of the first address fills in the mask of the PC's subnet that holds it,
    // and the class's mask only where none does: a range is planned on a subnet the PC is on.
    for (OctetField *field : row) {
        // The destructor cuts this connection again, as the lambda uses members of this class.
        // editingFinished comes from the user leaving the field or pressing Enter, so filling the
        // fields from code does not rewrite the mask.
        connect(field, &QLineEdit::editingFinished, this,
                [this] { WriteMask(MaskForAddress(Read(FirstEdits), m_inputs.adapters)); });
    }
}

void ConfigureSeveralDialog::WriteMask(const Ipv4Address &mask)
{
    for (std::size_t k = 0; k < 4; ++k)
        MaskEdits[k]->setText(QString::number(mask[k]));
}

void ConfigureSeveralDialog::FillDefaultRange()
{
    // The devices' own adapter, its first free address after its own or after the range used
    // last time on that subnet, and its mask. Without a known adapter, what was used last.
    std::set<Ipv4Address> inUse;
    // Unconfigured devices are skipped: the address in their record does not count as taken.
    for (const ListedDevice &device : m_inputs.listed) {
        if (!IsUnconfigured(device.record))
            inUse.insert(device.record.address);
    }
    const QString first = RememberedValue(FirstKey);
    const QString mask = RememberedValue(MaskKey);
    std::optional<Ipv4Address> remembered;
    // The remembered address goes through the fields and is read back, so DefaultRange gets it as
    // octets. It also stays in the fields as the fallback when no adapter range is found below.
    if (!first.isEmpty()) {
        Write(FirstEdits, first);
        remembered = Read(FirstEdits);
    }
    // The first device's adapter stands for the whole selection. An empty selection has no front
    // element, so it is tested first.
    const NetworkInterface *adapter =
        m_inputs.devices.empty() ? nullptr
                                 : FindAdapter(m_inputs.adapters, m_inputs.devices.front().adapter);
    if (adapter != nullptr) {
        // When the adapter yields no range, control falls through to the remembered or built-in
        // values.
        if (const auto range = DefaultRange(*adapter, m_inputs.adapters, remembered, inUse)) {
            Write(FirstEdits, QString::fromStdString(DottedDecimalText(range->address)));
            WriteMask(range->mask);
            return;
        }
    }
    // A remembered address was already written above, so the fixed one is needed only on first
    // use.
    if (first.isEmpty())
        Write(FirstEdits, QStringLiteral("192.168.1.10"));
    // The mask is derived from the address when none is remembered, so the address fields must be
    // filled by this point.
    if (!mask.isEmpty())
        Write(MaskEdits, mask);
    else
        WriteMask(MaskForAddress(Read(FirstEdits), m_inputs.adapters));
}

// Clears what an earlier opening left behind, fills in the defaults and starts the first preview.
// It does not itself show the dialog.
void ConfigureSeveralDialog::Open(const ConfigureSeveralInputs &inputs)
{
    // Stored first, because FillDefaultRange, Request and the mask lookup all read m_inputs.
    m_inputs = inputs;
    m_fromPlanFile = false;
    m_planRows.clear();
    m_rowChecks.clear();
    m_rowWaiting.clear();
    // With m_started false Run() gives null, so an earlier run's results no longer show through
    // this dialog.
    m_started = false;
    m_checkedResults.reset();
    m_ended = false;
    FillDefaultRange();
    const QString pattern = RememberedValue(PatternKey);
    PatternEdit->setText(pattern.isEmpty() ? QStringLiteral("{name}") : pattern);
    Progress->setValue(0);
    Summary->clear();
    SaveButton->setEnabled(false);
    CloseButton->setEnabled(true);
    StopButton->setEnabled(false);
    FirstEdits[0]->TakeFocus();
    Preview();
}

// Takes the entry as it stands now and leaves namePattern unset for Preview to fill in. Addresses
// of configured devices in the list go into inUse, whether or not those devices are among the ones
// to assign.
AssignRequest ConfigureSeveralDialog::Request() const
{
    AssignRequest request;
    request.devices = m_inputs.devices;
    request.adapters = m_inputs.adapters;
    request.first = Read(FirstEdits);
    request.mask = Read(MaskEdits);
    // The pattern's Latin-1 text is read by Preview, which refuses what Latin-1 cannot carry.
    for (const ListedDevice &device : m_inputs.listed) {
        if (!IsUnconfigured(device.record))
            request.inUse.insert(device.record.address);
    }
    return request;
}

// Starts the plan over from the present fields. It returns before the checks are done: the table
// first shows an unchecked plan, and PreviewReady follows when the last round is in.
void ConfigureSeveralDialog::Preview()
{
    if (Running())
        return;
    if (m_fromPlanFile) {
        PreviewPlanFile();
        return;
    }
    m_started = false;
    m_checkedResults.reset();
    m_request = Request();
    m_checks.clear();
    // Dropping the tickets makes verdicts of an earlier preview unknown to TakeVerdicts, which
    // then ignores them.
    m_waiting.clear();
    m_checked = false;
    m_previewed = true;
    // These three copies are what EntryChanged compares the fields with, so they are taken
    // together with the request.
    m_previewFirst = m_request.first;
    m_previewMask = m_request.mask;
    m_previewPattern = PatternEdit->text();
    StartButton->setEnabled(false);
    // Refused as the command line refuses it: a character Latin-1 lacks would reach the device
    // as another one.
    std::string refusal;
    NameRefusal kind = NameRefusal::None;
    const std::optional<std::string> pattern =
        ReadNamePattern(m_previewPattern.toUtf8().toStdString(), refusal, kind);
    if (!pattern) {
        m_plan = AssignPlan{};
        m_plan.error = PlanError::NothingToAssign;
        ShowDevicesOnly();
        Summary->setText(NamePatternRefusedText(kind, m_previewPattern));
        return;
    }
    m_request.namePattern = *pattern;
    Summary->setText(Text(CheckingText));
    NextProbeRound();
}

// True as well when nothing has been previewed yet, so StartRun refuses in that case too.
bool ConfigureSeveralDialog::EntryChanged() const
{
    // A plan file is the source: the range's fields are no part of the plan.
    if (m_fromPlanFile)
        return false;
    return !m_previewed || Read(FirstEdits) != m_previewFirst || Read(MaskEdits) != m_previewMask ||
           PatternEdit->text() != m_previewPattern;
}

// A change throws the plan away at once. Changing an octet from 10 to 11 and back to 10 therefore
// still needs a new preview, because m_previewed was cleared at 11. After that first change later
// ones return early, so filling four fields discards the plan once.
void ConfigureSeveralDialog::EntryEdited()
{
    // A run's plan stands until it ends; the fields are locked meanwhile.
    if (Run() != nullptr || !m_previewed || !EntryChanged())
        return;
    DiscardPlan(Text(PreviewAgainText));
}

void ConfigureSeveralDialog::DiscardPlan(const QString &reason)
{
    // Verdicts still on their way belong to the old entry: TakeVerdicts drops them.
    m_previewed = false;
    m_plan = AssignPlan{};
    m_plan.error = PlanError::NothingToAssign; // an empty plan would count as ready
    m_checks.clear();
    m_waiting.clear();
    m_checked = false;
    StartButton->setEnabled(false);
    ShowDevicesOnly();
    Summary->setText(reason);
}

// Leaves the planned columns blank so that no stale address is read as a plan. setItem deletes the
// item it replaces, and the old colours and tooltips go with it.
void ConfigureSeveralDialog::ShowDevicesOnly()
{
    PlanTable->setRowCount(static_cast<int>(m_inputs.devices.size()));
    for (std::size_t i = 0; i < m_inputs.devices.size(); ++i) {
        const DeviceRecord &record = m_inputs.devices[i].record;
        const QString cells[] = {QString::fromStdString(DeviceMacText(record.mac)),
                                 Latin1(record.hostName),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString()};
        for (int column = 0; column < ColumnCount; ++column)
            PlanTable->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
    }
}

// One step of a loop that TakeVerdicts carries on. Each round asks which addresses still need a
// probe given the verdicts in m_checks; when there are none, the plan counts as checked and
// PreviewReady is emitted.
void ConfigureSeveralDialog::NextProbeRound()
{
    std::vector<ProbeTarget> targets;
    // A plan that is not ready even without verdicts is not probed: it goes straight to ShowPlan,
    // which gives its error.
    if (m_probe && PlanAssignment(m_request).Ready())
        targets = AddressesToProbe(m_request, m_checks);
    if (targets.empty()) {
        m_checked = true;
        ShowPlan();
        emit PreviewReady();
        return;
    }
    for (auto &[ticket, list] : CheckEachAdapter(targets, m_request.adapters))
        m_waiting[ticket] = std::move(list);
    // Shows the plan as far as it is known; m_checked is still false, so Start stays disabled.
    ShowPlan();
}

std::map<AddressProbeWorker::Ticket, std::vector<ProbeTarget>>
ConfigureSeveralDialog::CheckEachAdapter(const std::vector<ProbeTarget> &targets,
                                         const std::vector<NetworkInterface> &adapters)
{
    // One check per adapter, so a round costs one probe time.
    std::map<InterfaceIndex, std::vector<ProbeTarget>> byAdapter;
    // Targets keep their order within an adapter. TakeVerdicts depends on this, as it matches
    // verdict i to target i of the ticket.
    for (const ProbeTarget &target : targets)
        byAdapter[target.adapter].push_back(target);
    std::map<AddressProbeWorker::Ticket, std::vector<ProbeTarget>> asked;
    for (const auto &[adapter, list] : byAdapter) {
        AddressCheckContext context{adapters, adapter, m_inputs.listed, std::nullopt};
        std::vector<Ipv4Address> addresses;
        for (const ProbeTarget &target : list)
            addresses.push_back(target.address);
        // The list is kept under the ticket because a verdict is matched to its target by position
        // alone.
        asked[m_probe->Check(std::move(context), std::move(addresses))] = list;
    }
    return asked;
}

void ConfigureSeveralDialog::TakeVerdicts(AddressProbeWorker::Ticket ticket,
                                          const AddressVerdicts &verdicts)
{
    // Tickets of plan-file rows are looked up first, since both kinds of check come back through
    // this one slot.
    if (const auto rows = m_rowWaiting.find(ticket); rows != m_rowWaiting.end()) {
        // Copied before the erase, which destroys the list the iterator points at.
        const std::vector<ProbeTarget> targets = rows->second;
        m_rowWaiting.erase(rows);
        TakePlanVerdicts(targets, verdicts);
        return;
    }
    const auto waiting = m_waiting.find(ticket);
    if (waiting == m_waiting.end())
        return; // a preview asked for before the last one
    // Stops at the shorter of the two lists, so a short answer leaves its remaining targets
    // without a verdict.
    for (std::size_t i = 0; i < waiting->second.size() && i < verdicts.size(); ++i)
        m_checks[waiting->second[i]] = verdicts[i].use;
    m_waiting.erase(waiting);
    // The next round waits for the last ticket. With targets on two adapters there are two
    // tickets: the first answer leaves one waiting, the second empties the map and starts the
    // round.
    if (m_waiting.empty())
        NextProbeRound();
}

void ConfigureSeveralDialog::ShowPlan()
{
    // The plan is worked out anew with the verdicts so far, so it must not be patched elsewhere in
    // the hope that a change survives the next round.
    m_plan = PlanAssignment(m_request, m_checks);
    if (m_checked)
        RefuseRangeRows();
    PlanTable->setRowCount(static_cast<int>(m_request.devices.size()));
    for (std::size_t i = 0; i < m_request.devices.size(); ++i) {
        const int row = static_cast<int>(i);
        const DeviceRecord &record = m_request.devices[i].record;
        QString address;
        QString mask;
        QString name;
        QString verdict;
        // The plan may hold fewer entries than the request has devices; such rows keep empty
        // planned cells.
        if (i < m_plan.devices.size()) {
            const PlannedDevice &planned = m_plan.devices[i];
            if (planned.Planned()) {
                address = QString::fromStdString(DottedDecimalText(planned.address));
                mask = QString::fromStdString(DottedDecimalText(planned.mask));
                name = Latin1(planned.hostName);
                verdict = planned.check == AddressUse::Free ? Text(FreeText) : Text(NotCheckedText);
                // A name problem takes the place of the address verdict, as the column has room
                // for one text.
                const QString problem = NameProblemText(planned, m_plan);
                if (!problem.isEmpty())
                    verdict = problem;
            } else if (const auto refused = m_rangeRefusals.find(i);
                       planned.leftOut == LeftOut::Refused && refused != m_rangeRefusals.end()) {
                // A row refused by the range check still shows its planned values, so the reason
                // in the verdict can be compared with them.
                address = QString::fromStdString(DottedDecimalText(planned.address));
                mask = QString::fromStdString(DottedDecimalText(planned.mask));
                name = Latin1(planned.hostName);
                verdict = refused->second;
            } else {
                verdict = LeftOutText(planned, m_request);
            }
        }
        const QString cells[] = {QString::fromStdString(DeviceMacText(record.mac)),
                                 Latin1(record.hostName),
                                 address,
                                 mask,
                                 name,
                                 verdict};
        for (int column = 0; column < ColumnCount; ++column)
            PlanTable->setItem(row, column, new QTableWidgetItem(cells[column]));
        // Rows are marked after the checks are complete; before that, a missing verdict just means
        // the answer is still on its way.
        if (m_checked && i < m_plan.devices.size() && Unchecked(m_plan.devices[i]))
            MarkUnchecked(row);
        else if (m_checked && m_rangeRefusals.count(i) != 0)
            MarkUnchecked(row, verdict);
    }
    PlanTable->resizeColumnsToContents();
    const bool ready = m_plan.Ready() && m_checked;
    StartButton->setEnabled(ready);
    // While checks are running the summary keeps the text Preview gave it.
    if (m_checked)
        Summary->setText(ready ? QString() : PlanErrorText(m_plan, m_request));
}

void ConfigureSeveralDialog::MarkUnchecked(int row, const QString &why)
{
    // Dark red, as the device table warns, and said in words for a screen reader.
    const QString warning = why.isEmpty() ? Text(NotCheckedText) : why;
    for (int column = 0; column < PlanTable->columnCount(); ++column) {
        if (QTableWidgetItem *item = PlanTable->item(row, column)) {
            item->setForeground(QBrush(WarningText()));
            item->setToolTip(warning);
            item->setData(Qt::AccessibleDescriptionRole, warning);
        }
    }
}

// True when the run may go ahead; a plan with no unchecked address passes without a question.
bool ConfigureSeveralDialog::ConfirmUnchecked()
{
    const auto unchecked =
        std::count_if(m_plan.devices.begin(), m_plan.devices.end(),
                      [](const PlannedDevice &device) { return Unchecked(device); });
    if (unchecked == 0)
        return true;
    // Asked once for all of them: unchecked is not free, and the answer covers the whole plan.
    return ApplicationMessageBox(Translated(SeveralNotCheckedText).arg(unchecked),
                                 Translated(AddressNotCheckedTitle),
                                 MessageButtons::YesNo) != MessageAnswer::No;
}

void ConfigureSeveralDialog::StartRun()
{
    // Tested again here and not left to the button's state, since a slot can be called while the
    // button is disabled.
    if (!m_plan.Ready() || !m_checked || Run() != nullptr || EntryChanged())
        return;
    // The question runs an event loop: the plan is taken as it stands after it.
    if (!ConfirmUnchecked() || Run() != nullptr || !m_plan.Ready() || !m_checked)
        return;
    // Remembered after the confirmation, so an entry the user declines to run does not become the
    // next default.
    Remember(FirstKey, Dotted(FirstEdits));
    Remember(MaskKey, Dotted(MaskEdits));
    Remember(PatternKey, PatternEdit->text());
    m_checkedResults.reset();
    m_ended = false;
    Progress->setValue(0);
    Summary->clear();
    // The entry is locked so that it keeps matching the plan being sent.
    for (QWidget *control : std::initializer_list<QWidget *>{StartButton, PreviewButton,
                                                             CloseButton, PatternEdit, SaveButton})
        control->setEnabled(false);
    for (OctetField *field : FirstEdits)
        field->setEnabled(false);
    for (OctetField *field : MaskEdits)
        field->setEnabled(false);
    StopButton->setEnabled(true);
    // The button that had the focus has just been disabled, and Stop is the one action left.
    StopButton->setFocus(Qt::OtherFocusReason);
    // At least 1, because a progress bar with a range of 0 to 0 turns into a busy indicator.
    Progress->setRange(0, static_cast<int>(std::max<std::size_t>(m_plan.PlannedCount(), 1)));
    // Set before the first sends: their results arrive while StartRun runs.
    m_started = true;
    // A copy, so the plan handed over stays the same even if a slot called during StartRun
    // replaces m_plan.
    const AssignPlan plan = m_plan;
    if (!m_session.StartRun(plan, m_request)) {
        m_started = false;
        return;
    }
    const AssignRun *run = Run();
    // The run may have ended inside the call above. Finish has then set the bar and the summary,
    // and going on would overwrite them.
    if (m_ended || run == nullptr)
        return;
    Progress->setRange(0, static_cast<int>(std::max<std::size_t>(run->Total(), 1)));
    Progress->setValue(static_cast<int>(run->Finished()));
    // Redraws the rows from the run's present state. ResultShown is emitted again for rows
    // Advanced has already shown, so its receivers must cope with repeats.
    for (std::size_t i = 0; i < run->Results().size(); ++i)
        ShowResult(i);
}

// Null until this dialog has started a run, so a run the session holds for someone else is not
// taken for its own.
const AssignRun *ConfigureSeveralDialog::Run() const
{
    return m_started ? m_session.Run() : nullptr;
}

void ConfigureSeveralDialog::StopRun()
{
    if (!Running())
        return;
    // Disabled at once so that a second click does not ask again. The other buttons wait for
    // Finish, which comes with the session's RunFinished.
    StopButton->setEnabled(false);
    m_session.StopRun();
}

void ConfigureSeveralDialog::Advanced(std::size_t index)
{
    const AssignRun *run = Run();
    if (run == nullptr || m_ended)
        return;
    ShowResult(index);
    // Takes the run's count and not the index, as results need not arrive in row order.
    Progress->setValue(static_cast<int>(run->Finished()));
}

// Prefers the results corrected by TakeRunCheck, then the run's own, then an empty list. The
// reference points into one of these, so it must not be kept across a new preview or run.
const std::vector<AssignResult> &ConfigureSeveralDialog::Results() const
{
    static const std::vector<AssignResult> none;
    if (m_checkedResults)
        return *m_checkedResults;
    const AssignRun *run = Run();
    return run != nullptr ? run->Results() : none;
}

// Accepted once per run and after its end; later verdicts are ignored until m_checkedResults is
// reset.
void ConfigureSeveralDialog::TakeRunCheck(const std::vector<RunVerdict> &verdicts)
{
    const AssignRun *run = Run();
    if (run == nullptr || !m_ended || m_checkedResults)
        return;
    // Works on a copy: the run keeps the outcomes it recorded, and Results() hands out the
    // corrected ones from here on.
    std::vector<AssignResult> results = run->Results();
    ApplyVerdicts(results, verdicts);
    m_checkedResults = std::move(results);
    for (std::size_t i = 0; i < m_checkedResults->size(); ++i)
        ShowResult(i);
    const auto configured =
        std::count_if(m_checkedResults->begin(), m_checkedResults->end(),
                      [](const AssignResult &r) { return r.outcome == AssignOutcome::Configured; });
    // The total selects the plural form and replaces %n, and arg fills the next placeholder. With
    // 10 devices of which 9 are configured, translate gets 10 and arg gets 9.
    Summary->setText(QCoreApplication::translate(
                         "Texts", run->Stopped() ? SeveralStoppedText : SeveralSummaryText, nullptr,
                         static_cast<int>(run->Total()))
                         .arg(configured));
}

// An empty result means no verdict was recorded for this address on this adapter, which differs
// from a verdict that it is not free.
std::optional<AddressUse> ConfigureSeveralDialog::CheckedUse(InterfaceIndex adapter,
                                                             const Ipv4Address &address) const
{
    const auto check = m_checks.find(ProbeTarget{adapter, address});
    return check == m_checks.end() ? std::nullopt : std::optional<AddressUse>(check->second);
}

void ConfigureSeveralDialog::ShowResult(std::size_t index)
{
    const std::vector<AssignResult> &results = Results();
    if (index >= results.size())
        return;
    const AssignResult &result = results[index];
    // A result without a matching plan row is passed on with a null plan.
    const PlannedDevice *planned = index < m_plan.devices.size() ? &m_plan.devices[index] : nullptr;
    const QString text = ResultText(result, planned, m_request);
    if (QTableWidgetItem *item = PlanTable->item(static_cast<int>(index), VerdictColumn))
        item->setText(text);
    emit ResultShown(result);
}

void ConfigureSeveralDialog::Finish()
{
    const AssignRun *run = Run();
    if (run == nullptr)
        return;
    // Set before RunEnded is emitted, so that a receiver calling TakeRunCheck straight away is
    // accepted. It also makes Advanced ignore late reports.
    m_ended = true;
    const std::vector<AssignResult> &results = run->Results();
    const auto configured = std::count_if(results.begin(), results.end(), [](const auto &r) {
        return r.outcome == AssignOutcome::Configured;
    });
    // The bar is filled even when the run was stopped early; the summary tells the two apart.
    Progress->setValue(Progress->maximum());
    Summary->setText(QCoreApplication::translate(
                         "Texts", run->Stopped() ? SeveralStoppedText : SeveralSummaryText, nullptr,
                         static_cast<int>(run->Total()))
                         .arg(configured));
    StopButton->setEnabled(false);
    SaveButton->setEnabled(true);
    CloseButton->setEnabled(true);
    // Stop held the focus and has just been disabled, so the keyboard goes to the next likely
    // action.
    CloseButton->setFocus(Qt::OtherFocusReason);
    // Emitted last, when the dialog already shows its final state.
    emit RunEnded();
}

void ConfigureSeveralDialog::SaveResults()
{
    if (Run() == nullptr)
        return;
    // Goes through Results(), so a file saved after the run check holds the corrected outcomes,
    // and one saved before it holds the run's own.
    const std::string csv = WriteList(AssignResultsList(Results()), ListFormat::Csv);
    SaveListFile(this, tr("Save Results As"), QStringLiteral("results.csv"),
                 QByteArray::fromStdString(csv));
}

void ConfigureSeveralDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The user starts at the first address, its text selected so that typing replaces it.
    if (!Running())
        FirstEdits[0]->TakeFocus();
}

// Both the Close button and the Escape key arrive here, so one test covers them.
void ConfigureSeveralDialog::reject()
{
    // Nothing closes the dialog while requests are outstanding: Stop first.
    if (Running())
        return;
    QDialog::reject();
}

// The window frame's close button comes this way; ignoring the event keeps the window open.
void ConfigureSeveralDialog::closeEvent(QCloseEvent *event)
{
    if (Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace zendrika
