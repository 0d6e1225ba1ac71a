#include "app/acknowledgementcheck.h"

#include "protocol/strtointdef.h"
#include "protocol/textforms.h"

#include <cstdint>

namespace zendrika {

namespace {

// What the set request carried for an octet text: its value's low 8 bits, 0 for a text that
// does not read as a number.
std::uint8_t SentOctet(const std::string &text)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(StrToIntDef(text, 0)) & 0xFFU);
}

bool OctetsAgree(const std::array<std::uint8_t, 4> &echoed, const std::array<std::string, 4> &texts)
{
    for (std::size_t k = 0; k < 4; ++k) {
        if (echoed[k] != SentOctet(texts[k]))
            return false;
    }
    return true;
}

} // namespace

bool AcknowledgementAgrees(const DeviceRecord &acknowledgement, const SetRequestTexts &fields)
{
    // The separators of "00:0A:95:9D:68:16" stand at 3, 6, 9, 12 and 15; deleting at 3, 5, 7, 9
    // and 11 of the text as it shortens removes exactly them. A shorter text loses fewer.
    std::string bareMac = fields.macText;
    for (std::size_t position : {3U, 5U, 7U, 9U, 11U}) {
        if (position <= bareMac.size())
            bareMac.erase(position - 1, 1);
    }
    const bool macAgrees = bareMac == BareMacText(acknowledgement.mac);
    const bool addressAgrees = OctetsAgree(acknowledgement.address, fields.address);
    const bool maskAgrees = OctetsAgree(acknowledgement.mask, fields.mask);
    const bool nameAgrees = acknowledgement.hostName == fields.hostName;
    return macAgrees && addressAgrees && maskAgrees && nameAgrees;
}

} // namespace zendrika
