/*
 * Starts other programs, waits for them when asked, and counts or kills running ones by executable
 * name. The wait is the loop of LanceEtAttendAuPlus: each turn waits briefly on the child, hands
 * control to the runtime, then tests the Escape key and the deadline. LanceEtAttend uses the same
 * loop with a delay of 0, which means no deadline. Escape comes from the probe given to
 * setEscapeKeyProbe or, without one, from an event filter that exists only during the wait.
 */
#include "services/Fichiers.h"

#include "platform/process/ChildProcess.h"
#include "platform/process/NativePath.h"
#include "services/WinDev.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <thread>

namespace fs = std::filesystem;

namespace {

// One probe for the whole program, built on first use; an empty function means that none was set.
std::function<bool()>& escapeProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// Executable names compare without regard to case; a Windows ".EXE" suffix
// on either side is ignored, programs here having none.
std::string withoutExe(const std::string& name)
{
    // The test is "more than 4", so a name that is just ".exe" stays whole instead of becoming
    // empty.
    if (name.size() > 4 && sameNameIgnoringCase(name.substr(name.size() - 4), ".exe"))
        return name.substr(0, name.size() - 4);
    return name;
}

bool sameExecutable(const std::string& a, const std::string& b)
{
    return sameNameIgnoringCase(withoutExe(a), withoutExe(b));
}

// Without a probe of the runtime, the Escape key is watched in the events
// that the runtime dispatches while the program runs. The key is taken: it
// stops the program, it does not also close the window in front.
class EscapeWatcher : public QObject {
public:
    EscapeWatcher()
    {
        // A filter on the application object sees events before their receivers do. Without an
        // application object no filter is installed and `pressed` stays false.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        pressed = event->type() == QEvent::KeyPress;
        return true;
    }
};

} // namespace

void setEscapeKeyProbe(std::function<bool()> probe)
{
    escapeProbe() = std::move(probe);
}

bool LanceEtAttend(const std::string& programme, const std::vector<std::string>& arguments, int* codeSortie)
{
    return LanceEtAttendAuPlus(programme, arguments, std::chrono::milliseconds(0), codeSortie) != FinAttente::NonLance;
}

FinAttente LanceEtAttendAuPlus(const std::string& programme, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds delai, int* codeSortie)
{
    const pid_t pid = startChild(programme, arguments);
    if (pid < 0)
        return FinAttente::NonLance;
    const auto limite = std::chrono::steady_clock::now() + delai;
    int exitCode = -1;
    FinAttente fin = FinAttente::Termine;
    EscapeWatcher watcher;
    // The probe is looked up at each call, so one set during the wait counts from the next test
    // on.
    const auto escapeDown = [&watcher] { return escapeProbe() ? escapeProbe()() : watcher.pressed; };
    for (;;) {
        const ChildState state = waitChild(pid, std::chrono::milliseconds(200), exitCode);
        if (state != ChildState::Running)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ExecuteWinDev("MULTITACHE,-2");
        // killChild comes last in the condition, so it runs only once Escape is down. If it
        // returns false the loop goes on, and the next waitChild decides the outcome.
        if (escapeDown() && killChild(pid, &exitCode)) {
            fin = FinAttente::Interrompu;
            break;
        }
        // With a delay of 0 the first test fails and `limite`, already past, is never compared.
        // The deadline is looked at once a turn, so the wait can exceed it by about a turn.
        if (delai.count() > 0 && std::chrono::steady_clock::now() >= limite && killChild(pid, &exitCode)) {
            fin = FinAttente::DelaiDepasse;
            break;
        }
    }
    // Not reached when the start failed: the caller's variable is then left as it was.
    if (codeSortie)
        *codeSortie = exitCode;
    return fin;
}

bool LanceProgramme(const std::string& programme, const std::vector<std::string>& arguments, bool)
{
    return startChild(programme, arguments) > 0;
}

bool LanceEnAdministrateur(const std::string& programme, const std::vector<std::string>& arguments)
{
    return startChild(programme, arguments) > 0;
}

int NombreInstances(const std::string& nomExecutable)
{
    int count = 0;
    for (const std::string& name : runningProcessNames())
        if (sameExecutable(name, nomExecutable))
            ++count;
    // The name is cut at its first dot: "Appli.v2.exe" looks for "Appli.DPR". When that file
    // exists, several instances count as one; a count of 0 or 1 is left alone. A file system error
    // counts as no such file, without an exception.
    const size_t dot = nomExecutable.find('.');
    if (dot != std::string::npos && count > 1) {
        std::error_code ec;
        if (fs::exists(nativePath(nomExecutable.substr(0, dot) + ".DPR"), ec))
            count = 1;
    }
    return count;
}

bool TueProcessus(const std::string& nomExecutable, bool tous)
{
    bool killed = false;
    for (const StartedChild& child : runningChildren()) {
        if (!sameExecutable(child.name, nomExecutable))
            continue;
        // killChild stands before `|| killed` so that it still runs after an earlier success; the
        // other way round, only the first match would be killed.
        killed = killChild(child.pid) || killed;
        if (!tous)
            break;
    }
    return killed;
}
