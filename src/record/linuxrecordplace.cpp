#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "record/recordplace.h"

namespace zendrika::record {

std::string DefaultRecordPath()
{
    // XDG's base-directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    const char *data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return base + "/Zendrika/record.sqlite";
}

std::string PcHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string OsUserName()
{
    // The account, not $USER: the environment of a script may say anything.
    const passwd *entry = getpwuid(geteuid());
    if (entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    return std::to_string(geteuid());
}

} // namespace zendrika::record
