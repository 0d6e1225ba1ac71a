/*
 * Turns incoming datagrams into simulated device answers. Run sends whatever the queue says is
 * due, then drains the socket into Handle, which classifies each request and asks the fleet for
 * answers. Send either broadcasts an answer at once or queues it for a later pass of Run. Start
 * has to succeed before Run, since it opens the socket that Run polls.
 */
#include "simulator.h"

#include "protocol/datagram.h"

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
    // Larger than any UDP payload over IPv4, so no datagram is cut short. Each receive overwrites
    // it, so Handle must finish with the bytes before returning.
    std::vector<std::uint8_t> buffer(65536);
    while (!stop) {
        const int wait = queue_.MillisecondsToNext(SendQueue::Clock::now());
        // A wait of 1500 ms becomes 1 s and 500000000 ns. A negative wait is not used here: ppoll
        // then gets a null timeout and sleeps until a datagram or signal arrives.
        timespec timeout{wait / 1000, static_cast<long>(wait % 1000) * 1000000L};
        pollfd readable{socket_.Descriptor(), POLLIN, 0};
        // Signals are blocked everywhere except inside ppoll, so a SIGTERM cannot slip in between
        // the check of `stop` and the wait.
        const int ready = ::ppoll(&readable, 1, wait < 0 ? nullptr : &timeout, &unblocked);
        // EINTR falls through: the receive step is skipped because `ready` is -1, and the loop
        // condition looks at `stop` again.
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "zendrika-devicesim: poll: %s\n", std::strerror(errno));
            return;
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
    // Both must match, so a client on this host using another port is still answered.
    if (received.senderPort == options_.port && local_.Contains(received.senderAddress)) {
        return; // our own broadcast, looped back
    }
    Log("recv ", data, received.size);
    switch (ClassifyRequest(data, received.size)) {
    case RequestKind::Search:
        for (Bytes &answer : fleet_.AnswerSearch()) {
            Send(std::move(answer), stop);
        }
        break;
    case RequestKind::Set:
        // An empty result means the set request gets no acknowledgement.
        if (auto ack = fleet_.AnswerSet(data, received.size)) {
            Send(std::move(*ack), stop);
        }
        break;
    case RequestKind::None:
        break;
    }
}

void Simulator::Send(Bytes datagram, const volatile std::sig_atomic_t &stop)
{
    // Burst answers bypass the queue, so they are logged here; queued ones are logged by Run when
    // sent.
    if (options_.burst) {
        socket_.Broadcast(datagram, true, stop);
        Log("send ", datagram.data(), datagram.size());
        return;
    }
    std::uniform_int_distribution<int> delay(options_.delayMinMs, options_.delayMaxMs);
    queue_.Schedule(std::move(datagram),
                    SendQueue::Clock::now() + std::chrono::milliseconds(delay(random_)));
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
