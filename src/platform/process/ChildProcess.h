#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// Programs started by this process. A program is always started with an
// argument list (never through a shell command line), and the only processes
// this layer ever stops are the children it started itself, by process id.

struct StartedChild {
    pid_t pid = -1;
    std::string name; // file name of the program as started, without folder
};

// Starts `program` with `arguments` (argv[1]...). A program given without a
// folder is looked up in PATH, one with a folder ("\" or "/") through
// nativePath. The child inherits the environment; it runs in `workingFolder`
// when given. Returns the child's id, or -1 when it could not be started
// (missing program, not executable).
pid_t startChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workingFolder = {});

enum class ChildState { Running,
                        Exited,
                        Unknown };

// Waits at most `timeout` for the child to end. On Exited, `exitCode` holds its
// exit status (128 + signal number when a signal ended it) and the child is
// reaped. Unknown: not a child of ours, or already reaped.
ChildState waitChild(pid_t pid, std::chrono::milliseconds timeout, int& exitCode);

// Ends a running child of ours at once (SIGKILL) and reaps it, giving its
// exit status in `exitCode` when asked; false when the id is not a running
// child that this process started.
bool killChild(pid_t pid, int* exitCode = nullptr);

// The children started here that still run (ended ones are reaped on the way).
std::vector<StartedChild> runningChildren();

// Executable file names (without folder) of the processes of the system that
// this user can see, one per process.
std::vector<std::string> runningProcessNames();

// Opens a file, folder or address with the desktop's program for it
// (xdg-open), without waiting. False when the opener could not be started.
bool openWithDesktop(const std::string& target);

// The same, waiting a moment for the opener to fail: false, with what failed
// in `why` (in French, to follow "Impossible d'ouvrir ... : "), when it could
// not be started or ended at once with a failure (no program for this kind of
// document). An opener still running then, or ended well, counts as opened.
bool openWithDesktop(const std::string& target, std::string& why);
