#pragma once
// The main window: the device table, Search and Edit, the PC panel and the menu, the views of a
// commissioning session it owns (the socket, the workers, the exchange and the deadlines are the
// session's; the parameter dialog's set requests are ParameterDialogFlow's). Its sections are built
// in mainwindowlayout.cpp. Construction runs the start-up sequence; the first show ends the program
// when start-up failed. GUI thread only; what arrives from the network reaches it as the session's
// signals, and any message about it opens without a nested event loop.

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

#include "app/session/addressprobeworker.h"
#include "commission/exchange.h"
#include "commission/handoverreport.h"
#include "commission/nodevicesreport.h"
#include "commission/runverify.h"
#include "host/networkinterfaces.h"
#include "host/platformsources.h"
#include "record/record.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStatusBar;
class QWindow;

namespace zendrika {

class AboutBox;
class CommissioningLog;
class CommissioningReportDialog;
class CommissioningSession;
class ConfigureSeveralDialog;
class DeviceTable;
class ParameterDialog;
class ParameterDialogFlow;
class PcInformationPanel;
class WatchControl;
class WatchNotices;
class WindowRecord;
struct AssignSend;
struct ParameterDialogInputs;

namespace test {
struct MainWindowParts;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The other two windows, once created; neither is owned. The dialog's OK and Cancel come
    // here as its signals.
    void SetParameterDialog(ParameterDialog *dialog);
    void SetAboutBox(AboutBox *about);
    // From now on the window builds its own parameter dialog and About box when each is first
    // opened and none was set: the program's start-up then builds neither.
    void BuildDialogsWhenOpened() { m_buildDialogs = true; }
    // The dialog as it is, once built or set; null before that unless `build`.
    ParameterDialog *BuiltParameterDialog(bool build = true);
    AboutBox *BuiltAboutBox(bool build = true);
    // Rounds and set requests are written there from now on (null: nowhere, --no-record).
    void UseRecord(std::unique_ptr<record::Record> record);

    // Ends the session: stops and joins its workers, then closes the socket. Idempotent. From then
    // on the window sends nothing, acts on no datagram and reports no time-out.
    void Shutdown();
    // The end asked for by a termination signal: closes the window as Exit does, and every
    // message box, question and the parameter dialog still open without acting on them.
    void EndFromSignal();

    // Handlers.
    void OpenSession();
    void CheckAdapter();
    void FocusSearch();
    void Search();
    void Edit();
    void SelectionChanged();
    void OpenAboutBox();
    // Configure Several...: the dialog for the selected unconfigured devices.
    void OpenConfigureSeveral();
    void Exit();

    bool IsReceiving() const;
    CommissioningSession &Session() { return *m_session; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The tests reach the controls through it (tests/support/app/mainwindowparts.h).
    friend struct test::MainWindowParts;

    QWidget *ClientArea = nullptr;
    DeviceTable *Table = nullptr;
    QListView *IPListBox = nullptr;
    QListView *MACListBox = nullptr;
    QListView *SubNetListBox = nullptr;
    QListView *HostNameListBox = nullptr;
    QLineEdit *FilterEdit = nullptr;
    QLabel *ShownCount = nullptr;
    QPushButton *SearchButton = nullptr;
    QPushButton *EditButton = nullptr;
    QPushButton *SeveralButton = nullptr;
    PcInformationPanel *PCPanel = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusText = nullptr; // the status line's text, inside StatusBar
    QMenu *FileMenu = nullptr;
    QAction *SaveListAction = nullptr;
    QAction *ConfigureSeveralAction = nullptr;
    QAction *ExitAction = nullptr;
    QMenu *ViewMenu = nullptr;
    QAction *SearchAction = nullptr;
    QMenu *HelpMenu = nullptr;
    QAction *AboutAction = nullptr;

    void BuildWindow();
    void BuildMenus();
    void BuildTable();
    void BuildStatusLine();
    void FitStatusText();
    void LayOutClientArea();
    void FocusWindowChanged(QWindow *now);
    // The session's: a new row, a search nobody answered.
    void ListDevice(const ListedDevice &device, bool ambiguous);
    void ReportUnanswered();
    // Empties the table and has the session search anew.
    void StartSearch();
    // What the dialog opens with for that device.
    ParameterDialogInputs DialogInputs(const ListedDevice &device);
    void ShowStatus(const std::string &text);
    // What the current search round found, and the adapters its request could not leave by.
    void ShowFoundStatus();
    // Configure Several is offered while at least one selected row is unconfigured.
    void UpdateConfigureSeveral();
    // Says that nothing is sent to those MACs, and why.
    void ShowAmbiguous(const std::vector<MacAddress> &macs);
    // The look after a run: the rows of the devices that failed it are marked; a set from the
    // dialog says it in a box, a Configure Several run in its rows.
    void RunChecked(const std::vector<AgreedAddress> &agreed,
                    const std::vector<RunVerdict> &verdicts, bool single);

    Platform m_platform;
    CommissioningSession *m_session = nullptr;
    // The parameter dialog (once built or set) and its set requests.
    ParameterDialogFlow *m_setFlow = nullptr;
    QPointer<AboutBox> m_about;
    bool m_buildDialogs = false;
    std::unique_ptr<ParameterDialog> m_ownParameters;
    std::unique_ptr<AboutBox> m_ownAbout;
    // Open while a Configure Several run may await acknowledgements; they go there first.
    QPointer<ConfigureSeveralDialog> m_several;
    // Closing was asked for during a Configure Several run: the run was stopped, and the window
    // closes once what was outstanding has its verdict or deadline (or at a second close).
    bool m_closeAfterRun = false;
    bool m_shown = false;
    // The last window of the program that had the input, to tell where the user comes back from.
    QPointer<QWindow> m_lastFocusWindow;
    bool m_activated = false;

    // The site record, View > Watch and File > Commissioning Log... (mainwindowrecord.cpp).
    void HookRecord();
    void OpenCommissioningLog();
    // Whether a watch round must wait: a set, a check or a run awaited, a dialog or box open.
    bool BusyCommissioning() const;
    // A Configure Several request about to leave: what the wire said of its address, for its act.
    void NoteSeveralCheck(const AssignSend &request);
    WindowRecord *m_record = nullptr;
    WatchControl *m_watch = nullptr;
    QAction *m_logAction = nullptr;
    QPointer<CommissioningLog> m_log;
    // File > Commissioning Report...: this PC as start-up found it, for the report's head.
    void OpenCommissioningReport();
    // A watch notification was clicked: the window in front, the device selected.
    void ShowDevice(const MacAddress &mac);
    WatchNotices *m_notices = nullptr;
    QAction *m_reportAction = nullptr;
    QPointer<CommissioningReportDialog> m_report;
    ReportHeader m_machine;
};

} // namespace zendrika
