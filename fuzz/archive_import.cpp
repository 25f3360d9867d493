// Dossier archives through the company import into the table engine: the
// members extracted under small limits, the table files checked, the
// company and its persons re-keyed and written, in a unit of work rolled
// back after each input. The data folder already holds a company of the
// seeds' SIRET, so that its replacement is reached too. Nothing may stay in
// the work folder.
#include "FuzzSupport.h"

#include "exchange/EchangeDossier.h"
#include "exchange/ZipDossier.h"
#include "services/ContexteDossier.h"
#include "services/Horloge.h"
#include "services/tables/HF.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 6, 15, 10, 0, 0, 0}));
    fuzzDossierDonnees(fuzzScratch() / "donnees");
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    RepertoireTravail = (fuzzScratch() / "travail").string();
    fs::create_directories(RepertoireTravail);
    fuzzSocieteConnue("01000007", "ATELIERS DUPONT", "12345678900011",
                      {{"DUPONT", "Jean", "19650412", "1"}, {"MARTIN", "Eve", "19800201", "3"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFichier fichier(fuzzScratch() / "dossier.CXT");
    fichier.ecrit(fuzzOctets(data, size));
    LectureSeule = false;
    ModeReseau = 0;
    CodeSocieteCourante.clear();
    HTransactionDebut();
    // Small archives only: an input's work stays in proportion to its size.
    ImporteSociete(3, fichier.chemin(), {uint64_t{1} << 20, uint64_t{4} << 20, 0});
    HTransactionAnnule();
    std::error_code ec;
    if (!fs::is_empty(RepertoireTravail, ec) || ec) {
        std::fprintf(stderr, "Fichiers laissés dans le dossier de travail\n");
        __builtin_trap();
    }
    return 0;
}
