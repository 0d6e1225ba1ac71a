#pragma once
// What a sender's request came to: out of how many adapters it went, or why nothing went out.
// The senders only send; the commissioning session turns a report into a wait, the main window
// into a message or the status line.

#include <cstddef>
#include <string>
#include <vector>

#include "commission/nodevicesreport.h"

namespace zendrika {

struct SendReport
{
    enum class Failure
    {
        None,         // at least one send succeeded
        NoAdapter,    // no adapter could carry the request, so nothing was tried
        SendFailed,   // every send that was tried failed
        AdapterGone,  // the device's adapter is no longer there
        NotEncodable, // the request cannot state its own length (host name too long)
    };

    std::size_t sent = 0;  // sends that succeeded
    std::size_t tried = 0; // adapters a send was tried on
    Failure failure = Failure::None;
    std::vector<std::string> sentVia;         // the adapters it left by
    std::vector<AdapterSendFailure> failures; // the adapters it could not leave by, and why

    bool Sent() const { return sent > 0; }
};

} // namespace zendrika
