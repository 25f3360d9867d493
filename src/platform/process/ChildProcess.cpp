/*
 * Starts programs with posix_spawn, waits for them or kills them, and keeps one process-wide list
 * of the children not yet reaped. A child enters the list when its spawn succeeds and leaves it
 * when waitpid collects it, so a later call with that pid answers Unknown or false. Starting a
 * child or listing the running ones first reaps those that have ended, which keeps zombies from
 * piling up. Opening a document is built on the same start and wait calls, while the list of
 * process names comes from /proc and covers programs not started here too.
 */
#include "platform/process/ChildProcess.h"

#include "platform/process/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<StartedChild>& children()
{
    static std::vector<StartedChild> list;
    return list;
}

// Guards the wait and kill calls: once a child is reaped, the system may give its pid to an
// unrelated process, which must not be signalled.
bool isOurs(pid_t pid)
{
    const auto& list = children();
    return std::any_of(list.begin(), list.end(), [pid](const StartedChild& c) { return c.pid == pid; });
}

void forget(pid_t pid)
{
    std::erase_if(children(), [pid](const StartedChild& c) { return c.pid == pid; });
}

// A normal exit gives its own code, 0 to 255. Death by a signal gives 128 plus the signal number,
// as shells do: SIGKILL (9) becomes 137.
int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Reaps the child if it has ended; true when it did.
bool reapIfEnded(pid_t pid, int& exitCode)
{
    int status = 0;
    // WNOHANG returns 0 at once while the child still runs, which falls through to false.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        exitCode = decodeStatus(status);
        forget(pid);
        return true;
    }
    // ECHILD means there is no such child left to wait for, so its status is lost: it counts as
    // ended, with code -1.
    if (r < 0 && errno == ECHILD) {
        exitCode = -1;
        forget(pid);
        return true;
    }
    return false;
}

void reapEnded()
{
    // Works on a copy because reapIfEnded erases from the list, which would invalidate the
    // iterators of a loop over it.
    const std::vector<StartedChild> copy = children();
    int ignored = 0;
    for (const StartedChild& c : copy)
        reapIfEnded(c.pid, ignored);
}

std::string fileNameOf(const std::string& program)
{
    const size_t slash = program.find_last_of("/\\");
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

} // namespace

pid_t startChild(const std::string& program, const std::vector<std::string>& arguments, const fs::path& workingFolder)
{
    reapEnded();
    if (program.empty())
        return -1;
    // A name with a slash or backslash is taken as a path; a bare name is left for posix_spawnp to
    // search in PATH.
    const bool hasFolder = program.find_first_of("/\\") != std::string::npos;
    const std::string executable = hasFolder ? nativePath(program).string() : program;
    if (hasFolder && ::access(executable.c_str(), X_OK) != 0)
        return -1;

    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(executable);
    args.insert(args.end(), arguments.begin(), arguments.end());
    // argv points into the strings of args, so args must be complete before this loop and stay
    // alive until the spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child gets default signal handling whatever this process changed.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets above are ignored and the child inherits this
    // process's signal mask.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int rc = hasFolder ? ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ)
                             : ::posix_spawnp(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    children().push_back({pid, fileNameOf(program)});
    return pid;
}

ChildState waitChild(pid_t pid, std::chrono::milliseconds timeout, int& exitCode)
{
    if (!isOurs(pid))
        return ChildState::Unknown;
    if (reapIfEnded(pid, exitCode))
        return ChildState::Exited;

    // A pidfd becomes readable when the process ends, so poll sleeps until then or until the
    // timeout. It does not reap: the last line does.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, static_cast<int>(timeout.count()));
        while (r < 0 && errno == EINTR);
        ::close(fd);
    } else {
        // Kernels without pidfd: look every 10 ms.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (reapIfEnded(pid, exitCode))
                return ChildState::Exited;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return reapIfEnded(pid, exitCode) ? ChildState::Exited : ChildState::Running;
}

bool killChild(pid_t pid, int* exitCode)
{
    int ended = 0;
    // A child that had already ended is reaped here and gives false, with exitCode left untouched.
    if (!isOurs(pid) || reapIfEnded(pid, ended))
        return false;
    if (::kill(pid, SIGKILL) != 0)
        return false;
    int status = 0;
    // Blocks until the killed child is collected, starting again when a signal interrupts the
    // wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode)
        *exitCode = decodeStatus(status);
    forget(pid);
    return true;
}

std::vector<StartedChild> runningChildren()
{
    reapEnded();
    return children();
}

std::vector<std::string> runningProcessNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it("/proc", ec);
    if (ec)
        return names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string entry = it->path().filename().string();
        // In /proc, the entries named with digits alone are processes.
        if (entry.empty() || !std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(it->path() / "exe", linkError);
        if (!linkError && !exe.empty()) {
            std::string name = exe.filename().string();
            // A program replaced on disk while running reads "name (deleted)".
            const std::string deleted = " (deleted)";
            if (name.size() > deleted.size() && name.ends_with(deleted))
                name.resize(name.size() - deleted.size());
            names.push_back(name);
            continue;
        }
        // The exe link cannot be read for kernel threads or, without the rights, for other users'
        // processes; comm still names them, cut to 15 characters.
        std::ifstream comm(it->path() / "comm");
        std::string name;
        if (comm && std::getline(comm, name) && !name.empty())
            names.push_back(name);
    }
    return names;
}

bool openWithDesktop(const std::string& target)
{
    if (target.empty())
        return false;
    std::string argument = target;
    if (target.find("://") == std::string::npos && target.rfind("mailto:", 0) != 0)
        argument = nativePath(target).string(); // absolute: never read as an option
    else if (target[0] == '-')
        return false;
    // True means that xdg-open was started, not that it opened the target: its exit code is not
    // awaited.
    return startChild("xdg-open", {argument}) > 0;
}

bool openWithDesktop(const std::string& target, std::string& why)
{
    why.clear();
    std::string argument = target;
    if (!target.empty() && target.find("://") == std::string::npos && target.rfind("mailto:", 0) != 0)
        argument = nativePath(target).string(); // absolute: never read as an option
    if (argument.empty() || argument[0] == '-') {
        why = "aucun document n'est désigné";
        return false;
    }
    const pid_t pid = startChild("xdg-open", {argument});
    if (pid <= 0) {
        why = "le programme xdg-open, qui ouvre les documents avec les programmes du bureau, est introuvable";
        return false;
    }
    // A viewer found starts within a moment; xdg-open fails at once when
    // the desktop has none for the document.
    int code = 0;
    // Still running after 1.5 s counts as opened. The child then stays in the list until a later
    // call reaps it.
    if (waitChild(pid, std::chrono::milliseconds(1500), code) != ChildState::Exited || code == 0)
        return true;
    switch (code) {
    case 2: why = "le fichier est introuvable"; break;
    case 3: why = "aucun programme du bureau n'ouvre ce type de document"; break;
    default: why = "le programme du bureau n'a pas pu l'ouvrir (xdg-open a rendu le code " + std::to_string(code) + ")";
    }
    return false;
}
