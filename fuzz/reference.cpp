// The reference tables shipped under data/ (CSV files): the first byte picks
// the reader (INSEE life table, generational table, ceilings, collective
// agreements, our own tables, default general rates), the rest is the file.
// A reader that accepts a file gives rows in the tables it names.
#include "FuzzSupport.h"

#include "services/DonneesReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto fichier = fuzzScratch() / "table.csv";
    fuzzEcrit(fichier, fuzzOctets(data + 1, size - 1));
    std::vector<LigneReference> lignes;
    std::string erreur;
    static const char* const kTables[] = {"IFC", "ANNEXE", "CAISSRET", "BARIMPOT", "MESSAGES"};
    bool lu = false;
    switch (data[0] % 6) {
    case 0: lu = LitTableMortaliteINSEE(fichier, "TD", lignes, erreur); break;
    case 1: {
        TableSurvivantsGenerations t;
        lu = LitTableGenerationnelle(fichier, t, erreur);
        break;
    }
    case 2: lu = LitPlafondsSecu(fichier, 1990, lignes, erreur); break;
    case 3: lu = LitConventionsIDCC(fichier, lignes, erreur); break;
    case 4: lu = LitTableDonnees(fichier, kTables[(data[0] / 6) % 5], lignes, erreur); break;
    case 5: lu = LitTauxGeneraux(fichier, lignes, erreur); break;
    }
    // A refused file gives no row and says why.
    if (!lu && (!lignes.empty() || erreur.empty()))
        __builtin_trap();
    return 0;
}
