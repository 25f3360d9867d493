// The IFC windows of a generated company (10,000 persons by default) as a
// person runs them, each beside a reference measured in the same run:
// - results window: menu item 12, the social-liability assistant entered and
//   left at once, four times, as the main menu runs it (what set the ages kept
//   across its entries, the company's row written again by the menu's
//   refresh before each, not timed); the first session sets the persons' departure ages
//   from the company's options and the valuation writes what it completes,
//   the next ones find nothing changed since. Reference: one walk of the
//   company's persons, whole records. Goal: each session at most 2 times the
//   reference. A session values on entry unless nothing the valuation reads
//   changed since the last valuation (its own writes aside when it warned
//   of nothing): the second and third sessions give the first's entries
//   again; a fourth follows a person's row written and values. Each prints
//   the valuations it ran. Also printed: the valuation alone, which a
//   session that values runs on entry.
// - options saved: the options window, another choice saved with "TF0",
//   every person's departure age set again. Reference: the company's persons
//   walked and each written again, in one unit of work. Goal: 2 s for
//   100,000 persons.
// The options goal is taken in proportion to the number of persons. Not a
// test: prints the processors, the times, the references, the ratios, the
// checks and the goals' verdicts; exit status 1 when a check fails, 2 when
// the checks pass but a goal is not met.
//
//   bench_fenetres_ifc [persons] [folder]

#include "DossierBanc.h"
#include "GenerateurSociete.h"

#include "ifc/EcransIFC.h"
#include "ifc/OptionsIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int processeursUtilisables()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

const char* atteint(bool oui)
{
    return oui ? "goal met" : "goal NOT met";
}

ScriptedRuntime& joue(const std::string& script, const fs::path& dossier)
{
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(script, dossier / "session.txt"),
                                                     fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    return r;
}

// The persons of the results window's lines (its table's code column), each
// with the number of lines it has.
std::map<std::string, int> lignesTable(const ScriptedRuntime& r)
{
    std::map<std::string, int> codes;
    const std::string debut = "Table,Ajoute,TABLE1=";
    for (const std::string& l : r.log()) {
        if (l.rfind(debut, 0) != 0)
            continue;
        // Short layout: name, age, departure year, months, amount, charges,
        // weighted indemnity, liability, code.
        std::vector<std::string> cellules(1);
        for (size_t i = debut.size(); i < l.size(); ++i)
            if (l[i] == '\t')
                cellules.emplace_back();
            else
                cellules.back().push_back(l[i]);
        ++codes[cellules.size() > 8 ? NettoieChaine(cellules[8], 2) : std::string("?")];
    }
    return codes;
}

bool unique(const std::map<std::string, int>& codes)
{
    return std::all_of(codes.begin(), codes.end(), [](const auto& c) { return c.second == 1; });
}

long messages(const ScriptedRuntime& r)
{
    long n = 0;
    for (const std::string& l : r.log())
        if (l.rfind("INFO,", 0) == 0 || l.rfind("ERREUR,", 0) == 0)
            ++n;
    return n;
}

// The persons of the company: all, those the results window lists (the
// valuation's entries: every person present at the working date of a ticked
// category 1 to 3 but the managers of category 1, with amounts when leaving
// from this year on, with none otherwise), those not entered by hand, and those of them whose ages
// are (volontaire, miseRetraite).
struct Comptes {
    long personnes = 0, automatiques = 0, conformes = 0;
    std::map<std::string, int> listees; // code -> 1
};

Comptes compte(int16_t volontaire, int16_t miseRetraite)
{
    Comptes c;
    const std::string aujourdhui = DateDuJour(0);
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOC")) {
        ++c.personnes;
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        if ((categorie == "1" || categorie == "2" || categorie == "3")
            && QualitesRetenues[static_cast<size_t>(categorie[0] - '0')] == "O"
            && !(categorie == "1" && CLISOC.text(clisoc::Dirigeant) == "1")
            && PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            c.listees[NettoieChaine(CLISOC.text(clisoc::CODCLI), 2)] = 1;
        const int16_t v = CLISOC.integer(clisoc::AgeDepartVolontaire), m = CLISOC.integer(clisoc::AgeMiseRetraite);
        if (CLISOC.text(clisoc::IFCMANUEL) == "O")
            continue;
        ++c.automatiques;
        if (v == volontaire && m == miseRetraite)
            ++c.conformes;
    }
    HFerme("CLISOC");
    return c;
}

double walk()
{
    const Clock::time_point debut = Clock::now();
    long n = 0;
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOCCLI"))
        ++n;
    HFerme("CLISOC");
    return seconds(debut);
}

double walkAndWrite()
{
    const Clock::time_point debut = Clock::now();
    TransactionHF unite;
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOC"))
        HModifie("CLISOC");
    unite.valide();
    HFerme("CLISOC");
    return seconds(debut);
}

