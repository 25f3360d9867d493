/*
 * Exports one company as a set of .EXT table files, packs them into one archive and hands it on
 * according to the mode. ExporteSociete checks the company, picks the target and the closing
 * action, then has EcritureTables write the files; the archive is made only if each step
 * succeeded. The .EXT files are temporary and share the work folder, which is cleared of them
 * before and after. Rows are read through the shared record buffers. User agreements are noted
 * while the company and its people are written, so their own files come last.
 */
#include "exchange/EchangeDossier.h"

#include "exchange/ArchiveDossier.h"
#include "exchange/FileFieldBrowser.h"
#include "exchange/ZipDossier.h"
#include "platform/process/NativePath.h"
#include "print/Sorties.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/Fichiers.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/FichierEXT.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/TraiteEnreg.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// What is done once the archive exists. Serveur has no closing action: its archive stays in the
// work folder under the company code.
enum class Sortie { Aucune,
                    Mail,
                    Zip,
                    Serveur,
                    Duplication };

// The folder where the table files are made: the work folder (the current
// folder when none), with a final separator.
std::string dossierSortie()
{
    // back() needs a text that is not empty, which the choice of the current folder provides for.
    // The final separator lets callers append a file name or "*.EXT" directly.
    std::string dossier = RepertoireTravail.empty() ? currentFolder().string() : RepertoireTravail;
    if (dossier.back() != '\\' && dossier.back() != '/')
        dossier += '/';
    return nativePathText(dossier);
}

// The e-mailed archive's name: the company name, a blank, then the date text,
// which itself begins with a blank ("ACME  5-12-2026.ZIP"), except on
// 1 January, when it is the year alone ("ACME 2027.ZIP").
std::string nomArchiveMail(const std::string& nomSociete)
{
    return NomFichierSur(NettoieChaine(nomSociete, 2) + " " + DateEnLettres(DateSysteme(), false, false, 2, false))
        + ".ZIP";
}

// The extension is upper-cased first, so ".zip" and ".Zip" pass too.
bool extensionZip(const std::string& chemin)
{
    return MajusculeSansAccent(fs::path(chemin).extension().string()) == ".ZIP";
}

// A view on the buffer, not a copy: its bytes change at the next read of the table, so it must be
// used at once. The size must not exceed that of the buffer.
std::span<const uint8_t> donnees(const RecordBuffer& b, int32_t taille)
{
    return {b.data(), static_cast<size_t>(taille)};
}

// Writes the table files of one company; stops at the first file that cannot
// be written, after telling the user.
class EcritureTables {
public:
    // The folder must end with a separator, because echec joins it to the file name as plain text.
    EcritureTables(std::string dossier, std::string code)
        : dossier_(std::move(dossier))
        , code_(std::move(code))
    {
    }

    // Each step runs only if the one before succeeded, and a step that fails has already told the
    // user. conventions() must stay last: the three others fill conventions_ or precede those that
    // do.
    bool ecrit()
    {
        return societe() && tablesSociete() && personnes() && conventions();
    }

private:
    // Said with the writer's reason when it has one (a full disk).
    bool echec(const std::string& table, const EcrivainEXT& e)
    {
        ExecuteWinDev("ERREUR,"
                      + (e.erreur().empty() ? "Impossible d'écrire le fichier : " + dossier_ + fichierTable(table)
                                            : e.erreur()));
        return false;
    }

    // Also fails when the table has no known record size. The size handed back is that of the
    // record, without the extra byte announced to the writer; callers need it to cut their views.
    bool ouvre(EcrivainEXT& e, const char* table, int32_t& taille)
    {
        taille = TailleEnreg(table);
        return taille > 0 && e.ouvre(fs::path(dossier_) / fichierTable(table), taille + 1, true);
    }

    bool societe()
    {
        ExecuteWinDev("Message," + EtapeArchive("Export", "SOCIETE"));
        EcrivainEXT e;
        int32_t taille = 0;
        if (!ouvre(e, "SOCIETE", taille))
            return echec("SOCIETE", e);
        // The result is not tested here: ExporteSociete has already checked that this code exists.
        HLitRecherche("SOCIETE", "CODSOC", code_);
        retientConvention(SOCIETE.text(societe::CODCCN));
        e.ecrit(donnees(SOCIETE, taille));
        // The result of each single write is not looked at; closing the file is what decides
        // between success and failure.
        return e.ferme() || echec("SOCIETE", e);
    }

