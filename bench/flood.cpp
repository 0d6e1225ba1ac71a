// zendrika-flood: a hostile LAN for the discovery benchmark. Prepares a fixed mix of datagrams and
// broadcasts all of them from UDP port 24776, as fast as the kernel takes them, each time a line
// arrives on standard input; prints one line with what it sent. Ends at the end of its input.
//
// The mix, shuffled with a fixed seed so every flood is the same: valid search replies from as
// many distinct devices; search requests, as other PCs searching send them; acknowledgements from
// devices other PCs configure; and random bytes of 1 to 1100 bytes, none of which reads as a search
// reply (some pass the loose acceptance test and read as acknowledgements). Valid devices are named
// "flood<i>" with the MAC 02:F1:00:<i> (up to 2^24 of them), so a receiver can tell them from
// everything else. --valid 100 sends nothing but distinct replies: with more than the window's
// table holds (65,536), the rest come after the table is full.
//
//     zendrika-flood [--datagrams N] [--valid PERCENT] [--requests PERCENT-OF-JUNK]
//                    [--acknowledgements PERCENT-OF-JUNK]
// Single-threaded; owns its one socket.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "protocol/datagram.h"

using namespace zendrika;

namespace {

// Device i of the valid ones, or of the devices other PCs configure.
DeviceRecord Device(std::uint32_t index, std::mt19937 &random, bool valid)
{
    std::uniform_int_distribution<int> octet(0, 255);
    DeviceRecord device;
    device.mac = {0x02,
                  static_cast<std::uint8_t>(valid ? 0xF1 : 0xF2),
                  0x00,
                  static_cast<std::uint8_t>(index >> 16),
                  static_cast<std::uint8_t>(index >> 8),
                  static_cast<std::uint8_t>(index)};
    device.address = {10, static_cast<std::uint8_t>(octet(random)),
                      static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    device.mask = {255, 255, 0, 0};
    device.hostName = (valid ? "flood" : "other") + std::to_string(index);
    return device;
}

Bytes RandomJunk(std::mt19937 &random)
{
    std::uniform_int_distribution<std::size_t> length(1, 1100);
    std::uniform_int_distribution<int> byte(0, 255);
    for (;;) {
        Bytes bytes(length(random));
        for (std::uint8_t &b : bytes)
            b = static_cast<std::uint8_t>(byte(random));
        if (DecodeDatagram(bytes).kind != DatagramKind::SearchReply)
            return bytes;
    }
}

long Option(int argc, char **argv, const char *name, long fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::strtol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    // Bounded by what the MACs of distinct devices can number.
    const long total = std::clamp(Option(argc, argv, "--datagrams", 100000), 1L, 1L << 24);
    const long valid = total * Option(argc, argv, "--valid", 20) / 100;
    const long junk = total - valid;
    const long requests = junk * Option(argc, argv, "--requests", 10) / 100;
    const long acknowledgements = junk * Option(argc, argv, "--acknowledgements", 10) / 100;

    std::mt19937 random(24776);
    std::vector<Bytes> flood;
    flood.reserve(static_cast<std::size_t>(total));
    for (long i = 0; i < valid; ++i)
        flood.push_back(EncodeSearchReply(Device(static_cast<std::uint32_t>(i), random, true)));
    for (long i = 0; i < requests; ++i)
        flood.push_back(EncodeSearchRequest());
    for (long i = 0; i < acknowledgements; ++i)
        flood.push_back(
            EncodeAcknowledgement(Device(static_cast<std::uint32_t>(i), random, false)));
    while (static_cast<long>(flood.size()) < total)
        flood.push_back(RandomJunk(random));
    std::shuffle(flood.begin(), flood.end(), random);

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(DiscoveryPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Bound to the protocol's port, as devices and other PCs send from it. Its own broadcasts
    // come back into this socket and are never read: its buffer fills and the kernel drops them.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        std::perror("zendrika-flood: socket");
        return 1;
    }
    address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    std::printf("ready %ld datagrams: %ld valid replies, %ld search requests, %ld "
                "acknowledgements, %ld random\n",
                total, valid, requests, acknowledgements,
                total - valid - requests - acknowledgements);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        const auto start = std::chrono::steady_clock::now();
        long retries = 0;
        for (const Bytes &datagram : flood) {
            while (::sendto(fd, datagram.data(), datagram.size(), 0,
                            reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0) {
                // A full transmit queue shows as ENOBUFS rather than blocking; wait for room.
                if (errno != ENOBUFS && errno != EAGAIN && errno != EINTR) {
                    std::perror("zendrika-flood: sendto");
                    return 1;
                }
                ++retries;
                pollfd writable{fd, POLLOUT, 0};
                ::poll(&writable, 1, 1);
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("sent %zu in %.1f ms (%.0f/s), %ld waits for room\n", flood.size(), ms,
                    static_cast<double>(flood.size()) * 1000.0 / std::max(ms, 0.001), retries);
        std::fflush(stdout);
    }
    ::close(fd);
    return 0;
}
