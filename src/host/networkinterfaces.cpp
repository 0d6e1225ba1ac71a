#include "host/networkinterfaces.h"

namespace zendrika {

Ipv4Address MaskOfPrefix(unsigned prefixLength)
{
    Ipv4Address mask{};
    for (unsigned bit = 0; bit < prefixLength && bit < 32; ++bit)
        mask[bit / 8] = static_cast<std::uint8_t>(mask[bit / 8] | (0x80u >> (bit % 8)));
    return mask;
}

} // namespace zendrika
