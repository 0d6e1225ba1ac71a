#include "commission/watchtells.h"

#include <algorithm>

namespace zendrika {

std::vector<WatchTell> GroupTells(const std::vector<record::WatchEvent> &events)
{
    std::vector<WatchTell> tells;
    for (const record::WatchEvent &event : events) {
        if (event.kind == record::WatchEventKind::Seen) {
            continue;
        }
        const auto same = std::find_if(tells.begin(), tells.end(), [&event](const WatchTell &t) {
            return t.kind == event.kind && t.adapter == event.device.adapter;
        });
        if (same != tells.end()) {
            same->events.push_back(event);
        } else {
            tells.push_back({event.kind, event.device.adapter, {event}});
        }
    }
    return tells;
}

} // namespace zendrika
