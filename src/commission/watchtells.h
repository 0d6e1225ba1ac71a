#pragma once
// What a watch round is worth telling someone who is not looking: the devices that are new,
// changed, not answering or back (a device merely seen again is not news), grouped by what
// happened and the adapter it happened on, so that a cabinet powered up at once is one tell
// ("12 new devices on lab0") rather than twelve. Both faces' words are their own. Pure; any
// thread.

#include <string>
#include <vector>

#include "record/marks.h"

namespace zendrika {

struct WatchTell
{
    record::WatchEventKind kind = record::WatchEventKind::New;
    std::string adapter;                    // as the system names it
    std::vector<record::WatchEvent> events; // in the round's order; never empty
};

// In the order each kind and adapter first appears in the round.
std::vector<WatchTell> GroupTells(const std::vector<record::WatchEvent> &events);

} // namespace zendrika