    bool tablesSociete()
    {
        // One file per table, even when the company has no row in it.
        for (const TableArchive& t : kTablesSocieteArchive) {
            ExecuteWinDev("Message," + EtapeArchive("Export", t.table));
            const std::string nom = t.table;
            // Only these three tables show a running row count in the progress message.
            const bool compte = nom == "FINANCES" || nom == "PRODUITS" || nom == "RESULTAT";
            EcrivainEXT e;
            int32_t taille = 0;
            if (!ouvre(e, t.table, taille))
                return echec(t.table, e);
            // A reference to the table's shared buffer: each move of the loop below refills it, so
            // the same name gives the row just read.
            const RecordBuffer& b = *recordBuffer(t.table);
            int n = 0;
            // The key order keeps the rows of a company together. The code is compared inside the
            // raw record, at the offset given by the table's description, and the first other code
            // ends the walk.
            for (HLitRecherche(t.table, t.cle, code_);
                 !HEnDehors() && memeCodeArchive(donnees(b, taille), t.offsetSociete, code_);
                 HLitSuivant(t.table, t.cle)) {
                if (compte)
                    ExecuteWinDev("Message," + EtapeArchive("Export", nom, ++n));
                e.ecrit(donnees(b, taille));
            }
            if (!e.ferme())
                return echec(t.table, e);
        }
        return true;
    }

    // For each person, writes the matching rows of each person table, then the person's own row. A
    // person table's file stays open over the whole walk and receives the rows of all the people
    // one after the other.
    bool personnes()
    {
        ExecuteWinDev("Message," + EtapeArchive("Export", "CLISOC"));
        EcrivainEXT clisoc;
        int32_t tailleClisoc = 0;
        if (!ouvre(clisoc, "CLISOC", tailleClisoc))
            return echec("CLISOC", clisoc);
        // The person tables' files, made at the first person.
        std::array<std::unique_ptr<EcrivainEXT>, std::size(kTablesPersonneArchive)> fichiers;
        // Runs parallel to the list of person tables, like the arrays around it: index i means the
        // same table in each. The size is filled in when the file is opened.
        std::array<int32_t, std::size(kTablesPersonneArchive)> tailles{};
        // A table without any row is not searched for each person.
        std::array<bool, std::size(kTablesPersonneArchive)> vides{};
        for (size_t i = 0; i < std::size(kTablesPersonneArchive); ++i) {
            HLitPremier(kTablesPersonneArchive[i].table, kTablesPersonneArchive[i].cle);
            vides[i] = HEnDehors();
        }
        for (HLitRecherche("CLISOC", "CODSOC", code_);
             !HEnDehors() && memeCodeArchive(donnees(CLISOC, tailleClisoc), kTableClisocArchive.offsetSociete, code_);
             HLitSuivant("CLISOC", "CODSOC")) {
            // The two codes are copied into strings from the raw record, the person at byte 0 and
            // the company at byte 10, to serve as search values and stop tests below.
            const std::string personne = texteArchive(donnees(CLISOC, tailleClisoc), 0, kLongueurCodePersonne);
            const std::string societe = texteArchive(donnees(CLISOC, tailleClisoc), 10, kLongueurCodeSociete);
            for (size_t i = 0; i < std::size(kTablesPersonneArchive); ++i) {
                const TableArchive& t = kTablesPersonneArchive[i];
                ExecuteWinDev("Message," + EtapeArchive("Export", t.table));
                // Opened once, at the first person; a company without people therefore gets no
                // file for these tables.
                if (!fichiers[i]) {
                    fichiers[i] = std::make_unique<EcrivainEXT>();
                    if (!ouvre(*fichiers[i], t.table, tailles[i]))
                        return echec(t.table, *fichiers[i]);
                }
                // Tested after the opening, so an empty table still gets its file, without rows.
                if (vides[i])
                    continue;
                // The key of RETSURCO begins with the company, the others with the person. The
                // first part is filled to its full length so that the second starts at its place
                // in the key.
                const std::string valeur = std::string(t.table) == "RETSURCO"
                    ? CompleteChaine(societe, kLongueurCodeSociete) + personne
                    : CompleteChaine(personne, kLongueurCodePersonne) + societe;
                const RecordBuffer& b = *recordBuffer(t.table);
                // Both codes must match: the same person code under another company, or the next
                // person, ends the walk.
                for (HLitRecherche(t.table, t.cle, valeur);
                     !HEnDehors() && memeCodeArchive(donnees(b, tailles[i]), t.offsetPersonne, personne)
                     && memeCodeArchive(donnees(b, tailles[i]), t.offsetSociete, societe);
                     HLitSuivant(t.table, t.cle))
                    fichiers[i]->ecrit(donnees(b, tailles[i]));
            }
            retientConvention(CLISOC.text(clisoc::CodeConvention));
            clisoc.ecrit(donnees(CLISOC, tailleClisoc));
        }
        // A file that was not opened is passed over. The first one that fails to close ends the
        // export with its own message.
        for (size_t i = 0; i < fichiers.size(); ++i)
            if (fichiers[i] && !fichiers[i]->ferme())
                return echec(kTablesPersonneArchive[i].table, *fichiers[i]);
        return clisoc.ferme() || echec("CLISOC", clisoc);
    }

