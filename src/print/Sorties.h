#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QDateTime>

class QPrinter;
class QWidget;
class Trtf_parseur;
namespace platform::page {
class PageRecorder;
}

// The outputs of a print run: the printer, a PDF file, an RTF document saved
// as ".doc", a PDF handed to the mail sender, and the ring of the last three
// documents saved, kept in "sys.vek". Each output renders the run again
// through its source; temporary files live in the private work folder.

// The rendering an output takes its pages from (the preview form).
class SourceSortie {
public:
    virtual ~SourceSortie() = default;
    // The run drawn again for an output (hook, chapter selections from the
    // ticks) onto `canevas`; the current RTF writer receives the same.
    virtual void Rendu(platform::page::PageRecorder& canevas) = 0;
    // A fresh, empty RTF writer, current from now on.
    virtual Trtf_parseur& NouveauRtf() = 0;
    virtual void Progression(int /*pas*/, const std::string& /*texte*/) { }
    virtual void InitProgression(int /*maximum*/) { }
};

// External programs: a document opened with the desktop's program, and a
// program started with an argument list without waiting. Tests replace them;
// an empty function puts the default back (xdg-open, LanceProgramme).
struct LanceursSorties {
    std::function<bool(const std::string& fichier)> ouvre;
    std::function<bool(const std::string& programme, const std::vector<std::string>& arguments)> lance;
};
void FixeLanceursSorties(LanceursSorties lanceurs);

extern const char* const MessageEchecWord; // "Impossible de sauvegarder le fichier Word sur votre disque."
extern const char* const MessageEchecPdf; // "Impossible de sauvegarder le fichier PDF sur votre disque."
extern const char* const QuestionRemplacer; // "Un fichier du même nom existe déjà ! ..."

// Settings of "sys.vek": the export mode ("Image1": 1 Word, 2 PDF, 0 when
// unreadable) and the ring of the last documents.
int ModeExport();
void EcritModeExport(int mode);
// Records a saved document: its slot again when its path is already in the
// ring, else the slot "Enreg" names, which then moves on (3 back to 1).
void EnregistreDocumentRecent(const std::string& chemin);

// The folder the save chooser opens in: the folder of the document saved
// last (kept in "sys.vek" with the ring) while it exists, else the user's
// documents folder, else the home folder.
std::filesystem::path DossierEnregistrement();

// The program's clock now (the day of "--date" when the run was given one):
// the date printed on the pages and the PDF's creation date.
QDateTime MomentHorloge();

struct DocumentRecent {
    std::string chemin;
    std::string nom; // file name
    std::string libelle; // "Créé le dd-mm-yyyy à hh:mm ", empty when the date cannot be read
    bool pdf = false; // else Word
};
// The ring's documents that still exist, in slot order; the slots of a
// missing file (or of one that is neither ".doc" nor ".pdf") are emptied.
std::vector<DocumentRecent> DerniersDocuments();
// Opens a document of the ring: only an existing ".doc" or ".pdf" file.
// False (after the message) when it cannot be opened.
bool OuvreDocumentRecent(const std::string& chemin);

// The folder of temporary outputs: the private work folder.
std::filesystem::path DossierSorties();
// Deletes the "TempVisualisation" files of that folder and gives
// "TempVisualisation (n)<extension>" with the first n from 1 that is free.
std::filesystem::path FichierTemporaireSortie(const std::string& extension);

// The mail sender's program and arguments for `fichier`: the list "ENVOIMAIL"
// of PARAM.DTA (program, then arguments; "%FICHIER%" stands for the file,
// which is added at the end when no argument names it), else xdg-email
// --attach FILE.
std::vector<std::string> CommandeMail(const std::string& fichier);

// Print: a fresh rendering on `imprimante` with that many copies. False
// with a message when the printer cannot be used, or when there is none
// (nothing rendered then).
bool ImprimeCopies(SourceSortie& source, QPrinter& imprimante, int copies);
// The printer set-up dialog; accepted, `copies` takes its copy count.
bool ParametresImprimante(QPrinter& imprimante, int& copies, QWidget* parent);

// Word, temporary: rendered with a fresh RTF writer, saved in the work folder
// as "TempVisualisation (n).doc", opened; "Image1" := 1. A temporary document
// that no program opens is copied, never over a file, into the user's
// documents folder (made when missing) as "Aperçu du dd-MM-yyyy", else with
// " (2)", " (3)"..., and recorded among the last documents; the message names
// that copy, or says that the document is temporary when it could not be made.
bool VisualiserWord(SourceSortie& source);
// Word, named: the overwrite question for an existing file (No ends the
// output), the save, the ring, "Image1" := 1, opened when asked.
bool EnregistrerWord(SourceSortie& source, const std::filesystem::path& chemin, bool visualiser);
// PDF rendered into `chemin` (empty: a temporary file of the work folder,
// kept as the Word one when no program opens it), opened when asked;
// "Image1" := 2. A rendering that fails shows
// MessageEchecPdf, a file that cannot be written a message naming its folder
// (an existing file is then left as it was), and nothing is opened. The path
// written, empty on failure.
std::filesystem::path GenerePDF(SourceSortie& source, const std::filesystem::path& chemin, bool ouvrir);
// PDF, named: the overwrite question, the rendering, then the ring.
bool EnregistrerPdf(SourceSortie& source, const std::filesystem::path& chemin, bool ouvrir);
// Export button: Word (mode 1) or PDF (mode 2), temporary and opened.
bool Exporter(SourceSortie& source);
// "Dossier_PDF_<edition>.pdf" in the work folder, handed to the mail sender.
bool EnvoyerParMail(SourceSortie& source);
