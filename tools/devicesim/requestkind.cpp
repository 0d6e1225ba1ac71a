/*
 * Compares the leading bytes with the magic and maps the letter behind it to a request kind; the
 * size must exceed the magic's, and nothing after the letter is checked.
 */
#include "requestkind.h"

#include "protocol/datagram.h"

#include <algorithm>

namespace zendrika::devicesim {

RequestKind ClassifyRequest(const std::uint8_t *data, std::size_t size)
{
    if (size <= ProtocolMagic.size() ||
        !std::equal(ProtocolMagic.begin(), ProtocolMagic.end(), data,
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; })) {
        return RequestKind::None;
    }
    switch (data[ProtocolMagic.size()]) {
    case 'q':
        return RequestKind::Search;
    case 's':
        return RequestKind::Set;
    default:
        return RequestKind::None;
    }
}

} // namespace zendrika::devicesim
