#pragma once
// Times as the record keeps them: UTC in ISO 8601 with milliseconds ("2027-01-02T01:27:02.123Z"),
// which sort as text in the order they happened. Pure; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zendrika::record {

using SystemTime = std::chrono::system_clock::time_point;

std::string IsoTime(SystemTime time);
std::string IsoNow();

// The same instant for a file name: "20270102T012702Z" (no colons, which Windows refuses).
std::string FileNameTime(SystemTime time);

// A date or time a technician types, as the earliest record time it stands for: "2027-01-02",
// "2027-01-02T08:30", "2027-01-02T08:30:15" or with a trailing "Z" (UTC in every case).
// Nothing when the text is none of these or names no real day.
std::optional<std::string> SinceTime(std::string_view text);

// The same texts as the latest record time they stand for, the whole day, minute or second
// they name: "2027-01-02" is "2027-01-02T23:59:59.999Z".
std::optional<std::string> UntilTime(std::string_view text);

// "HH:MM:SS" of a record time, in UTC, for a short message.
std::string ClockTime(std::string_view isoTime);

} // namespace zendrika::record
