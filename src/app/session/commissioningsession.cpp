#include "app/session/commissioningsession.h"

#include <algorithm>
#include <cstdint>

#include "app/session/addresswatch.h"
#include "app/session/configureworker.h"
#include "app/session/runcheckwatch.h"
#include "app/session/searchworker.h"
#include "commission/adapterchoice.h"

namespace zendrika {

CommissioningSession::CommissioningSession(const Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CommissioningSession::DeadlineReached);
    if (m_platform.addressProber != nullptr) {
        m_addressProbe = std::make_unique<AddressProbeWorker>(*m_platform.addressProber);
        connect(m_addressProbe.get(), &AddressProbeWorker::Checked, this,
                &CommissioningSession::AddressChecked, Qt::QueuedConnection);
        connect(m_addressProbe.get(), &AddressProbeWorker::FreeFound, this,
                &CommissioningSession::FreeFound, Qt::QueuedConnection);
        m_addressProbe->Start();
    }
    m_runCheck = new RunCheckWatch(
        m_platform.addressProber, m_addressProbe.get(), [this] { return m_exchange.Devices(); },
        [this] { return RefreshAdapters(); }, static_cast<int>(SearchWait.count()), this);
    connect(m_runCheck, &RunCheckWatch::Judged, this,
            [this](auto &agreed, auto &verdicts, bool one) {
                if (m_shutDown)
                    return;
                if (m_journal != nullptr)
                    m_journal->LookedAfter(agreed, verdicts);
                emit RunChecked(agreed, verdicts, one);
            });
}

CommissioningSession::~CommissioningSession()
{
    Shutdown();
}

StartupResult CommissioningSession::Open()
{
    StartupResult result = RunStartupSequence(m_platform);
    m_socket = result.socket;
    m_adapterFound = result.adapterFound;
    if (!result.failed)
        StartWorkers();
    return result;
}

void CommissioningSession::StartWorkers()
{
    m_receiver = std::make_unique<ReceiveWorker>(*m_platform.socketOps, m_socket);
    connect(m_receiver.get(), &ReceiveWorker::Received, this, &CommissioningSession::Take,
            Qt::QueuedConnection);
    connect(m_receiver.get(), &ReceiveWorker::Failed, this, &CommissioningSession::Fail,
            Qt::QueuedConnection);
    RefreshAdapters();
    if (m_platform.addressChanges != nullptr && m_platform.interfaceSource != nullptr) {
        m_addressWatch = std::make_unique<AddressWatch>(*m_platform.addressChanges,
                                                        *m_platform.interfaceSource, *m_receiver);
        m_addressWatch->Start();
    }
    m_receiver->Start();
}

void CommissioningSession::Shutdown()
{
    m_shutDown = true;
    m_timer.stop();
    m_searchDeadline.reset();
    m_runCheck->Cancel();
    // The address watch pushes into the receive worker, so it goes first. The worker must be
    // joined before the socket goes: a closed descriptor number can be handed out again while a
    // receive still uses it.
    if (m_addressProbe)
        m_addressProbe->Stop();
    if (m_addressWatch)
        m_addressWatch->Stop();
    if (m_receiver)
        m_receiver->Stop();
    if (m_socket != InvalidSocket) {
        m_platform.socketOps->Close(m_socket);
        m_socket = InvalidSocket;
    }
}

bool CommissioningSession::IsReceiving() const
{
    return m_receiver && m_receiver->IsRunning();
}

SendReport CommissioningSession::Search()
{
    if (m_shutDown)
        return {};
    m_rowsPerMac.clear();
    m_exchange.BeginSearch();
    RefreshAdapters();
    const SendReport report = SearchWorker(*m_platform.socketOps, m_socket, m_adapters).Run();
    m_searchFailures = report.failures;
    // Nothing went out, so nothing is to time out; a wait that runs keeps its report.
    if (report.Sent()) {
        m_searchDeadline = ExchangeClock::now() + SearchWait;
        Arm();
    }
    return report;
}

