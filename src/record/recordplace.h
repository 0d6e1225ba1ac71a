#pragma once
// Where the record lives by default and who is writing to it: this PC's name and the OS user.
// One implementation per platform (linuxrecordplace.cpp, windowsrecordplace.cpp). Any thread.

#include <string>

namespace zendrika::record {

// $XDG_DATA_HOME/Zendrika/record.sqlite (else ~/.local/share/...) on Linux,
// %LOCALAPPDATA%\Zendrika\record.sqlite on Windows, as UTF-8; empty when neither can be found.
std::string DefaultRecordPath();

// This PC's host name and the user running the program, as UTF-8; empty when not known.
std::string PcHostName();
std::string OsUserName();

} // namespace zendrika::record
