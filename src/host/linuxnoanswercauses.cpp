#include "host/noanswercauses.h"

namespace zendrika {

// A desktop firewall is the usual culprit: the request goes out, but the answers come back from
// the devices' addresses, which no connection tracking lets in.
std::vector<std::string> UsualCausesOfNoAnswer()
{
    return {
        "Usual causes:",
        "- A firewall on this PC drops the devices' answers to UDP port 24776.  Open the port "
        "with the profile the package installs:",
        "    sudo ufw allow Zendrika",
        "    sudo firewall-cmd --add-service=zendrika",
        "- The devices are on another cable or switch than the adapters above.  Connect this PC "
        "to the devices' network and search again.",
    };
}

} // namespace zendrika