void CommissioningSession::NoteCheck(const MacAddress &mac, const std::string &check)
{
    if (m_journal != nullptr)
        m_journal->NoteCheck(mac, check);
}

record::Sighting CommissioningSession::Shown(const SetRequestTexts &fields,
                                             const ListedDevice &shown, InterfaceIndex adapter)
{
    record::Sighting before;
    before.mac = SetRequestMac(fields);
    if (shown.record.mac == before.mac) {
        before.address = shown.record.address;
        before.mask = shown.record.mask;
        before.hostName = shown.record.hostName;
    }
    before.adapter = AdapterName(adapter);
    return before;
}

bool CommissioningSession::SetDevice(const SetRequestTexts &fields, InterfaceIndex adapter,
                                     const ListedDevice &shown)
{
    if (m_shutDown)
        return false;
    // Written down before it leaves, so that a crash leaves "sent, no verdict recorded".
    const ActId act = m_journal != nullptr
                          ? m_journal->Sending(fields, Shown(fields, shown, adapter))
                          : std::nullopt;
    // Read anew: the device's adapter may have gone since the search. A request that did not go
    // out awaits nothing; an earlier one still waits for its verdict.
    RefreshAdapters();
    if (!Send(fields, adapter)) {
        if (m_journal != nullptr)
            m_journal->Concluded(act, SetEnd::SendFailed);
        return false;
    }
    m_setActs[SetRequestMac(fields)] = act;
    m_exchange.RequestSent(fields, adapter, ExchangeClock::now() + AcknowledgementWait);
    Arm();
    return true;
}

void CommissioningSession::Refused(const SetRequestTexts &fields, const ListedDevice &shown,
                                   const std::string &why)
{
    if (m_journal != nullptr)
        m_journal->Refused(fields, why, Shown(fields, shown, shown.adapter));
}

bool CommissioningSession::Send(const SetRequestTexts &fields, InterfaceIndex adapter)
{
    if (m_shutDown)
        return false;
    if (adapter != 0 && FindAdapter(m_adapters, adapter) == nullptr)
        RefreshAdapters();
    if (!ConfigureWorker(*m_platform.socketOps, m_socket).Run(fields, m_adapters, adapter).Sent())
        return false;
    emit SetRequestSent(fields, adapter);
    return true;
}

bool CommissioningSession::StartRun(const AssignPlan &plan, const AssignRequest &request)
{
    if (m_shutDown || RunGoing())
        return false;
    m_run = std::make_unique<AssignRun>(
        m_exchange, plan, request,
        std::chrono::duration_cast<ExchangeClock::duration>(AcknowledgementWait));
    m_runShown.clear();
    for (const PlannedDevice &device : plan.devices)
        m_runShown.push_back(device.device);
    m_runActs.clear();
    m_runFinished = false;
    PumpRun(ExchangeClock::now());
    return true;
}

void CommissioningSession::StopRun()
{
    if (!RunGoing())
        return;
    m_run->Stop();
    // The devices whose turn had not come end here as not sent.
    for (std::size_t i = 0; i < m_run->Results().size(); ++i)
        Advance(i);
    PumpRun(ExchangeClock::now());
}

void CommissioningSession::PumpRun(ExchangeClock::time_point now)
{
    if (!RunGoing())
        return;
    for (const std::size_t index : m_run->Expire(now))
        Advance(index);
    // Every send may fail: the next devices then take their turn at once.
    for (std::vector<AssignSend> sends = m_run->NextToSend(); !sends.empty();
         sends = m_run->NextToSend()) {
        bool anySent = false;
        for (const AssignSend &send : sends) {
            emit RunRequestLeaving(send);
            if (m_journal != nullptr) {
                const ListedDevice shown =
                    send.index < m_runShown.size() ? m_runShown[send.index] : ListedDevice{};
                m_runActs[send.index] =
                    m_journal->Sending(send.fields, Shown(send.fields, shown, send.adapter),
                                       record::Face::ConfigureSeveral);
            }
            if (Send(send.fields, send.adapter)) {
                m_run->Sent(send.index, ExchangeClock::now());
                anySent = true;
            } else {
                m_run->SendFailed(send.index);
                Advance(send.index);
            }
        }
        if (anySent || m_shutDown)
            break;
    }
    if (m_run->Done()) {
        m_runFinished = true;
        emit RunFinished();
    }
    Arm();
}

