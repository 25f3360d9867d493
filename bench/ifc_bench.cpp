// Time of the company IFC valuation on a company of 10,000 employees. Not a
// test: prints the two run times and where the time of one person goes.
//
//   bench_ifc_bench [persons] [folder]
//
// The company is the generated one of the benchmarks (GenerateurSociete.h);
// the first run writes every person record.

#include "GenerateurSociete.h"

#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/ContexteDossier.h"
#include "services/tables/HF.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/Rubriques.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kSociete = generateur::kSociete;

} // namespace

int main(int argc, char** argv)
{
    const int personnes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::filesystem::path dossier = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / ("ifc_bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dossier);
    std::filesystem::create_directories(dossier);
    HSubstRep("D:\\DEDEVE", dossier.string());

    Clock::time_point debut = Clock::now();
    generateur::GenereSociete(personnes);
    std::printf("data folder of %d persons: %.3f s\n", personnes, seconds(debut));

    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    AlloueTableauxIFC();
    debut = Clock::now();
    CalculeIFCSalaries();
    const double premier = seconds(debut);
    std::printf("first run (with the writes): %.3f s, %d entries\n", premier, NbSalariesIFC);
    debut = Clock::now();
    CalculeIFCSalaries();
    const double second = seconds(debut);
    std::printf("second run (no writes):      %.3f s, %d entries\n", second, NbSalariesIFC);

    // Where one person's time goes, each part alone over the whole company.
    HFerme("");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    debut = Clock::now();
    int n = 0;
    for (HLitRecherche("CLISOC", "CODSOCCLI", kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI"))
        ++n;
    std::printf("one walk of CLISOC:          %.3f s (%d rows; the run walks four times)\n", seconds(debut), n);
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        HLitRecherche("CLISOC", "CODCLISOC", std::string(code) + kSociete);
    }
    std::printf("reads by CODCLISOC:          %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        LitRubriquesSurcomplementaires("", kSociete, code, "82001");
    }
    std::printf("rubric 82001 reads:          %.3f s\n", seconds(debut));
    CategorieCourante = "3";
    VerifieTauxCotisations();
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        CalculeEtatRemuneration(code, "", "", 40000, 0, 0);
    }
    std::printf("remuneration statements:     %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        CodePersonneCourante = code;
        ChargeSalarieIFC();
    }
    std::printf("ChargeSalarieIFC:            %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= NbSalariesIFC; ++i) {
        FacteurActualisation(i);
        ProbaSurvie(i);
        ProbaTurnover(i);
        ProrataAnciennete(i);
    }
    std::printf("factors of every entry:      %.3f s\n", seconds(debut));
    HFerme("");
    std::filesystem::remove_all(dossier);
    return 0;
}
