#include "simoptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zendrika::devicesim {

namespace {

bool ParseInt(const std::string &text, long minimum, long maximum, long &value)
{
    if (text.empty()) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= minimum && value <= maximum;
}

// "a<sep>b<sep>c" with exactly three parts in the given base.
bool ParseThreeOctets(const std::string &text, int base, char separator,
                      std::array<std::uint8_t, 3> &octets)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t next = i < 2 ? text.find(separator, pos) : text.size();
        if (next == std::string::npos || next == pos || next - pos > 3) {
            return false;
        }
        const std::string part = text.substr(pos, next - pos);
        char *end = nullptr;
        const unsigned long value = std::strtoul(part.c_str(), &end, base);
        if (*end != '\0' || value > 255 || part[0] == '-' || part[0] == '+') {
            return false;
        }
        octets[i] = static_cast<std::uint8_t>(value);
        pos = next + 1;
    }
    return true;
}

} // namespace

const char *UsageText()
{
    return "usage: zendrika-devicesim [options]\n"
           "Plays a fleet of devices on UDP port 24776 until SIGTERM or SIGINT.\n"
           "  --devices N            number of devices (default 3)\n"
           "  --unconfigured K       the first K report 0.0.0.0/0.0.0.0 (default 1)\n"
           "  --mac-prefix AA:BB:CC  device i gets AA:BB:CC:00:HH:LL, i big-endian (default "
           "02:5A:4B)\n"
           "  --name-pattern TEXT    host name of device i, %d replaced by i (default node%d)\n"
           "  --subnet A.B.C         configured device i reports A.B.C.(100+i)/255.255.255.0\n"
           "                         (carrying into C past .255; default 10.9.0)\n"
           "  --reply-letter R|r     letter of the search reply (default R)\n"
           "  --no-terminator        no zero byte after the host name in replies\n"
           "  --reverse-magic        replies carry the magic characters in reverse order\n"
           "  --answer-twice         every device answers every search twice\n"
           "  --delay-ms MIN[-MAX]   random delay before each reply (default 0)\n"
           "  --foreign              also send one datagram per search that is no answer\n"
           "  --on-set adopt|wrong-mask|silent\n"
           "                         adopt and acknowledge; adopt but store and acknowledge a\n"
           "                         different mask; or ignore the set request (default adopt)\n"
           "  --log FILE             append \"recv <hex>\" for every datagram from another host\n"
           "  --ready-file FILE      created once the socket is bound\n"
           "  --burst                send all replies at once, as fast as the kernel takes them\n"
           "  --port PORT            UDP port (default 24776)\n";
}

ParseResult ParseOptions(int argc, char **argv, SimOptions &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) {
                return true;
            }
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto flag = [&](bool &target) -> bool {
            if (hasInlineValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        long number = 0;

        if (name == "--help" || name == "-h") {
            return ParseResult::Help;
        } else if (name == "--devices") {
            if (!takeValue() || !ParseInt(value, 0, 65535, number)) {
                error = error.empty() ? "--devices takes 0 to 65535" : error;
                return ParseResult::Error;
            }
            options.devices = static_cast<int>(number);
        } else if (name == "--unconfigured") {
            if (!takeValue() || !ParseInt(value, 0, 65535, number)) {
                error = error.empty() ? "--unconfigured takes 0 to 65535" : error;
                return ParseResult::Error;
            }
            options.unconfigured = static_cast<int>(number);
        } else if (name == "--mac-prefix") {
            if (!takeValue() || !(ParseThreeOctets(value, 16, ':', options.macPrefix) ||
                                  ParseThreeOctets(value, 16, '-', options.macPrefix))) {
                error =
                    error.empty() ? "--mac-prefix takes three hex octets, e.g. 02:5A:4B" : error;
                return ParseResult::Error;
            }
        } else if (name == "--name-pattern") {
            if (!takeValue()) {
                return ParseResult::Error;
            }
            options.namePattern = value;
        } else if (name == "--subnet") {
            if (!takeValue() || !ParseThreeOctets(value, 10, '.', options.subnet)) {
                error = error.empty() ? "--subnet takes three decimal octets, e.g. 10.9.0" : error;
                return ParseResult::Error;
            }
        } else if (name == "--reply-letter") {
            if (!takeValue() || (value != "R" && value != "r")) {
                error = error.empty() ? "--reply-letter takes R or r" : error;
                return ParseResult::Error;
            }
            options.replyLetter = value[0];
        } else if (name == "--no-terminator") {
            bool noTerminator = false;
            if (!flag(noTerminator)) {
                return ParseResult::Error;
            }
            options.terminator = !noTerminator;
        } else if (name == "--reverse-magic") {
            if (!flag(options.reverseMagic)) {
                return ParseResult::Error;
            }
        } else if (name == "--answer-twice") {
            if (!flag(options.answerTwice)) {
                return ParseResult::Error;
            }
        } else if (name == "--foreign") {
            if (!flag(options.foreign)) {
                return ParseResult::Error;
            }
        } else if (name == "--burst") {
            if (!flag(options.burst)) {
                return ParseResult::Error;
            }
        } else if (name == "--delay-ms") {
            if (!takeValue()) {
                return ParseResult::Error;
            }
            const std::size_t dash = value.find('-');
            long low = 0;
            long high = 0;
            const bool ok = dash == std::string::npos
                                ? ParseInt(value, 0, 600000, low)
                                : ParseInt(value.substr(0, dash), 0, 600000, low) &&
                                      ParseInt(value.substr(dash + 1), 0, 600000, high) &&
                                      high >= low;
            if (!ok) {
                error = "--delay-ms takes MIN or MIN-MAX milliseconds, MIN <= MAX";
                return ParseResult::Error;
            }
            options.delayMinMs = static_cast<int>(low);
            options.delayMaxMs = static_cast<int>(dash == std::string::npos ? low : high);
        } else if (name == "--on-set") {
            if (!takeValue()) {
                return ParseResult::Error;
            }
            if (value == "adopt") {
                options.onSet = SetBehaviour::Adopt;
            } else if (value == "wrong-mask") {
                options.onSet = SetBehaviour::WrongMask;
            } else if (value == "silent") {
                options.onSet = SetBehaviour::Silent;
            } else {
                error = "--on-set takes adopt, wrong-mask or silent";
                return ParseResult::Error;
            }
        } else if (name == "--log") {
            if (!takeValue()) {
                return ParseResult::Error;
            }
            options.logFile = value;
        } else if (name == "--ready-file") {
            if (!takeValue()) {
                return ParseResult::Error;
            }
            options.readyFile = value;
        } else if (name == "--port") {
            if (!takeValue() ||
                !ParseInt(value, 1, std::numeric_limits<std::uint16_t>::max(), number)) {
                error = error.empty() ? "--port takes 1 to 65535" : error;
                return ParseResult::Error;
            }
            options.port = static_cast<std::uint16_t>(number);
        } else {
            error = "unknown option " + name;
            return ParseResult::Error;
        }
    }
    if (options.unconfigured > options.devices) {
        error = "--unconfigured cannot exceed --devices";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

} // namespace zendrika::devicesim