void CommissioningSession::CheckAfterSearch(std::vector<AgreedAddress> agreed, bool single)
{
    m_runCheck->Begin(std::move(agreed), single);
}

std::optional<AddressProbeWorker::Ticket>
CommissioningSession::CheckAddress(const AddressCheckContext &context, Ipv4Address address)
{
    if (m_shutDown || !m_addressProbe)
        return std::nullopt;
    return m_addressProbe->Check(context, {address});
}

std::optional<AddressProbeWorker::Ticket>
CommissioningSession::FindFree(const AddressCheckContext &context, SearchStart start)
{
    if (m_shutDown || !m_addressProbe)
        return std::nullopt;
    return m_addressProbe->FindFree(context, start, 1);
}

bool CommissioningSession::Ambiguous(const MacAddress &mac) const
{
    const auto rows = m_rowsPerMac.find(mac);
    return rows != m_rowsPerMac.end() && rows->second > 1;
}

const std::vector<NetworkInterface> &CommissioningSession::RefreshAdapters()
{
    m_adapters.clear();
    if (m_platform.interfaceSource != nullptr)
        m_adapters = m_platform.interfaceSource->Interfaces();
    if (m_receiver && !m_adapters.empty())
        m_receiver->SetOwnAddresses(OwnAddresses(m_adapters));
    return m_adapters;
}

std::string CommissioningSession::AdapterName(InterfaceIndex index)
{
    if (index == 0)
        return {};
    const NetworkInterface *adapter = FindAdapter(m_adapters, index);
    if (adapter == nullptr && m_platform.interfaceSource != nullptr) {
        // An adapter that came after the search started (a cable plugged in meanwhile).
        m_adapters = m_platform.interfaceSource->Interfaces();
        adapter = FindAdapter(m_adapters, index);
    }
    return adapter == nullptr ? std::string() : adapter->name;
}

void CommissioningSession::Take(const ReceivedBatch &batch)
{
    for (const ReceivedDatagram &datagram : batch) {
        if (m_shutDown)
            return;
        if (m_receiver)
            m_receiver->Consumed(1);
        TakeOne(datagram);
    }
}

void CommissioningSession::TakeOne(const ReceivedDatagram &datagram)
{
    // A wait ends on its answer only: a stray datagram leaves it running, so silence is still
    // reported. Any reply ends the search's wait, also one the round has listed.
    if (datagram.datagram.kind == DatagramKind::SearchReply && m_searchDeadline) {
        m_searchDeadline.reset();
        Arm();
    }
    const ExchangeEvent outcome = m_exchange.Take(datagram.datagram, datagram.arrivalInterface);
    // The look after the run asks the wire for a device's address as soon as it is agreed.
    if (outcome.kind == ExchangeEvent::Kind::Agrees)
        m_runCheck->Agreed(AgreedAddress{outcome.device.record.mac, outcome.device.record.address},
                           datagram.arrivalInterface, m_adapters);
    // A verdict on a run's request is the run's alone.
    if (RunGoing()) {
        if (const std::optional<std::size_t> index = m_run->Take(outcome)) {
            Advance(*index);
            PumpRun(ExchangeClock::now());
            return;
        }
    }
    switch (outcome.kind) {
    case ExchangeEvent::Kind::NewDevice:
        emit DeviceListed(outcome.device, ++m_rowsPerMac[outcome.device.record.mac] == 2);
        break;
    case ExchangeEvent::Kind::Agrees:
    case ExchangeEvent::Kind::Disagrees:
        Arm();
        Concluded(outcome.request,
                  outcome.kind == ExchangeEvent::Kind::Agrees ? SetEnd::Configured
                                                              : SetEnd::Disagrees,
                  outcome.device.record);
        emit SetConcluded(outcome.request, outcome.kind);
        break;
    case ExchangeEvent::Kind::Nothing:
        break;
    }
}