// One session of menu item 12 entered and left at once, after the main
// menu's refresh (the company's row read and written again), not timed.
double resultats(const fs::path& dossier, SuiviOptionsIFC& suivi, std::map<std::string, int>& lignes, long& infos)
{
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    Lecture_cotisations(false);
    HFerme("");
    AffichageSyntheseIFC = true;
    PileFenetres.clear();
    ScriptedRuntime& r = joue("expect window IFC1_IFC\nanswer ESC\n", dossier);
    const Clock::time_point debut = Clock::now();
    AssistantPassifSocialSuivi(suivi);
    const double s = seconds(debut);
    r.finish();
    lignes = lignesTable(r);
    infos = messages(r);
    HFerme("");
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::atoi(argv[1]) : 10000;
    generateur::DossierBanc banc(argc, argv, "bench_fenetres_ifc");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    fs::create_directories(dossier / "donnees");
    fs::create_directories(dossier / "travail");
    HSubstRep("D:\\DEDEVE", (dossier / "donnees").string());
    RepertoireTravail = (dossier / "travail").string() + "/";
    CodeLogiciel = "IFC";
    std::printf("processors: %u on the machine, %d usable by this process\n", std::thread::hardware_concurrency(),
                processeursUtilisables());

    Clock::time_point debut = Clock::now();
    generateur::GenereSociete(nombre);
    HFerme("");
    std::printf("generated company of %d persons: %.3f s\n", nombre, seconds(debut));
    bool tout = true; // every check passed
    bool buts = true; // every goal met

    // Results window.
    // The median of three walks.
    std::vector<double> marches{walk(), walk(), walk()};
    std::sort(marches.begin(), marches.end());
    const double refLecture = marches[1];
    std::printf("reference, one walk of the persons:   %.3f s (median of %.3f, %.3f, %.3f)\n", refLecture, marches[0],
                marches[1], marches[2]);
    std::map<std::string, int> lignes;
    long infos = 0;
    SuiviOptionsIFC suivi;
    const double premier = resultats(dossier, suivi, lignes, infos);
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    const Comptes apres = compte(-1, -1);
    const bool premierAtteint = premier <= 2 * refLecture;
    std::printf("results window, first session:        %.3f s, %.2fx one walk (goal 2x: %s)\n", premier,
                premier / refLecture, atteint(premierAtteint));
    std::printf("  persons shown %zu (each once: %s), persons listed by the valuation %zu: %s; messages %ld\n",
                lignes.size(), unique(lignes) ? "yes" : "NO", apres.listees.size(),
                lignes == apres.listees ? "check passed" : "CHECK FAILED", infos);
    tout = tout && lignes == apres.listees;
    buts = buts && premierAtteint;
    // Each later session values again unless nothing the valuation reads
    // changed since the last valuation: the second and third give the
    // first's entries again, the fourth follows a person's row written.
    const auto session = [&](const char* libelle, const char* pourquoi) {
        const int avant = suivi.valorisations().valorisations();
        const double s = resultats(dossier, suivi, lignes, infos);
        const int valorisations = suivi.valorisations().valorisations() - avant;
        const bool atteint2x = s <= 2 * refLecture;
        std::printf("results window, %s %.3f s, %.2fx one walk (goal 2x: %s)\n", libelle, s, s / refLecture,
                    atteint(atteint2x));
        std::printf("  %s: valuations run %d; persons shown %zu: %s; messages %ld\n", pourquoi, valorisations,
                    lignes.size(), lignes == apres.listees ? "check passed" : "CHECK FAILED", infos);
        tout = tout && lignes == apres.listees;
        buts = buts && atteint2x;
        return valorisations;
    };
    const int reprises = session("second session:      ", "nothing changed since the first (its entries given again)")
        + session("third session:       ", "nothing changed since the first (its entries given again)");
    if (reprises != 0) {
        std::printf("  CHECK FAILED: a session valued again with nothing changed\n");
        tout = false;
    }
    HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
    CLISOC.setText(clisoc::NOM, CLISOC.text(clisoc::NOM) + "X");
    HModifie("CLISOC");
    HFerme("");
    if (session("session after a change:", "a person's name written since") != 1) {
        std::printf("  CHECK FAILED: the session after a change did not value\n");
        tout = false;
    }
    // The floor of a session that values the company on entry: the valuation
    // alone, nothing left to write.
    AffichageSyntheseIFC = true;
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    AlloueTableauxIFC();
    debut = Clock::now();
    CalculeIFCSalaries();
    const double valorisation = seconds(debut);
    LibereTableauxIFC();
    HFerme("");
    std::printf("  the valuation alone (a session's floor): %.3f s, %.2fx one walk\n", valorisation,
                valorisation / refLecture);

    // Options saved: voluntary departure at 65 for everyone.
    const double refEcriture = walkAndWrite();
    std::printf("reference, every person written again: %.3f s\n", refEcriture);
    ScriptedRuntime& r = joue("expect window IFC_OPT_IFC\nset SELECT1=4\nset AGEIFC1=65\nanswer TF0\n", dossier);
    debut = Clock::now();
    std::string reponse;
    Options_generales(reponse);
    const double options = seconds(debut);
    r.finish();
    HFerme("");
    const Comptes regles = compte(65, 0);
    const bool optionsAtteint = options < 2.0 * nombre / 100000.0;
    std::printf("options saved:                        %.3f s, %.1fx the reference (goal %.2f s: %s)\n", options,
                options / refEcriture, 2.0 * nombre / 100000.0, atteint(optionsAtteint));
    std::printf("  persons set to 65: %ld of the %ld not entered by hand: %s\n", regles.conformes, regles.automatiques,
                regles.conformes == regles.automatiques && regles.automatiques > 0 ? "check passed" : "CHECK FAILED");
    buts = buts && optionsAtteint;
    tout = tout && regles.conformes == regles.automatiques && regles.automatiques > 0;

    HFerme("");
    installWindowRuntime(nullptr);
    return generateur::statutBanc(tout, buts);
}
