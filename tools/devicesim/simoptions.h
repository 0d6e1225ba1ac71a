#pragma once
// The simulator's command line: how many devices, what they report, how they answer. Parsed once
// on the main thread before the socket opens; plain values afterwards.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/datagram.h"

namespace zendrika::devicesim {

enum class SetBehaviour
{
    Adopt,
    WrongMask,
    Silent
};

// A delay drawn anew for each datagram, uniformly from [minMs, maxMs].
struct DelayRange
{
    int minMs = 0;
    int maxMs = 0;
};

struct SimOptions
{
    int devices = 3;
    int unconfigured = 1;
    std::array<std::uint8_t, 3> macPrefix{0x02, 0x5A, 0x4B};
    std::string namePattern = "node%d";
    // Host names of the first devices, in device order, as raw bytes; the rest use namePattern.
    std::vector<std::string> names;
    std::array<std::uint8_t, 3> subnet{10, 9, 0};
    char replyLetter = static_cast<char>(Command::SearchReply);
    bool terminator = true;
    bool reverseMagic = false;
    bool answerTwice = false;
    DelayRange delay; // before every answer
    // Before acknowledgements, in place of `delay`: for the devices named (1-based), else for all.
    std::optional<DelayRange> ackDelay;
    std::map<int, DelayRange> ackDelayByDevice;
    // Before search replies of the devices named (1-based), in place of `delay`: a device that
    // answers late.
    std::map<int, DelayRange> replyDelayByDevice;
    // The devices named (1-based) take this MAC in place of their own: clones of another.
    std::map<int, std::array<std::uint8_t, 6>> macByDevice;
    int ackCopies = 1; // each acknowledgement sent this many times
    // > 0: weak devices, each hearing at most this many set requests in any 100 ms; the rest of
    // a burst of them is lost to it (a small receive queue).
    int hears = 0;
    bool foreignAck = false; // each set request is also acknowledged at once by another MAC
    bool foreign = false;
    int announceMs = 0; // > 0: every device answers unasked this often
    // Each search is answered also by this many devices never heard before: a flood of invented
    // MACs (the prefix, then 80:00:00 counting up), named "fresh<n>".
    int freshMacs = 0;
    SetBehaviour onSet = SetBehaviour::Adopt;
    std::string logFile;
    std::string readyFile;
    bool burst = false;
    std::uint16_t port = 24776;
};

enum class ParseResult
{
    Run,
    Help,
    Error
};

// On Error, `error` says what was wrong; the caller prints it with the usage text.
ParseResult ParseOptions(int argc, char **argv, SimOptions &options, std::string &error);
const char *UsageText();

} // namespace zendrika::devicesim
