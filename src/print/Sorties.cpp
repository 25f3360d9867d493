/*
 * Turns a report into a Word file, a PDF, a print job or a mail attachment by having the source
 * draw itself again for each output. The pages go to a recorder; the Word path saves the RTF
 * filled by that rendering, while PDF and printing read the recorded pages. Failures end in a
 * message box and a false or empty result. Settings remember the last export kind, the last folder
 * and three recent documents, and temporary outputs share one working folder.
 */
#include "print/Sorties.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>
#include <memory>

#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/FichierRemplace.h"
#include "platform/process/FichierTemporaire.h"
#include "platform/process/NativePath.h"
#include "platform/process/TexteErreur.h"
#include "print/SysVek.h"
#include "print/Trtf_parseur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"

namespace fs = std::filesystem;

const char* const MessageEchecWord = "Impossible de sauvegarder le fichier Word sur votre disque.";
const char* const MessageEchecPdf = "Impossible de sauvegarder le fichier PDF sur votre disque.";
const char* const QuestionRemplacer = "Un fichier du même nom existe déjà ! Voulez-vous le remplacer ?";

namespace {

constexpr const char* kSectionMode = "EnregWORDPDF";
constexpr const char* kSectionRing = "EnregWord";
constexpr const char* kCleDossier = "Dossier"; // the folder of the document saved last
// Marks the files FichierTemporaireSortie may delete as well as those it names, so no output that
// has to last may start with it.
constexpr const char* kPrefixeTemporaire = "TempVisualisation";
// Used both to write the stamps of recent documents and to read them back; a stamp in another
// format no longer parses and its document is listed without a label.
constexpr const char* kFormatDate = "dd/MM/yyyy hh:mm:ss";

LanceursSorties& lanceurs()
{
    // One set for the whole process, created on first use. An empty member means the default
    // launcher, which is why ouvre and lance test it before each call.
    static LanceursSorties l;
    return l;
}

// Opens a document with the desktop's program; false with what failed in
// `pourquoi`.
bool ouvre(const std::string& fichier, std::string& pourquoi)
{
    if (!lanceurs().ouvre)
        return openWithDesktop(fichier, pourquoi);
    if (lanceurs().ouvre(fichier))
        return true;
    // A replacement launcher only answers true or false, so the reason shown to the user has to be
    // supplied here.
    pourquoi = "le programme qui l'ouvre n'a pas pu être lancé";
    return false;
}

bool lance(const std::string& programme, const std::vector<std::string>& arguments)
{
    return lanceurs().lance ? lanceurs().lance(programme, arguments) : LanceProgramme(programme, arguments, false);
}

void erreur(const std::string& message)
{
    BoiteMessage("Erreur", message, BoutonsOk);
}

std::string nomEtDossier(const fs::path& fichier)
{
    return "sous le nom « " + fichier.filename().string() + " » dans le dossier « " + fichier.parent_path().string()
        + " »";
}

// The user's documents folder (else the home folder), made when missing.
fs::path dossierDocuments(std::string& pourquoi)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const fs::path dossier = (documents.isEmpty() ? QDir::homePath() : documents).toStdString();
    // An existing folder is not an error for create_directories, so pourquoi is filled only when
    // the folder could not be made.
    std::error_code ec;
    fs::create_directories(dossier, ec);
    if (ec)
        pourquoi = texteErreurSysteme(ec);
    return dossier;
}

// A copy of a temporary document in the user's documents folder, under
// "Aperçu du dd-MM-yyyy" and the first number that no entry there holds
// (nothing there is removed or replaced); empty, with the reason, when it
// cannot be made.
fs::path garde(const fs::path& temporaire, fs::path& dossier, std::string& pourquoi)
{
    // The reason doubles as the failure flag, so it must be empty on entry. dossier is set before
    // any return because the caller's message names the folder even when the copy fails.
    dossier = dossierDocuments(pourquoi);
    if (!pourquoi.empty())
        return {};
    const std::string base = "Aperçu du " + MomentHorloge().toString("dd-MM-yyyy").toStdString();
    const std::string extension = temporaire.extension().string();
    // The first attempt carries no number: "Aperçu du dd-MM-yyyy.pdf", then "Aperçu du dd-MM-yyyy
    // (2).pdf", and so on up to 999. The extension of the temporary file is kept so that the copy
    // opens with the same program.
    const fs::path copie = platform::copieSousNomLibre(
        temporaire, dossier,
        [&](int n) { return base + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + extension; }, 999,
        pourquoi);
    if (copie.empty() && pourquoi.empty())
        pourquoi = "chaque nom « " + base + " (n) » y est déjà pris";
    return copie;
}

