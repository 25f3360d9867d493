// The help data file "AIDE_IFC.DAT": lines decoded, sections read, the page
// without scripts made.
#include "FuzzSupport.h"

#include "shell/Assistance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<SectionAide> sections = LitSectionsAide(LignesAide(std::string(fuzzOctets(data, size))));
    HtmlAideSansScript(sections);
    return 0;
}
