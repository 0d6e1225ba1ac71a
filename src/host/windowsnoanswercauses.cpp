#include "host/noanswercauses.h"

namespace zendrika {

// Windows Defender Firewall asks once per program; a "Cancel" there leaves the answers blocked.
std::vector<std::string> UsualCausesOfNoAnswer()
{
    return {
        "Usual causes:",
        "- Windows Defender Firewall drops the devices' answers to UDP port 24776.  Allow this "
        "program on private networks in its settings.",
        "- The devices are on another cable or switch than the adapters above.  Connect this PC "
        "to the devices' network and search again.",
    };
}

} // namespace zendrika