// Opens a document that was written; when it cannot be, says what failed
// and where the document is, to be opened by other means. A temporary one
// (its folder is emptied when the program quits) is first copied into the
// user's documents folder and recorded among the last documents; when that
// fails, the message says that it is temporary.
void ouvreDocument(const fs::path& fichier, const std::string& quoi, bool temporaire = false)
{
    std::string pourquoi;
    if (ouvre(fichier.string(), pourquoi))
        return;
    const std::string echec = "Impossible d'ouvrir " + quoi + " : " + pourquoi + ".";
    if (!temporaire) {
        erreur(echec + " Il est enregistré " + nomEtDossier(fichier) + ".");
        return;
    }
    fs::path dossier;
    std::string raison;
    // garde needs a reason string of its own: pourquoi already holds the opening failure, and a
    // non-empty reason would make it give up before copying.
    const fs::path copie = garde(fichier, dossier, raison);
    if (!copie.empty()) {
        EnregistreDocumentRecent(copie.string());
        erreur(echec + " Il est enregistré " + nomEtDossier(copie) + ".");
        return;
    }
    erreur(echec + " Il n'a pas pu être gardé dans le dossier « " + dossier.string() + " » (" + raison
           + ") : il est enregistré provisoirement " + nomEtDossier(fichier)
           + ", qui est vidé à la fermeture du programme.");
}

// True when the file may be written: absent, or the user accepts to replace it.
bool remplacementAccepte(const fs::path& chemin)
{
    // With an error code, exists answers false instead of throwing when the path cannot be
    // examined; no question is asked then, and the write that follows reports the problem.
    std::error_code ec;
    if (!fs::exists(chemin, ec))
        return true;
    // « Non », which keeps the file, answers Return.
    return BoiteMessage("Confirmation", QuestionRemplacer, BoutonsOuiNon, 2) == 1;
}

bool extensionOuvrable(const fs::path& chemin, bool& pdf)
{
    // Upper-casing makes the test ignore case: "a.Pdf" and "a.doc" pass, "a.docx" does not. pdf is
    // set in every case, also when the answer is false.
    const std::string ext = Majuscule(chemin.extension().string());
    pdf = ext == ".PDF";
    return pdf || ext == ".DOC";
}

