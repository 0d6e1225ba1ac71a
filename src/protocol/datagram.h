#pragma once
// The discovery protocol's datagrams: two requests this program sends (search, set) and two
// answers devices send back (search reply, acknowledgement). Single-byte fields only, so byte
// order never arises. Pure functions over byte buffers; no sockets, no Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zendrika {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::string_view ProtocolMagic = "Kestrova";
inline constexpr std::uint16_t DiscoveryPort = 24776;
inline constexpr std::size_t SearchRequestLength = 10;
// The length byte caps a set request at 255 bytes: 25 + L, so L <= 230.
inline constexpr std::size_t MaxHostNameBytes = 230;
// Answers are read into a buffer of this size; anything longer is cut to it.
inline constexpr std::size_t ReceiveBufferSize = 1024;

// The letter at CommandOffset says what a datagram is, the byte at LengthOffset how long it is.
// Devices answer in upper case; the decoder takes the lower-case answers too.
inline constexpr std::size_t CommandOffset = 8;
inline constexpr std::size_t LengthOffset = 9;
enum class Command : char
{
    Search = 'q',
    Set = 's',
    SearchReply = 'R',
    Acknowledgement = 'A'
};

enum class DatagramKind
{
    Ignored,
    SearchReply,
    Acknowledgement
};
enum class RequestKind
{
    None,
    Search,
    Set
};

struct DeviceRecord
{
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> address{};
    std::array<std::uint8_t, 4> mask{};
    std::string hostName; // raw single-byte characters, exactly as the device sent them
};

struct DecodedDatagram
{
    DatagramKind kind = DatagramKind::Ignored;
    DeviceRecord record; // meaningful unless kind is Ignored
};

// The inputs of a set request, as texts the way the parameter dialog holds them.
struct SetRequestTexts
{
    std::string macText;                // device MAC text, e.g. "00:0A:95:9D:68:16"
    std::array<std::string, 4> address; // octet texts, read like TypedNumberOr with default 0
    std::array<std::string, 4> mask;
    std::string hostName; // single-byte characters, at most MaxHostNameBytes
};

Bytes EncodeSearchRequest();

// Returns an empty buffer when the host name is longer than MaxHostNameBytes: such a request
// cannot state its own length.
Bytes EncodeSetRequest(const SetRequestTexts &texts);
// The MAC octets a set request built from these texts is addressed to.
std::array<std::uint8_t, 6> SetRequestMac(const SetRequestTexts &texts);

// A request as a device recognises it: the magic at offset 0, then the letter. Stricter than the
// decoder's acceptance test, which only answers go through. Used by the program to drop its own
// requests, which come back to its socket, and by simulated devices to act on them.
RequestKind ClassifyRequest(const std::uint8_t *data, std::size_t size);

// The device side of the exchange, for simulated devices, test fixtures and benchmarks. A search
// reply ends its host name with a zero byte inside the length; an acknowledgement echoes the set
// request's layout, whose last byte terminates the name. A name longer than MaxHostNameBytes is
// cut to it, so that the length fits its byte.
Bytes EncodeSearchReply(const DeviceRecord &device);
Bytes EncodeAcknowledgement(const DeviceRecord &device);

// Never fails: anything that is not a well-formed search reply or acknowledgement is Ignored.
DecodedDatagram DecodeDatagram(const std::uint8_t *data, std::size_t size);
inline DecodedDatagram DecodeDatagram(const Bytes &bytes)
{
    return DecodeDatagram(bytes.data(), bytes.size());
}

} // namespace zendrika
