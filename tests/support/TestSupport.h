#pragma once

#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"

#include <QRect>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Installs a RecordingRuntime behind the gateway for the life of the object
// and resets the gateway's answer variables.
class GatewayRecorder {
public:
    GatewayRecorder();
    ~GatewayRecorder();
    RecordingRuntime& runtime() { return *runtime_; }
    const std::vector<std::string>& log() const { return runtime_->log; }

private:
    RecordingRuntime* runtime_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A fresh data folder for the tables: no unit of work open, every table
// closed, the agreement table under its own name, writes allowed, "D:\DEDEVE"
// pointing at a new temporary folder. The tables are closed and the folder
// given back at the end.
class DataFolder {
public:
    DataFolder();
    // The same on the folder `dossier`, left as it is at the end.
    explicit DataFolder(std::filesystem::path dossier);
    ~DataFolder();
    const std::filesystem::path& path() const { return dossier_; }

private:
    std::optional<TempDir> dir_;
    std::filesystem::path dossier_;
};

// While it lives, no file of this process may grow past `bytes`: a write
// past that fails (EFBIG) as on a full disk, instead of stopping the process.
class LimiteTailleFichiers {
public:
    explicit LimiteTailleFichiers(unsigned long long bytes);
    ~LimiteTailleFichiers();
    LimiteTailleFichiers(const LimiteTailleFichiers&) = delete;
    LimiteTailleFichiers& operator=(const LimiteTailleFichiers&) = delete;

private:
    unsigned long long avant_ = 0;
    void (*signal_)(int) = nullptr;
};

// While it lives, a fresh folder under the temporary folder (or the empty
// folder `dossier`, made when missing) that takes at most about `bytes`: a
// small file system of its own where the process may mount one (as root),
// else a limit on every file the process writes (LimiteTailleFichiers), so
// that a full folder can be provoked anywhere. At the end the folder is
// removed (`dossier` is left, empty).
class DossierLimite {
public:
    explicit DossierLimite(unsigned long long bytes, std::filesystem::path dossier = {});
    ~DossierLimite();
    DossierLimite(const DossierLimite&) = delete;
    DossierLimite& operator=(const DossierLimite&) = delete;

    const std::filesystem::path& path() const { return dossier_; }
    // True when the limit is the whole folder's (its own file system), false
    // when it is each file's: then any file of the process may be the one
    // that fails.
    bool toutLeDossier() const { return monte_; }
    // Takes the room left but about `reste` bytes (whole pages): a file of
    // the folder can grow by no more than that, in all. Per file, no file
    // may grow past `reste` bytes.
    void remplit(unsigned long long reste = 0);
    // Gives back the room remplit took.
    void libere();

private:
    std::filesystem::path dossier_;
    bool propre_ = true; // the folder is this object's
    unsigned long long octets_ = 0;
    bool monte_ = false;
    std::unique_ptr<LimiteTailleFichiers> limite_;
};

// While it lives, the temporary folder ($TMPDIR, where a print keeps its
// pages and values) is a DossierLimite of `bytes`, so that a full temporary
// folder can be provoked anywhere. Folders made with TempDir meanwhile go
// there too.
class DossierTemporaireLimite {
public:
    explicit DossierTemporaireLimite(unsigned long long bytes);
    ~DossierTemporaireLimite();
    DossierTemporaireLimite(const DossierTemporaireLimite&) = delete;
    DossierTemporaireLimite& operator=(const DossierTemporaireLimite&) = delete;

