#include "commission/subnet.h"

#include "protocol/typednumber.h"

namespace zendrika {

std::array<std::uint8_t, 4> DefaultMask(std::int32_t firstOctet)
{
    const bool classA = firstOctet < 127;
    const bool classB = firstOctet > 127 && firstOctet < 192;
    return {255, classA ? std::uint8_t{0} : std::uint8_t{255},
            classA || classB ? std::uint8_t{0} : std::uint8_t{255}, 0};
}

SubnetVerdict JudgeSubnet(const std::string &pcAddress, const std::string &pcMask,
                          const std::array<std::string, 4> &address,
                          const std::array<std::string, 4> &mask)
{
    std::array<std::int32_t, 4> pc{};
    std::string rest = pcAddress;
    for (std::size_t k = 0; k < 3; ++k) {
        // A missing dot leaves the text as it is and reads the octet as 0; a leading dot reads
        // as an empty octet and is consumed.
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos)
            continue;
        pc[k] = TypedNumberOr(rest.substr(0, dot), 0);
        rest.erase(0, dot + 1);
    }
    pc[3] = TypedNumberOr(rest, 0);

    SubnetVerdict verdict;
    verdict.maskDiffers = mask[0] + '.' + mask[1] + '.' + mask[2] + '.' + mask[3] != pcMask;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::int32_t octetMask = TypedNumberOr(mask[k], 0);
        if ((octetMask & TypedNumberOr(address[k], 0)) != (octetMask & pc[k]))
            verdict.subnetDiffers = true;
    }
    return verdict;
}

} // namespace zendrika
