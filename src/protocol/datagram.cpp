#include "protocol/datagram.h"

#include "protocol/typednumber.h"

#include <algorithm>

namespace zendrika {

namespace {

constexpr std::size_t MacOffset = 10;
constexpr std::size_t AddressOffset = 16;
constexpr std::size_t MaskOffset = 20;
constexpr std::size_t HostNameOffset = 24;

std::uint8_t LowOctet(std::int32_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFU);
}

// Devices are recognised by the eight magic characters occurring anywhere before the first zero
// byte, in any order, not by a header comparison: answers that only contain the characters are
// taken too, so this test must stay exactly as loose as that.
bool PassesAcceptanceTest(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t *end = std::find(data, data + size, std::uint8_t{0});
    return std::all_of(ProtocolMagic.begin(), ProtocolMagic.end(), [&](char c) {
        return std::find(data, end, static_cast<std::uint8_t>(c)) != end;
    });
}

std::uint8_t Letter(Command command)
{
    return static_cast<std::uint8_t>(command);
}

Bytes EncodeDeviceAnswer(Command command, const DeviceRecord &device)
{
    const std::size_t nameSize = std::min(device.hostName.size(), MaxHostNameBytes);
    Bytes bytes(HostNameOffset + nameSize + 1, 0);
    std::copy(ProtocolMagic.begin(), ProtocolMagic.end(), bytes.begin());
    bytes[CommandOffset] = Letter(command);
    bytes[LengthOffset] = static_cast<std::uint8_t>(bytes.size());
    std::copy(device.mac.begin(), device.mac.end(), bytes.begin() + MacOffset);
    std::copy(device.address.begin(), device.address.end(), bytes.begin() + AddressOffset);
    std::copy(device.mask.begin(), device.mask.end(), bytes.begin() + MaskOffset);
    std::copy_n(device.hostName.begin(), nameSize, bytes.begin() + HostNameOffset);
    return bytes;
}

} // namespace

Bytes EncodeSearchReply(const DeviceRecord &device)
{
    return EncodeDeviceAnswer(Command::SearchReply, device);
}

Bytes EncodeAcknowledgement(const DeviceRecord &device)
{
    return EncodeDeviceAnswer(Command::Acknowledgement, device);
}

RequestKind ClassifyRequest(const std::uint8_t *data, std::size_t size)
{
    if (data == nullptr || size <= CommandOffset ||
        !std::equal(ProtocolMagic.begin(), ProtocolMagic.end(), data,
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; })) {
        return RequestKind::None;
    }
    switch (static_cast<Command>(data[CommandOffset])) {
    case Command::Search:
        return RequestKind::Search;
    case Command::Set:
        return RequestKind::Set;
    default:
        return RequestKind::None;
    }
}

Bytes EncodeSearchRequest()
{
    Bytes bytes(ProtocolMagic.begin(), ProtocolMagic.end());
    bytes.push_back(Letter(Command::Search));
    bytes.push_back(static_cast<std::uint8_t>(SearchRequestLength));
    return bytes;
}

Bytes EncodeSetRequest(const SetRequestTexts &texts)
{
    if (texts.hostName.size() > MaxHostNameBytes) {
        return {};
    }
    const std::size_t length = HostNameOffset + texts.hostName.size() + 1;
    Bytes bytes(length, 0);
    std::copy(ProtocolMagic.begin(), ProtocolMagic.end(), bytes.begin());
    bytes[CommandOffset] = Letter(Command::Set);
    bytes[LengthOffset] = static_cast<std::uint8_t>(length);

    const std::array<std::uint8_t, 6> mac = SetRequestMac(texts);
    std::copy(mac.begin(), mac.end(), bytes.begin() + MacOffset);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[AddressOffset + i] = TypedOctet(texts.address[i]);
        bytes[MaskOffset + i] = TypedOctet(texts.mask[i]);
    }
    std::copy(texts.hostName.begin(), texts.hostName.end(), bytes.begin() + HostNameOffset);
    return bytes;
}

std::array<std::uint8_t, 6> SetRequestMac(const SetRequestTexts &texts)
{
    // The MAC text is read by position, not by separator: pairs at 0,3,6,... whatever stands
    // between them, so "00-0A-..." works as well as "00:0A:...".
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t start = i * 3;
        const std::string pair = start < texts.macText.size() ? texts.macText.substr(start, 2) : "";
        mac[i] = LowOctet(TypedNumberOr("0x" + pair, 0));
    }
    return mac;
}

DecodedDatagram DecodeDatagram(const std::uint8_t *data, std::size_t size)
{
    DecodedDatagram decoded;
    // Only the received bytes are read: a datagram too short for the record, or one whose length
    // byte claims more than arrived, never exposes whatever the receive buffer held before.
    if (data == nullptr || size < HostNameOffset || !PassesAcceptanceTest(data, size)) {
        return decoded;
    }
    // Answers count in either case: clearing bit 5 folds 'r' onto 'R' and 'a' onto 'A', and no
    // other byte onto either.
    switch (static_cast<Command>(data[CommandOffset] & 0xDFU)) {
    case Command::SearchReply:
        decoded.kind = DatagramKind::SearchReply;
        break;
    case Command::Acknowledgement:
        decoded.kind = DatagramKind::Acknowledgement;
        break;
    default:
        return decoded;
    }

    DeviceRecord &record = decoded.record;
    std::copy_n(data + MacOffset, record.mac.size(), record.mac.begin());
    std::copy_n(data + AddressOffset, record.address.size(), record.address.begin());
    std::copy_n(data + MaskOffset, record.mask.size(), record.mask.begin());

    const std::size_t fieldEnd = std::min<std::size_t>(data[LengthOffset], size);
    const std::uint8_t *field = data + HostNameOffset;
    const std::uint8_t *fieldLast = data + std::max(fieldEnd, HostNameOffset);
    if (decoded.kind == DatagramKind::SearchReply) {
        fieldLast = std::find(field, fieldLast, std::uint8_t{0});
    } else if (fieldLast > field) {
        // The acknowledgement echoes the set request's layout: its last byte is the terminator,
        // whatever value the device put there.
        --fieldLast;
    }
    record.hostName.assign(field, fieldLast);
    return decoded;
}

} // namespace zendrika
