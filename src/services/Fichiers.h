#pragma once

#include "platform/chart/Metafile.h"
#include "platform/process/GrandesPages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Files, folders, programs and system queries. Paths are texts written with
// "\" or "/", relative ones taken from the current folder (see
// platform/process/NativePath.h); the paths returned are native. None of these
// operations throws: failures give false, 99, an empty text or 0 x 0.

// Files and folders

// True when at least one entry of any kind matches the path or mask ("*" and
// "?" in the last component, without regard to case; "*.*" matches every name).
bool FichierExiste(const std::string& chemin);

// Copies (or, with `deplace`, moves) `source` to `cible`, replacing a target
// even when read-only. 0 when done, 99 when it failed; a failed copy never
// leaves a half-written target.
int16_t CopieFichier(const std::string& source, const std::string& cible, bool deplace);

// Windows attribute bits; only the read-only bit (1) has a meaning here:
// set, it takes the write permissions away; 0 gives the owner's back.
void FixeAttributs(const std::string& fichier, uint32_t attributs);

// Deletes every file matching the mask (such as "folder\*.*"); sub-folders
// stay, failed deletions are ignored.
void VideRepertoire(const std::string& masque);

// Deletes the files of `repertoire` (ending with "\") and the folder itself;
// tells the user when the folder could not be removed. True when the folder
// no longer exists.
bool SupprimeRepertoire(const std::string& repertoire);

// Creates the private work folder "TEMP\<17-digit timestamp>\" next to the
// current folder (above it when the current folder is "...SOURCES") and checks
// that a file can be written in it. Returns the folder path ending with "/"
// and gives the timestamp in `nomRepertoire`; an empty path on failure, after
// telling the user.
std::string CreeRepertoireTemporaire(std::string& nomRepertoire);
std::string CreeRepertoireTemporaire();

// A text made into a file name: the characters that no file name may hold
// (controls, / \ : * ? " < > |) become "_", and so does a leading dot.
std::string NomFichierSur(const std::string& nom);

// The name proposed for a company's document saved today, its archive
// included: the company's name, one blank, today's date in letters (as
// DateEnLettres writes it: "ACME 5-12-2026", the year alone on 1 January),
// made a file name, then `extension` (".ZIP", ".pdf").
std::string NomDocumentSociete(const std::string& nomSociete, const std::string& extension);

// Absolute path of a file name (there are no short names here).
std::string CheminCourt(const std::string& nom);

// Special folder by its Windows number (0 and 16 desktop, 5 documents, 13
// music, 14 videos, 26 and 28 application data, 39 pictures); empty for the
// others.
std::string RepertoireSpecial(int numero);

// The temporary folder, ending with "/".
std::string RepertoireTemp();

// Programs. Started with an argument list, never through a shell command line.

// Starts the program and waits for it to end, sending "MULTITACHE,-2" to the
// window runtime at each 200 ms step so the windows stay alive. When the
// Escape probe says the key is down, the started program (and only it) is
// ended. True when the program was started; `codeSortie` gets its exit status.
bool LanceEtAttend(const std::string& programme, const std::vector<std::string>& arguments, int* codeSortie = nullptr);

// How the wait for a started program ended.
enum class FinAttente {
    NonLance, // the program could not be started
    Termine, // it ended by itself
    Interrompu, // Escape ended it
    DelaiDepasse, // it still ran after the time limit and was ended
};

// LanceEtAttend with a time limit: a program still running after `delai` is
// ended (it and only it). A limit of zero or less waits until it ends.
FinAttente LanceEtAttendAuPlus(const std::string& programme, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds delai, int* codeSortie = nullptr);

// Starts the program without waiting. There is no elevation here: `eleve`
// starts it like any other program.
bool LanceProgramme(const std::string& programme, const std::vector<std::string>& arguments, bool eleve);
bool LanceEnAdministrateur(const std::string& programme, const std::vector<std::string>& arguments);

// Number of running processes whose executable name equals `nomExecutable`
// without regard to case (a Windows ".EXE" suffix is ignored); 1 at most when
// "<name>.DPR" exists in the current folder.
int NombreInstances(const std::string& nomExecutable);

// Ends the programs of that name that this program started itself (the first
// one only unless `tous`); never a process it did not start. True when at
// least one was ended.
bool TueProcessus(const std::string& nomExecutable, bool tous);

// Tells whether the Escape key is down, for LanceEtAttend. Without one, an
// Escape key press dispatched to this program's windows while it waits counts.
void setEscapeKeyProbe(std::function<bool()> probe);

// System queries

// There is no registry here: no read can answer, so the default comes back.
std::string LitRegistre(uint32_t racine, const std::string& cle, const std::string& nomValeur, const std::string& defaut);

// The computer's name, at most 15 characters; empty on failure.
std::string NomOrdinateur();

// The operating system's name and version.
std::string DonneVersionWindows();

// Reads "DPIOK" of the parameter file (and sets the list separator to ",");
// nothing else is needed here.
void MarqueCompatibiliteDPI(const std::string& programme);

// Pictures

struct TailleImage {
    int largeur = 0;
    int hauteur = 0;
};

// Checks a picture chosen by the user before it is kept: the file exists, its
// announced size passes neither the pixel cap nor what its bytes can hold,
// and it reads as a bitmap, JPEG, PNG or metafile. False with a French
// message naming the file and the fault.
bool VerifieImage(const std::string& fichier, std::string& message);

// Size of the picture (bitmap or metafile) fitted into a 32 x 21 box with its
// proportions; 0 x 0 when the file is missing or is not a picture.
TailleImage TailleLogo(const std::string& fichier);

// Shrinks the logo named by the parameter key "LOGO" (a ".jpg" or ".jpeg"
// file) to fit `largeurMax` x `hauteurMax`: the shrunk picture goes into a new
// numbered copy next to it ("0logo.jpg", "1logo.jpg"...) and "LOGO" points to
// the copy; the first file is kept.
void AjusteLogo(int largeurMax, int hauteurMax);

// A picture made ready for drawing: a bitmap picture at the top left of a
// frame whose size may differ from the picture's (the drawing is not scaled),
// or a Windows metafile read as it is.
struct MetafichierImage {
    int largeur = 0; // frame, in pixels
    int hauteur = 0;
    bool ameliore = false;
    int largeurImage = 0; // bitmap picture, in pixels
    int hauteurImage = 0;
    std::vector<uint8_t, AllocateurSansRemplissage<uint8_t>> rgb; // 24-bit picture, rows top to bottom
    MetafileWindows metafichier; // when the file was a metafile
    bool vide() const { return rgb.empty() && metafichier.vide(); }
};

// Loads a JPEG picture, else a bitmap (or another picture format), into a
// frame of its own size, else the file as a placeable metafile; a `hauteur`
// or `largeur` above 0 then replaces the frame's. A file that loads in none of
// these ways gives an empty frame.
std::unique_ptr<MetafichierImage> ConvertitImage(const std::string& fichier, bool ameliore, int hauteur, int largeur);
