// INI files (PARAM.DTA, NETWORK.DTA, "sys.vek"): the sections and keys read,
// the integer reader (which reads the value as text) and the list reader on
// the first keys (each read takes the whole file again, so their number is
// bounded: the run stays linear in the file, and a few keys reach what more
// would), then one write and one erase of a key and of a section.
#include "FuzzSupport.h"

#include "platform/ini/IniFile.h"
#include "services/ParamDTA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto fichier = fuzzScratch() / "PARAM.DTA";
    fuzzEcrit(fichier, fuzzOctets(data, size));
    IniFile ini(fichier);
    const std::vector<std::string> sections = ini.sections();
    // The keys of the first sections only: a file of many empty sections
    // would otherwise be read again for each of them.
    int lus = 0;
    for (size_t s = 0; s < sections.size() && s < 4 && lus < 4; ++s) {
        for (const std::string& cle : ini.cles(sections[s])) {
            if (++lus > 4)
                break;
            ini.litEntier(sections[s], cle, 0);
            TTableParam table;
            LitListeIni(fichier.string(), cle, table, sections[s]);
        }
    }
    TTableParam table;
    LitListeIni(fichier.string(), "CHEMIN", table, "COMPOSANTS");
    ini.ecrit("COMPOSANTS", "CHEMIN", "C:\\IFC\\É");
    ini.effaceCle("COMPOSANTS", "CHEMIN");
    if (!sections.empty())
        ini.effaceSection(sections.front());
    return 0;
}
