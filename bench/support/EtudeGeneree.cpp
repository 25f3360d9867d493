/*
 * Prints one full study in two ways and times the steps. ImprimeEtude calls the preparation, fill,
 * preview, output and PDF writing itself, on the selections CocheEtudeComplete left behind.
 * ImprimeEtudeParFenetre goes through the program's print entry with a measuring output installed,
 * and needs a runtime already driven by the text of ScriptImpressionEtude. Both tick the switches
 * of CochesEtudeComplete. The window, the value store and the installed output are shared program
 * state, so one print must end before the next starts.
 */
#include "EtudeGeneree.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/windows/ModelRuntime.h"
#include "print/Numerotation.h"
#include "print/RenduImpressions.h"
#include "print/Sorties.h"
#include "print/TFORM_imp.h"
#include "print/Trtf_parseur.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ImpressionsIFC.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <sys/resource.h>

namespace generateur {

namespace {

// This clock adds up the time of the process's threads, so a step that uses several can show more
// processor time than wall time.
double processeur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

void Chronometre::depuis()
{
    mur_ = std::chrono::steady_clock::now();
    cpu_ = processeur();
}

// Reading neither stops nor restarts the measure: a second call gives the time since the same
// start.
Duree Chronometre::duree() const
{
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - mur_).count(), processeur() - cpu_};
}

const std::vector<std::string>& CochesEtudeComplete()
{
    static const std::vector<std::string> coches = {
        "GENERALE",
        "EPAGEGARDE",
        "EENTREPRISE",
        "EHOMMES",
        "EIFCG3",
        "EIFCG3QUALITE,1",
        "EIFCG3QUALITE,2",
        "EIFCG3QUALITE,3",
        "EIFCG3engagement",
        "EIFCG3plan",
        "PASSIF",
        "PASSIFgen",
        "PASSIFfiscalite",
        "PASSIFfiscaliteEnt",
        "PASSIFtable",
        "PASSIFpourcentage",
        "PASSIFindemnite",
        "PASSIFmedaille",
        "PASSIFrecapitulatif",
        "PASSIFQUALITE,1",
        "PASSIFQUALITE,2",
        "PASSIFQUALITE,3",
        "PASSIFQUALITE2,1",
        "PASSIFQUALITE2,2",
        "PASSIFQUALITE2,3",
        "EBULPAI",
        "EBULPAIQUALITE,1",
        "EBULPAIQUALITE,2",
        "EBULPAIQUALITE,3",
        "EBULPAIZ",
        "EBULPAIZQUALITE,1",
        "EBULPAIZQUALITE,2",
        "EBULPAIZQUALITE,3",
        "EMED",
        "EMEDRECAP",
        "EMEDRECAPIFC",
    };
    return coches;
}

// The order matters: the lists are filled before rows are selected in them, and the selections are
// read back last, once the switches and rows are all set.
void CocheEtudeComplete(ModelRuntime& runtime, int bulletins)
{
    ExecuteWinDev("Ouvre,pageimpressionIFC");
    RemplitListesSalariesIFC();
    AfficheChamp("NVIMP", "O");
    for (const std::string& c : CochesEtudeComplete())
        AfficheChamp(c, "O");
    for (int c = 1; c <= 3; ++c) {
        WindowList* liste = runtime.model().current()->list("LISTE" + std::to_string(c));
        // A list the window lacks counts as empty, and a request beyond the end is cut: 5 asked of
        // a list of 3 selects 3.
        const int n = liste ? (bulletins < 0 ? liste->size() : std::min(bulletins, liste->size())) : 0;
        for (int ligne = 1; ligne <= n; ++ligne)
            liste->select(ligne, true);
    }
    LitSelectionsSalariesIFC();
}

