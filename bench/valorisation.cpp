// The IFC and medal valuations of a generated company (10,000 persons by
// default), each beside references measured in the same run:
// - plain SQLite: a page-for-page copy of the data file as generated, the
//   company's persons walked in the run's key order reading the columns the
//   run reads into plain values, then the rows the first run wrote updated
//   with the columns it changed and their values (one prepared statement
//   per set of columns), all in one transaction with the store's journal and
//   sync settings. It runs three times on fresh copies; the median counts.
// - the arithmetic: a straightforward in-memory loop over the same persons
//   with the same factors.
// The first IFC run is the one a person meets: it writes what it completes
// of the persons (the first IFC run of 10,000 persons writes 5,933 rows).
// Goal: the first run at most 1.5 times plain SQLite. Checks: the IFC
// entries are the company's persons present at the working date
// (PresentALaDate: the generator hires some after it) but the excluded ones
// (category 0, managers of category 1), each once, and the second run gives
// the same entries as the first; the reference's table ends equal to the
// run's; each medal row is a person of the company present at the working
// date, none twice. Not a test: prints the processors, the times, the
// references, the ratios, the checks and the goal's verdict; exit status 1
// when a check fails, 2 when the checks pass but the goal is not met.
//
// Second goal, at 10,000 persons: the valuations' instructions at most those
// of commit 67c1f4f6 (its checks since cost none), counted by
//   valgrind --tool=callgrind --toggle-collect='CalculeIFCSalaries*'
//            --toggle-collect='CalculeMedaillesSalaries*' bench_valorisation
// and callgrind_annotate --inclusive=yes: commit 67c1f4f6 1 681.7 M for
// CalculeIFCSalaries (its two runs), 858.8 M for CalculeMedaillesSalaries.
// bench/instructions.sh counts them and says whether the goal is met.
//
//   bench_valorisation [persons] [folder] [fingerprint file]
//
// With a third argument, every IFC entry and medal row is written there, so
// that two builds can be compared result for result.

#include "DossierBanc.h"
#include "GenerateurSociete.h"
#include "ReferenceIFC.h"
#include "SqliteSimple.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Salaries.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QThread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's page faults so far (first touches of memory included).
long pageFaults()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt + r.ru_majflt;
}

struct Personne {
    std::string code;
    bool exclue = false; // not valued: category 0, or a manager of category 1
    bool presente = false; // in the company at the working date
    int age = 0, depart = 0, categorie = 0;
    bool homme = false;
    double anciennete = 0, salaire = 0, progression = 0;
};

// The reference: the persons and the factor tables in memory, then for each
// person the months of the rule band, the salary at departure, discount,
// survival, turnover and seniority prorata, as the valuation combines them.
double reference(std::vector<Personne>& personnes, double& total)
{
    std::map<std::pair<char, int>, double> survivants;
    for (HLitPremier("MORTALIT", "SIGLE"); !HEnDehors(); HLitSuivant("MORTALIT", "SIGLE"))
        survivants[{MORTALIT.text(mortalit::SEXE)[0], ChaineEnEntier(MORTALIT.text(mortalit::AGE))}] = MORTALIT.real(mortalit::SURVIVANTS);
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    const double actu = SOCIETE.real(societe::ACTU);
    double turnover[22];
    for (int i = 1; i <= 21; ++i)
        turnover[i] = SOCIETE.real(societe::TauxTurnover, i);
    personnes.clear();
    const std::string aujourdhui = DateDuJour(0);
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI")) {
        Personne p;
        p.code = NettoieChaine(CLISOC.text(clisoc::CODCLI), 2);
        p.exclue = CLISOC.text(clisoc::CATEGORIE) == "0"
            || (CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
        p.presente = PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui);
        p.age = AgeEnAnnees(CLISOC.text(clisoc::DateNaiss), DateTravail, 0);
        const int16_t v = CLISOC.integer(clisoc::AgeDepartVolontaire), m = CLISOC.integer(clisoc::AgeMiseRetraite);
        p.depart = m > 0 ? m : v > 0 ? v
                                     : CLISOC.integer(clisoc::AgeRetraitePrevu);
        p.categorie = ChaineEnEntier(CLISOC.text(clisoc::CATEGORIE));
        p.homme = CLISOC.text(clisoc::Sexe) == "1";
        p.anciennete = DureeEnAnnees(CLISOC.text(clisoc::DateEntreprise), DateTravail, 0);
        p.salaire = CLISOC.real(clisoc::Salaire);
        p.progression = CLISOC.real(clisoc::TauxProgression);
        personnes.push_back(p);
    }
    const Clock::time_point debut = Clock::now();
    total = 0;
    for (const Personne& p : personnes) {
        const int annees = std::max(0, p.depart - p.age);
        const double ancienneteDepart = p.anciennete + annees;
        const double mois = ancienneteDepart < 10 ? 0.25 * ancienneteDepart : 2.5 + 0.333 * (ancienneteDepart - 10);
        const double salaire = p.salaire * std::pow(1 + p.progression, annees);
        const double indemnite = std::nearbyint(mois * salaire / 12 * 1.45);
        const double actualisation = std::pow(1 + actu, -annees);
        const char sexe = p.homme ? 'M' : 'F';
        const double s0 = survivants[{sexe, p.age}];
        const double survie = s0 > 0 ? survivants[{sexe, p.depart}] / s0 : 0;
        const int bande = std::clamp(p.age / 10 - 1, 1, 7);
        const double rotation = std::pow(1 - turnover[(p.categorie - 1) * 7 + bande], annees);
        const double prorata = ancienneteDepart > 0 ? p.anciennete / ancienneteDepart : 0;
        total += std::nearbyint(actualisation * (survie * (rotation * (prorata * indemnite))));
    }
    return seconds(debut);
}