    const std::filesystem::path& path() const { return dossier_.path(); }
    bool toutLeDossier() const { return dossier_.toutLeDossier(); }
    // Takes the room left: no file of the folder can grow any more.
    void remplit() { dossier_.remplit(); }

private:
    DossierLimite dossier_;
    std::string tmpdir_;
    bool avaitTmpdir_ = false;
};

// Every table of a database file as another connection reads it, but the
// tables `sauf`: each table's name, then its rows in record order, each value
// as its type and text ("" when the file cannot be read). Two equal texts:
// the same data.
std::string contenuBase(const std::filesystem::path& base, const std::vector<std::string>& sauf = {});

// The error messages ("ERREUR," commands) of a command log after its last
// entry wait ("ECRAN,SAISIE"): those the last answer led to.
std::vector<std::string> erreursDepuisSaisie(const std::vector<std::string>& log);

// The whole content of a file, as bytes ("" when it cannot be read).
std::string readBytes(const std::filesystem::path& file);

// Writes the bytes as the whole file, creating its folders.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// A Windows bitmap file: a 40-byte header of that width, height (negative:
// rows stored top down), bits a pixel and compression (0 none, 1 RLE8), the
// palette (4 bytes a colour) and the pixel data as given.
std::string bitmapBytes(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const std::string& palette,
                        const std::string& pixels);

// The general rates shipped for 2025 (data/param/param-2025.csv) into the
// working PARAM buffer, which is cleared first; false (and `erreur`) when the
// file cannot be read.
bool chargeTauxGeneraux2025(std::string& erreur);

// Installs a scripted runtime behind the gateway playing `texte` (read as the
// file `dossier`/session.txt, so `file` paths are taken from `dossier`), with
// the window descriptions of `descriptions`; the module restarts and the
// answer code is cleared.
ScriptedRuntime& installeScript(const std::string& texte, const std::filesystem::path& dossier,
                                const std::filesystem::path& descriptions);
// The same, but every yes/no question is answered as Return answers the box:
// its default button, « Non » on a question that keeps (QuestionQuiGarde),
// « Oui » on any other. The script holds no yes/no line.
ScriptedRuntime& installeScriptEntree(const std::string& texte, const std::filesystem::path& dossier,
                                      const std::filesystem::path& descriptions);

// Writes the description of window `code` into the folder `descriptions`.
void ecritDescription(const std::filesystem::path& descriptions, const std::string& code, const std::string& json);

// A word of a PDF page and its box in points, as pdftotext -bbox gives them
// (pages from 1).
struct MotPdf {
    int page = 0;
    std::string texte;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Every word of the PDF; none when pdftotext is missing.
std::vector<MotPdf> motsPdf(const std::filesystem::path& pdf);

// The words of page `page` of the PDF that are not drawn whole: no ink in
// the lower part of a word's box (a line cut by the bottom of the frame that
// holds it shows at most the top of its letters), as pdftoppm draws the page
// into the folder `dossier`. Words without a letter or digit are left out.
std::vector<MotPdf> motsCoupes(const std::filesystem::path& pdf, int page, const std::filesystem::path& dossier);

// Runs this test program again on an offscreen screen of that size, with
// only the tests `filtre` names (a --gtest_filter); their output in
// `sortie`. True when they all passed. In that run, ecranDuTest() is the
// screen asked for.
bool passeAEcran(const std::string& filtre, int largeur, int hauteur, std::string& sortie);
// The available area of the screen the tests run on; fails the test when it
// is not the one passeAEcran asked for.
QRect ecranDuTest();

// True when `program` is found on the PATH.
bool toolAvailable(const std::string& program);

// An environment variable set for a scope, then put back (a PATH that finds
// a program of the test's own).
class VariableTemporaire {
public:
    VariableTemporaire(const char* nom, const std::string& valeur);
    ~VariableTemporaire();
    VariableTemporaire(const VariableTemporaire&) = delete;
    VariableTemporaire& operator=(const VariableTemporaire&) = delete;

private:
    const char* nom_;
    std::optional<std::string> avant_;
};

// Writes an executable shell script (a desktop program standing in for the
// real one, "#!/bin/sh" first).
void ecritScript(const std::filesystem::path& chemin, const std::string& texte);
// True under continuous integration (CI=true), where scripts/setup has
// installed every tool a test calls.
bool underCi();

// Skips the test when `program` is missing; under CI the test fails instead,
// since scripts/setup installs every tool the tests call.
#define IFC_REQUIRE_TOOL(program)                                                     \
    do {                                                                              \
        if (!toolAvailable(program)) {                                                \
            if (underCi())                                                            \
                FAIL() << (program) << " absent, although scripts/setup installs it"; \
            GTEST_SKIP() << (program) << " absent";                                   \
        }                                                                             \
    } while (0)
