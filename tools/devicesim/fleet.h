#pragma once
// The simulated devices and what each one answers: the datagrams for a search, the
// acknowledgement for a set request aimed at one of them. No sockets; the owner sends what it
// returns. Single-threaded: owned and used by the simulator's main loop.

#include "protocol/datagram.h"
#include "simoptions.h"

#include <optional>
#include <vector>

namespace zendrika::devicesim {

class Fleet
{
public:
    explicit Fleet(const SimOptions &options);

    // A datagram to send for a search, and the device (1-based) it is from; 0 for the foreign one.
    struct SearchAnswer
    {
        int device = 0;
        Bytes datagram;
    };
    // One reply per device (two with answer-twice), in device order, then those of the fresh
    // devices (device -1), then the foreign datagram where asked for.
    std::vector<SearchAnswer> AnswerSearch();
    // What a set request aimed at one of ours comes to: the device (1-based) stores the fields
    // and, unless it stays silent, acknowledges them.
    struct SetAnswer
    {
        int device = 0;
        std::optional<Bytes> acknowledgement;
        Bytes foreignAcknowledgement; // another MAC echoing the request; empty unless asked for
    };
    // Nothing when the request is malformed or its MAC is none of ours.
    std::optional<SetAnswer> AnswerSet(const std::uint8_t *data, std::size_t size);

    std::size_t Size() const { return devices_.size(); }

private:
    Bytes Reply(const DeviceRecord &device) const;

    SimOptions options_;
    std::vector<DeviceRecord> devices_;
    std::uint32_t fresh_ = 0; // fresh devices answered so far
};

} // namespace zendrika::devicesim
