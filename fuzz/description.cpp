// Window descriptions (resources/windows/<CODE>.json).
#include "FuzzSupport.h"

#include "platform/windows/WindowDescription.h"
#include "platform/windows/WindowRuntime.h"

// Writes the input as a window's JSON file, loads it, then looks up every listed field by name;
// WindowRuntimeStop ends an input normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzEcrit(fuzzScratch() / "FENETRE.json", fuzzOctets(data, size));
    try {
        const auto d = loadWindowDescription(fuzzScratch(), "FENETRE");
        // A refusal must arrive as WindowRuntimeStop; an empty result stops the run.
        if (!d)
            __builtin_trap();
        for (const WindowField& f : d->fields)
            d->field(f.name);
    } catch (const WindowRuntimeStop&) {
    }
    return 0;
}
