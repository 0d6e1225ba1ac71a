#pragma once
// Sends a ready plan's set requests, several outstanding at once, and keeps each device's result:
// which requests go out next, what each verdict and deadline comes to, when the run is over. The
// face owns the socket, the clock and the exchange and drives the run from its blocking receive
// loop (the command line) or from its receive worker and timer (the window):
//
//     AssignRun run(exchange, plan, request, wait);
//     while (!run.Done()) {
//         for (const AssignSend &send : run.NextToSend())
//             sent out of send.adapter ? run.Sent(send.index, now) : run.SendFailed(send.index);
//         ... wait for a datagram until run.NextDeadline() ...
//         run.Take(exchange.Take(datagram, arrival));
//         run.Expire(now);
//     }
//
// Each device gets one request at most, so no device is ever sent two addresses in one run; each
// request is ended by its own device's first acknowledgement, judged by the exchange against the
// fields it was sent with, or by its deadline. Stop sends nothing further and waits only for what
// is outstanding. Not thread-safe: one owner, like the exchange.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "commission/assignplan.h"
#include "commission/assignresults.h"
#include "commission/exchange.h"

namespace zendrika {

// One set request to send now: out of its device's adapter only.
struct AssignSend
{
    std::size_t index = 0; // the device's row in the plan and in Results()
    SetRequestTexts fields;
    InterfaceIndex adapter = 0;
};

class AssignRun
{
public:
    static constexpr std::size_t DefaultOutstanding = 16;

    // `wait` is how long each device has for its acknowledgement, from its request's send. A plan
    // that is not ready sends nothing: its planned devices end as not sent at once.
    AssignRun(CommissioningExchange &exchange, const AssignPlan &plan, const AssignRequest &request,
              ExchangeClock::duration wait, std::size_t outstanding = DefaultOutstanding);

    // The requests to send now, as many as the limit on outstanding ones leaves room for;
    // nothing once stopped. Report each with Sent or SendFailed.
    std::vector<AssignSend> NextToSend();
    // The request went out at `now`: from now on its device's first acknowledgement is its
    // verdict, until now + wait.
    void Sent(std::size_t index, ExchangeClock::time_point now);
    // It could not be sent; the next device takes its place.
    void SendFailed(std::size_t index);

    // The exchange's word on one datagram: a verdict on one of the run's requests ends that
    // device; anything else is passed over. The index of the device ended, if any.
    std::optional<std::size_t> Take(const ExchangeEvent &event);
    // Ends the requests whose deadline is `now` or earlier as no answer, and withdraws them from
    // the exchange so that a late acknowledgement is no verdict. The indexes of those ended.
    std::vector<std::size_t> Expire(ExchangeClock::time_point now);
    // Ends every request still outstanding as sent, no verdict, and withdraws it from the
    // exchange: the face stops waiting before the deadlines (a second interruption, a socket that
    // can hear nothing more), so nobody knows whether the device took its address. The indexes
    // of those ended.
    std::vector<std::size_t> GiveUp();
    // The earliest deadline outstanding, for the face's wait or timer.
    std::optional<ExchangeClock::time_point> NextDeadline() const;

    // Sends nothing further: the devices not sent yet end as not sent; what is outstanding still
    // gets its verdict or its deadline.
    void Stop();
    bool Stopped() const { return m_stopped; }
    // Nothing is outstanding and nothing more will be sent.
    bool Done() const;

    std::size_t Outstanding() const { return m_deadlines.size(); }
    // Devices the run was to send to, and how many of those have their result.
    std::size_t Total() const { return m_total; }
    std::size_t Finished() const { return m_finished; }
    // One row per device of the plan, in its order: Planned while a device waits for its turn
    // or its verdict.
    const std::vector<AssignResult> &Results() const { return m_results; }

private:
    void End(std::size_t index, AssignOutcome outcome);
    // Ends the outstanding requests whose deadline is `now` or earlier with `outcome`.
    std::vector<std::size_t> EndOutstanding(ExchangeClock::time_point now, AssignOutcome outcome);

    CommissioningExchange &m_exchange;
    ExchangeClock::duration m_wait;
    std::size_t m_limit;
    std::vector<AssignResult> m_results;
    std::vector<AssignSend> m_sends; // by index; meaningful for planned devices
    std::deque<std::size_t> m_queue; // not handed out yet, in plan order
    std::set<std::size_t> m_handedOut;
    std::map<std::size_t, ExchangeClock::time_point> m_deadlines; // outstanding
    std::map<MacAddress, std::size_t> m_byMac;                    // outstanding
    std::size_t m_total = 0;
    std::size_t m_finished = 0;
    bool m_stopped = false;
};

} // namespace zendrika
