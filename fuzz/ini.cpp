// INI files (PARAM.DTA, NETWORK.DTA, "sys.vek"): every section and key read,
// the list reader, then one write and one erase.
#include "FuzzSupport.h"

#include "platform/ini/IniFile.h"
#include "services/ParamDTA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto fichier = fuzzScratch() / "PARAM.DTA";
    fuzzEcrit(fichier, fuzzOctets(data, size));
    IniFile ini(fichier);
    for (const std::string& section : ini.sections()) {
        for (const std::string& cle : ini.cles(section)) {
            ini.lit(section, cle);
            ini.litEntier(section, cle, 0);
            ini.litBooleen(section, cle, false);
            TTableParam table;
            LitListeIni(fichier.string(), cle, table, section);
        }
    }
    TTableParam table;
    LitListeIni(fichier.string(), "CHEMIN", table, "COMPOSANTS");
    ini.ecrit("COMPOSANTS", "CHEMIN", "C:\\IFC\\É");
    ini.effaceCle("COMPOSANTS", "CHEMIN");
    return 0;
}
