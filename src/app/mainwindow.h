#pragma once
// The main window: the device table, Search and Edit, the PC panel, the menu, the response timer
// and the device socket with its receive worker. Construction runs the start-up sequence; the
// first show ends the program when start-up failed. Owns the socket and the receive worker, and
// stops and joins the worker before the socket is closed. GUI thread only; every result of the
// receive worker arrives here through a queued signal.

#include <QMainWindow>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "app/addressprobeworker.h"
#include "app/receiveworker.h"
#include "app/startupsequence.h"
#include "commission/exchange.h"
#include "commission/nodevicesreport.h"
#include "commission/runverify.h"
#include "host/networkinterfaces.h"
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

class AddressWatch;
class CommissioningLog;
class DeviceTable;
class PcInformationPanel;
class ResponseTimer;
class RunCheckWatch;
class TAboutForm;
class TConfigureSeveral;
class TParameters;
class WatchControl;
class WindowRecord;
struct AssignSend;
struct ParameterDialogInputs;
enum class TimerTag;

class TKestrova : public QMainWindow
{
    Q_OBJECT
public:
    explicit TKestrova(const Platform &platform, QWidget *parent = nullptr);
    ~TKestrova() override;

    // The other two windows, once created; neither is owned. The dialog's OK and Cancel come
    // here as its signals.
    void SetParameterDialog(TParameters *dialog);
    void SetAboutBox(TAboutForm *about);
    // Rounds and set requests are written there from now on (null: nowhere, --no-record).
    void UseRecord(std::unique_ptr<record::Record> record);

    // Stops and joins the receive worker, then closes the socket. Idempotent. From then on the
    // window sends nothing, acts on no datagram and reports no time-out.
    void Shutdown();
    // The end asked for by a termination signal: closes the window as Exit does, and every
    // message box, question and the parameter dialog still open without acting on them.
    void EndFromSignal();

    // Handlers.
    void CreateSocket();
    void CheckAdapter();
    void ChangeFocus();
    void SendData();
    void Execute();
    void HighlightData();
    void OpenAboutBox();
    // Configure Several...: the dialog for the selected unconfigured devices.
    void OpenConfigureSeveral();
    void Exit1Click();
    void ProcessTimer();

    bool IsReceiving() const;

    SocketHandle DeviceSocket = InvalidSocket;
    bool AdapterFound = false;
    ResponseTimer *SystemTimer = nullptr;

