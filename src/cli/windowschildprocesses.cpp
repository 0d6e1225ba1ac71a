#include "cli/childprocesses.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "host/windowstext.h"

namespace zendrika::cli {

namespace {

// One argument as the C runtime's parser reads it back (CommandLineToArgvW's rules): quoted
// when it holds a blank or a quote, quotes escaped, backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring CommandLine(const std::vector<std::string> &arguments)
{
    std::wstring line;
    for (const std::string &argument : arguments) {
        line += (line.empty() ? L"" : L" ") + Quoted(WideFromUtf8(argument));
    }
    return line;
}

std::wstring Upper(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), std::towupper);
    return text;
}

// This process's environment without the names `added` sets (names are case-blind here), then
// `added`: a block of NUL-ended entries ended by one more NUL.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>> &added)
{
    std::wstring block;
    wchar_t *const strings = ::GetEnvironmentStringsW();
    for (const wchar_t *entry = strings; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        const std::wstring name = Upper(text.substr(0, text.find(L'=', 1)));
        const bool replaced = std::any_of(added.begin(), added.end(), [&name](const auto &pair) {
            return Upper(WideFromUtf8(pair.first)) == name;
        });
        if (!replaced) {
            block += text + L'\0';
        }
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto &[name, value] : added) {
        block += WideFromUtf8(name) + L"=" + WideFromUtf8(value) + L'\0';
    }
    return block + L'\0';
}

std::string SystemReason(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason = length > 0 ? Utf8FromWide(text, length) : "error " + std::to_string(code);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

// The read end of a pipe that already holds `input`, inheritable; the write end closed.
HANDLE InputPipe(const std::string &input, std::string &error)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, static_cast<DWORD>(input.size() + 4096))) {
        error = SystemReason(::GetLastError());
        return nullptr;
    }
    DWORD written = 0;
    const bool ok =
        ::SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0) &&
        ::WriteFile(write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr) &&
        written == input.size();
    if (!ok) {
        error = SystemReason(::GetLastError());
        ::CloseHandle(read);
        read = nullptr;
    }
    ::CloseHandle(write);
    return read;
}

// Each child in a job of its own, so that a time limit ends whatever it started too.
class WindowsChildProcesses : public ChildProcesses
{
public:
    ~WindowsChildProcesses() override
    {
        for (auto &[id, child] : m_children) {
            ::CloseHandle(child.process);
            ::CloseHandle(child.job);
        }
    }

    std::optional<Id> Start(const ChildStart &start, std::string &error) override
    {
        HANDLE input = InputPipe(start.input, error);
        if (input == nullptr) {
            return std::nullopt;
        }
        HANDLE output = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE),
                          ::GetCurrentProcess(), &output, 0, TRUE, DUPLICATE_SAME_ACCESS);
        const auto started = Spawn(start, input, output, error);
        ::CloseHandle(input);
        if (output != nullptr) {
            ::CloseHandle(output);
        }
        return started;
    }

    std::optional<ChildEnd> Ended(Id id) override
    {
        const auto found = m_children.find(id);
        if (found == m_children.end()) {
            return ChildEnd{false, "not started"};
        }
        if (::WaitForSingleObject(found->second.process, 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 1;
        ::GetExitCodeProcess(found->second.process, &code);
        ::CloseHandle(found->second.process);
        ::CloseHandle(found->second.job);
        m_children.erase(found);
        return ChildEnd{code == 0, "exit status " + std::to_string(code)};
    }

    void Kill(Id id) override
    {
        const auto found = m_children.find(id);
        if (found == m_children.end()) {
            return;
        }
        if (found->second.job == nullptr || !::TerminateJobObject(found->second.job, 1)) {
            ::TerminateProcess(found->second.process, 1);
        }
    }

private:
    struct Child
    {
        HANDLE process = nullptr;
        HANDLE job = nullptr;
    };

    std::optional<Id> Spawn(const ChildStart &start, HANDLE input, HANDLE output,
                            std::string &error)
    {
        // Only these two handles are inherited, not every inheritable one this process holds.
        HANDLE inherited[2] = {input, output};
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> storage(size);
        auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        ::InitializeProcThreadAttributeList(attributes, 1, 0, &size);
        ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                    (output != nullptr ? 2 : 1) * sizeof(HANDLE), nullptr, nullptr);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input;
        startup.StartupInfo.hStdOutput = output;
        startup.StartupInfo.hStdError = output;
        startup.lpAttributeList = attributes;
        std::wstring line = CommandLine(start.arguments);
        std::wstring environment = EnvironmentBlock(start.environment);
        PROCESS_INFORMATION info{};
        const BOOL created = ::CreateProcessW(
            nullptr, line.data(), nullptr, nullptr, TRUE,
            CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
            environment.data(), nullptr, &startup.StartupInfo, &info);
        const DWORD reason = ::GetLastError();
        ::DeleteProcThreadAttributeList(attributes);
        if (!created) {
            error = SystemReason(reason);
            return std::nullopt;
        }
        Child child{info.hProcess, ::CreateJobObjectW(nullptr, nullptr)};
        if (child.job != nullptr) {
            ::AssignProcessToJobObject(child.job, info.hProcess);
        }
        ::ResumeThread(info.hThread);
        ::CloseHandle(info.hThread);
        const Id id = ++m_last;
        m_children[id] = child;
        return id;
    }

    std::map<Id, Child> m_children;
    Id m_last = 0;
};

} // namespace

std::unique_ptr<ChildProcesses> MakeChildProcesses()
{
    return std::make_unique<WindowsChildProcesses>();
}

} // namespace zendrika::cli
