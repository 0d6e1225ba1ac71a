#pragma once
// The commissioning exchange shared by the window and the command line: one search round (the
// devices that answered, each once, with the adapter each answered on, bounded like the table)
// and the set requests still waiting for their verdict, keyed by the device's MAC, each judged
// against the fields it was sent with and counted once. Several requests may be outstanding.
//
// The face owns the socket and the clock: it sends, then tells the exchange what it sent and by
// when the answer is due; it hands every decoded datagram to Take and asks TakeExpired when its
// timer fires. Time is a value the face supplies, so the rules are tested without sleeping.
// Not thread-safe: one owner (the GUI thread, or the command line's receive loop).

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "commission/seendevices.h"
#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

using MacAddress = std::array<std::uint8_t, 6>;
using ExchangeClock = std::chrono::steady_clock;

// As many devices as the window's table holds; further replies to the round are not recorded.
inline constexpr std::size_t MaxListedDevices = 65536;

// A device that answered the search, with the adapter it answered on (0 when not known).
struct ListedDevice
{
    DeviceRecord record;
    InterfaceIndex adapter = 0;
};

// A device without an address yet: it reports 0.0.0.0 and is given one by a set request.
bool IsUnconfigured(const DeviceRecord &record);

// The MACs that more than one row of a round lists: two devices answered with one MAC (clones,
// a factory's mistake), as the rows differ in some other field. A set request is addressed by
// MAC, so it would reach each of them: nothing may be sent to such a MAC.
std::set<MacAddress> AmbiguousMacs(const std::vector<ListedDevice> &devices);

// A set request as it went out.
struct SentRequest
{
    SetRequestTexts fields; // what the request was built from, and what its echo is judged by
    InterfaceIndex adapter = 0;
    ExchangeClock::time_point deadline;
};

// What one datagram came to.
struct ExchangeEvent
{
    enum class Kind
    {
        Nothing,   // a repeat, a reply outside the round, an acknowledgement nobody awaits, junk
        NewDevice, // a device of this round, seen for the first time: device is the new row
        Agrees,    // the awaited device's first acknowledgement echoes what was sent
        Disagrees  // it echoes something else: device.record is what came back
    };
    Kind kind = Kind::Nothing;
    ListedDevice device;
    SentRequest request; // Agrees and Disagrees: the request this verdict ends
};

// What a round has found so far, as the window's status line counts it.
struct RoundTally
{
    std::size_t devices = 0;
    std::size_t adapters = 0; // distinct arrival adapters among the rows
    std::size_t unconfigured = 0;
};

class CommissioningExchange
{
public:
    // A round is open from construction, so that replies heard before the first search (another
    // PC's search) are listed as the window lists every reply; EndSearch closes it.

    // Starts a new round: forgets the devices of the last one. When `acceptedAdapters` is not
    // empty, only replies that arrived on one of those adapters are recorded.
    void BeginSearch(std::set<InterfaceIndex> acceptedAdapters = {});
    // Closes the round: later replies are recorded nowhere until the next BeginSearch, and
    // Devices() keeps what the round found. For a face that searches once and then sets.
    void EndSearch();
    bool Searching() const { return m_searching; }
    const std::vector<ListedDevice> &Devices() const { return m_devices; }
    // The round holds MaxListedDevices rows and records nothing more.
    bool SearchFull() const { return m_devices.size() >= MaxListedDevices; }
    // How many distinct replies the round remembers; never more than its rows.
    std::size_t Remembered() const { return m_seen.Size(); }
    // Kept as rows arrive, so that asking after every reply costs nothing on a full table.
    RoundTally Tally() const
    {
        return RoundTally{m_devices.size(), m_roundAdapters.size(), m_unconfigured};
    }

    // A set request went out: its device's first acknowledgement from now on is its verdict. A
    // request to a device that already has one outstanding replaces it.
    void RequestSent(const SetRequestTexts &fields, InterfaceIndex adapter,
                     ExchangeClock::time_point deadline);
    // Stops waiting for that device's verdict without one (the face gave up on it).
    void Withdraw(const MacAddress &mac);
    std::size_t Outstanding() const { return m_requests.size(); }
    bool Awaits(const MacAddress &mac) const { return m_requests.count(mac) != 0; }
    // The earliest deadline of the requests outstanding, for the face's timer.
    std::optional<ExchangeClock::time_point> NextDeadline() const;
    // The requests whose deadline is `now` or earlier, ended without an answer, earliest first.
    std::vector<SentRequest> TakeExpired(ExchangeClock::time_point now);

    // A decoded datagram and the adapter it came in on.
    ExchangeEvent Take(const DecodedDatagram &datagram, InterfaceIndex arrival);

private:
    std::vector<ListedDevice> m_devices;
    SeenDevices m_seen;
    std::set<InterfaceIndex> m_roundAdapters;
    std::size_t m_unconfigured = 0;
    std::set<InterfaceIndex> m_acceptedAdapters;
    std::map<MacAddress, SentRequest> m_requests;
    bool m_searching = true;
};

} // namespace zendrika
