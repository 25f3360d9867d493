// Window scripts.
#include "FuzzSupport.h"

#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A WindowRuntimeStop raised while parsing, describing or resolving is an expected outcome for
    // bad input and ends the run normally; any other exception leaves the function and stops the
    // fuzzer.
    try {
        const WindowScript script = parseWindowScript(fuzzOctets(data, size), "/fuzz/session.txt");
        for (const ScriptInstruction& i : script.instructions) {
            describeInstruction(script, i);
            if (i.kind == ScriptInstruction::Kind::File || i.kind == ScriptInstruction::Kind::Folder)
                script.resolve(i.value);
        }
    } catch (const WindowRuntimeStop&) {
    }
    return 0;
}
