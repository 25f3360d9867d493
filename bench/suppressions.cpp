// Deletions of persons of a generated company with figures typed in its age
// pyramid (three non cadres beyond its persons), so that its headcounts must
// follow them:
// - « Supprimer tous » in the staff list window, on n persons (2,000 by
//   default) and on 2n: the goal is the second at most 3 times the first
//   (the headcounts walk the persons once, not once per deletion);
// - the yearly import's « Oui » to its absents: one person in ten deleted as
//   one batch (SupprimeSalarie with the headcounts kept by the batch) out of
//   a company of 25n persons (5,000 of 50,000 by default), timed alone.
// Each runs five times; the medians of the processor times are printed.
// The same deletions at commit 36e6d73b (one walk-free count per person, no
// batch), measured beside this one on this machine (8 processors, load 4 to
// 11): « Supprimer tous » 0.130 s and 0.363 s, 5,000 absents 0.380 s.
// Checks that every person asked is deleted and that the staff at the
// working date is the persons left plus the three typed. Not a test: exit
// status 1 when a check fails, 2 when the goal is not met.
//
//   bench_suppressions [persons] [folder]

#include "DossierBanc.h"
#include "EtudeGeneree.h"
#include "GenerateurSociete.h"

#include "exchange/EchangeDossier.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using generateur::Chronometre;

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A new data folder (a folder once used keeps its tables open) holding the
// generated company of `personnes`, its staff
// typed in the pyramid with three non cadres beyond its persons; the staff
// of the persons alone.
int prepare(const fs::path& dossier, int personnes)
{
    HFerme("");
    fs::create_directories(dossier);
    HSubstRep("D:\\DEDEVE", dossier.string());
    generateur::GenereSociete(personnes);
    CodeSocieteCourante = generateur::kSociete;
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    const int avant = PersonnelALaDate(DateDuJour(0)).effectifSalarie();
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    const std::string date = DateDuJour(0);
    PersonnelCompte p = ComptePersonnel(SOCIETE, generateur::kSociete, date, date);
    p.tapes = EffectifsTapes{p.aDate, 0, date};
    p.tapes.lignes[3][0] += 3;
    p.aTapes = p.aDate;
    RecompteTableaux(SOCIETE, p, date);
    HModifie("SOCIETE");
    return avant;
}

int effectif()
{
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    return PersonnelALaDate(DateDuJour(0)).effectifSalarie();
}

std::vector<std::string> personnes(bool listees)
{
    std::vector<std::string> codes;
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOC"))
        if (!listees || CLISOC.text(clisoc::CATEGORIE) != "0")
            codes.push_back(CLISOC.text(clisoc::CODCLI));
    return codes;
}

