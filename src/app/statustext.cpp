/*
 * Assembles status lines by joining fixed texts with counts, adapter names and a device address.
 * The search and result lines both pass through WithFailures last, so failed adapters are listed
 * the same way at their end.
 */
#include "app/statustext.h"

#include "app/texts.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

std::string Counted(std::size_t count, const char *singular, const char *plural)
{
    // Only exactly one takes the singular: 1 gives "1 device", 0 gives "0 devices".
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string WithFailures(std::string text, const std::vector<AdapterSendFailure> &failures)
{
    // With lab1 failing for "down" and wan0 for no stated reason, the text gains "; lab1: down;
    // wan0" followed by StatusSendFailed.
    for (const AdapterSendFailure &failure : failures) {
        text += "; " + failure.adapter;
        if (!failure.reason.empty())
            text += ": " + failure.reason;
        else
            text += StatusSendFailed;
    }
    return text;
}

} // namespace

std::string SearchingStatus(const std::vector<std::string> &sentVia,
                            const std::vector<AdapterSendFailure> &failures)
{
    std::string text = StatusSearching;
    // The first name follows a space and later ones a comma, so an empty list adds nothing before
    // the dots.
    for (std::size_t i = 0; i < sentVia.size(); ++i)
        text += (i == 0 ? " " : ", ") + sentVia[i];
    return WithFailures(text + "...", failures);
}

std::string FoundStatus(std::size_t devices, std::size_t adapters, std::size_t unconfigured,
                        const std::vector<AdapterSendFailure> &failures)
{
    // With no devices the other two counts are ignored, but the failures are still appended.
    if (devices == 0)
        return WithFailures(StatusNoDevices, failures);
    return WithFailures(Counted(devices, "device", "devices") + " on " +
                            Counted(adapters, "adapter", "adapters") + ", " +
                            std::to_string(unconfigured) + " unconfigured",
                        failures);
}

std::string WaitingStatus(const std::array<std::uint8_t, 6> &mac, int seconds)
{
    return std::string(StatusWaitingFor) + DeviceMacText(mac) + " (up to " +
           std::to_string(seconds) + " s)...";
}

} // namespace zendrika
