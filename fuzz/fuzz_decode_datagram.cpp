// libFuzzer target for the decoder: any bytes a network can deliver must decode without reading
// past them, and a decoded record must survive the trip through a set request and its echo.

#include "protocol/datagram.h"
#include "protocol/textforms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zendrika;

    const DecodedDatagram decoded = DecodeDatagram(data, size);
    if (decoded.kind == DatagramKind::Ignored) {
        return 0;
    }
    const DeviceRecord &record = decoded.record;
    // No length byte can describe a field beyond offset 254.
    Check(record.hostName.size() <= 231);
    Check(24 + record.hostName.size() <= size);
    if (decoded.kind == DatagramKind::SearchReply) {
        Check(record.hostName.find('\0') == std::string::npos);
    } else {
        Check(record.hostName.size() <= MaxHostNameBytes);
    }

    SetRequestTexts texts;
    texts.macText = DeviceMacText(record.mac);
    for (std::size_t i = 0; i < 4; ++i) {
        texts.address[i] = std::to_string(record.address[i]);
        texts.mask[i] = std::to_string(record.mask[i]);
    }
    texts.hostName = record.hostName;
    Bytes echo = EncodeSetRequest(texts);
    if (record.hostName.size() > MaxHostNameBytes) {
        Check(echo.empty());
        return 0;
    }
    Check(echo.size() == 25 + record.hostName.size());
    Check(static_cast<std::size_t>(echo[9]) == echo.size());
    echo[8] = 'A';
    const DecodedDatagram back = DecodeDatagram(echo);
    Check(back.kind == DatagramKind::Acknowledgement);
    Check(back.record.mac == record.mac);
    Check(back.record.address == record.address);
    Check(back.record.mask == record.mask);
    Check(back.record.hostName == record.hostName);
    Check(DottedDecimalText(back.record.address) == DottedDecimalText(record.address));
    return 0;
}
