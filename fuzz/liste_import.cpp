// Employee lists through the list import into the table engine: the first
// byte picks the separator (",", a tab, else ";"), the rest is the file; its
// rows become persons of a company already in the data folder (merged with
// its persons), in a unit of work rolled back after each input.
#include "FuzzSupport.h"

#include "exchange/ImportDADS.h"
#include "services/ContexteDossier.h"
#include "services/Horloge.h"
#include "services/tables/HF.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 6, 15, 10, 0, 0, 0}));
    fuzzDossierDonnees(fuzzScratch() / "donnees");
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    fuzzSocieteConnue("01000007", "LES JARDINS DU RHONE", "44455566600033",
                      {{"MARTIN", "Claire", "19650412", "3"}, {"DURAND", "Paul", "", "1"}});
    fuzzPasserelleChamps({{"FICHIER", (fuzzScratch() / "liste.csv").string()},
                          {"SEPARATEUR", "1"},
                          {"TYPMONNAIE", "1"},
                          {"SAI_NOM", "LES JARDINS DU RHONE"},
                          {"SAI_SIRET", "44455566600033"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FuzzFichier fichier(fuzzScratch() / "liste.csv");
    fichier.ecrit(fuzzOctets(data + 1, size - 1));
    const char* separateur = data[0] == ',' ? "2" : data[0] == '\t' ? "3"
                                                                    : "1";
    fuzzPasserelleEntree("SEPARATEUR", separateur);
    LectureSeule = false;
    ModeReseau = 0;
    CodeSocieteCourante.clear();
    HTransactionDebut();
    ImportDADS("VEK");
    HTransactionAnnule();
    return 0;
}
