#pragma once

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

} // namespace generateur
