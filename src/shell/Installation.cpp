#include "shell/Installation.h"

#include "platform/process/NativePath.h"
#include "services/DonneesReference.h"
#include "services/ParamDTA.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/HF.h"

#include <cerrno>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const RepertoireDonneesInitial = "..\\DONNEES\\";

namespace {

constexpr const char* kParamDTA = "..\\FIC01\\PARAM.DTA";
constexpr const char* kSection = "COMPOSANTS";
constexpr const char* kDossierAnalyse = "D:\\DEDEVE";
constexpr const char* kAideAssistant = "AIDE_IFC.DAT";

// Makes the folder and the missing ones above it. New folders are their
// owner's only: the data hold salaries, birth dates and password digests.
bool creeDossier(const fs::path& dossier, std::string& erreur)
{
    std::error_code ec;
    std::vector<fs::path> manquants;
    for (fs::path p = dossier.lexically_normal(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        manquants.push_back(p);
        if (p == p.parent_path())
            break;
    }
    for (auto it = manquants.rbegin(); it != manquants.rend() && !ec; ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            ec = std::error_code(errno, std::generic_category());
    if (ec || !fs::is_directory(dossier)) {
        erreur = "Impossible de créer le dossier " + dossier.string() + (ec ? " : " + ec.message() : "") + ".";
        return false;
    }
    return true;
}

bool repertoireDonneesPresent()
{
    TTableParam liste;
    LitListeIni(kParamDTA, "REPERTOIREF", liste, kSection);
    for (size_t i = 1; i < liste.size(); ++i)
        if (liste[i].find_first_not_of(' ') != std::string::npos)
            return true;
    return false;
}

} // namespace

bool PrepareRacineInstallation(const fs::path& racine, const fs::path& reference, std::string& erreur)
{
    setInstallationRoot(racine);
    for (const fs::path& dossier : {installationRoot(), programFolder(), installationRoot() / "FIC01"})
        if (!creeDossier(dossier, erreur))
            return false;
    // The assistant's help text, read from the program folder.
    std::error_code ec;
    if (!fs::exists(nativePath(kAideAssistant), ec) && fs::is_regular_file(reference / kAideAssistant, ec))
        fs::copy_file(reference / kAideAssistant, programFolder() / kAideAssistant, ec);
    const fs::path param = nativePath(kParamDTA);
    if (fs::exists(param, ec) && (!fs::is_regular_file(param, ec) || !std::ifstream(param, std::ios::binary))) {
        erreur = "Le fichier PARAM.DTA n'est pas accessible : " + param.string() + ".";
        return false;
    }
    if (repertoireDonneesPresent())
        return true;
    TTableParam liste;
    VideTableParam(liste);
    liste[1] = RepertoireDonneesInitial;
    if (!EcritListeIni(kParamDTA, "REPERTOIREF", liste, kSection)) {
        erreur = "Impossible d'écrire le fichier de paramètres " + nativePath(kParamDTA).string() + ".";
        return false;
    }
    return true;
}

bool DossierDonneesExiste(const std::string& dossier)
{
    std::error_code ec;
    return fs::is_regular_file(nativePath(dossier) / HFFichierBase, ec);
}

bool PrepareDossierDonnees(const std::string& dossier, const fs::path& reference, std::string& erreur,
                           std::string& avis)
{
    if (DossierDonneesExiste(dossier))
        return true;
    const fs::path cible = nativePath(dossier);
    if (!creeDossier(cible, erreur))
        return false;

    // Built aside, in the same file system, then moved in whole.
    const fs::path chantier = cible.parent_path() / ("." + cible.filename().string() + ".creation." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(chantier, ec);
    if (!creeDossier(chantier, erreur))
        return false;

    HSubstRep(kDossierAnalyse, chantier.string());
    bool cree = true;
    {
        // The tables, the lock record and the reference rows: one unit, one sync.
        TransactionHF unite;
        for (const TableLayout& t : catalogueTables()) {
            HCreationSiInexistant(t.name);
            if (!hfDataFolder().empty() && !fs::exists(chantier / HFFichierBase)) {
                cree = false;
                break;
            }
        }
        // The station lock's record.
        if (cree) {
            HRaz("REPFIC");
            HAjoute("REPFIC");
            cree = hfLastWriteStatus() == HFWriteStatus::Done;
        }
        if (cree) {
            std::string probleme;
            if (!InstalleDonneesReference(reference, probleme))
                avis = "Les tables de référence n'ont pas été chargées : " + probleme;
        }
        cree = cree && unite.valide();
    }
    HSubstRep(kDossierAnalyse, "?");
    HFTermineCTX(); // closes the new database before it moves

    if (cree) {
        fs::create_hard_link(chantier / HFFichierBase, cible / HFFichierBase, ec);
        // Another first start may have put its database there meanwhile: it is kept.
        cree = !ec || DossierDonneesExiste(dossier);
        if (!cree)
            erreur = "Impossible de créer la base de données dans " + cible.string() + " : " + ec.message() + ".";
    } else {
        erreur = "Impossible de créer les tables dans le dossier " + cible.string() + ".";
    }
    fs::remove_all(chantier, ec);
    return cree;
}

void RetireRestesExecutions(const std::string& dossierDonnees, const std::string& repertoireTravail)
{
    std::error_code ec;
    if (!repertoireTravail.empty()) {
        const fs::path travail = fs::path(nativePath(repertoireTravail)).lexically_normal();
        const fs::path propre = travail.has_filename() ? travail : travail.parent_path();
        for (const fs::directory_entry& e : fs::directory_iterator(propre.parent_path(), ec)) {
            const std::string nom = e.path().filename().string();
            const bool horodate = !nom.empty() && nom.find_first_not_of("0123456789") == std::string::npos;
            std::error_code ignore;
            if (horodate && e.path() != propre && e.is_directory(ignore) && !e.is_symlink(ignore))
                fs::remove_all(e.path(), ignore);
        }
    }
    if (!dossierDonnees.empty()) {
        fs::path donnees = fs::path(nativePath(dossierDonnees)).lexically_normal();
        if (!donnees.has_filename())
            donnees = donnees.parent_path();
        const std::string prefixe = "." + donnees.filename().string() + ".creation.";
        for (const fs::directory_entry& e : fs::directory_iterator(donnees.parent_path(), ec)) {
            std::error_code ignore;
            if (e.path().filename().string().rfind(prefixe, 0) == 0 && e.is_directory(ignore) && !e.is_symlink(ignore))
                fs::remove_all(e.path(), ignore);
        }
    }
}
