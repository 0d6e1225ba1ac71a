#include "simoptions.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <CLI/CLI.hpp>

#include "protocol/datagram.h"
#include "protocol/textforms.h"

namespace zendrika::devicesim {

namespace {

// A whole decimal number in [minimum, maximum], nothing around it.
bool ParseInt(const std::string &text, long minimum, long maximum, long &value)
{
    // On false, value may or may not have been changed, so callers must look at the result first.
    if (text.empty()) {
        return false;
    }
    std::size_t used = 0;
    try {
        value = std::stol(text, &used, 10);
    } catch (const std::exception &) {
        return false;
    }
    // stol stops at the first character it cannot use and skips leading blanks, hence the extra
    // tests: "12x" uses 2 of 3 characters and is refused, and so are "+5" and " 5".
    return used == text.size() && text[0] != '+' && text[0] != ' ' && value >= minimum &&
           value <= maximum;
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
        // strtoul accepts a sign and would wrap a negative number round, so signs are refused by
        // hand. Octets read before a bad part have already been written.
        if (*end != '\0' || value > 255 || part[0] == '-' || part[0] == '+') {
            return false;
        }
        octets[i] = static_cast<std::uint8_t>(value);
        pos = next + 1;
    }
    return true;
}

// One line of a names file: "\xHH" stands for any byte and "\\" for a backslash, so that names
// with control bytes, line ends and bytes above 0x7F can be written down.
bool DecodeNameLine(const std::string &line, std::string &name)
{
    // Walks the line once, skipping the characters an escape has used: in "a\x41b" the backslash
    // is at 1, the digits give 4 * 16 + 1 = 65, which is "A", and the index moves on to "b". Any
    // other use of a backslash makes the line invalid.
    name.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            name += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else if (i + 3 < line.size() && line[i + 1] == 'x' && HexDigitValue(line[i + 2]) >= 0 &&
                   HexDigitValue(line[i + 3]) >= 0) {
            name += static_cast<char>(HexDigitValue(line[i + 2]) * 16 + HexDigitValue(line[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    // Cut after decoding, so an escape counts as the one byte it stands for.
    if (name.size() > MaxHostNameBytes) {
        name.resize(MaxHostNameBytes);
    }
    return true;
}

bool ReadNames(const std::string &path, std::vector<std::string> &names, std::string &error)
{
    // Binary mode hands the bytes over unchanged; getline removes only the line feed, so a
    // carriage return before it becomes part of the name.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::string name;
        if (!DecodeNameLine(line, name)) {
            error = path + ":" + std::to_string(number) + ": a backslash must start \\xHH or \\\\";
            return false;
        }
        // Blank lines are kept as empty names, because the line number decides which device gets
        // the name.
        names.push_back(name);
    }
    return true;
}

// "MIN" or "MIN-MAX" milliseconds, MIN <= MAX.
bool ParseDelay(const std::string &text, DelayRange &delay)
{
    const std::size_t dash = text.find('-');
    long low = 0;
    long high = 0;
    const bool ok = dash == std::string::npos
                        ? ParseInt(text, 0, 600000, low)
                        : ParseInt(text.substr(0, dash), 0, 600000, low) &&
                              ParseInt(text.substr(dash + 1), 0, 600000, high) && high >= low;
    if (ok) {
        delay.minMs = static_cast<int>(low);
        delay.maxMs = static_cast<int>(dash == std::string::npos ? low : high);
    }
    return ok;
}

// "[I:]MIN[-MAX]": for device I, or without I for every device not named.
bool ParseAckDelay(const std::string &text, SimOptions &options)
{
    const std::size_t colon = text.find(':');
    DelayRange delay;
    if (colon == std::string::npos) {
        if (!ParseDelay(text, delay)) {
            return false;
        }
        options.ackDelay = delay;
        return true;
    }
    long device = 0;
    if (!ParseInt(text.substr(0, colon), 1, 65535, device) ||
        !ParseDelay(text.substr(colon + 1), delay)) {
        return false;
    }
    options.ackDelayByDevice[static_cast<int>(device)] = delay;
    return true;
}

// "I:MIN[-MAX]": a delay for device I.
bool ParseDeviceDelay(const std::string &text, std::map<int, DelayRange> &delays)
{
    const std::size_t colon = text.find(':');
    long device = 0;
    DelayRange delay;
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), 1, 65535, device) ||
        !ParseDelay(text.substr(colon + 1), delay)) {
        return false;
    }
    delays[static_cast<int>(device)] = delay;
    return true;
}

// "I:AA:BB:CC:DD:EE:FF": device I's MAC.
bool ParseDeviceMac(const std::string &text, SimOptions &options)
{
    const std::size_t colon = text.find(':');
    long device = 0;
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), 1, 65535, device)) {
        return false;
    }
    std::array<std::uint8_t, 3> high{};
    std::array<std::uint8_t, 3> low{};
    const std::string mac = text.substr(colon + 1);
    if (mac.size() != 17 || mac[8] != ':' || !ParseThreeOctets(mac.substr(0, 8), 16, ':', high) ||
        !ParseThreeOctets(mac.substr(9), 16, ':', low)) {
        return false;
    }
    options.macByDevice[static_cast<int>(device)] = {high[0], high[1], high[2],
                                                     low[0],  low[1],  low[2]};
    return true;
}

