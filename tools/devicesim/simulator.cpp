#include "simulator.h"

#include "protocol/datagram.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace zendrika::devicesim {

// The generator is seeded afresh, so the drawn delays differ from run to run.
Simulator::Simulator(const SimOptions &options)
    : options_(options), fleet_(options), random_(std::random_device{}())
{}

Simulator::~Simulator()
{
    if (log_ != nullptr) {
        std::fclose(log_);
    }
}

bool Simulator::Start(std::string &error)
{
    if (!options_.logFile.empty()) {
        // Mode "a" keeps the lines of earlier runs; "e" closes the descriptor on exec.
        log_ = std::fopen(options_.logFile.c_str(), "ae");
        if (log_ == nullptr) {
            error = options_.logFile + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!socket_.Open(options_.port, error)) {
        return false;
    }
    // Written last, after the socket is open, so a process waiting for the pid knows that the port
    // is already bound.
    if (!options_.readyFile.empty()) {
        const int fd =
            ::open(options_.readyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = options_.readyFile + ": " + std::strerror(errno);
            return false;
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        const ssize_t written = ::write(fd, pid.data(), pid.size());
        ::close(fd);
        if (written < 0) {
            error = options_.readyFile + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

void Simulator::Run(const volatile std::sig_atomic_t &stop)
{
    sigset_t unblocked;
    sigemptyset(&unblocked);
    std::vector<std::uint8_t> buffer(65536);
    const std::chrono::milliseconds announceEvery(options_.announceMs);
    SendQueue::Clock::time_point nextAnnouncement = SendQueue::Clock::now() + announceEvery;
    while (!stop) {
        int wait = queue_.MillisecondsToNext(SendQueue::Clock::now());
        if (options_.announceMs > 0) {
            const auto untilAnnouncement =
                std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(
                                              nextAnnouncement - SendQueue::Clock::now())
                                              .count());
            wait = wait < 0 ? static_cast<int>(untilAnnouncement)
                            : std::min(wait, static_cast<int>(untilAnnouncement));
        }
        timespec timeout{wait / 1000, static_cast<long>(wait % 1000) * 1000000L};
        pollfd readable{socket_.Descriptor(), POLLIN, 0};
        // Signals are blocked everywhere except inside ppoll, so a SIGTERM cannot slip in between
        // the check of `stop` and the wait.
        const int ready = ::ppoll(&readable, 1, wait < 0 ? nullptr : &timeout, &unblocked);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "zendrika-devicesim: poll: %s\n", std::strerror(errno));
            return;
        }
        if (options_.announceMs > 0 && SendQueue::Clock::now() >= nextAnnouncement) {
            nextAnnouncement = SendQueue::Clock::now() + announceEvery;
            for (Fleet::SearchAnswer &answer : fleet_.AnswerSearch()) {
                Send(std::move(answer.datagram), ReplyDelay(answer.device), stop);
            }
        }
        Bytes due;
        while (!stop && queue_.TakeDue(SendQueue::Clock::now(), due)) {
            socket_.Broadcast(due, options_.burst, stop);
            Log("send ", due.data(), due.size());
        }
        if (ready > 0) {
            ReceivedDatagram received;
            while (!stop && socket_.Receive(buffer.data(), buffer.size(), received)) {
                Handle(buffer.data(), received, stop);
            }
        }
    }
}

void Simulator::Handle(const std::uint8_t *data, const ReceivedDatagram &received,
                       const volatile std::sig_atomic_t &stop)
{
    if (received.senderPort == options_.port && local_.Contains(received.senderAddress)) {
        return; // our own broadcast, looped back
    }
    Log("recv ", data, received.size);
    switch (ClassifyRequest(data, received.size)) {
    case RequestKind::Search:
        for (Fleet::SearchAnswer &answer : fleet_.AnswerSearch()) {
            Send(std::move(answer.datagram), ReplyDelay(answer.device), stop);
        }
        break;
    case RequestKind::Set:
        if (!HearsSetRequest()) {
            break;
        }
        if (auto answer = fleet_.AnswerSet(data, received.size)) {
            if (!answer->foreignAcknowledgement.empty()) {
                Send(std::move(answer->foreignAcknowledgement), DelayRange{}, stop);
            }
            if (answer->acknowledgement) {
                // Each copy draws its own delay: with a fixed one they go out together.
                for (int copy = 0; copy < options_.ackCopies; ++copy) {
                    Send(*answer->acknowledgement, AcknowledgementDelay(answer->device), stop);
                }
            }
        }
        break;
    case RequestKind::None:
        break;
    }
}

bool Simulator::HearsSetRequest()
{
    if (options_.hears <= 0) {
        return true;
    }
    // Every set request is a broadcast that every device hears, so the fleet's count is each
    // device's count.
    const auto now = std::chrono::steady_clock::now();
    while (!heard_.empty() && now - heard_.front() >= std::chrono::milliseconds(100)) {
        heard_.pop_front();
    }
    if (heard_.size() >= static_cast<std::size_t>(options_.hears)) {
        return false;
    }
    heard_.push_back(now);
    return true;
}

const DelayRange &Simulator::ReplyDelay(int device) const
{
    const auto own = options_.replyDelayByDevice.find(device);
    return own != options_.replyDelayByDevice.end() ? own->second : options_.delay;
}

const DelayRange &Simulator::AcknowledgementDelay(int device) const
{
    const auto own = options_.ackDelayByDevice.find(device);
    if (own != options_.ackDelayByDevice.end()) {
        return own->second;
    }
    return options_.ackDelay ? *options_.ackDelay : options_.delay;
}

void Simulator::Send(Bytes datagram, const DelayRange &delay,
                     const volatile std::sig_atomic_t &stop)
{
    if (options_.burst) {
        socket_.Broadcast(datagram, true, stop);
        Log("send ", datagram.data(), datagram.size());
        return;
    }
    std::uniform_int_distribution<int> drawn(delay.minMs, delay.maxMs);
    queue_.Schedule(std::move(datagram),
                    SendQueue::Clock::now() + std::chrono::milliseconds(drawn(random_)));
}

void Simulator::Log(const char *what, const std::uint8_t *data, std::size_t size)
{
    if (log_ == nullptr) {
        return;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string line = what;
    // Five characters of prefix, the newline and two digits per byte: 3 bytes need 12.
    line.reserve(6 + 2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        line += digits[data[i] >> 4];
        line += digits[data[i] & 0x0F];
    }
    line += '\n';
    // Flushed at once: tests read the log while the simulator is still running.
    std::fwrite(line.data(), 1, line.size(), log_);
    std::fflush(log_);
}

} // namespace zendrika::devicesim
