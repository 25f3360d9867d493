// Deletions of persons of a generated company with figures typed in its age
// pyramid (three non cadres beyond its persons), so that its headcounts must
// follow them:
// - « Supprimer tous » in the staff list window, on n persons (2,000 by
//   default) and on 2n: the goal is the second at most 3 times the first
//   (the headcounts walk the persons once, not once per deletion);
// - the yearly import's « Oui » to its absents: one person in ten deleted as
//   one batch (SupprimeSalarie with the headcounts kept by the batch) out of
//   a company of 25n persons (5,000 of 50,000 by default), timed alone.
// - the yearly DADS-U import's « Non pour tous » to its leavers after the
//   study date, who are deleted: one in two of a company of 2n persons (2,000
//   of 4,000 by default) leaving, with the figures typed and without, each
//   import timed whole: the goal is the first at most 3 times the second (the
//   headcounts walk the persons once for the import, not once per leaver).
// Each runs five times; the medians of the processor times are printed.
// The leavers' « Non » deleted one by one, each a batch of its own walking
// the persons (as before they joined the import's batch), measured beside
// this one on this machine (8 processors, load 5): typed 6.83 s, not typed
// 0.21 s (32x); in the import's batch: 0.18 s and 0.18 s.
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
#include "GenerateurDADSU.h"
#include "GenerateurSociete.h"

#include "exchange/EchangeDossier.h"
#include "exchange/ImporteDADSU.h"
#include "platform/windows/MessageBox.h"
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
    p.tapes = EffectifsTapes::aLaDate(date);
    p.tapes.lignes = p.aDate;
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

// The one company of the data folder.
std::string societeImportee()
{
    HLitPremier("SOCIETE", "CODSOC");
    return HEnDehors() ? std::string() : SOCIETE.keyText(1);
}

int personnesDe(const std::string& societe)
{
    int n = 0;
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC"))
        ++n;
    return n;
}

// Imports `fichier` into a data folder whose company (if any) it declares;
// « Non pour tous » to the leavers. The processor time.
double importe(const fs::path& dossier, const fs::path& fichier, const std::string& session)
{
    auto runtime = std::make_unique<ScriptedRuntime>(
        parseWindowScript("expect window DADSU_IFC\nset directori2=" + fichier.string() + "\nanswer TF0\n",
                          dossier / session),
        fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    installWindowRuntime(std::move(runtime));
    setMessageBoxResponder([](const std::string&, const std::string& message, uint16_t) -> int32_t {
        return message.find("a quitté la société") != std::string::npos ? 4 : 0;
    });
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    Chronometre chrono;
    ImporteDADSU(false);
    const double duree = chrono.duree().cpu;
    setMessageBoxResponder({});
    installWindowRuntime(nullptr);
    return duree;
}

// A company of `n` persons imported from a DADS-U file, its study date moved
// to 30-06-2025 and, when `tapes`, three non cadres typed beyond its persons;
// then the next file, where one in two left on 15-10-2025, imported with
// « Non pour tous »: its processor time, or a negative time when a check
// fails.
double partantsNon(const fs::path& dossier, int n, bool tapes)
{
    HFerme("");
    fs::create_directories(dossier);
    HSubstRep("D:\\DEDEVE", dossier.string());
    DateTravail = "20251231";
    AnneeParametres = "2025";
    generateur::DADSU d{1, n, 0};
    {
        std::ofstream o(dossier / "avant.txt");
        generateur::EcritDADSU(o, d);
    }
    d.partants = n / 2;
    int partants = 0;
    for (int i = 0; i < n; ++i)
        partants += generateur::PartantDADSU(d, i) ? 1 : 0;
    {
        std::ofstream o(dossier / "apres.txt");
        generateur::EcritDADSU(o, d);
    }
    importe(dossier, dossier / "avant.txt", "session1.txt");
    CodeSocieteCourante = societeImportee();
    const int avant = personnesDe(CodeSocieteCourante);
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    SOCIETE.setText(societe::DATESIT, "20250630");
    HModifie("SOCIETE");
    DateTravail = "20250630";
    if (tapes) {
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        const std::string date = DateDuJour(0);
        PersonnelCompte p = ComptePersonnel(SOCIETE, CodeSocieteCourante, date, date);
        p.tapes = EffectifsTapes::aLaDate(date);
        p.tapes.lignes = p.aDate;
        p.tapes.lignes[3][0] += 3;
        p.tapes.lignes[3][4] += 3;
        p.aTapes = p.aDate;
        RecompteTableaux(SOCIETE, p, date);
        HModifie("SOCIETE");
    }
    const double duree = importe(dossier, dossier / "apres.txt", "session2.txt");
    CodeSocieteCourante = societeImportee();
    DateTravail = "20250630";
    const int apres = personnesDe(CodeSocieteCourante);
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const PersonnelALaDate staff(DateDuJour(0));
    const int typees = staff.saisis()[3][0];
    if (avant != n || apres != n - partants || typees != (tapes ? 3 : 0)) {
        std::printf("CHECK FAILED: %d leavers « Non » of %d (%s): %d persons before, %d after (%d expected), %d "
                    "typed\n",
                    partants, n, tapes ? "typed" : "not typed", avant, apres, n - partants, typees);
        return -1;
    }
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
    std::vector<double> petits, grands, absents, nonTapes, nonSans;
    for (int tour = 0; tour < 5; ++tour) {
        const std::string t = std::to_string(tour);
        const double p = supprimeTous(dossier / ("tous" + t), nombre);
        const double g = supprimeTous(dossier / ("tous2" + t), 2 * nombre);
        const double a = supprimeAbsents(dossier / ("absents" + t), 25 * nombre);
        const double nt = partantsNon(dossier / ("partants" + t), 2 * nombre, true);
        const double ns = partantsNon(dossier / ("partantsSans" + t), 2 * nombre, false);
        verifie = verifie && p >= 0 && g >= 0 && a >= 0 && nt >= 0 && ns >= 0;
        petits.push_back(p);
        grands.push_back(g);
        absents.push_back(a);
        nonTapes.push_back(nt);
        nonSans.push_back(ns);
        std::printf("run %d: « Supprimer tous » %d persons %.3f s, %d persons %.3f s; absents of %d: %.3f s; "
                    "leavers « Non » of %d: typed %.3f s, not typed %.3f s (processor)\n",
                    tour + 1, nombre, p, 2 * nombre, g, 25 * nombre, a, 2 * nombre, nt, ns);
    }
    HFerme("");
    const double p = mediane(petits), g = mediane(grands), a = mediane(absents);
    const double nt = mediane(nonTapes), ns = mediane(nonSans);
    const double ratio = g / p, ratioNon = nt / ns;
    std::printf("medians: « Supprimer tous » %d persons %.3f s, %d persons %.3f s: %.2fx; absents of %d: %.3f s; "
                "leavers « Non » of %d: typed %.3f s, not typed %.3f s: %.2fx\n",
                nombre, p, 2 * nombre, g, ratio, 25 * nombre, a, 2 * nombre, nt, ns, ratioNon);
    const bool atteint = ratio < 3 && ratioNon < 3;
    std::printf("goal: « Supprimer tous » on %d persons under 3x %d: %.2fx; leavers « Non » typed under 3x not "
                "typed: %.2fx: %s\n",
                2 * nombre, nombre, ratio, ratioNon, atteint ? "met" : "NOT met");
    return generateur::statutBanc(verifie, atteint);
}
