/*
 * Builds the two lines from the newer key, or from the older one when the newer has no
 * CurrentVersion. Whichever key was opened is closed again before the lines are returned.
 */
#include "host/osidentity.h"

namespace zendrika {

std::vector<std::string> IdentifyOperatingSystem(KeyValueSource &source)
{
    std::vector<std::string> lines;
    if (!source.OpenKey(NtVersionKey))
        return lines;

    std::string text = source.ReadString("CurrentVersion");
    if (text.empty()) {
        // Systems that only fill the older key leave the newer one without a version.
        source.CloseKey();
        if (!source.OpenKey(LegacyVersionKey))
            return lines;
        lines.push_back(source.ReadString("ProductName"));
        lines.push_back(source.ReadString("VersionNumber"));
        source.CloseKey();
        return lines;
    }

    // The name replaces the version held in text, so the version is read again below: "Debian" and
    // "12" give "Debian 12", an empty name gives "NT version 12".
    text = source.ReadString("ProductName");
    if (text.empty())
        text = "NT version ";
    else
        text += ' ';
    text += source.ReadString("CurrentVersion");
    lines.push_back(text);

    std::string servicePack = source.ReadString("CSDVersion");
    lines.push_back(servicePack.empty() ? std::string("No Service Pack") : servicePack);
    source.CloseKey();
    return lines;
}

} // namespace zendrika