// A CLI11 check from a reader that either accepts the text or names the fault.
CLI::Validator Check(const std::function<bool(const std::string &)> &accepts,
                     const std::string &fault)
{
    // CLI11 takes an empty string as acceptance and anything else as the error message. Both
    // captures are copies, since the validator outlives the references passed to Check.
    return CLI::Validator(
        [accepts, fault](std::string &text) { return accepts(text) ? std::string() : fault; }, "");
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
           "  --names FILE           line i names device i, \\xHH for any byte, \\\\ for a\n"
           "                         backslash; devices past the last line use the pattern\n"
           "  --subnet A.B.C         configured device i reports A.B.C.(100+i)/255.255.255.0\n"
           "                         (carrying into C past .255; default 10.9.0)\n"
           "  --reply-letter R|r     letter of the search reply (default R)\n"
           "  --no-terminator        no zero byte after the host name in replies\n"
           "  --reverse-magic        replies carry the magic characters in reverse order\n"
           "  --answer-twice         every device answers every search twice\n"
           "  --delay-ms MIN[-MAX]   random delay before each answer (default 0)\n"
           "  --ack-delay-ms [I:]MIN[-MAX]\n"
           "                         random delay before each acknowledgement of device I, or\n"
           "                         without I of every device not named; repeatable (default:\n"
           "                         as --delay-ms)\n"
           "  --reply-delay-ms I:MIN[-MAX]\n"
           "                         random delay before each search reply of device I, in\n"
           "                         place of --delay-ms; repeatable\n"
           "  --mac I:AA:BB:CC:DD:EE:FF\n"
           "                         device I takes this MAC (a clone of another); a set\n"
           "                         request reaches the first device with it; repeatable\n"
           "  --ack-copies N         send each acknowledgement N times (default 1)\n"
           "  --hears N              weak devices: each hears at most N set requests in any\n"
           "                         100 ms and loses the rest of a burst (default 0: all)\n"
           "  --foreign-ack          acknowledge each set request at once also as another\n"
           "                         device (the MAC's third octet inverted), before the\n"
           "                         device's own acknowledgement\n"
           "  --announce-ms N        every N ms every device answers unasked, as when another\n"
           "                         PC on the segment searches (default 0: never)\n"
           "  --foreign              also send one datagram per search that is no answer\n"
           "  --fresh-macs N         answer each search also as N devices never heard before\n"
           "                         (MACs the prefix then 80:00:00 counting up, \"fresh<n>\")\n"
           "  --on-set adopt|wrong-mask|silent\n"
           "                         adopt and acknowledge; adopt but store and acknowledge a\n"
           "                         different mask; or ignore the set request (default adopt)\n"
           "  --log FILE             append \"recv <hex>\" for every datagram from another host\n"
           "                         and \"send <hex>\" for every one sent, in order\n"
           "  --ready-file FILE      created once the socket is bound\n"
           "  --burst                send all replies at once, as fast as the kernel takes them\n"
           "  --port PORT            UDP port (default 24776)\n";
}