    // A user agreement (code "1....") the company or a person uses.
    void retientConvention(const std::string& code)
    {
        // Cleaned with the same mode as the code that conventions() compares it with; the two must
        // stay alike.
        const std::string c = NettoieChaine(code, 3);
        // The set keeps one copy of a code, however many people share it, so its rows are exported
        // once.
        if (EstConventionUtilisateur(c))
            conventions_.insert(c);
    }

    // The user agreements used and their rules, in files of their own that an
    // older reader passes over: CCN_U.EXT (rows of CCN) and IFC_U.EXT (rows
    // of the user's rule file).
    bool conventions()
    {
        // Without a user agreement, neither of the two files is made.
        if (conventions_.empty())
            return true;
        ExecuteWinDev("Message," + EtapeArchive("Export", kTableConventionsArchive));
        EcrivainEXT ccn, ifc;
        const int32_t tailleCcn = TailleEnreg("CCN");
        if (tailleCcn <= 0 || !ccn.ouvre(fs::path(dossier_) / fichierTable(kTableConventionsArchive), tailleCcn + 1, true))
            return echec(kTableConventionsArchive, ccn);
        const int32_t tailleIfc = TailleEnreg("IFC");
        if (tailleIfc <= 0 || !ifc.ouvre(fs::path(dossier_) / fichierTable(kTableReglesArchive), tailleIfc + 1, true))
            return echec(kTableReglesArchive, ifc);
        // The standard file holds the user agreements (start-up merge, saves);
        // the user's file when it lacks one.
        for (const std::string& code : conventions_) {
            for (const char* fichier : {"CCN", "CCN_U"}) {
                // The name CCN is pointed at another file here. The table is closed first so that
                // the next search opens the file newly named.
                HFerme("CCN");
                HSubstNom("CCN", fichier);
                HLitRecherche("CCN", "CCN", code);
                // The first file that holds the agreement wins. An agreement found in neither is
                // left out without a message.
                if (!HEnDehors() && NettoieChaine(CCN.text(ccn::CCN), 3) == code) {
                    ccn.ecrit(donnees(CCN, tailleCcn));
                    break;
                }
            }
        }
        // CCN gets its usual file back, as IFC does below. Both are restored before the writers
        // are closed, so an error return further down does not leave a name pointing at the user's
        // file.
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
        HFerme("IFC");
        HSubstNom("IFC", "IFC_U");
        // An agreement may have several rule rows; they follow each other in key order and the
        // walk ends at the first other code.
        for (const std::string& code : conventions_)
            for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
                 HLitSuivant("IFC", "CLEIFC"))
                ifc.ecrit(donnees(IFC, tailleIfc));
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
        if (!ccn.ferme())
            return echec(kTableConventionsArchive, ccn);
        return ifc.ferme() || echec(kTableReglesArchive, ifc);
    }

    std::string dossier_;
    std::string code_;
    std::set<std::string> conventions_;
};

void envoieParMail(const std::string& archive)
{
    // The first element is the program and the rest are its arguments, so the command must hold at
    // least one element.
    const std::vector<std::string> commande = CommandeMail(archive);
    const std::vector<std::string> arguments(commande.begin() + 1, commande.end());
    if (!LanceProgramme(commande.front(), arguments, false))
        ExecuteWinDev("ERREUR,Le programme d'envoi de mail " + commande.front() + " n'a pas pu être lancé.");
}

} // namespace