    QWidget *ClientArea = nullptr;
    DeviceTable *Panel1 = nullptr;
    QListView *IPListBox = nullptr;
    QListView *MACListBox = nullptr;
    QListView *SubNetListBox = nullptr;
    QListView *HostNameListBox = nullptr;
    QLineEdit *FilterEdit = nullptr;
    QLabel *ShownCount = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *EditButton = nullptr;
    QPushButton *SeveralButton = nullptr;
    PcInformationPanel *PCPanel = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusText = nullptr; // the status line's text, inside StatusBar1
    QMenu *File1 = nullptr;
    QAction *SaveListAs1 = nullptr;
    QAction *ConfigureSeveral1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *View1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void BuildMenus();
    void BuildTable();
    void BuildStatusLine();
    void FocusWindowChanged(QWindow *now);
    void TakeReceived(const ReceivedBatch &batch);
    void DrainReceived();
    void ReceiveFailed();
    // The verdict of a set request, or its time-out (no record).
    void Conclude(const SentRequest &request, ExchangeEvent::Kind verdict);
    // Ends the wait of that kind, if it is the one running.
    void EndWait(TimerTag tag);
    // Whether the search's wait is answered by what was received but not yet taken.
    bool SearchAnsweredMeanwhile();
    // Points the timer at the earliest deadline of the set requests still outstanding, unless
    // the wait for search replies holds it; that wait hands it on when it ends.
    void ArmForRequests();
    // Empties the table and starts a new round of the exchange, reads the adapters anew and
    // searches.
    void StartSearch();
    // OK of the parameter dialog: the entered address is checked on the wire first (without a
    // prober, or when the check cannot tell, the request goes out as it is).
    void CheckThenSend(const SetRequestTexts &fields);
    void AddressChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts);
    // Next Free of the parameter dialog, and its answer.
    void FindNextFree(const std::optional<Ipv4Address> &after);
    void NextFreeFound(AddressProbeWorker::Ticket ticket, const FreeAddressResult &result);
    // What the address rules weigh for the dialog's device, the adapters read anew.
    AddressCheckContext CheckContext();
    // The set request goes out, or the user is told it did not.
    void SendSetRequest(const SetRequestTexts &fields);
    // What the dialog opens with for that device.
    ParameterDialogInputs DialogInputs(const ListedDevice &device);
    // Reads the live adapter list into m_adapters and pushes this PC's addresses to the receive
    // worker. An unreadable list leaves the addresses pushed before.
    void RefreshAdapters();
    QString AdapterName(InterfaceIndex index);
    void ShowStatus(const std::string &text);
    // What the current search round found, and the adapters its request could not leave by.
    void ShowFoundStatus();
    // Configure Several is offered while at least one selected row is unconfigured.
    void UpdateConfigureSeveral();
    // Whether two rows of the current search carry that MAC: a set request would reach both.
    bool Ambiguous(const MacAddress &mac) const;
    // Says that nothing is sent to those MACs, and why.
    void ShowAmbiguous(const std::vector<MacAddress> &macs);
    // The look after a run: the rows of the devices that failed it are marked; a set from the
    // dialog says it in a box, a Configure Several run in its rows.
    void RunChecked(const std::vector<AgreedAddress> &agreed,
                    const std::vector<RunVerdict> &verdicts, bool single);

    Platform m_platform;
    std::unique_ptr<ReceiveWorker> m_receiver;
    std::unique_ptr<AddressWatch> m_addressWatch;
    // Asks the wire who holds an address; null without a prober.
    std::unique_ptr<AddressProbeWorker> m_addressProbe;
    // Judges what a run configured on the search after it.
    RunCheckWatch *m_runCheck = nullptr;
    // The check OK started and the entry it is for, and Next Free's search (and whether it
    // began after the entered address); unset when nothing is awaited or the dialog closed.
    std::optional<AddressProbeWorker::Ticket> m_checkTicket;
    SetRequestTexts m_checkedFields;
    std::optional<AddressProbeWorker::Ticket> m_nextFreeTicket;
    bool m_nextFreeAfterEntered = false;
    // The adapters as read for the last search or set request.
    std::vector<NetworkInterface> m_adapters;
    // The current search round (each device once, bounded like the table) and the set requests
    // waiting for their verdict, each judged against the fields it was sent with.
    CommissioningExchange m_exchange;
    std::vector<AdapterSendFailure> m_searchFailures; // the last search's
    // The table's rows of each MAC since it was last emptied; two mark the device ambiguous.
    std::map<MacAddress, int> m_rowsPerMac;
    QPointer<TParameters> m_parameters;
    QPointer<TAboutForm> m_about;
    // Open while a Configure Several run may await acknowledgements; they go there first.
    QPointer<TConfigureSeveral> m_several;
    // The device whose request the open dialog waits for: its verdict or time-out is the
    // dialog's and is shown there. Cancel or closing the dialog ends that; the request itself
    // stays outstanding, and its agreement still refreshes the table.
    std::optional<MacAddress> m_dialogRequest;
    // Datagrams not yet acted on. A message box shown while acting on one runs a nested event
    // loop; what arrives meanwhile waits here, so rows and answers keep their arrival order.
    struct PendingEvent
    {
        bool failure = false; // the receive failed and the worker has ended
        ReceivedDatagram datagram;
    };
    std::deque<PendingEvent> m_pending;
    bool m_draining = false;
    bool m_shutDown = false;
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
    // A Configure Several request about to leave, with what the wire said of its address.
    void RecordSeveralSend(const AssignSend &request);
    WindowRecord *m_record = nullptr;
    WatchControl *m_watch = nullptr;
    QAction *m_logAction = nullptr;
    QPointer<CommissioningLog> m_log;
};

} // namespace zendrika
