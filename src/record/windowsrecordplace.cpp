/*
 * Reads from the Windows environment and API where the record's file lies by default, and the
 * names of the PC and its user. Each text goes through a fixed wide buffer and one UTF-8
 * conversion, and a failed lookup comes back as an empty string.
 */
#include <windows.h>

#include <string>

#include "record/recordplace.h"

namespace zendrika::record {

namespace {

std::string Utf8(const wchar_t *text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::string DefaultRecordPath()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH + 1);
    // A value too long for the buffer is not copied: the call then returns the size it needs,
    // which is above MAX_PATH.
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return Utf8(folder, static_cast<int>(length)) + "\\Zendrika\\record.sqlite";
}

std::string PcHostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &length)) {
        return {};
    }
    return Utf8(name, static_cast<int>(length));
}

std::string OsUserName()
{
    wchar_t name[257] = {};
    DWORD length = 257;
    // GetUserNameW counts the terminating zero.
    if (!GetUserNameW(name, &length) || length == 0) {
        return {};
    }
    return Utf8(name, static_cast<int>(length - 1));
}

} // namespace zendrika::record
