// DADS declaration files through the import into the table engine: every
// establishment confirmed under the SIRET of a company already in the data
// folder, so that its employees merge with that company's persons; in a
// unit of work rolled back after each input.
#include "FuzzSupport.h"

#include "exchange/ImportDADS.h"
#include "services/ContexteDossier.h"
#include "services/Horloge.h"
#include "services/tables/HF.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 6, 15, 10, 0, 0, 0}));
    fuzzDossierDonnees(fuzzScratch() / "donnees");
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    fuzzSocieteConnue("01000007", "CABINET DES TILLEULS", "11122233300015",
                      {{"MARTIN", "Claire", "19650412", "1"}, {"DURAND", "Paul", "19900201", "3"}});
    fuzzPasserelleChamps({{"DIRECTORI2", (fuzzScratch() / "dads.txt").string()},
                          {"TYPMONNAIE", "1"},
                          {"NOM", "CABINET DES TILLEULS"},
                          {"SIRET", "11122233300015"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFichier fichier(fuzzScratch() / "dads.txt");
    fichier.ecrit(fuzzOctets(data, size));
    fuzzPasserelleEntree();
    LectureSeule = false;
    ModeReseau = 0;
    CodeSocieteCourante.clear();
    HTransactionDebut();
    ImportDADS("DADS");
    HTransactionAnnule();
    return 0;
}
