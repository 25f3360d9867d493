#include "shell/Installation.h"

#include "platform/hf/DatabaseContent.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/FolderOwner.h"
#include "platform/process/NativePath.h"
#include "platform/process/TexteErreur.h"
#include "services/DonneesReference.h"
#include "services/ParamDTA.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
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
// Far above any parameter file: a few kilobytes of keys.
constexpr uint64_t kTailleParamDTAMax = uint64_t{1} << 20;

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
        erreur = "Impossible de créer le dossier " + dossier.string() + (ec ? " : " + texteErreurSysteme(ec) : "") + ".";
        return false;
    }
    return true;
}

bool caractereControle(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The path as a message can show it: control characters as \xNN.
std::string lisible(const std::string& texte)
{
    std::string r;
    for (const char c : texte) {
        if (caractereControle(static_cast<unsigned char>(c))) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
            r += code;
        } else {
            r += c;
        }
    }
    return r;
}

// Inside the installation root, the root itself excluded; links resolved.
bool dansRacine(const fs::path& dossier)
{
    std::error_code ec;
    const fs::path racine = fs::weakly_canonical(installationRoot(), ec);
    if (ec)
        return false;
    const fs::path chemin = fs::weakly_canonical(dossier, ec);
    if (ec || chemin == racine)
        return false;
    const auto [fin, suite] = std::mismatch(racine.begin(), racine.end(), chemin.begin(), chemin.end());
    return fin == racine.end() && suite != chemin.end();
}

