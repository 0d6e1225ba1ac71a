#pragma once
// What most often keeps devices' answers from reaching this PC on this platform, with what to
// do about it: one file per platform (linuxnoanswercauses.cpp, windowsnoanswercauses.cpp).

#include <string>
#include <vector>

namespace zendrika {

std::vector<std::string> UsualCausesOfNoAnswer();

} // namespace zendrika
