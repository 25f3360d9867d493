// The staff list window of a generated company (10,000 persons by default)
// as a person runs it: one cell changed (a person's children in the middle
// of the list), then « Enregistrer »; beside a reference measured in the
// same run, the list opened and closed without a change. Each runs five
// times, alternating; the medians of their processor times are compared.
// Checks that each save stores the cell typed, and nothing else is said.
// Not a test: prints the processors, the load, the times, the ratio and
// whether the goal (the save's run at most 1.3 times the reference's) is
// met; exit status 1 when a check fails, 2 when the goal is not met.
//
//   bench_liste_salaries [persons] [folder]

#include "DossierBanc.h"
#include "EtudeGeneree.h"
#include "GenerateurSociete.h"

#include "exchange/EchangeDossier.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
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
using generateur::Duree;

struct Passage {
    Duree duree;
    bool verifie = true;
};

// The list window played by `script`; false when it did not end as
// written or said anything.
Passage joue(const std::string& script, const fs::path& dossier)
{
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(script, dossier / "session.txt"),
                                                     fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    Passage p;
    Chronometre chrono;
    GereListeSalaries("DADS2");
    p.duree = chrono.duree();
    p.verifie = r.pending() == nullptr;
    for (const std::string& l : r.log())
        if (l.rfind("INFO,", 0) == 0 || l.rfind("ERREUR,", 0) == 0 || l.rfind("OUINON,", 0) == 0) {
            std::printf("CHECK FAILED: the list said « %s »\n", l.c_str());
            p.verifie = false;
        }
    installWindowRuntime(nullptr);
    HFerme("");
    return p;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (nombre < 2) {
        std::fprintf(stderr, "bench_liste_salaries: the number of persons must be 2 or more\n");
        return generateur::kDossierRefuse;
    }
    generateur::DossierBanc banc(argc, argv, "bench_liste_salaries");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    fs::create_directories(dossier / "donnees");
    fs::create_directories(dossier / "travail");
    HSubstRep("D:\\DEDEVE", (dossier / "donnees").string());
    RepertoireTravail = (dossier / "travail").string() + "/";
    CodeLogiciel = "IFC";
    double charge = 0;
    std::ifstream("/proc/loadavg") >> charge;
    std::printf("processors: %u, load average: %.2f\n", std::thread::hardware_concurrency(), charge);

    generateur::GenereSociete(nombre);
    CodeSocieteCourante = generateur::kSociete;
    HFerme("");
    // The row in the middle of the list, and its person.
    std::vector<std::string> listees;
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) != "0")
            listees.push_back(CLISOC.keyText(1));
    HFerme("");
    const size_t ligne = listees.size() / 2 + 1;
    std::printf("generated company: %d persons, %zu listed; the cell changed: row %zu\n", nombre, listees.size(), ligne);

    bool verifie = true;
    std::vector<double> references, sauvegardes;
    for (int tour = 0; tour < 5; ++tour) {
        const Passage ref = joue("expect window DADS2_IFC\nanswer ESC\n", dossier);
        const int enfants = 3 + tour % 2;
        const Passage s = joue("expect window DADS2_IFC\nset TABLE2," + std::to_string(ligne) + ",COL3="
                                   + std::to_string(enfants) + "\nanswer TF0\n",
                               dossier);
        HLitRecherche("CLISOC", "CODCLISOC", listees[ligne - 1]);
        const bool stocke = !HEnDehors() && CLISOC.integer(clisoc::EnfantsACharge) == enfants;
        HFerme("");
        if (!stocke)
            std::printf("CHECK FAILED: the cell typed was not stored\n");
        verifie = verifie && ref.verifie && s.verifie && stocke;
        references.push_back(ref.duree.cpu);
        sauvegardes.push_back(s.duree.cpu);
        std::printf("run %d: opened and closed %.3f s, one cell saved %.3f s (processor)\n", tour + 1, ref.duree.cpu,
                    s.duree.cpu);
    }
    const double reference = mediane(references), sauvegarde = mediane(sauvegardes);
    const double ratio = sauvegarde / reference;
    std::printf("medians: opened and closed %.3f s, one cell saved %.3f s: %.2fx\n", reference, sauvegarde, ratio);
    const bool atteint = ratio <= 1.3;
    std::printf("goal: the save's run at most 1.3x the list opened and closed: %.2fx: %s\n", ratio,
                atteint ? "met" : "NOT met");
    return generateur::statutBanc(verifie, atteint);
}
