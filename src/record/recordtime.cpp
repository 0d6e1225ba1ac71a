/*
 * Turns clock times into fixed-width UTC texts, and dates given as text into the same form as the
 * lower or upper limit of a time range. IsoTime and FileNameTime both split the clock value
 * through CivilFrom and differ only in layout. UntilTime lets SinceTime check the input and then
 * overwrites the tail of its result.
 */
#include "record/recordtime.h"

#include <cstdio>
#include <ctime>

namespace zendrika::record {

namespace {

struct Civil
{
    int year;
    unsigned month, day, hour, minute, second, millisecond;
};

Civil CivilFrom(SystemTime time)
{
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    long long days = ms / 86400000;
    long long inDay = ms % 86400000;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1 ms
    // becomes day -1 with 86399999 ms, which is 23:59:59.999 on 1969-12-31.
    if (inDay < 0) {
        inDay += 86400000;
        --days;
    }
    // Days are counted from 1 March of year 0, which puts the leap day last in its year, and split
    // into 400-year eras of 146097 days. For 1970-01-01 z is 719468, era 4, doe 135080, yoe 369,
    // doy 306 and mp 10: day 1, month 1, year 369 + 1600 + 1, as January and February belong to
    // the next civil year.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const auto year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
    return Civil{year,
                 month,
                 day,
                 static_cast<unsigned>(inDay / 3600000),
                 static_cast<unsigned>(inDay / 60000 % 60),
                 static_cast<unsigned>(inDay / 1000 % 60),
                 static_cast<unsigned>(inDay % 1000)};
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, unsigned &value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

} // namespace

std::string IsoTime(SystemTime time)
{
    const Civil c = CivilFrom(time);
    char text[32];
    // Zero-padded fields of fixed width make text order equal time order for the years 0 to 9999.
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return text;
}

std::string IsoNow()
{
    return IsoTime(std::chrono::system_clock::now());
}

std::string FileNameTime(SystemTime time)
{
    const Civil c = CivilFrom(time);
    char text[32];
    // No colons, which Windows forbids in file names.
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02u%02u%02uZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return text;
}

std::optional<std::string> SinceTime(std::string_view text)
{
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        text.remove_suffix(1);
    }
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool date = text.size() >= 10 && Digits(text, 0, 4, year) && text[4] == '-' &&
                      Digits(text, 5, 2, month) && text[7] == '-' && Digits(text, 8, 2, day);
    if (!date || month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    static constexpr unsigned MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > MonthDays[month - 1] || (month == 2 && day == 29 && !leap)) {
        return std::nullopt;
    }
    if (text.size() > 10) {
        const bool clock = (text[10] == 'T' || text[10] == ' ') && Digits(text, 11, 2, hour) &&
                           text.size() >= 16 && text[13] == ':' && Digits(text, 14, 2, minute);
        // Only 10, 16 or 19 characters pass, so a fraction of a second is refused; at 16 the
        // seconds stay 0.
        const bool seconds = text.size() == 19 && text[16] == ':' && Digits(text, 17, 2, second);
        if (!clock || (text.size() != 16 && !seconds) || hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
    }
    // Written out, not through a time_point: the system clock's nanoseconds end in 2262.
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04u-%02u-%02uT%02u:%02u:%02u.000Z", year, month, day, hour,
                  minute, second);
    return std::string(iso);
}

std::optional<std::string> UntilTime(std::string_view text)
{
    std::optional<std::string> time = SinceTime(text);
    if (time) {
        // SinceTime trimmed its own copy of the view, so a trailing Z is still in this one and
        // must not count. "2024-05-01 08:30" names 16 characters: the last 8 of the 24 become
        // ":59.999Z".
        const std::size_t named =
            (text.back() == 'Z' || text.back() == 'z') ? text.size() - 1 : text.size();
        // The parts not named run to their ends: "T23:59:59.999Z", ":59.999Z" or ".999Z".
        const std::string end = "T23:59:59.999Z";
        const std::size_t from = named <= 10 ? 10 : named <= 16 ? 16 : 19;
        time->replace(from, std::string::npos, end.substr(end.size() - (time->size() - from)));
    }
    return time;
}

std::string ClockTime(std::string_view isoTime)
{
    // Characters 11 to 18 are HH:MM:SS; a shorter text comes back whole.
    return isoTime.size() >= 19 ? std::string(isoTime.substr(11, 8)) : std::string(isoTime);
}

} // namespace zendrika::record