// Mode -1 asks for the target in a window, 0 makes an archive to e-mail, 2 a server copy and 3 a
// duplication; any other value, 1 included, writes nothing. The archive parameter is emptied on
// entry and receives the path only in mode 3, once the archive is made: an empty text tells the
// caller that there is none.
void ExporteSociete(int32_t mode, const std::string&, std::string& archive)
{
    archive.clear();
    const CurrentFolderGuard dossierCourant;

    // The server copy takes the company of the SOCIETE buffer, the others the
    // open company.
    const std::string code = mode == 2 ? SOCIETE.keyText(1) : CodeSocieteCourante;
    HLitRecherche("SOCIETE", "CODSOC", code);
    // The key is compared in full because the search can stop on a neighbour, and another company
    // would then be exported.
    if (EstVide(code) || HEnDehors() || SOCIETE.keyText(1) != code) {
        ExecuteWinDev("ERREUR,L'entreprise " + NettoieChaine(code, 3) + " n'existe pas : elle ne peut pas être exportée.");
        return;
    }
    const std::string nomSociete = texteArchive(donnees(SOCIETE, SOCIETE.size()), kOffsetNomSociete, 30);
    const std::string dossier = dossierSortie();

    Sortie sortie = Sortie::Aucune;
    std::string cible;
    if (mode == -1) {
        ExecuteWinDev(CodeLogiciel == "IFC" || CodeLogiciel == "CALVENTO" ? "Ouvre,EXPORT_IFC" : "Ouvre,EXPORT");
        PositionneFenetre();
        AfficheChamp("NOMSOC", NettoieChaine(nomSociete, 2));
        AfficheImageEditeur();
        FileField archiveDossier = kArchiveDossier;
        archiveDossier.title = "Enregistrer l'archive du dossier";
        archiveDossier.save = true;
        archiveDossier.extension = "ZIP";
        archiveDossier.proposed = NomDocumentSociete(nomSociete, ".ZIP");
        archiveDossier.request = "Indiquez le fichier de l'archive (.ZIP) ou le répertoire où l'enregistrer, ou "
                                 "choisissez-le avec le bouton « Parcourir… ».";
        // No name leaves the window open, to type one or choose it.
        std::string saisi;
        FileWindow w;
        // Only keeps the name; the target is worked out from it once the window loop has ended.
        w.take = [&](const std::string&, const std::string& f) {
            saisi = f;
            return true;
        };
        if (!fileWindowLoop(archiveDossier, w)) {
            ExecuteWinDev("Ferme");
            return;
        }
        std::error_code ec;
        // The folder test comes first, so a folder named "X.ZIP" is taken as a folder and receives
        // the proposed file name. Otherwise the extension is added when missing: "client.sav"
        // becomes "client.sav.ZIP" and "client.zip" stays as typed.
        if (fs::is_directory(nativePath(saisi), ec))
            cible = (fs::path(nativePath(saisi)) / NomDocumentSociete(nomSociete, ".ZIP")).string();
        else
            cible = extensionZip(saisi) ? nativePathText(saisi) : nativePathText(saisi + ".ZIP");
        sortie = Sortie::Zip;
    } else if (mode == 1) {
        // Reached from the window only.
        return;
    } else if (mode == 0) {
        cible = dossier + nomArchiveMail(nomSociete);
        sortie = Sortie::Mail;
    } else if (mode == 2 || mode == 3) {
        cible = dossier + NettoieChaine(code, 3) + ".CXT";
        sortie = mode == 2 ? Sortie::Serveur : Sortie::Duplication;
    } else {
        return;
    }

    ExecuteWinDev("Ouvre,PE_ATTENTE1");
    PositionneFenetre();
    // The archive takes "*.EXT", so a file left by an earlier export would slip into this
    // company's archive.
    VideRepertoire(dossier + "*.EXT");
    bool ecrit = false;
    {
        // Lives in a block of its own, so it ends before the windows are closed.
        const StatusTextScope etat;
        ecrit = EcritureTables(dossier, code).ecrit();
    }
    ExecuteWinDev("Ferme");
    // In mode -1 the export window is still open under the waiting window, hence a second close.
    if (mode == -1)
        ExecuteWinDev("Ferme");

    if (ecrit && ZippeFichiers(cible, dossier + "*.EXT", 0)) {
        if (sortie == Sortie::Mail)
            envoieParMail(cible);
        else if (sortie == Sortie::Duplication)
            archive = cible;
        else if (sortie == Sortie::Zip)
            ExecuteWinDev("INFO,Exportation terminée : le dossier de l'entreprise " + NettoieChaine(nomSociete, 2)
                          + " est enregistré dans le fichier " + cible + ".");
    }
    // Done after a failure too, since the tables already written are of no use without the
    // archive.
    VideRepertoire(dossier + "*.EXT");
}
