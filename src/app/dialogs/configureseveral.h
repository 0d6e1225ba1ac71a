#pragma once
// The dialog that commissions several devices at once: the first address, the mask and a host-name
// pattern are entered, the wire is asked which candidate addresses are free (on its own address
// probe worker), the plan is shown row by row, and Start sends it. Any edit of the entry after
// Preview discards the plan: Start sends only a plan previewed from what the fields show. The run
// itself is the commissioning session's (StartRun): it sends, judges and times the requests, and
// the dialog shows each device's result as the session reports it. During the run Close
// is disabled and Stop sends nothing further. At the end the results may be saved and RunEnded asks
// the window for one new search. GUI thread only; owned by the main window, which must outlive it.

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/session/addressprobeworker.h"
#include "commission/assignplan.h"
#include "commission/assignrun.h"
#include "commission/planrows.h"
#include "commission/runverify.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zendrika {

class CommissioningSession;
class OctetField;

struct ConfigureSeveralInputs
{
    std::vector<ListedDevice> devices;      // the devices to configure, in the table's order
    std::vector<ListedDevice> listed;       // every device of the last search
    std::vector<NetworkInterface> adapters; // this PC's adapters as read now
    // Who the record saw hold an address lately: a planned row onto one is not sent.
    record::RecordedHolders holders;
};

class ConfigureSeveralDialog : public QDialog
{
    Q_OBJECT
public:
    // prober may be null: the plan is then made without asking the wire.
    ConfigureSeveralDialog(CommissioningSession &session, AddressProber *prober,
                           QWidget *parent = nullptr);
    ~ConfigureSeveralDialog() override;

    // Fills the fields with a range on the devices' adapter (or what was used last) and
    // previews the plan.
    void Open(const ConfigureSeveralInputs &inputs);
    bool Running() const
    {
        const AssignRun *run = Run();
        return run != nullptr && !run->Done();
    }
    // Stop: sends nothing further; what is outstanding still gets its verdict or its deadline.
    void StopRun();
    // The window's look at the run's configured devices after it (one verdict per configured
    // row, in order): a conflict or a change replaces "configured" in its row, the summary and
    // the saved results.
    void TakeRunCheck(const std::vector<RunVerdict> &verdicts);
    // The run's rows as they stand: after the look, with its verdicts.
    const std::vector<AssignResult> &Results() const;
    // What the wire said of that address on that adapter before the run, if it was asked.
    std::optional<AddressUse> CheckedUse(InterfaceIndex adapter, const Ipv4Address &address) const;
    // This dialog's run, once started.
    const AssignRun *Run() const;
    const AssignPlan &Plan() const { return m_plan; }
    // The probe rounds for the preview have ended.
    bool Checked() const { return m_checked; }
    // Reads a plan file (mac,ip,mask[,name] rows, as batch takes them) as the plan's source in
    // place of the range, and previews it; false, with a message, when the file is no plan.
    bool LoadPlan(const QString &path);
    // The rows of the plan file loaded and their checks; empty while the range is the source.
    const std::vector<PlanRow> &PlanFileRows() const { return m_planRows; }
    const std::vector<CheckedRow> &PlanFileChecks() const { return m_rowChecks; }

    std::array<OctetField *, 4> FirstEdits{};
    std::array<OctetField *, 4> MaskEdits{};
    QLineEdit *PatternEdit = nullptr;
    QPushButton *PreviewButton = nullptr;
    QPushButton *LoadPlanButton = nullptr;
    QTableWidget *PlanTable = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Summary = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CloseButton = nullptr;

signals:
    // The run has ended: the window searches once more so its table shows the new addresses.
    void RunEnded();
    // A row's result as it is shown, each time it changes.
    void ResultShown(const AssignResult &result);
    // The plan is shown with every verdict the wire gave.
    void PreviewReady();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildDialog();
    QGridLayout *BuildFields();
    void BuildPlanView();
    QHBoxLayout *BuildButtons();
    void ConnectOctets(std::array<OctetField *, 4> &row);
    void WriteMask(const Ipv4Address &mask);
    // The first address and mask the dialog opens with.
    void FillDefaultRange();
    void Preview();
    // The entry was edited: a plan previewed from another entry is discarded.
    void EntryEdited();
    bool EntryChanged() const;
    void DiscardPlan(const QString &reason);
    void NextProbeRound();
    void TakeVerdicts(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts);
    // Asks the wire about the targets, one check per adapter; each ticket with its targets.
    std::map<AddressProbeWorker::Ticket, std::vector<ProbeTarget>>
    CheckEachAdapter(const std::vector<ProbeTarget> &targets,
                     const std::vector<NetworkInterface> &adapters);
    void ShowPlan();
    // Draws a plan row whose address could not be checked as warned (or one of a plan file that
    // is not sent, with why).
    void MarkUnchecked(int row, const QString &why = QString());
    // Asks once whether the plan's unchecked addresses go out; true when they may (or there
    // are none).
    bool ConfirmUnchecked();
    void StartRun();
    void Advanced(std::size_t index);
    void ShowResult(std::size_t index);
    void Finish();
    void SaveResults();
    AssignRequest Request() const;
    void ShowDevicesOnly();
    // The plan file as the source: choosing it, checking its rows, showing them.
    void ChoosePlanFile();
    void PreviewPlanFile();
    void TakePlanVerdicts(const std::vector<ProbeTarget> &targets, const AddressVerdicts &verdicts);
    void FinishPlanPreview();
    void ShowPlanFileRows();
    QString RowCheckText(std::size_t row) const;
    QString RowCheckText(const PlanRow &row, const CheckedRow &check) const;
    // Leaves out of the range's plan the devices the row checks refuse, each with its reason.
    void RefuseRangeRows();

    CommissioningSession &m_session;
    std::unique_ptr<AddressProbeWorker> m_probe;
    ConfigureSeveralInputs m_inputs;
    AssignRequest m_request;
    CandidateChecks m_checks;
    std::map<AddressProbeWorker::Ticket, std::vector<ProbeTarget>> m_waiting;
    AssignPlan m_plan;
    bool m_checked = false;
    // The entry the plan was previewed from; empty pattern text and no plan before a preview.
    bool m_previewed = false;
    Ipv4Address m_previewFirst{};
    Ipv4Address m_previewMask{};
    QString m_previewPattern;
    bool m_started = false;
    std::optional<std::vector<AssignResult>> m_checkedResults; // after TakeRunCheck
    bool m_ended = false;
    // The plan file, while it is the source: its rows, each row's check once every verdict is
    // in, and the rows the run sends (in the run's order) followed by those it skips, as shown.
    bool m_fromPlanFile = false;
    std::vector<PlanRow> m_planRows;
    std::map<std::size_t, QString> m_rangeRefusals; // by device of the range's plan
    std::vector<CheckedRow> m_rowChecks;
    RowVerdicts m_rowVerdicts;
    std::map<AddressProbeWorker::Ticket, std::vector<ProbeTarget>> m_rowWaiting;
    std::vector<std::size_t> m_shownRows;
};

} // namespace zendrika
