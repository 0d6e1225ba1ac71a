#pragma once
// The simulator's main loop: waits on the socket and on the next scheduled reply, answers search
// and set requests through the fleet, logs what other hosts sent. Runs on the main thread until
// `stop` is set by SIGTERM or SIGINT; owns the socket, the fleet and the log file.

#include "broadcastsocket.h"
#include "fleet.h"
#include "localaddresses.h"
#include "sendqueue.h"
#include "simoptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <random>
#include <string>

namespace zendrika::devicesim {

class Simulator
{
public:
    explicit Simulator(const SimOptions &options);
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Opens the log, binds the socket and writes the ready file; false with `error` set on failure.
    bool Start(std::string &error);
    // Returns when `stop` is set; signals must be blocked by the caller (ppoll unblocks them).
    void Run(const volatile std::sig_atomic_t &stop);

private:
    void Handle(const std::uint8_t *data, const ReceivedDatagram &received,
                const volatile std::sig_atomic_t &stop);
    void Send(Bytes datagram, const DelayRange &delay, const volatile std::sig_atomic_t &stop);
    const DelayRange &ReplyDelay(int device) const;
    const DelayRange &AcknowledgementDelay(int device) const;
    // "recv <hex>" for what came from another host, "send <hex>" for what went out, in order.
    void Log(const char *what, const std::uint8_t *data, std::size_t size);
    // Whether the weak devices still hear a set request arriving now (--hears).
    bool HearsSetRequest();

    SimOptions options_;
    Fleet fleet_;
    BroadcastSocket socket_;
    SendQueue queue_;
    LocalAddresses local_;
    std::mt19937 random_;
    std::FILE *log_ = nullptr;
    std::deque<std::chrono::steady_clock::time_point> heard_; // set requests, the last 100 ms
};

} // namespace zendrika::devicesim