// The output drawn again; false when the rendering failed, with the reason
// in `temporaire` when the temporary folder was at fault (it names it).
bool rendu(SourceSortie& source, platform::page::PageRecorder& canevas, std::string& temporaire)
{
    // The handler for the temporary folder has to stay ahead of the general one, which drops the
    // text of the exception and leaves the caller with its generic message.
    try {
        source.Rendu(canevas);
        return true;
    } catch (const platform::EchecFichierTemporaire& e) {
        temporaire = e.what();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// The message of an output that failed: the temporary folder's reason when
// it was at fault, else `echec`.
std::string messageEchec(const std::string& sortie, const std::string& temporaire, const char* echec)
{
    return temporaire.empty() ? std::string(echec) : "Impossible de préparer " + sortie + " : " + temporaire + ".";
}

} // namespace

void FixeLanceursSorties(LanceursSorties l)
{
    // Replaces the whole set at once; a default-constructed set brings the normal launchers back.
    lanceurs() = std::move(l);
}

int ModeExport()
{
    // Word (1) is the default when nothing was stored. Exporter tests for 2 only, so any other
    // stored value also leads to Word.
    return static_cast<int>(ChaineVersEntier(SysVek().lit(kSectionMode, "Image1", "1")));
}

void EcritModeExport(int mode)
{
    SysVek().ecrit(kSectionMode, "Image1", std::to_string(mode));
}

QDateTime MomentHorloge()
{
    // Reads the application's clock, not the system's through Qt, so copy names, recent-document
    // stamps and the PDF's date share one source of time.
    const ClockReading maintenant = currentClock().now();
    return QDateTime(QDate(maintenant.annee, maintenant.mois, maintenant.jour),
                     QTime(maintenant.heure, maintenant.minute, maintenant.seconde));
}

void EnregistreDocumentRecent(const std::string& chemin)
{
    // Three slots are used in turn, "Enreg" holding the next one to fill. Saving A, B, C fills 1,
    // 2, 3 and brings "Enreg" back to 1, so D replaces A. Saving B again finds it in slot 2,
    // refreshes its date there and leaves "Enreg" alone, which prevents the same path from taking
    // two slots.
    IniFile reglages = SysVek();
    int emplacement = 0;
    for (int i = 1; i <= 3; ++i)
        if (reglages.lit(kSectionRing, "EnregW" + std::to_string(i)) == chemin)
            emplacement = i;
    const std::string date = MomentHorloge().toString(kFormatDate).toStdString();
    bool avance = false;
    if (emplacement == 0) {
        emplacement = static_cast<int>(ChaineVersEntier(reglages.lit(kSectionRing, "Enreg", "1")));
        // The stored number is used to build key names, so a value outside 1 to 3 goes back to
        // slot 1.
        if (emplacement < 1 || emplacement > 3)
            emplacement = 1;
        avance = true;
    }
    // Written for a known path as well, since DossierEnregistrement proposes the folder of the
    // latest save, whichever slot it went to.
    reglages.ecrit(kSectionRing, kCleDossier, fs::path(chemin).parent_path().string());
    reglages.ecrit(kSectionRing, "EnregW" + std::to_string(emplacement), chemin);
    reglages.ecrit(kSectionRing, "EnregWD" + std::to_string(emplacement), date);
    if (avance)
        reglages.ecrit(kSectionRing, "Enreg", std::to_string(emplacement == 3 ? 1 : emplacement + 1));
}

std::vector<DocumentRecent> DerniersDocuments()
{
    // Documents come back in slot order, which is not always the order of saving: once the slots
    // have wrapped, slot 1 may hold the newest.
    IniFile reglages = SysVek();
    std::vector<DocumentRecent> documents;
    for (int i = 1; i <= 3; ++i) {
        const std::string cle = "EnregW" + std::to_string(i);
        const std::string cleDate = "EnregWD" + std::to_string(i);
        const std::string chemin = reglages.lit(kSectionRing, cle);
        std::error_code ec;
        bool pdf = false;
        if (chemin.empty() || !fs::is_regular_file(fs::path(chemin), ec) || !extensionOuvrable(chemin, pdf)) {
            // An entry whose file is gone or has another extension is blanked together with its
            // date. The key test avoids creating empty keys for slots never used. A blanked slot
            // is not filled early: "Enreg" still decides where the next document goes.
            if (reglages.cleExiste(kSectionRing, cle) || reglages.cleExiste(kSectionRing, cleDate)) {
                reglages.ecrit(kSectionRing, cle, "");
                reglages.ecrit(kSectionRing, cleDate, "");
            }
            continue;
        }
        DocumentRecent d;
        d.chemin = chemin;
        d.nom = fs::path(chemin).filename().string();
        d.pdf = pdf;
        const QDateTime date
            = QDateTime::fromString(QString::fromStdString(reglages.lit(kSectionRing, cleDate)), kFormatDate);
        // A missing or unreadable stamp leaves the label empty, and the document is still listed.
        if (date.isValid())
            d.libelle = "Créé le " + date.toString("dd-MM-yyyy").toStdString() + " à "
                + date.toString("hh:mm").toStdString() + " ";
        documents.push_back(std::move(d));
    }
    return documents;
}

fs::path DossierEnregistrement()
{
    // Tries the last folder used, then the documents folder, then home. The first two must exist
    // at this moment, because a remembered folder may have been deleted or be on a drive no longer
    // mounted; nothing is created here.
    std::error_code ec;
    const fs::path dernier = SysVek().lit(kSectionRing, kCleDossier);
    if (!dernier.empty() && fs::is_directory(dernier, ec))
        return dernier;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && fs::is_directory(documents.toStdString(), ec))
        return documents.toStdString();
    return QDir::homePath().toStdString();
}

