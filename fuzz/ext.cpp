// ".EXT" table files: the first byte picks the record kind (bit 0: leading
// blank) and whether the header's length must be 350; the rest is the file.
#include "FuzzSupport.h"

#include "services/dossier/FichierEXT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool blanc = data[0] & 1;
    const int32_t attendue = data[0] & 2 ? 350 : 0;
    const auto fichier = fuzzScratch() / "TABLE.EXT";
    fuzzEcrit(fichier, fuzzOctets(data + 1, size - 1));
    LecteurEXT lecteur;
    if (!lecteur.ouvre(fichier, attendue, blanc))
        return 0;
    std::vector<uint8_t> donnees;
    while (lecteur.suivant(donnees)) {
        if (donnees.size() != static_cast<size_t>(lecteur.longueur() - (blanc ? 1 : 0)))
            __builtin_trap();
    }
    return 0;
}
