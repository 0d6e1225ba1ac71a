/*
 * Builds the lines that explain a search without answers. The adapters chosen for searching are
 * matched by name against the recorded failures, and those without one count as searched. The
 * failures with their reasons follow, and the usual causes close the list.
 */
#include "commission/nodevicesreport.h"

#include <algorithm>

#include "commission/adapterchoice.h"
#include "host/noanswercauses.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

std::string AddressesText(const NetworkInterface &adapter)
{
    if (adapter.ipv4.empty())
        return "no IPv4 address";
    std::string text;
    for (const InterfaceAddress &own : adapter.ipv4) {
        if (!text.empty())
            text += ", ";
        text += DottedDecimalText(own.address);
    }
    return text;
}

// Gives the first failure under exactly this name, or null. The pointer leads into `failures` and
// holds only while that vector is unchanged.
const AdapterSendFailure *FailureOf(const std::vector<AdapterSendFailure> &failures,
                                    const std::string &name)
{
    const auto found =
        std::find_if(failures.begin(), failures.end(), [&name](const AdapterSendFailure &failure) {
            return failure.adapter == name;
        });
    return found == failures.end() ? nullptr : &*found;
}

} // namespace

std::vector<std::string> NoDevicesDetails(const std::vector<NetworkInterface> &adapters,
                                          const std::vector<AdapterSendFailure> &failures)
{
    std::vector<std::string> lines;
    std::vector<std::string> sent;
    for (const NetworkInterface &adapter : SearchAdapters(adapters)) {
        if (FailureOf(failures, adapter.name) == nullptr)
            sent.push_back("    " + adapter.name + "  " + AddressesText(adapter));
    }
    // Tested before `sent`, which tells nothing when the adapters themselves are unknown.
    if (adapters.empty()) {
        lines.push_back("The adapters could not be read: the search went out by the routing "
                        "table.");
    } else if (sent.empty()) {
        lines.push_back("The search went out of no adapter.");
    } else {
        lines.push_back("Searched out of:");
        lines.insert(lines.end(), sent.begin(), sent.end());
    }
    // Lists each failure given, even one whose adapter is not among those chosen above.
    if (!failures.empty()) {
        lines.push_back("Could not be sent out of:");
        for (const AdapterSendFailure &failure : failures)
            lines.push_back("    " + failure.adapter + ": " + failure.reason);
    }
    // An empty `sent` is not enough for this advice: if the one chosen adapter failed to send,
    // `sent` is empty too, but that adapter was fit to search and its failure is already listed.
    if (!adapters.empty() && SearchAdapters(adapters).empty())
        lines.push_back("No adapter is up and able to broadcast.  Check that the cable to the "
                        "devices is plugged in.");
    const std::vector<std::string> causes = UsualCausesOfNoAnswer();
    lines.insert(lines.end(), causes.begin(), causes.end());
    return lines;
}

} // namespace zendrika
