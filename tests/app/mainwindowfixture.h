#pragma once
// Shared pieces of the main-window tests: a main window over the fakes, devices as the table
// lists them, and the bytes of the answers a device sends.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/window/mainwindow.h"
#include "commission/exchange.h"
#include "host/osidentity.h"
#include "protocol/datagram.h"
#include "support/host/fakeadaptersource.h"
#include "support/host/fakeinterfacesource.h"
#include "support/host/fakekeysource.h"
#include "support/net/fakesocketops.h"

namespace zendrika::test {

inline constexpr Ipv4Address PcAddress{10, 9, 0, 1};
inline constexpr Ipv4Address DeviceAddress{10, 9, 0, 2};

struct Fakes
{
    Fakes()
    {
        adapters.records = {FakeAdapterSource::Record("10.9.0.1")};
        interfaces.Set({FakeInterfaceSource::Loopback(1),
                        FakeInterfaceSource::Adapter(EthernetIndex, "eth0", "10.9.0.1")});
    }
    Platform platform() { return Platform{&socketOps, &adapters, &keys, &interfaces}; }

    static constexpr InterfaceIndex EthernetIndex = 2;

    FakeSocketOps socketOps;
    FakeAdapterSource adapters;
    FakeKeySource keys;             // no release data: the operating-system step finds no key
    FakeInterfaceSource interfaces; // one Ethernet adapter and loopback
};

// A device as the table lists it, from the texts it shows: "00:0A:95:9D:68:16", "10.0.1.1".
inline ListedDevice Listed(const QString &mac, const QString &address, const QString &mask,
                           const QString &hostName, InterfaceIndex adapter = 0)
{
    const auto octets = [](const QString &text, QChar separator, int base, auto &into) {
        const QStringList parts = text.split(separator);
        for (std::size_t k = 0; k < into.size(); ++k)
            into[k] = static_cast<std::uint8_t>(
                parts.value(static_cast<qsizetype>(k)).toUInt(nullptr, base));
    };
    ListedDevice device;
    octets(mac, QLatin1Char(':'), 16, device.record.mac);
    octets(address, QLatin1Char('.'), 10, device.record.address);
    octets(mask, QLatin1Char('.'), 10, device.record.mask);
    device.record.hostName = hostName.toLatin1().toStdString();
    device.adapter = adapter;
    return device;
}

// A search reply ("R") or acknowledgement ("A") as a device sends it.
inline std::vector<std::uint8_t> DeviceAnswer(char letter, std::array<std::uint8_t, 6> mac,
                                              Ipv4Address address, Ipv4Address mask,
                                              const std::string &hostName)
{
    const DeviceRecord device{mac, address, mask, hostName};
    return static_cast<Command>(letter) == Command::Acknowledgement ? EncodeAcknowledgement(device)
                                                                    : EncodeSearchReply(device);
}

// A wait that has just begun: at most its full length left, and no more than a busy machine's
// second gone.
inline bool FullWait(int leftMs, int fullMs)
{
    return leftMs > fullMs - 1000 && leftMs <= fullMs;
}

inline std::vector<std::uint8_t> SearchReply(Ipv4Address address, const std::string &hostName,
                                             std::uint8_t macLast = 0x16)
{
    return DeviceAnswer('R', {0x00, 0x0A, 0x95, 0x9D, 0x68, macLast}, address, {255, 255, 255, 0},
                        hostName);
}

} // namespace zendrika::test
