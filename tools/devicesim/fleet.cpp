#include "fleet.h"

#include <algorithm>
#include <string>

#include "protocol/ipv4.h"

namespace zendrika::devicesim {

namespace {

// Copies the pattern byte by byte and puts the number in for each "%d": "node%d" with 12 gives
// "node12". A lone "%" at the end is copied, since compare then sees one character only. The
// result is cut to MaxHostNameBytes.
std::string ExpandName(const std::string &pattern, int index)
{
    // Only "%d" is replaced: the pattern comes from the command line and is never a format string.
    std::string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0) {
            name += std::to_string(index);
            ++i;
        } else {
            name += pattern[i];
        }
    }
    if (name.size() > MaxHostNameBytes) {
        name.resize(MaxHostNameBytes);
    }
    return name;
}

} // namespace

Fleet::Fleet(const SimOptions &options) : options_(options)
{
    devices_.reserve(static_cast<std::size_t>(options.devices));
    for (int i = 1; i <= options.devices; ++i) {
        DeviceRecord device;
        const auto index = static_cast<std::uint32_t>(i);
        device.mac = {options.macPrefix[0],
                      options.macPrefix[1],
                      options.macPrefix[2],
                      0,
                      static_cast<std::uint8_t>(index >> 8),
                      static_cast<std::uint8_t>(index)};
        if (i > options.unconfigured) {
            const Ipv4Address subnet{options.subnet[0], options.subnet[1], options.subnet[2], 0};
            device.address = Ipv4FromNumber(Ipv4Number(subnet) + 100U + index);
            device.mask = {255, 255, 255, 0};
        }
        if (const auto clone = options.macByDevice.find(i); clone != options.macByDevice.end()) {
            device.mac = clone->second;
        }
        const auto named = static_cast<std::size_t>(i - 1);
        device.hostName = named < options.names.size() ? options.names[named]
                                                       : ExpandName(options.namePattern, i);
        devices_.push_back(device);
    }
}

// Encodes a regular reply first and then alters it in place, so every deviation starts from the
// codec's own layout.
Bytes Fleet::Reply(const DeviceRecord &device) const
{
    Bytes bytes = EncodeSearchReply(device);
    if (!options_.terminator) {
        bytes.pop_back();
        // The length byte counts the whole datagram, so it must follow the removal of the last
        // byte.
        bytes[LengthOffset] = static_cast<std::uint8_t>(bytes.size());
    }
    bytes[CommandOffset] = static_cast<std::uint8_t>(options_.replyLetter);
    if (options_.reverseMagic) {
        // Only the bytes before CommandOffset are turned round; the letter and what follows stay
        // in place.
        std::reverse(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(CommandOffset));
    }
    return bytes;
}

std::vector<Fleet::SearchAnswer> Fleet::AnswerSearch()
{
    std::vector<SearchAnswer> answers;
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        const int device = static_cast<int>(i) + 1;
        answers.push_back({device, Reply(devices_[i])});
        if (options_.answerTwice) {
            answers.push_back({device, Reply(devices_[i])});
        }
    }
    for (int i = 0; i < options_.freshMacs; ++i, ++fresh_) {
        // Bit 7 of the fourth octet set: never the MAC of one of the fleet's devices.
        DeviceRecord device;
        device.mac = {options_.macPrefix[0],
                      options_.macPrefix[1],
                      options_.macPrefix[2],
                      static_cast<std::uint8_t>(0x80U | ((fresh_ >> 16) & 0x7FU)),
                      static_cast<std::uint8_t>(fresh_ >> 8),
                      static_cast<std::uint8_t>(fresh_)};
        const Ipv4Address subnet{options_.subnet[0], options_.subnet[1], options_.subnet[2], 0};
        device.address = Ipv4FromNumber(Ipv4Number(subnet) + 10U + fresh_ % 240U);
        device.mask = {255, 255, 255, 0};
        device.hostName = "fresh" + std::to_string(fresh_);
        answers.push_back({-1, Reply(device)});
    }
    if (options_.foreign) {
        // Shaped like a reply but with a zero byte first, so the acceptance test finds none of
        // the magic characters before it.
        Bytes foreign(ProtocolMagic.begin(), ProtocolMagic.end());
        foreign[0] = 0;
        const std::uint8_t rest[] = {static_cast<std::uint8_t>(Command::SearchReply),
                                     30,
                                     0xDE,
                                     0xAD,
                                     0xBE,
                                     0xEF,
                                     0,
                                     1,
                                     10,
                                     9,
                                     0,
                                     250,
                                     255,
                                     255,
                                     255,
                                     0,
                                     'f',
                                     'o',
                                     'r',
                                     'e',
                                     'i',
                                     'g',
                                     'n',
                                     0};
        foreign.insert(foreign.end(), std::begin(rest), std::end(rest));
        answers.push_back({0, foreign});
    }
    return answers;
}

std::optional<Fleet::SetAnswer> Fleet::AnswerSet(const std::uint8_t *data, std::size_t size)
{
    // A set request has the acknowledgement's layout, so the codec reads it once the letter is
    // swapped; that also drops the request's terminating byte from the name.
    Bytes request(data, data + size);
    // The letter is overwritten next, so the request must be long enough to have one.
    if (request.size() <= CommandOffset) {
        return std::nullopt;
    }
    request[CommandOffset] = static_cast<std::uint8_t>(Command::Acknowledgement);
    const DecodedDatagram decoded = DecodeDatagram(request);
    if (decoded.kind != DatagramKind::Acknowledgement) {
        return std::nullopt;
    }
    const auto device = std::find_if(devices_.begin(), devices_.end(), [&](const DeviceRecord &d) {
        return d.mac == decoded.record.mac;
    });
    if (device == devices_.end()) {
        return std::nullopt;
    }
    SetAnswer answer;
    answer.device = static_cast<int>(device - devices_.begin()) + 1;
    // Prepared before the silent case returns, so a silent device can still be accompanied by a
    // foreign acknowledgement.
    if (options_.foreignAck) {
        // Another device, taking the same settings from another PC at the same moment.
        DeviceRecord other = decoded.record;
        // Flipping every bit of the third byte gives a MAC with another prefix than the addressed
        // device: 4B becomes B4.
        other.mac[2] = static_cast<std::uint8_t>(other.mac[2] ^ 0xFFU);
        answer.foreignAcknowledgement = EncodeAcknowledgement(other);
    }
    // The caller gets the device number but no acknowledgement, and the record keeps its old
    // settings.
    if (options_.onSet == SetBehaviour::Silent) {
        return answer;
    }
    device->address = decoded.record.address;
    device->mask = decoded.record.mask;
    device->hostName = decoded.record.hostName;
    if (options_.onSet == SetBehaviour::WrongMask) {
        // A device that stored something else than it was sent, and honestly echoes that.
        device->mask[3] = static_cast<std::uint8_t>(device->mask[3] ^ 0xFFU);
    }
    answer.acknowledgement = EncodeAcknowledgement(*device);
    return answer;
}

} // namespace zendrika::devicesim
