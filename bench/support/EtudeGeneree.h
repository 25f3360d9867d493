#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class ModelRuntime;

// The whole printed IFC study of the open company, step by step as the print
// entry and the preview run it, for the benchmark and its small-size test.

namespace generateur {

// Every switch of the print selection window but the print style ("NVIMP").
const std::vector<std::string>& CochesEtudeComplete();

// The print selection window ("pageimpressionIFC") opened on `runtime`, its
// person lists filled, every section and category ticked (2015 print style),
// and in each category list the first `bulletins` persons selected for their
// payslip statement (all when negative); the selections are read back as
// the print button reads them.
void CocheEtudeComplete(ModelRuntime& runtime, int bulletins);

// Seconds of a step: on the wall clock and of processor time of the
// process (less sensitive to the other loads of a shared machine).
struct Duree {
    double mur = 0;
    double cpu = 0;
};

// Measures from its creation (or the last `depuis`) to now.
class Chronometre {
public:
    Chronometre() { depuis(); }
    void depuis();
    Duree duree() const;

private:
    std::chrono::steady_clock::time_point mur_;
    double cpu_ = 0;
};

// Each step of one study.
struct EtapesEtude {
    Duree preparation; // PrepareImpressionIFC
    Duree remplissage; // the fill callback and the sort of the value store
    Duree apercu; // the preview's rendering and its page list
    Duree sortie; // the output's rendering
    Duree pdf; // the PDF file written
    int pages = 0; // pages of the output
    int documents = 0; // documents requested
    int indisponibles = 0; // requested documents without a class
    int erreurs = 0; // documents whose drawing failed
};

// After CocheEtudeComplete: the preparation, the fill under the study key
// `cle`, the preview's rendering, the output's rendering and the PDF file,
// as the print button, the preview and its PDF output run them. `variables`
// receives the value store's lines (LignesVariables) after the output. False
// with a message when the PDF cannot be written.
bool ImprimeEtude(const std::string& cle, const std::filesystem::path& pdf, EtapesEtude& etapes,
                  std::vector<std::string>* variables, std::string& erreur);

// The script of the print a user runs from the print selection window:
// every switch ticked (2015 print style), in each category list the first
// `bulletins` persons selected for their payslip statement (all when
// negative; each list must hold that many), the print button, then the
// preview's "save as PDF" into `pdf` and its closing.
std::string ScriptImpressionEtude(int bulletins, const std::filesystem::path& pdf);
// The same, with in list c the first `lignes[c - 1]` persons selected (all
// when negative).
std::string ScriptImpressionEtude(const std::array<int, 3>& lignes, const std::filesystem::path& pdf);

// The persons the print selection window lists in each category (LISTE1 to
// LISTE3): those of the open company in the company at the working date.
std::array<int, 3> PersonnesDesListes();

// One study printed as the program does, from the print entry
// (LanceImpressions, the window driven by ScriptImpressionEtude, already
// installed on a scripted runtime) to the PDF file, with the times of its
// steps and what the preview and the output hold.
struct ImpressionFenetre {
    Duree jusquApercu; // print entry to preview shown: window, preparation, fill, preview rendering
    Duree sortie; // the output's rendering
    Duree pdf; // the PDF written
    int documents = 0; // documents of the preview
    int indisponibles = 0; // without a class
    int erreurs = 0; // whose drawing failed
    int pagesApercu = 0; // pages of the preview's list
    int pagesSortie = 0; // pages the output drew
    bool ecrit = false; // the PDF output succeeded
    long picMemoireKo = 0; // the process's peak resident memory once the PDF is written
    Duree copieVariables; // the copy of the value store's lines for the caller: not the print's
};
// `variables` (when given) receives the value store's lines once the PDF is
// written, before the preview closes; the time that copy takes is in
// `copieVariables`, for the caller to leave out of the print's.
ImpressionFenetre ImprimeEtudeParFenetre(const std::filesystem::path& pdf, std::vector<std::string>* variables);

} // namespace generateur