bool OuvreDocumentRecent(const std::string& chemin)
{
    std::error_code ec;
    bool pdf = false;
    // The extension is judged first and kept, because it chooses between the two messages: wrong
    // kind of document, or file no longer there.
    const bool ouvrable = extensionOuvrable(chemin, pdf);
    if (!ouvrable || !fs::is_regular_file(fs::path(chemin), ec)) {
        erreur("Le document « " + chemin + " » " + (ouvrable ? "n'existe plus." : "n'est ni un document Word ni un PDF."));
        return false;
    }
    std::string pourquoi;
    if (!ouvre(chemin, pourquoi)) {
        erreur("Impossible d'ouvrir le document « " + chemin + " » : " + pourquoi + ".");
        return false;
    }
    return true;
}

fs::path DossierSorties()
{
    // The working folder is made on first need and its path kept in the shared RepertoireTravail,
    // so later outputs land in the same place.
    if (RepertoireTravail.empty())
        RepertoireTravail = CreeRepertoireTemporaire();
    return nativePath(RepertoireTravail);
}

fs::path FichierTemporaireSortie(const std::string& extension)
{
    const fs::path dossier = DossierSorties();
    std::error_code ec;
    // Clears earlier temporary outputs, ignoring files that cannot be removed. If
    // "TempVisualisation (1).doc" resists, the loop below returns "TempVisualisation (2).doc". The
    // name is only chosen, not reserved: the caller has to write the file before asking for
    // another.
    for (const fs::directory_entry& e : fs::directory_iterator(dossier, ec)) {
        std::error_code ignore;
        if (e.path().filename().string().rfind(kPrefixeTemporaire, 0) == 0 && !e.is_directory(ignore))
            fs::remove(e.path(), ignore);
    }
    for (int n = 1;; ++n) {
        const fs::path f = dossier / (std::string(kPrefixeTemporaire) + " (" + std::to_string(n) + ")" + extension);
        if (!fs::exists(f, ec))
            return f;
    }
}

std::vector<std::string> CommandeMail(const std::string& fichier)
{
    TTableParam liste;
    LitListeIni(CheminParamDTA.empty() ? "..\\FIC01\\PARAM.DTA" : CheminParamDTA, "ENVOIMAIL", liste, "COMPOSANTS");
    std::vector<std::string> commande;
    // Entry 0 of the list is not part of the command. Empty entries are dropped, so the first
    // non-empty one becomes the program and the others its arguments.
    for (size_t i = 1; i < liste.size(); ++i)
        if (!liste[i].empty())
            commande.push_back(liste[i]);
    if (commande.empty())
        commande = {"xdg-email", "--attach", "%FICHIER%"};
    bool nomme = false;
    // Each placeholder once, left to right: the path put in may hold one too.
    for (size_t i = 1; i < commande.size(); ++i) {
        for (size_t p = 0; (p = commande[i].find("%FICHIER%", p)) != std::string::npos; p += fichier.size()) {
            // 9 is the length of "%FICHIER%". The marker may sit inside a longer argument:
            // "--attach=%FICHIER%" keeps its start and receives the path after it. The program
            // name, at index 0, is never substituted.
            commande[i].replace(p, 9, fichier);
            nomme = true;
        }
    }
    // A configured command that does not mention the file still has to receive it, so the path
    // becomes its last argument.
    if (!nomme)
        commande.push_back(fichier);
    return commande;
}

