#pragma once
// Shared pieces of the main-window tests: a main window over the fakes, and the bytes of the
// answers a device sends.

#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "host/osidentity.h"
#include "protocol/datagram.h"
#include "support/fakeadaptersource.h"
#include "support/fakesocketops.h"

namespace zendrika::test {

inline constexpr Ipv4Address PcAddress{10, 9, 0, 1};
inline constexpr Ipv4Address DeviceAddress{10, 9, 0, 2};

// No release data: the operating-system step finds no key. Counts the keys asked for, so a test
// sees whether the step ran.
class EmptyKeySource final : public KeyValueSource
{
public:
    bool OpenKey(const std::string &) override
    {
        ++openCalls;
        return false;
    }
    std::string ReadString(const std::string &) override { return {}; }
    void CloseKey() override {}
    int openCalls = 0;
};

struct Fakes
{
    Fakes()
    {
        adapters.records = {FakeAdapterSource::Record("10.9.0.1")};
        socketOps.SetLocalAddresses({PcAddress});
    }
    Platform platform() { return Platform{&socketOps, &adapters, &keys}; }

    FakeSocketOps socketOps;
    FakeAdapterSource adapters;
    EmptyKeySource keys;
};

// A search reply ("R") or acknowledgement ("A") as a device sends it. The reply's name ends
// with a zero byte inside the length; the acknowledgement's field carries one terminating byte.
inline std::vector<std::uint8_t> DeviceAnswer(char letter, std::array<std::uint8_t, 6> mac,
                                              Ipv4Address address, Ipv4Address mask,
                                              const std::string &hostName)
{
    std::vector<std::uint8_t> bytes(ProtocolMagic.begin(), ProtocolMagic.end());
    bytes.push_back(static_cast<std::uint8_t>(letter));
    bytes.push_back(0);
    bytes.insert(bytes.end(), mac.begin(), mac.end());
    bytes.insert(bytes.end(), address.begin(), address.end());
    bytes.insert(bytes.end(), mask.begin(), mask.end());
    bytes.insert(bytes.end(), hostName.begin(), hostName.end());
    bytes.push_back(0);
    bytes[9] = static_cast<std::uint8_t>(bytes.size());
    return bytes;
}

inline std::vector<std::uint8_t> SearchReply(Ipv4Address address, const std::string &hostName,
                                             std::uint8_t macLast = 0x16)
{
    return DeviceAnswer('R', {0x00, 0x0A, 0x95, 0x9D, 0x68, macLast}, address, {255, 255, 255, 0},
                        hostName);
}

} // namespace zendrika::test
