// Settings files of the program folder other than INI files: the print
// order ("OrdreImpression.vek", a code a line), the custom colours
// ("CouleursPersoImp.dat", a colour text a line), and the print colours of
// "sys.vek". The first byte picks the file, the rest is its content.
#include "FuzzSupport.h"

#include "platform/process/NativePath.h"
#include "print/ColorChoiceModel.h"
#include "print/ThemeCouleur.h"
#include "services/OrdreImpression.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    std::filesystem::create_directories(fuzzScratch() / "PROG");
    setInstallationRoot(fuzzScratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view contenu = fuzzOctets(data + 1, size - 1);
    const auto prog = fuzzScratch() / "PROG";
    switch (data[0] % 3) {
    case 0: {
        const auto fichier = prog / "OrdreImpression.vek";
        fuzzEcrit(fichier, contenu);
        ChargeOrdreImpression(fichier.string());
        break;
    }
    case 1: {
        const auto fichier = prog / "CouleursPersoImp.dat";
        fuzzEcrit(fichier, contenu);
        LitCouleursPerso(fichier);
        break;
    }
    case 2:
        fuzzEcrit(prog / "sys.vek", contenu);
        ChargeThemeCouleurs(data[0] & 4 ? "MAISONLESTRANGE" : "");
        break;
    }
    return 0;
}