ParseResult ParseOptions(int argc, char **argv, SimOptions &options, std::string &error)
{
    CLI::App app("A fleet of simulated devices.", "zendrika-devicesim");
    app.allow_windows_style_options(false);
    // A later value of an option wins, so a test can append to the arguments of a case.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    long number = 0;
    const auto count = [&](int &target) {
        return [&target, &number](const std::string &text) {
            if (!ParseInt(text, 0, 65535, number)) {
                return false;
            }
            target = static_cast<int>(number);
            return true;
        };
    };
    app.add_option("--devices")->check(Check(count(options.devices), "takes 0 to 65535"));
    app.add_option("--unconfigured")->check(Check(count(options.unconfigured), "takes 0 to 65535"));
    app.add_option("--mac-prefix")
        ->check(Check(
            [&](const std::string &text) {
                return ParseThreeOctets(text, 16, ':', options.macPrefix) ||
                       ParseThreeOctets(text, 16, '-', options.macPrefix);
            },
            "takes three hex octets, e.g. 02:5A:4B"));
    app.add_option("--name-pattern", options.namePattern);
    std::string namesFile;
    app.add_option("--names", namesFile);
    app.add_option("--subnet")
        ->check(Check(
            [&](const std::string &text) {
                return ParseThreeOctets(text, 10, '.', options.subnet);
            },
            "takes three decimal octets, e.g. 10.9.0"));
    app.add_option("--reply-letter")
        ->check(Check(
            [&](const std::string &text) {
                // The decoder takes either case of the letter; devices answer in upper case.
                const char upper = static_cast<char>(Command::SearchReply);
                const char lower = static_cast<char>(upper - 'A' + 'a');
                options.replyLetter = text.empty() ? '?' : text[0];
                return text.size() == 1 && (text[0] == upper || text[0] == lower);
            },
            "takes R or r"));
    bool noTerminator = false;
    app.add_flag("--no-terminator", noTerminator)->disable_flag_override();
    app.add_flag("--reverse-magic", options.reverseMagic)->disable_flag_override();
    app.add_flag("--answer-twice", options.answerTwice)->disable_flag_override();
    app.add_flag("--foreign", options.foreign)->disable_flag_override();
    app.add_flag("--burst", options.burst)->disable_flag_override();
    app.add_option("--delay-ms")
        ->check(Check([&](const std::string &value) { return ParseDelay(value, options.delay); },
                      "takes MIN or MIN-MAX milliseconds, MIN <= MAX"));
    // Every value counts, each device's latest.
    app.add_option("--ack-delay-ms")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(Check([&](const std::string &value) { return ParseAckDelay(value, options); },
                      "takes [DEVICE:]MIN[-MAX] milliseconds, MIN <= MAX"));
    app.add_option("--reply-delay-ms")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(Check(
            [&](const std::string &value) {
                return ParseDeviceDelay(value, options.replyDelayByDevice);
            },
            "takes DEVICE:MIN[-MAX] milliseconds, MIN <= MAX"));
    app.add_option("--mac")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(Check([&](const std::string &value) { return ParseDeviceMac(value, options); },
                      "takes DEVICE:AA:BB:CC:DD:EE:FF"));
    app.add_option("--hears")->check(Check(count(options.hears), "takes 0 to 65535"));
    app.add_option("--ack-copies")
        ->check(Check(
            [&](const std::string &text) {
                if (!ParseInt(text, 1, 100, number)) {
                    return false;
                }
                options.ackCopies = static_cast<int>(number);
                return true;
            },
            "takes 1 to 100"));
    app.add_flag("--foreign-ack", options.foreignAck)->disable_flag_override();
    app.add_option("--fresh-macs")->check(Check(count(options.freshMacs), "takes 0 to 65535"));
    app.add_option("--announce-ms")
        ->check(Check(
            [&](const std::string &text) {
                if (!ParseInt(text, 0, 600000, number)) {
                    return false;
                }
                options.announceMs = static_cast<int>(number);
                return true;
            },
            "takes 0 to 600000"));
    const std::map<std::string, SetBehaviour> behaviours{{"adopt", SetBehaviour::Adopt},
                                                         {"wrong-mask", SetBehaviour::WrongMask},
                                                         {"silent", SetBehaviour::Silent}};
    app.add_option("--on-set")
        ->check(Check(
            [&](const std::string &text) {
                const auto behaviour = behaviours.find(text);
                if (behaviour == behaviours.end()) {
                    return false;
                }
                options.onSet = behaviour->second;
                return true;
            },
            "takes adopt, wrong-mask or silent"));
    app.add_option("--log", options.logFile);
    app.add_option("--ready-file", options.readyFile);
    app.add_option("--port")->check(Check(
        [&](const std::string &text) {
            if (!ParseInt(text, 1, 65535, number)) {
                return false;
            }
            options.port = static_cast<std::uint16_t>(number);
            return true;
        },
        "takes 1 to 65535"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        return ParseResult::Help;
    } catch (const CLI::ParseError &failure) {
        error = failure.what();
        return ParseResult::Error;
    }
    options.terminator = !noTerminator;
    if (!namesFile.empty() && !ReadNames(namesFile, options.names, error)) {
        return ParseResult::Error;
    }
    if (options.unconfigured > options.devices) {
        error = "--unconfigured cannot exceed --devices";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

} // namespace zendrika::devicesim
