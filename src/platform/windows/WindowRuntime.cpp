/*
 * Holds the program's one runtime, silent until another is installed or when null is given;
 * installing destroys the previous one, so references from windowRuntime() end there.
 */
#include "platform/windows/WindowRuntime.h"

namespace {

class SilentRuntime : public WindowRuntime {
public:
    RuntimeAnswer execute(const std::string&) override { return {}; }
};

std::unique_ptr<WindowRuntime>& current()
{
    static std::unique_ptr<WindowRuntime> runtime = std::make_unique<SilentRuntime>();
    return runtime;
}

} // namespace

void installWindowRuntime(std::unique_ptr<WindowRuntime> runtime)
{
    current() = runtime ? std::move(runtime) : std::make_unique<SilentRuntime>();
}

WindowRuntime& windowRuntime()
{
    return *current();
}