bool ImprimeCopies(SourceSortie& source, QPrinter& imprimante, int copies)
{
    // Checked before the rendering, which would be wasted without a destination. An output file
    // name is enough by itself, since printing to a file needs no printer.
    if (imprimante.outputFileName().isEmpty() && imprimante.printerName().isEmpty()) {
        erreur(QPrinterInfo::availablePrinters().isEmpty()
                   ? "Aucune imprimante n'est installée sur cet ordinateur : rien n'a été imprimé. Installez une "
                     "imprimante, ou enregistrez le document en PDF pour l'imprimer ailleurs."
                   : "Aucune imprimante n'est choisie : rien n'a été imprimé. Choisissez une imprimante dans les "
                     "paramètres de l'imprimante, puis imprimez de nouveau.");
        return false;
    }
    // Held by pointer so that a failed construction can be caught here while the recorder lives on
    // to the end of the function: printPages reads its pages well after this block.
    std::unique_ptr<platform::page::PageRecorder> cliche;
    std::string temporaire;
    try {
        cliche = std::make_unique<platform::page::PageRecorder>(platform::page::PageRecorder::Keep::File);
    } catch (const platform::EchecFichierTemporaire& e) {
        temporaire = e.what();
    } catch (const std::exception&) {
    }
    if (!cliche || !rendu(source, *cliche, temporaire)) {
        erreur(messageEchec("l'impression", temporaire, "L'impression n'a pas pu être préparée."));
        return false;
    }
    // A count of 0 or less prints one copy.
    imprimante.setCopyCount(copies < 1 ? 1 : copies);
    std::string message;
    bool imprime = false;
    const QString fichier = imprimante.outputFileName();
    if (!fichier.isEmpty()) {
        // Printed to a file: replaced whole, like the other outputs.
        imprime = platform::remplaceFichier(
            fichier.toStdString(), "le fichier imprimé",
            [&](const fs::path& temporaire, std::string& pourquoi) {
                // The printer is pointed at the temporary file only while the pages are written.
                // Exceptions are caught inside, so the line restoring the real name is reached
                // after a failure too, and the caller's printer does not keep a path that is about
                // to disappear.
                imprimante.setOutputFileName(QString::fromStdString(temporaire.string()));
                bool ecrit = false;
                try {
                    ecrit = platform::page::printPages(cliche->pages(), imprimante, pourquoi);
                } catch (const std::exception& e) {
                    pourquoi = e.what();
                }
                imprimante.setOutputFileName(fichier);
                if (!ecrit)
                    pourquoi = platform::texteEchecEnregistrement("le fichier imprimé", fichier.toStdString(), pourquoi);
                return ecrit;
            },
            message);
        if (!imprime)
            erreur(message);
        return imprime;
    }
    try {
        imprime = platform::page::printPages(cliche->pages(), imprimante, message);
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (!imprime) {
        erreur("Impossible d'imprimer sur " + imprimante.printerName().toStdString() + " : " + message + ".");
        return false;
    }
    return true;
}

bool ParametresImprimante(QPrinter& imprimante, int& copies, QWidget* parent)
{
    // The dialog opens on the caller's count. On cancel, copies keeps its value, because it is
    // only read back after acceptance.
    imprimante.setCopyCount(copies);
    QPrintDialog dialogue(&imprimante, parent);
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    copies = imprimante.copyCount();
    return true;
}

namespace {

// The RTF of a fresh rendering saved into `chemin`; false after its message.
bool sauveWord(SourceSortie& source, const fs::path& chemin)
{
    // The new RTF has to be requested before the rendering that fills it; the recorder below
    // receives the pages of the same pass, which are not used for the Word file.
    Trtf_parseur& rtf = source.NouveauRtf();
    std::string temporaire;
    std::string fichier; // the save's message, when the file could not be written
    bool sauve = false;
    try {
        platform::page::PageRecorder cliche(platform::page::PageRecorder::Keep::File);
        // The order of the test matters: a failed rendering stops before Enregistre, so an
        // incomplete RTF never reaches the chosen file.
        sauve = rendu(source, cliche, temporaire) && rtf.Enregistre(chemin, &fichier);
    } catch (const platform::EchecFichierTemporaire& e) {
        temporaire = e.what(); // no room for the pages
    } catch (const std::exception&) {
    }
    // The most precise message wins: the save's own text, then the temporary folder's reason, then
    // the general Word message.
    if (!sauve)
        erreur(fichier.empty() ? messageEchec("le fichier Word", temporaire, MessageEchecWord) : fichier);
    return sauve;
}

} // namespace

bool VisualiserWord(SourceSortie& source)
{
    const fs::path fichier = FichierTemporaireSortie(".doc");
    if (!sauveWord(source, fichier))
        return false;
    // A document that cannot be opened does not change the result: it was produced, and
    // ouvreDocument has already told the user where to find it.
    ouvreDocument(fichier, "le document Word", true);
    EcritModeExport(1);
    return true;
}

bool EnregistrerWord(SourceSortie& source, const fs::path& chemin, bool visualiser)
{
    // A refusal returns false without a message, since the user has just made that choice. The
    // mode and the recent list change only after a successful save.
    if (!remplacementAccepte(chemin))
        return false;
    if (!sauveWord(source, chemin))
        return false;
    EcritModeExport(1);
    EnregistreDocumentRecent(chemin.string());
    if (visualiser)
        ouvreDocument(chemin, "le document Word");
    return true;
}

fs::path GenerePDF(SourceSortie& source, const fs::path& chemin, bool ouvrir)
{
    // An empty path asks for a temporary PDF. The same test is passed to ouvreDocument further
    // down, so that a temporary file that cannot be opened is copied to a lasting place.
    const fs::path fichier = chemin.empty() ? FichierTemporaireSortie(".pdf") : chemin;
    source.InitProgression(0);
    source.Progression(0, "Préparation du document PDF...");
    bool ecrit = false;
    std::string temporaire; // the reason, when the temporary folder failed the rendering
    std::string ecriture; // the writer's message: the slices or the file could not be written
    try {
        platform::page::PageRecorder cliche(platform::page::PageRecorder::Keep::File);
        std::string message;
        bool dansTemporaire = false;
        const bool rendue = rendu(source, cliche, temporaire);
        ecrit = rendue
            && platform::page::writePdf(cliche.pages(), fichier, message, {}, MomentHorloge(), &dansTemporaire);
        // The writer's message is shown as a full sentence, so a final period is added only when
        // it lacks one. An empty message leaves ecriture empty and the general PDF message is used
        // instead.
        if (rendue && !ecrit && !message.empty())
            ecriture = message.back() == '.' ? message : message + ".";
    } catch (const platform::EchecFichierTemporaire& e) {
        temporaire = e.what(); // no room for the pages
    } catch (const std::exception&) {
        ecrit = false;
    }
    // Placed after the handlers so that the progress display is reset on failure as well, before
    // any message box appears.
    source.InitProgression(100);
    source.Progression(0, " ");
    if (!ecrit) {
        erreur(ecriture.empty() ? messageEchec("le fichier PDF", temporaire, MessageEchecPdf) : ecriture);
        return {};
    }
    if (ouvrir)
        ouvreDocument(fichier, "le document PDF", chemin.empty());
    // Reached by each successful PDF, including the one made for a mail, so Exporter will choose
    // PDF next time in that case too.
    EcritModeExport(2);
    return fichier;
}

bool EnregistrerPdf(SourceSortie& source, const fs::path& chemin, bool ouvrir)
{
    if (!remplacementAccepte(chemin))
        return false;
    // An empty path is GenerePDF's sign of failure, and its message has been shown by then. chemin
    // itself must not be empty here, or the PDF would go to a temporary file and an empty path be
    // recorded.
    if (GenerePDF(source, chemin, ouvrir).empty())
        return false;
    EnregistreDocumentRecent(chemin.string());
    return true;
}

bool Exporter(SourceSortie& source)
{
    if (ModeExport() == 2)
        return !GenerePDF(source, {}, true).empty();
    return VisualiserWord(source);
}

bool EnvoyerParMail(SourceSortie& source)
{
    // The name is fixed for the application, so each mail replaces the previous attachment. It
    // does not begin with the temporary prefix, so a later preview will not delete it while the
    // mail program may still be reading it.
    const fs::path fichier = DossierSorties() / ("Dossier_PDF_" + CodeLogiciel + ".pdf");
    if (GenerePDF(source, fichier, false).empty())
        return false;
    const std::vector<std::string> commande = CommandeMail(fichier.string());
    // CommandeMail gives at least the program and one argument, falling back to its default
    // command, so front() and begin() + 1 are valid.
    const std::vector<std::string> arguments(commande.begin() + 1, commande.end());
    // Success means the mail program was started; whether the message is then sent is not known
    // here.
    if (!lance(commande.front(), arguments)) {
        erreur("Le programme d'envoi de mail " + commande.front() + " n'a pas pu être lancé.");
        return false;
    }
    return true;
}
