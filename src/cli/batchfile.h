#pragma once
// Reads a batch file: CSV (RFC 4180 quoting, LF or CRLF) of mac,ip,mask[,name] records. A first
// record whose first field is "mac" is a header; lines whose first non-blank character is '#'
// and blank lines are skipped; a UTF-8 byte-order mark is skipped. Each record is checked on its
// own, so one bad record is reported with its line number and the others still run. Pure.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zendrika::cli {

struct BatchEntry
{
    int line = 0;      // where the record starts, counting from 1
    std::string error; // why the record cannot run; empty when it can
    std::string macText;
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> address{};
    std::array<std::uint8_t, 4> mask{};
    bool hasHostName = false; // false: the device keeps the name it has
    std::string hostName;     // Latin-1, as it will be sent
};

std::vector<BatchEntry> ReadBatch(std::string_view text);

} // namespace zendrika::cli