// The codes of `n` rows, each with its number of rows.
template <typename Code>
std::map<std::string, int> codes(int32_t n, Code code)
{
    std::map<std::string, int> c;
    for (int32_t i = 1; i <= n; ++i)
        ++c[NettoieChaine(code(i), 2)];
    return c;
}

const char* verdict(bool ok)
{
    return ok ? "check passed" : "CHECK FAILED";
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::atoi(argv[1]) : 10000;
    generateur::DossierBanc banc(argc, argv, "bench_valorisation");
    if (const int refus = banc.refus())
        return refus;
    const std::filesystem::path dossier = banc.chemin();
    HSubstRep("D:\\DEDEVE", dossier.string());
    std::printf("processors: %u on the machine, %d usable by this process\n", std::thread::hardware_concurrency(),
                QThread::idealThreadCount());

    Clock::time_point debut = Clock::now();
    generateur::GenereSociete(nombre);
    std::printf("generated company of %d persons: %.3f s\n", nombre, seconds(debut));
    // The data file as generated, its log emptied, copied for the plain
    // SQLite reference: both start from the same file.
    const std::filesystem::path base = dossier / HFFichierBase, genere = dossier / "reference-avant.db",
                                essai = dossier / "reference.db";
    HFerme("");
    bool copie = sqlitesimple::VideJournal(base) && sqlitesimple::CopieBase(base, genere);

    std::vector<Personne> personnes;
    double total = 0;
    const double ref = reference(personnes, total);
    std::printf("reference, the arithmetic alone:   %.4f s (%zu persons)\n", ref, personnes.size());
    std::map<std::string, int> valorisables, presentes;
    for (const Personne& p : personnes) {
        if (p.presente)
            ++presentes[p.code];
        if (!p.exclue && p.presente)
            ++valorisables[p.code];
    }

    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    AlloueTableauxIFC();
    long fautes = pageFaults();
    debut = Clock::now();
    CalculeIFCSalaries();
    const double premier = seconds(debut);
    fautes = pageFaults() - fautes;

    // The plain SQLite reference: the rows and columns the run wrote, done
    // again three times on fresh copies of the generated file.
    const sqlitesimple::ReferenceIFC simple = copie ? sqlitesimple::MesureReferenceIFC(genere, base, essai) : sqlitesimple::ReferenceIFC{};
    const bool simpleEgale = copie && simple.juste;
    const double reference = simple.secondes;
    const std::vector<double>& simples = simple.essais;
    std::printf("reference, plain SQLite:           %.3f s (median of %.3f, %.3f, %.3f), %zu rows read, %zu written\n",
                reference, simples.size() > 0 ? simples[0] : 0, simples.size() > 1 ? simples[1] : 0,
                simples.size() > 2 ? simples[2] : 0, simple.dernier.lues, simple.dernier.ecrites);
    std::printf("  its last run: walk %.3f s, updates %.3f s, commit %.3f s, %ld page faults; its table equal to the "
                "run's: %s\n",
                simple.dernier.lecture, simple.dernier.secondes - simple.dernier.lecture - simple.dernier.validation,
                simple.dernier.validation, simple.dernier.fautes, verdict(simpleEgale));
    const double rapport = reference > 0 ? premier / reference : 0;
    const bool atteint = simpleEgale && rapport <= 1.5;
    std::printf("IFC valuation, first run (writes): %.3f s, %d entries, %ld page faults, %.2fx plain SQLite, %.0fx the "
                "arithmetic (goal 1.5x: %s)\n",
                premier, NbSalariesIFC, fautes, rapport, premier / ref, atteint ? "goal met" : "goal NOT met");
    const std::string ifc = generateur::EmpreinteIFC();
    const bool entrees = codes(NbSalariesIFC, [](int32_t i) { return TableauxIFC[i].Code; }) == valorisables;
    std::printf("  entries: the %zu persons valued, each once: %s\n", valorisables.size(), verdict(entrees));
    debut = Clock::now();
    CalculeIFCSalaries();
    const double second = seconds(debut);
    std::printf("IFC valuation, second run:         %.3f s, %d entries, %.2fx plain SQLite\n", second,
                NbSalariesIFC, reference > 0 ? second / reference : 0);
    const bool memes = generateur::EmpreinteIFC() == ifc;
    std::printf("  entries equal to the first run's: %s\n", verdict(memes));

    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    CopieParametresMedailles();
    debut = Clock::now();
    CalculeMedaillesSalaries();
    const double medailles = seconds(debut);
    std::printf("medal valuation:                   %.3f s, %d rows, %.2fx plain SQLite\n", medailles,
                NbSalariesMedailles, reference > 0 ? medailles / reference : 0);
    const std::map<std::string, int> lignes
        = codes(NbSalariesMedailles, [](int32_t i) { return MedaillesSalaries[i].Code; });
    const bool medaillesJustes = NbSalariesMedailles > 0
        && std::all_of(lignes.begin(), lignes.end(), [&](const auto& l) { return l.second == 1 && presentes.count(l.first); });
    std::printf("  rows: persons of the company at the working date, each once: %s\n", verdict(medaillesJustes));
    if (nombre == 10000)
        std::printf("instructions (goal at most commit 67c1f4f6's 1 681.7 M for the two IFC runs and 858.8 M for "
                    "the medals): counted under callgrind by bench/instructions.sh\n");
    if (argc > 3)
        std::ofstream(argv[3], std::ios::binary) << ifc << generateur::EmpreinteMedailles();
    HFerme("");
    return generateur::statutBanc(entrees && memes && medaillesJustes && simpleEgale, atteint);
}