// « Supprimer tous » on a company of `n` persons: its processor time, or a
// negative time when a check fails.
double supprimeTous(const fs::path& dossier, int n)
{
    prepare(dossier, n);
    auto runtime = std::make_unique<ScriptedRuntime>(
        parseWindowScript("expect window DADS2_IFC\nselect TABLE2=1\nanswer SPT\nyes\nno\nexpect lines "
                          "TABLE2=0\nanswer ESC\n",
                          dossier / "session.txt"),
        fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    Chronometre chrono;
    GereListeSalaries("DADS2");
    const double duree = chrono.duree().cpu;
    const bool fini = r.pending() == nullptr;
    installWindowRuntime(nullptr);
    const bool vide = personnes(true).empty();
    const int reste = effectif();
    if (!fini || !vide || reste != 3) {
        std::printf("CHECK FAILED: « Supprimer tous » on %d persons: %s, staff left %d (3 typed)\n", n,
                    !fini ? "the window did not end as written" : !vide ? "persons left"
                                                                        : "all deleted",
                    reste);
        return -1;
    }
    return duree;
}

// One person in ten of a company of `n` deleted as the import's « Oui » to
// its absents deletes them: its processor time, or a negative time when a
// check fails.
double supprimeAbsents(const fs::path& dossier, int n)
{
    prepare(dossier, n);
    int avant = 0;
    {
        HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
        const std::string aujourdhui = DateDuJour(0);
        const PersonnelCompte p = ComptePersonnel(SOCIETE, generateur::kSociete, aujourdhui, aujourdhui);
        for (size_t l = 1; l < p.aDate.size(); ++l)
            avant += p.aDate[l][0];
    }
    std::vector<std::string> absents;
    int rang = 0, retires = 0;
    const std::string date = DateDuJour(0);
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) != "0" && ++rang % 10 == 0) {
            absents.push_back(CLISOC.text(clisoc::CODCLI));
            retires += SalarieALaDate(CLISOC, date) ? 1 : 0;
        }
    Chronometre chrono;
    bool ecrit = true;
    {
        TransactionHF unite;
        SuppressionsEffectifs lot(generateur::kSociete);
        for (const std::string& code : absents)
            ecrit = ecrit
                && SupprimeSalarie(code, generateur::kSociete, [&lot](const RecordBuffer& p) { lot.ajoute(p); });
        ecrit = ecrit && lot.applique("Annule_Salarie") && unite.valide();
    }
    const double duree = chrono.duree().cpu;
    // Counted, not read from the arrays (16 bits each).
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    const PersonnelCompte p = ComptePersonnel(SOCIETE, generateur::kSociete, date, date);
    int apres = 0;
    for (size_t l = 1; l < p.aDate.size(); ++l)
        apres += p.aDate[l][0];
    const int tapes = PersonnelALaDate(date).saisis()[3][0];
    const size_t restantes = personnes(false).size();
    if (!ecrit || apres != avant - retires || tapes != 3) {
        std::printf("CHECK FAILED: %zu absents of %d: %s, staff %d (expected %d), %d typed (3)\n", absents.size(), n,
                    ecrit ? "deleted" : "a write failed", apres, avant - retires, tapes);
        return -1;
    }
    std::printf("absents: %zu of %d deleted, %zu persons left\n", absents.size(), n, restantes);
    return duree;
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (nombre < 10) {
        std::fprintf(stderr, "bench_suppressions: the number of persons must be 10 or more\n");
        return generateur::kDossierRefuse;
    }
    generateur::DossierBanc banc(argc, argv, "bench_suppressions");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    fs::create_directories(dossier / "travail");
    RepertoireTravail = (dossier / "travail").string() + "/";
    CodeLogiciel = "IFC";
    double charge = 0;
    std::ifstream("/proc/loadavg") >> charge;
    std::printf("processors: %u, load average: %.2f\n", std::thread::hardware_concurrency(), charge);

    bool verifie = true;
    std::vector<double> petits, grands, absents;
    for (int tour = 0; tour < 5; ++tour) {
        const std::string t = std::to_string(tour);
        const double p = supprimeTous(dossier / ("tous" + t), nombre);
        const double g = supprimeTous(dossier / ("tous2" + t), 2 * nombre);
        const double a = supprimeAbsents(dossier / ("absents" + t), 25 * nombre);
        verifie = verifie && p >= 0 && g >= 0 && a >= 0;
        petits.push_back(p);
        grands.push_back(g);
        absents.push_back(a);
        std::printf("run %d: « Supprimer tous » %d persons %.3f s, %d persons %.3f s; absents of %d: %.3f s "
                    "(processor)\n",
                    tour + 1, nombre, p, 2 * nombre, g, 25 * nombre, a);
    }
    HFerme("");
    const double p = mediane(petits), g = mediane(grands), a = mediane(absents);
    const double ratio = g / p;
    std::printf("medians: « Supprimer tous » %d persons %.3f s, %d persons %.3f s: %.2fx; absents of %d: %.3f s\n",
                nombre, p, 2 * nombre, g, ratio, 25 * nombre, a);
    const bool atteint = ratio < 3;
    std::printf("goal: « Supprimer tous » on %d persons under 3x %d: %.2fx: %s\n", 2 * nombre, nombre, ratio,
                atteint ? "met" : "NOT met");
    return generateur::statutBanc(verifie, atteint);
}