// The steps work on one value store, so their order is fixed: InitVariables before the fill,
// TrieVariables after it, and the release only once both renderings and the copy are done. The
// store is released when the PDF fails too.
bool ImprimeEtude(const std::string& cle, const std::filesystem::path& pdf, EtapesEtude& etapes,
                  std::vector<std::string>* variables, std::string& erreur)
{
    Chronometre chrono;
    PrepareImpressionIFC();
    etapes.preparation = chrono.duree();

    chrono.depuis();
    OptionsNumerotation.CompteurPage = std::string("0");
    InitVariables();
    CodeMonnaie = "E";
    ImpEtudeIFC(cle);
    TrieVariables();
    etapes.remplissage = chrono.duree();

    Trtf_parseur rtf;
    rtf.GardeCorps(false); // as the preview form's: a PDF output reads no RTF
    TRenduImpressions rendu(rtf);
    chrono.depuis();
    platform::page::PageRecorder apercu(platform::page::PageRecorder::Keep::File);
    rendu.ConstruitListePages(apercu);
    etapes.apercu = chrono.duree();

    chrono.depuis();
    platform::page::PageRecorder sortie(platform::page::PageRecorder::Keep::File);
    rendu.RenduSortie(sortie);
    etapes.sortie = chrono.duree();
    etapes.pages = sortie.pageCount();
    etapes.documents = static_cast<int>(rendu.ListeDocuments.size());
    // Reset here because the loop adds to them, and a caller may pass the same etapes for several
    // studies.
    etapes.indisponibles = etapes.erreurs = 0;
    for (const DocumentImpression& d : rendu.ListeDocuments) {
        etapes.indisponibles += !d.Document;
        etapes.erreurs += !d.Erreur.empty();
    }

    chrono.depuis();
    // The file is written from the pages of the output's rendering, not from the preview's.
    const bool ecrit = platform::page::writePdf(sortie.pages(), pdf, erreur);
    etapes.pdf = chrono.duree();

    // Copied before LibereVariables, and after the last duree so that no step is charged for it.
    if (variables)
        *variables = LignesVariables();
    LibereVariables();
    return ecrit;
}

std::string ScriptImpressionEtude(int bulletins, const std::filesystem::path& pdf)
{
    return ScriptImpressionEtude({bulletins, bulletins, bulletins}, pdf);
}

std::string ScriptImpressionEtude(const std::array<int, 3>& lignes, const std::filesystem::path& pdf)
{
    std::string script = "expect window PAGEIMPRESSIONIFC\nset NVIMP=1\n";
    for (const std::string& c : CochesEtudeComplete())
        script += "set " + c + "=1\n";
    for (int c = 1; c <= 3; ++c) {
        const int n = lignes[static_cast<size_t>(c - 1)];
        // A count of -1 gives "*", 3 gives "1,2,3", and 0 leaves the choice empty, so the line
        // ends at the equals sign. Unlike CocheEtudeComplete, nothing here cuts the count to the
        // size of the list.
        std::string choix = n < 0 ? "*" : "";
        for (int l = 1; l <= n; ++l)
            choix += (l > 1 ? "," : "") + std::to_string(l);
        script += "select LISTE" + std::to_string(c) + "=" + choix + "\n";
    }
    script += "answer TF0\npreview pdf " + pdf.string() + "\npreview close\n";
    return script;
}

// Starts at the company's first CLISOC record in CODSOC order and stops at the first record of
// another company or at the end of the file. The walk moves the current record of CLISOC.
std::array<int, 3> PersonnesDesListes()
{
    std::array<int, 3> personnes{};
    const std::string societe = CodeSocieteCourante;
    const std::string date = DateDuJour(0);
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC")) {
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        // Only these three one-character values pass, which keeps the index below within 0 to 2:
        // category "2" is counted in personnes[1].
        if ((categorie == "1" || categorie == "2" || categorie == "3")
            && PresentALaDate(CLISOC.text(clisoc::DateEntreprise), date))
            ++personnes[static_cast<size_t>(categorie[0] - '1')];
    }
    return personnes;
}