// Removes a folder that a run of the program made and left: only inside the
// root, with its mark, once its owner is gone (or it is `proprietaire`'s).
// Nothing else is ever removed from a path the settings name.
bool retireDossierAbandonne(const fs::path& dossier, FolderOwner* proprietaire = nullptr)
{
    const std::string texte = dossier.native();
    if (std::any_of(texte.begin(), texte.end(), [](char c) { return caractereControle(static_cast<unsigned char>(c)); }))
        return false;
    std::error_code ec;
    if (fs::is_symlink(dossier, ec) || !fs::is_directory(dossier, ec) || !dansRacine(dossier))
        return false;
    FolderOwner repris;
    if (!(proprietaire && proprietaire->held()) && !repris.takeOver(dossier))
        return false;
    fs::remove_all(dossier, ec);
    return !ec;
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

// A root an installation has used already: its settings of the prints
// (PROG/sys.vek), its parameter folder or its own data folder is there.
// Judged before the start makes its folders.
bool racineDejaUtilisee(const fs::path& racine)
{
    std::error_code ec;
    return fs::exists(racine / "PROG" / "sys.vek", ec) || fs::exists(racine / "FIC01", ec)
        || fs::exists(nativePath(RepertoireDonneesInitial), ec);
}

// The parameter folder of a new root, made with its PARAM.DTA naming the
// root's data folder, and put in place whole: a start killed meanwhile
// leaves no parameter folder without it (which would read as a used root
// whose settings were lost).
bool creeDossierParametres(std::string& erreur)
{
    const fs::path dossier = installationRoot() / "FIC01";
    const fs::path chantier = installationRoot() / (".FIC01.creation." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(chantier, ec);
    if (!creeDossier(chantier, erreur))
        return false;
    TTableParam liste;
    VideTableParam(liste);
    liste[1] = RepertoireDonneesInitial;
    const bool ecrit = EcritListeIni((chantier / "PARAM.DTA").string(), "REPERTOIREF", liste, kSection);
    if (ecrit)
        fs::rename(chantier, dossier, ec);
    if (!ecrit || ec) {
        fs::remove_all(chantier, ec);
        erreur = "Impossible d'écrire le fichier de paramètres " + nativePath(kParamDTA).string() + ".";
        return false;
    }
    return true;
}

// The errno of a folder that cannot be written (its rights, a read-only
// disk), 0 when it can or does not exist.
int refusEcriture(const fs::path& dossier)
{
    std::error_code ec;
    if (!fs::is_directory(dossier, ec) || ::access(dossier.c_str(), W_OK) == 0)
        return 0;
    return errno == EACCES || errno == EROFS || errno == EPERM ? errno : 0;
}

// False with one French message when the run could not make its work folder
// under PROG/TEMP: the deepest of TEMP, PROG and the root that exists (else
// the nearest folder above the root) cannot be written. The message names
// the highest of them that cannot be written either, and what to do.
bool racineInscriptible(std::string& erreur)
{
    const fs::path racine = installationRoot();
    std::vector<fs::path> chemin{programFolder() / "TEMP", programFolder(), racine};
    std::error_code ec;
    for (fs::path p = racine.parent_path(); !fs::exists(chemin.back(), ec) && !p.empty(); p = p.parent_path()) {
        chemin.push_back(p);
        if (p == p.parent_path())
            break;
    }
    size_t i = 0;
    while (i < chemin.size() && !fs::exists(chemin[i], ec))
        ++i;
    if (i == chemin.size())
        return true;
    const int code = refusEcriture(chemin[i]);
    if (code == 0)
        return true;
    // Up to the root: a folder above it is named only when the root is missing.
    while (i + 1 < chemin.size() && (chemin[i] != racine) && refusEcriture(chemin[i + 1]) != 0)
        ++i;
    const fs::path& dossier = chemin[i];
    const std::string nom = dossier == racine ? "Le dossier d'installation "
        : dossier == programFolder()          ? "Le dossier du programme "
        : dossier == chemin[0]                ? "Le dossier des fichiers de travail "
                                              : "Le dossier ";
    erreur = nom + dossier.string() + " est en lecture seule"
        + (code == EROFS ? " (son disque n'accepte pas l'écriture)" : std::string())
        + " : le logiciel doit pouvoir créer dans le dossier " + chemin[0].string()
        + " le dossier de travail de chaque session. Rien n'a été modifié. Rendez ce dossier accessible en écriture, "
          "puis relancez le logiciel ; en cas de doute, contactez le service technique.";
    return false;
}

} // namespace

bool CheminDonneesValide(const std::string& dossier, std::string& erreur)
{
    const size_t deuxPoints = dossier.find(':');
    const bool lecteur = deuxPoints == 1 && std::isalpha(static_cast<unsigned char>(dossier[0]));
    const bool caracteres = std::none_of(dossier.begin(), dossier.end(), [](char c) {
        return caractereControle(static_cast<unsigned char>(c)) || std::string_view("*?\"<>|").find(c) != std::string_view::npos;
    });
    if (!dossier.empty() && caracteres && (deuxPoints == std::string::npos || (lecteur && dossier.find(':', 2) == std::string::npos)))
        return true;
    erreur = "Le chemin de la base de données indiqué dans PARAM.DTA (REPERTOIREF) n'est pas valide : \"" + lisible(dossier)
        + "\". Veuillez contacter le service technique.";
    return false;
}

bool PrepareRacineInstallation(const fs::path& racine, const fs::path& reference, std::string& erreur,
                               bool& premierDemarrage)
{
    premierDemarrage = false;
    setInstallationRoot(racine);
    if (!racineInscriptible(erreur))
        return false;
    const bool utilisee = racineDejaUtilisee(installationRoot());
    for (const fs::path& dossier : {installationRoot(), programFolder()})
        if (!creeDossier(dossier, erreur))
            return false;
    // The assistant's help text, read from the program folder.
    std::error_code ec;
    if (!fs::exists(nativePath(kAideAssistant), ec) && fs::is_regular_file(reference / kAideAssistant, ec)) {
        // Private, as everything the root holds: not the shipped file's rights.
        const fs::path aide = programFolder() / kAideAssistant;
        const fs::path copie = programFolder() / ("." + std::string(kAideAssistant) + ".copie");
        fs::remove(copie, ec);
        if (fs::copy_file(reference / kAideAssistant, copie, ec)) {
            fs::permissions(copie, fs::perms::owner_read | fs::perms::owner_write, ec);
            if (!ec)
                fs::rename(copie, aide, ec);
        }
        fs::remove(copie, ec);
    }
    const fs::path param = nativePath(kParamDTA);
    if (fs::exists(param, ec) && verifieFichierOrdinaire(param, kTailleParamDTAMax) != LectureFichier::Lu) {
        erreur = "Le fichier PARAM.DTA n'est pas accessible : " + param.string() + ".";
        return false;
    }
    if (repertoireDonneesPresent())
        return true;
    // A root already used whose setting of the data folder is lost (a line
    // damaged or removed, the file emptied or gone) is no first start: the
    // data folder it named is not guessed, nor replaced by a new empty one.
    if (utilisee) {
        erreur = "Le chemin de la base de données ne peut pas être lu dans " + param.string()
            + " (ligne REPERTOIREF abîmée ou absente) alors que cette installation a déjà ses données : rien n'a été "
              "modifié. Pour réparer, remettez dans la section [COMPOSANTS] de PARAM.DTA la ligne REPERTOIREF= suivie du "
              "chemin du dossier des données (REPERTOIREF=..\\DONNEES\\ pour le dossier "
            + nativePath(RepertoireDonneesInitial).lexically_normal().string()
            + "), ou restaurez PARAM.DTA d'une sauvegarde ; en cas de doute, contactez le service technique.";
        return false;
    }
    if (!creeDossierParametres(erreur))
        return false;
    premierDemarrage = true;
    return true;
}

bool DossierDonneesExiste(const std::string& dossier)
{
    std::error_code ec;
    return fs::is_regular_file(nativePath(dossier) / HFFichierBase, ec);
}

bool BaseDonneesDuLogiciel(const std::string& dossier, std::string& erreur)
{
    const fs::path fichier = (nativePath(dossier) / HFFichierBase).lexically_normal();
    const platform::hf::DatabaseContent contenu = platform::hf::readDatabaseContent(fichier);
    using Genre = platform::hf::DatabaseContent::Kind;
    if (contenu.kind == Genre::Database) {
        // Every table this program creates starts with its record number.
        if (std::any_of(contenu.tables.begin(), contenu.tables.end(), [](const auto& t) {
                return findTableLayout(t.name) && sameNameIgnoringCase(t.firstColumn, "NUMENR");
            }))
            return true;
    } else if (contenu.kind != Genre::Empty) {
        return true;
    }
    const bool vide = contenu.kind == Genre::Empty;
    // Where a missing database is made anew: the root's own data folder.
    const fs::path dossierPropre = (nativePath(RepertoireDonneesInitial) / HFFichierBase).lexically_normal().parent_path();
    const bool propre = fichier.parent_path() == dossierPropre;
    erreur = "Le fichier de données " + fichier.string()
        + (vide ? " est vide : la base de données de cette installation a été vidée ou mal copiée. Elle n'est pas "
                  "remplacée par une base neuve, et rien n'a été modifié."
                : " n'est pas une base de données de ce logiciel (aucune de ses tables ne s'y trouve) : rien n'y a été écrit.")
        + " Pour réparer, remettez à sa place le fichier " + HFFichierBase + " d'une sauvegarde du dossier des données, avec son fichier "
        + HFFichierBase + "-wal s'il en avait un"
        + (vide ? "" : ", ou corrigez la ligne REPERTOIREF de PARAM.DTA si elle désigne un autre dossier")
        + (propre ? " ; pour repartir d'une base neuve, déplacez ce fichier hors du dossier " + dossierPropre.string()
                   + ", videz la ligne CODSOC de PARAM.DTA (CODSOC=), relancez le logiciel, puis réimportez chaque entreprise depuis son archive (.ZIP) par « Importer un dossier »"
                  : "")
        + " ; en cas de doute, contactez le service technique.";
    return false;
}

bool BaseDonneesAttendue(const std::string& dossier, const std::string& societe, std::string& erreur)
{
    const fs::path fichier = (nativePath(dossier) / HFFichierBase).lexically_normal();
    const fs::path journal = fichier.string() + "-wal";
    std::error_code ec;
    const bool journalSeul = fs::exists(journal, ec);
    if (societe.empty() && !journalSeul)
        return true;
    const fs::path repertoire = fichier.parent_path();
    const bool dossierAbsent = !fs::exists(repertoire, ec);
    erreur = "Le fichier de données " + fichier.string() + " est absent"
        + (dossierAbsent ? ", ainsi que son dossier " + repertoire.string() + "," : std::string())
        + (societe.empty() ? " alors que son journal " + journal.filename().string() + " s'y trouve"
                           : " alors que PARAM.DTA désigne l'entreprise " + societe)
        + " : la base de données de cette installation a été déplacée ou supprimée. Elle n'est pas remplacée par une "
          "base neuve, et rien n'a été modifié. Pour réparer, remettez dans le dossier "
        + repertoire.string() + " le fichier " + HFFichierBase + " d'une sauvegarde du dossier des données, avec son fichier "
        + HFFichierBase + "-wal s'il en avait un ; pour repartir d'une base neuve, "
        + (journalSeul ? "déplacez le fichier " + journal.filename().string() + " hors de ce dossier, " : std::string())
        + (societe.empty() ? std::string() : "videz la ligne CODSOC de PARAM.DTA (CODSOC=), ")
        + "relancez le logiciel, puis réimportez chaque entreprise depuis son archive (.ZIP) par « Importer un dossier » ; "
          "en cas de doute, contactez le service technique.";
    return false;
}

bool DossierDonneesInscriptible(const std::string& dossier, std::string& erreur)
{
    const fs::path fichier = (nativePath(dossier) / HFFichierBase).lexically_normal();
    const fs::path repertoire = fichier.parent_path();
    std::error_code ec;
    // The engine writes its log, its shared index and its locks beside the file.
    for (const fs::path& chemin : {repertoire, fichier}) {
        if (!fs::exists(chemin, ec) || ::access(chemin.c_str(), W_OK) == 0 || (errno != EACCES && errno != EROFS && errno != EPERM))
            continue;
        const bool disque = errno == EROFS;
        erreur = (chemin == repertoire ? "Le dossier de données " + repertoire.string() + " est en lecture seule"
                                       : "Le fichier de données " + fichier.string() + " est en lecture seule")
            + (disque ? " (son disque n'accepte pas l'écriture)" : std::string())
            + " : le logiciel doit pouvoir écrire dans le fichier " + HFFichierBase
            + " et, à côté de lui, créer ses fichiers de travail (" + HFFichierBase + "-wal, " + HFFichierBase + "-shm, "
            + HFFichierVerrous + "). Rien n'a été modifié. Rendez "
            + (chemin == repertoire ? "ce dossier" : "ce fichier")
            + " accessible en écriture, puis relancez le logiciel ; en cas de doute, contactez le service technique.";
        return false;
    }
    return true;
}

bool PrepareDossierDonnees(const std::string& dossier, const fs::path& reference, std::string& erreur,
                           std::string& avis)
{
    if (DossierDonneesExiste(dossier))
        return true;
    const fs::path cible = nativePath(dossier);
    if (!creeDossier(cible, erreur))
        return false;

    // Built aside, in the same file system, then moved in whole; marked as
    // this run's, so that another start leaves it alone while it is built.
    const fs::path chantier = cible.parent_path() / ("." + cible.filename().string() + ".creation." + std::to_string(::getpid()));
    std::error_code ec;
    retireDossierAbandonne(chantier);
    if (!creeDossier(chantier, erreur))
        return false;
    FolderOwner proprietaire;
    if (!proprietaire.take(chantier)) {
        erreur = "Impossible de créer les tables dans le dossier " + cible.string() + ".";
        return false;
    }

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
    // Its log not folded into it (no room): the file alone is not the base.
    if (cree && fs::file_size(chantier / (std::string(HFFichierBase) + "-wal"), ec) > 0 && !ec) {
        retireDossierAbandonne(chantier, &proprietaire);
        erreur = "Impossible de créer la base de données dans " + cible.string() + " : le disque est plein.";
        return false;
    }
    ec.clear();

    if (cree) {
        fs::create_hard_link(chantier / HFFichierBase, cible / HFFichierBase, ec);
        // Another first start may have put its database there meanwhile: it is kept.
        cree = !ec || DossierDonneesExiste(dossier);
        if (!cree)
            erreur = "Impossible de créer la base de données dans " + cible.string() + " : " + texteErreurSysteme(ec) + ".";
    } else {
        erreur = "Impossible de créer les tables dans le dossier " + cible.string() + ".";
    }
    retireDossierAbandonne(chantier, &proprietaire);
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
            if (horodate && e.path() != propre)
                retireDossierAbandonne(e.path());
        }
    }
    if (!dossierDonnees.empty()) {
        fs::path donnees = fs::path(nativePath(dossierDonnees)).lexically_normal();
        if (!donnees.has_filename())
            donnees = donnees.parent_path();
        const std::string prefixe = "." + donnees.filename().string() + ".creation.";
        for (const fs::directory_entry& e : fs::directory_iterator(donnees.parent_path(), ec))
            if (e.path().filename().string().rfind(prefixe, 0) == 0)
                retireDossierAbandonne(e.path());
    }
}
