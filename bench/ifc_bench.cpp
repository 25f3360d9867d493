// Time of the company IFC valuation on a company of 10,000 employees and
// where the time of one person goes. The company is the generated one of the
// benchmarks (GenerateurSociete.h); the first run writes what it completes of
// the persons: 5,933 of the 10,000 rows (those of the fields its preparation
// completes that differ: agreement, qualification, years insured before,
// departure ages; and the change marker); the second run writes nothing. Reference, measured in the same
// run: plain SQLite doing the first run's reads and updates on a copy of the
// same data file in one transaction (ReferenceIFC.h), median of three. Goal:
// the first run at most 1.5 times the reference. Not a test: prints the
// processors, the times, the reference, the ratio and the goal's verdict;
// exit status 1 when the reference's table does not end as the run's, 2
// when it does but the goal is not met.
//
//   bench_ifc_bench [persons] [folder]

#include "DossierBanc.h"
#include "GenerateurSociete.h"
#include "ReferenceIFC.h"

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
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kSociete = generateur::kSociete;

int processeursUtilisables()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int personnes = argc > 1 ? std::atoi(argv[1]) : 10000;
    generateur::DossierBanc banc(argc, argv, "ifc_bench");
    if (const int refus = banc.refus())
        return refus;
    const std::filesystem::path dossier = banc.chemin();
    HSubstRep("D:\\DEDEVE", dossier.string());
    std::printf("processors: %u on the machine, %d usable by this process\n", std::thread::hardware_concurrency(),
                processeursUtilisables());

    Clock::time_point debut = Clock::now();
    generateur::GenereSociete(personnes);
    std::printf("data folder of %d persons: %.3f s\n", personnes, seconds(debut));
    // The file as generated, for the reference.
    const std::filesystem::path base = dossier / HFFichierBase, genere = dossier / "reference-avant.db";
    HFerme("");
    const bool copie = sqlitesimple::VideJournal(base) && sqlitesimple::CopieBase(base, genere);

    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    AlloueTableauxIFC();
    debut = Clock::now();
    CalculeIFCSalaries();
    const double premier = seconds(debut);
    const sqlitesimple::ReferenceIFC reference
        = copie ? sqlitesimple::MesureReferenceIFC(genere, base, dossier / "reference.db") : sqlitesimple::ReferenceIFC{};
    std::printf("reference, plain SQLite:     %.3f s (median of %zu), %zu rows read, %zu written, its table equal to "
                "the run's: %s\n",
                reference.secondes, reference.essais.size(), reference.dernier.lues, reference.dernier.ecrites,
                reference.juste ? "yes" : "NO");
    const double rapport = reference.secondes > 0 ? premier / reference.secondes : 0;
    const bool juste = copie && reference.juste;
    const bool atteint = juste && rapport <= 1.5;
    std::printf("first run (with the writes): %.3f s, %d entries, %zu rows written, %.2fx plain SQLite (goal 1.5x: %s)\n",
                premier, NbSalariesIFC, reference.ecrites, rapport, atteint ? "goal met" : "goal NOT met");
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
    std::printf("one walk of CLISOC:          %.3f s (%d rows)\n", seconds(debut), n);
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
    {
        // As the program's loops of statements (a study's statements and
        // summaries, the article 82 gaps, the PERCO ceilings, the ages of the
        // IFC detail): the staff at the working date and what the statements
        // share read once, for all of them.
        const ContexteEtats run = ContexteEtats::lu();
        for (int i = 1; i <= personnes; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%09d", i);
            CalculeEtatRemuneration(run, code, "", "", 40000, 0, 0);
        }
    }
    std::printf("remuneration statements:     %.3f s\n", seconds(debut));
    // A statement on its own counts the staff of its working date.
    debut = Clock::now();
    CalculeEtatRemuneration("000000001", "", "", 40000, 0, 0);
    std::printf("one statement on its own:    %.3f s\n", seconds(debut));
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
    return generateur::statutBanc(juste, atteint);
}
