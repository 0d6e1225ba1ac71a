#include "cli/childprocesses.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ; // NOLINT: the process's environment, as POSIX names it

namespace zendrika::cli {

namespace {

// This process's environment without the names `added` sets, then `added`.
std::vector<std::string>
ChildEnvironment(const std::vector<std::pair<std::string, std::string>> &added)
{
    std::vector<std::string> entries;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(added.begin(), added.end(),
                                          [&name](const auto &pair) { return pair.first == name; });
        if (!replaced) {
            entries.push_back(text);
        }
    }
    for (const auto &[name, value] : added) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char *> Pointers(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The read end of a pipe that already holds `input`, the write end closed: the child reads
// it to its end, and never blocks us, nor can a child that does not read make us take SIGPIPE.
int InputPipe(const std::string &input, std::string &error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(fds[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    return fds[0];
}

class PosixChildProcesses : public ChildProcesses
{
public:
    std::optional<Id> Start(const ChildStart &start, std::string &error) override
    {
        const int input = InputPipe(start.input, error);
        if (input < 0) {
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A group of its own, so that a time limit ends whatever the program started too; the
        // signals this process catches or ignores (SIGPIPE) back to their defaults, none
        // blocked.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) {
            sigaddset(&defaults, signal);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSIGMASK);
        std::vector<std::string> arguments = start.arguments;
        std::vector<std::string> environment = ChildEnvironment(start.environment);
        pid_t pid = 0;
        const int failed = ::posix_spawnp(&pid, arguments.front().c_str(), &actions, &attributes,
                                          Pointers(arguments).data(), Pointers(environment).data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input);
        if (failed != 0) {
            error = std::strerror(failed);
            return std::nullopt;
        }
        return pid;
    }

    std::optional<ChildEnd> Ended(Id id) override
    {
        int status = 0;
        const pid_t pid = static_cast<pid_t>(id);
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
            return std::nullopt;
        }
        if (reaped < 0) {
            return ChildEnd{false, std::strerror(errno)};
        }
        if (WIFEXITED(status)) {
            return ChildEnd{WEXITSTATUS(status) == 0,
                            "exit status " + std::to_string(WEXITSTATUS(status))};
        }
        return ChildEnd{false, "killed by signal " + std::to_string(WTERMSIG(status))};
    }

    void Kill(Id id) override
    {
        // The whole group: a script's own children go with it. The leader is not yet reaped,
        // so the group's id cannot have been given to another.
        ::kill(-static_cast<pid_t>(id), SIGKILL);
    }
};

} // namespace

std::unique_ptr<ChildProcesses> MakeChildProcesses()
{
    return std::make_unique<PosixChildProcesses>();
}

} // namespace zendrika::cli
