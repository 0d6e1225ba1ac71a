#pragma once
// The simulator's command line: how many devices, what they report, how they answer. Parsed once
// on the main thread before the socket opens; plain values afterwards.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zendrika::devicesim {

enum class SetBehaviour
{
    Adopt,
    WrongMask,
    Silent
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
    char replyLetter = 'R';
    bool terminator = true;
    bool reverseMagic = false;
    bool answerTwice = false;
    int delayMinMs = 0;
    int delayMaxMs = 0;
    bool foreign = false;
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