void CommissioningSession::Fail()
{
    if (m_shutDown)
        return;
    // Nothing can answer any more: every request ends here without a verdict.
    m_timer.stop();
    m_searchDeadline.reset();
    static_cast<void>(m_exchange.TakeExpired(ExchangeClock::time_point::max()));
    emit ReceiveFailed();
}

void CommissioningSession::Arm()
{
    if (m_shutDown)
        return;
    std::optional<ExchangeClock::time_point> next = m_exchange.NextDeadline();
    if (m_searchDeadline && (!next || *m_searchDeadline < *next))
        next = m_searchDeadline;
    if (!next) {
        m_timer.stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - ExchangeClock::now());
    m_timer.start(static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
}

CommissioningSession::Wait CommissioningSession::Waiting() const
{
    const std::optional<ExchangeClock::time_point> next = m_exchange.NextDeadline();
    if (m_searchDeadline && (!next || *m_searchDeadline <= *next))
        return Wait::SearchReplies;
    return next ? Wait::Acknowledgement : Wait::Nothing;
}

int CommissioningSession::WaitLeft() const
{
    std::optional<ExchangeClock::time_point> next =
        Waiting() == Wait::SearchReplies ? m_searchDeadline : m_exchange.NextDeadline();
    if (!next)
        return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - ExchangeClock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

void CommissioningSession::EndWaitNow()
{
    if (m_shutDown)
        return;
    if (Waiting() == Wait::SearchReplies) {
        m_searchDeadline = ExchangeClock::now();
        DeadlineReached();
        return;
    }
    // That request, and any other that is due by now, ends without an answer.
    const std::optional<ExchangeClock::time_point> next = m_exchange.NextDeadline();
    if (next)
        EndDue(std::max(ExchangeClock::now(), *next));
    Arm();
}

void CommissioningSession::DeadlineReached()
{
    if (m_shutDown)
        return;
    const ExchangeClock::time_point now = ExchangeClock::now();
    if (m_searchDeadline && *m_searchDeadline <= now && m_receiver) {
        // This thread may have been held up past the search's wait while the replies came in;
        // the timer's event can then be taken before the hand-over's (Windows does so). What
        // the receive worker has handed over is taken first: a reply among it answers the
        // wait as it would have in time.
        Take(m_receiver->TakeWaiting());
    }
    const bool unanswered = m_searchDeadline && *m_searchDeadline <= now;
    if (unanswered)
        m_searchDeadline.reset();
    EndDue(now);
    Arm();
    if (unanswered && !m_shutDown)
        emit SearchUnanswered();
}

void CommissioningSession::EndDue(ExchangeClock::time_point now)
{
    // A run ends its own requests first and withdraws them from the exchange; what is left due
    // was sent by SetDevice. An acknowledgement after it counts no more.
    PumpRun(now);
    for (const SentRequest &request : m_exchange.TakeExpired(now)) {
        if (m_shutDown)
            return;
        Concluded(request, SetEnd::NoAnswer, {});
        emit SetConcluded(request, ExchangeEvent::Kind::Nothing);
    }
}

void CommissioningSession::Advance(std::size_t index)
{
    if (m_journal != nullptr) {
        const auto act = m_runActs.find(index);
        if (act != m_runActs.end() && index < m_run->Results().size() &&
            m_journal->Concluded(act->second, m_run->Results()[index]))
            m_runActs.erase(act);
    }
    emit RunAdvanced(index);
}

void CommissioningSession::Concluded(const SentRequest &request, SetEnd end,
                                     const DeviceRecord &acknowledgement)
{
    const auto act = m_setActs.find(SetRequestMac(request.fields));
    if (act == m_setActs.end())
        return;
    const ActId id = act->second;
    m_setActs.erase(act);
    if (m_journal != nullptr)
        m_journal->Concluded(id, end, acknowledgement);
}

} // namespace zendrika