namespace {

// The preview's "save as PDF", as the program's outputs run it, with the
// times of the output's rendering and of the file written.
class SortiePdfMesuree final : public SortiesApercu {
public:
    // Keeps references to the caller's measure and stopwatch, so both must outlive this object.
    SortiePdfMesuree(ImpressionFenetre& mesure, Chronometre& depuisImpression, std::vector<std::string>* variables)
        : mesure_(mesure)
        , chrono_(depuisImpression)
        , variables_(variables)
    {
    }

    // The stopwatch is read before anything else, so that the counting below is not charged to the
    // preview. The counts are added to mesure_, which must come in at zero.
    void Execute(TFORM_imp& forme, SortieApercu, const std::filesystem::path& chemin) override
    {
        mesure_.jusquApercu = chrono_.duree();
        const TRenduImpressions& rendu = forme.Impressions();
        mesure_.documents = static_cast<int>(rendu.ListeDocuments.size());
        for (const DocumentImpression& d : rendu.ListeDocuments) {
            mesure_.indisponibles += !d.Document;
            mesure_.erreurs += !d.Erreur.empty();
        }
        mesure_.pagesApercu = rendu.ListePages.NombrePages();

        class Source final : public SourceSortie {
        public:
            Source(TFORM_imp& f, ImpressionFenetre& m)
                : forme_(f)
                , mesure_(m)
            {
            }
            // EnregistrerPdf calls this back to draw the pages. Restarting debutPdf at the end
            // separates drawing from writing: with 2 s of drawing and then 0.5 s of writing,
            // sortie gets 2 and pdf gets 0.5.
            void Rendu(platform::page::PageRecorder& canevas) override
            {
                Chronometre chrono;
                forme_.RendPourSortie(canevas);
                mesure_.sortie = chrono.duree();
                mesure_.pagesSortie = canevas.pageCount();
                debutPdf.depuis();
            }
            Trtf_parseur& NouveauRtf() override
            {
                forme_.NouveauRtf();
                return forme_.Rtf();
            }
            void Progression(int pas, const std::string& texte) override { forme_.Progression(pas, texte); }
            void InitProgression(int maximum) override { forme_.InitProgression(maximum); }
            Chronometre debutPdf;

        private:
            TFORM_imp& forme_;
            ImpressionFenetre& mesure_;
        } source(forme, mesure_);
        mesure_.ecrit = EnregistrerPdf(source, chemin, false);
        mesure_.pdf = source.debutPdf.duree();
        // Linux gives ru_maxrss in kilobytes. It is read before the copy of the variables, whose
        // memory would otherwise raise the peak.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        mesure_.picMemoireKo = usage.ru_maxrss;
        if (variables_) {
            Chronometre copie;
            *variables_ = LignesVariables();
            mesure_.copieVariables = copie.duree();
        }
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }

private:
    ImpressionFenetre& mesure_;
    Chronometre& chrono_;
    std::vector<std::string>* variables_;
};

} // namespace

// Execute fills the measure while LanceImpressions runs. If the print never reaches the PDF
// output, the result comes back with its zero counts and ecrit false.
ImpressionFenetre ImprimeEtudeParFenetre(const std::filesystem::path& pdf, std::vector<std::string>* variables)
{
    ImpressionFenetre mesure;
    Chronometre chrono;
    installeSortiesApercu(std::make_unique<SortiePdfMesuree>(mesure, chrono, variables));
    // The output measures into `mesure`: it goes with it, whatever the print does.
    struct Retire {
        // Declared after mesure and chrono, so destroyed before them, also when the print throws:
        // the output is no longer installed once what it refers to is gone.
        ~Retire() { installeSortiesApercu(nullptr); }
    } retire;
    std::error_code ignore;
    std::filesystem::remove(pdf, ignore); // no question about replacing it
    LanceImpressions();
    return mesure;
}

} // namespace generateur
