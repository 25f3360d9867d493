#pragma once

#include "platform/windows/ScriptedRuntime.h"

// A dialog has two drivers behind one interface of its own: the person's (the
// desktop dialog and its modal loop) and a window script's (the script's steps
// on the offscreen window). This is the one place that chooses between them:
// the script's while a window script runs, else the person's.
template <class Driver>
Driver& sessionDriver(Driver& person, Driver& script)
{
    return activeScript() ? script : person;
}
