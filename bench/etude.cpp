// The whole printed IFC study of a generated company (10,000 persons by
// default) as a user prints it: the print entry, its selection window with
// every switch ticked (and the first `statements` persons of each category
// chosen for their payslip statement), the preview, its "save as PDF". The
// steps, each beside a reference measured in the same run:
// - print entry to preview shown (the window's lists, the preparation, the
//   fill and the preview's rendering); reference: the same persons walked
//   in CLISOC order, as many INTERFA rows written in one unit of work, as
//   many values written into the value store and sorted, and as many pages
//   of plain text (60 lines of 80 characters) drawn on a page recorder;
// - the output's rendering; reference: those plain pages drawn;
// - the PDF file written; reference: those plain pages written to a PDF.
// The study date is 2024-12-31 (the company's study date, which the
// program takes when the company is opened). The result is checked: every
// document drawn, the PDF's pages those of the output and of the preview's
// list, every valued person in the IFC and medal summary, as many payslip
// statements as chosen. Prints the times, the processors, the machine's load,
// the peak memory (the process's, once the PDF is written), the peak room
// the print took in the temporary folder (its value store, its pages and
// the PDF's slices; the bench gives it a folder of its own, TMPDIR)
// and whether the goals are met. Not a test; exit status 1 when a check
// fails, 2 when the checks pass but a goal is not met.
//
//   bench_etude [persons] [folder] [value store file] [statements] [PDF file]
//
// `statements`: persons of each category whose payslip statement is printed
// (10 by default, -1 for all; all of a category that has fewer). `persons`
// at least 1, else refused (exit status 64) before anything is made. With a value store file, the lines of the
// study's value store (names and texts) are written there, so that two
// builds can be compared; with a PDF file the study's PDF is kept there. A
// folder given keeps what the study made in it (DossierBanc.h).

#include "DossierBanc.h"
#include "EtudeGeneree.h"
#include "GenerateurSociete.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/page/PdfJoin.h"
#include "platform/process/NativePath.h"
#include "platform/process/Ressources.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowScript.h"
#include "print/Grapheur.h"
#include "print/SysVek.h"
#include "studies/ImpressionsIFC.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ImpressionsIFC.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <array>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using generateur::Chronometre;
using generateur::Duree;

Duree operator+(Duree a, Duree b)
{
    return {a.mur + b.mur, a.cpu + b.cpu};
}

Duree operator-(Duree a, Duree b)
{
    return {a.mur - b.mur, a.cpu - b.cpu};
}

// A step and its reference, wall clock and processor time; the ratio is
// taken on processor time, which the other loads of the machine disturb
// less.
void ligne(const char* etape, Duree temps, const char* reference, Duree ref)
{
    std::printf("%-21s %8.3f %8.3f   %-40s %8.3f %8.3f   %6.1fx\n", etape, temps.mur, temps.cpu, reference, ref.mur,
                ref.cpu, ref.cpu > 0 ? temps.cpu / ref.cpu : 0.0);
}

constexpr const char* kDateEtude = "20241231";
// The room a print may take in the temporary folder, as a multiple of its
// PDF's size.
constexpr double kTemporaireParPdf = 3;

int lignesInterfa()
{
    int n = 0;
    for (HLitPremier("INTERFA", "CODINT"); !HEnDehors(); HLitSuivant("INTERFA", "CODINT"))
        ++n;
    return n;
}

bool verifie(bool condition, const std::string& quoi, int& echecs)
{
    if (!condition) {
        std::printf("CHECK FAILED: %s\n", quoi.c_str());
        ++echecs;
    }
    return condition;
}

// `pages` pages of 60 lines of 80 characters on a page recorder.
void pagesTexte(platform::page::PageRecorder& canevas, int pages)
{
    canevas.clear();
    const std::string texte = "Ligne de texte ordinaire pour la mesure, avec chiffres 0123456789 et accents éàç.";
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            canevas.newPage();
        canevas.setFont("Arial", 9);
        for (int l = 0; l < 60; ++l) {
            canevas.gotoXY(20, 15 + 4.4 * l);
            canevas.printLeft(std::to_string(p * 60 + l) + " " + texte, 20);
        }
    }
}

// The peak room the process's files take in `dossier`, sampled every few
// milliseconds from its creation to `arrete`: the files it has open there,
// named or not (the print's pages and values have no name), and the files
// named there, by the blocks they take.
class PicTemporaire {
public:
    explicit PicTemporaire(fs::path dossier)
        : dossier_(std::move(dossier))
        , fil_([this] {
            while (!fin_) {
                pic_ = std::max<uint64_t>(pic_, mesure());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PicTemporaire() { arrete(); }
    // The peak, in bytes.
    uint64_t arrete()
    {
        if (fil_.joinable()) {
            fin_ = true;
            fil_.join();
        }
        return pic_;
    }

private:
    uint64_t mesure() const
    {
        std::set<std::pair<dev_t, ino_t>> vus;
        uint64_t octets = 0;
        const auto compte = [&](const struct stat& e) {
            if (S_ISREG(e.st_mode) && vus.insert({e.st_dev, e.st_ino}).second)
                octets += static_cast<uint64_t>(e.st_blocks) * 512;
        };
        const std::string prefixe = dossier_.string() + "/";
        std::error_code ec;
        for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", ec)) {
            std::error_code lu;
            const std::string cible = fs::read_symlink(fd.path(), lu).string();
            struct stat e { };
            if (!lu && cible.rfind(prefixe, 0) == 0 && ::stat(fd.path().c_str(), &e) == 0)
                compte(e);
        }
        for (auto it = fs::recursive_directory_iterator(dossier_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            struct stat e { };
            if (::lstat(it->path().c_str(), &e) == 0)
                compte(e);
        }
        return octets;
    }

    const fs::path dossier_;
    std::atomic<bool> fin_{false};
    std::atomic<uint64_t> pic_{0};
    std::thread fil_;
};

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // The heap thresholds the program's main sets for its PDF writer.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    if (argc == 3 && std::string(argv[1]) == "--grapher") {
        // The study's charts come back here, as to the program itself.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        std::string erreur;
        const int statut = ExecuteGrapheurExterne(argv[2], erreur);
        if (statut != 0)
            std::fprintf(stderr, "Grapheur : %s\n", erreur.c_str());
        return statut;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int nombre = argc > 1 ? std::atoi(argv[1]) : 10000;
    // A size it cannot print is refused before anything is made.
    if (nombre < 1) {
        std::fprintf(stderr, "bench_etude : le nombre de personnes doit être un entier d'au moins 1 (« %s »)\n",
                     argc > 1 ? argv[1] : "");
        return generateur::kDossierRefuse;
    }
    generateur::DossierBanc banc(argc, argv, "bench_etude");
    if (const int refus = banc.refus())
        return refus;
    // A folder given keeps the study's files.
    if (argc > 2 && argv[2][0])
        banc.garde();
    const fs::path dossier = banc.chemin();
    const std::string fichierVariables = argc > 3 ? argv[3] : "";
    const int bulletins = argc > 4 ? std::atoi(argv[4]) : 10;
    const fs::path fichierPdf = argc > 5 ? fs::path(argv[5]) : dossier / "etude.pdf";
    fs::create_directories(dossier / "TRAV");
    // The print's temporary files in a folder of their own, measured there.
    const fs::path temporaire = dossier / "tmp";
    fs::create_directories(temporaire);
    ::setenv("TMPDIR", temporaire.c_str(), 1);
    HSubstRep("D:\\DEDEVE", dossier.string());
    RepertoireTravail = (dossier / "TRAV").string() + "/";
    FixeDossierProgramme(dossier);
    setInstallationRoot(dossier);
    CheminParamDTA = (dossier / "PARAM.DTA").string();
    CodeLogiciel = "IFC";
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 1, 1, 12, 0, 0, 0}));
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    // The PDF is written in slices, one thread per processor this process may use
    // (fewer than the machine's when pinned to some of them).
    std::printf("cores: %u, usable by this process: %d\n", std::thread::hardware_concurrency(),
                QThread::idealThreadCount());

    Chronometre chrono;
    generateur::GenereSociete(nombre);
    std::printf("generated company of %d persons: %.3f s\n", nombre, chrono.duree().mur);
    // The company's study date, which the program takes as its working date
    // when the company is opened.
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    SOCIETE.setText(societe::DATESIT, kDateEtude);
    HModifie("SOCIETE");
    DateTravail = kDateEtude;

    // The print the user runs, played when the print entry opens its window:
    // `bulletins` persons chosen in each category, all of one that has fewer.
    std::array<int, 3> choisis = generateur::PersonnesDesListes();
    for (int& n : choisis)
        n = bulletins < 0 ? -1 : std::min(n, bulletins);
    auto runtime = std::make_unique<ScriptedRuntime>(
        parseWindowScript(generateur::ScriptImpressionEtude(choisis, fichierPdf), dossier / "session.txt"),
        CheminRessource(fs::path("resources") / "windows"));
    runtime->keepLog(false);
    ScriptedRuntime& fenetres = *runtime;
    installWindowRuntime(std::move(runtime));

    // The print, as the user runs it.
    const int interfaAvant = lignesInterfa();
    std::vector<std::string> variables;
    chrono.depuis();
    PicTemporaire picTemporaire(temporaire);
    int echecs = 0;
    generateur::ImpressionFenetre etude;
    try {
        etude = generateur::ImprimeEtudeParFenetre(fichierPdf, &variables);
    } catch (const std::exception& e) {
        verifie(false, std::string("the print: ") + e.what(), echecs);
    }
    const uint64_t temporaireOctets = picTemporaire.arrete();
    // The copy of the value store's lines for the checks below is the
    // bench's, not the print's.
    const Duree total = chrono.duree() - etude.copieVariables;
    const int ecrites = lignesInterfa() - interfaAvant;
    try {
        fenetres.finish();
    } catch (const std::exception& e) {
        verifie(false, std::string("the print window's script: ") + e.what(), echecs);
    }
    int selectionnes = 0;
    for (const auto& liste : ListesSalariesIFC)
        for (const SalarieCoche& s : liste)
            selectionnes += s.Coche;
    if (!fichierVariables.empty()) {
        std::ofstream f(fichierVariables, std::ios::binary);
        for (const std::string& v : variables)
            f << v << '\n';
    }

    // References, after the study so that they change nothing in it.
    chrono.depuis();
    int parcourus = 0;
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC"))
        parcourus += !CLISOC.text(clisoc::NOM).empty();
    const Duree refFenetre = chrono.duree();

    chrono.depuis();
    {
        TransactionHF unite;
        const std::string texte(120, 'x');
        for (int i = 0; i < ecrites; ++i)
            AjouteLigneInterfa("ZZREF", "ZZREF", 1, i, texte);
        unite.valide();
    }
    const Duree refPreparation = chrono.duree();
    {
        TransactionHF unite;
        SupprimeLignesInterfa("ZZREF");
        unite.valide();
    }

    chrono.depuis();
    InitVariables();
    for (const std::string& v : variables) {
        const size_t egal = v.find('=');
        EcritVariable("", std::string_view(v).substr(0, egal), std::string_view(v).substr(egal + 1));
    }
    TrieVariables();
    const Duree refRemplissage = chrono.duree();
    LibereVariables();

    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    AlloueTableauxIFC();
    chrono.depuis();
    CalculeIFCSalaries();
    const Duree valorisation = chrono.duree();
    const int valorises = NbSalariesIFC;
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    CopieParametresMedailles();
    chrono.depuis();
    CalculeMedaillesSalaries();
    const Duree medailles = chrono.duree();
    LibereTableauxIFC();

    platform::page::PageRecorder texte(platform::page::PageRecorder::Keep::File);
    chrono.depuis();
    pagesTexte(texte, etude.pagesSortie);
    const Duree refRendu = chrono.duree();
    chrono.depuis();
    std::string erreur;
    const bool refEcrit = platform::page::writePdf(texte.pages(), dossier / "reference.pdf", erreur);
    const Duree refPdf = chrono.duree();

    // The result against the generated data.
    const int pagesFichier = platform::page::pdfPageCount(fichierPdf);
    verifie(etude.ecrit, "the PDF output succeeded", echecs);
    verifie(etude.documents > 0 && etude.indisponibles == 0 && etude.erreurs == 0,
            "every document requested has its class and drew without failure", echecs);
    verifie(pagesFichier == etude.pagesSortie && etude.pagesSortie == etude.pagesApercu,
            "the PDF holds the output's pages and the preview's list as many", echecs);
    verifie(parcourus == nombre, "the company holds every person generated", echecs);
    int attendus = 0;
    for (int n : choisis)
        attendus += n;
    verifie(selectionnes == attendus || bulletins < 0, "the payslip statements chosen", echecs);
    // Every valued person once in each of the two IFC and medal summaries.
    std::map<std::string, int> recapitulatifs;
    for (const std::string& v : variables)
        if (std::string_view(v).substr(14).rfind("EMEDRECAPIFCCOL1", 0) == 0)
            ++recapitulatifs[v.substr(0, 14)];
    verifie(recapitulatifs.size() == 2, "two IFC and medal summaries", echecs);
    for (const auto& [prefixe, lignes] : recapitulatifs)
        verifie(lignes == valorises, "every valued person in the summary " + prefixe + " (" + std::to_string(lignes) + " of " + std::to_string(valorises) + ")", echecs);

    std::printf("persons: %d (valued: %d), study date %s, payslip statements selected: %d, documents: %d (%d without "
                "class, %d failed), pages: %d (PDF file: %d), value store lines: %zu, INTERFA rows written: %d\n",
                nombre, valorises, kDateEtude, selectionnes, etude.documents, etude.indisponibles, etude.erreurs,
                etude.pagesSortie, pagesFichier, variables.size(), ecrites);
    std::printf("%-21s %8s %8s   %-40s %8s %8s   %7s\n", "step (s)", "wall", "cpu", "reference", "wall", "cpu",
                "ratio");
    const Duree refApercu = refFenetre + refPreparation + refRemplissage + refRendu;
    ligne("entry to preview", etude.jusquApercu, "walk, rows, values, plain pages drawn", refApercu);
    const Duree valorisations = valorisation + medailles;
    std::printf("  in the print: the IFC valuation once and the medal valuation once, for all its preparers;\n"
                "  one of each measured alone: %.3f and %.3f s wall, %.3f and %.3f s cpu; %.3f s wall, %.3f s cpu in "
                "all\n",
                valorisation.mur, medailles.mur, valorisation.cpu, medailles.cpu, valorisations.mur, valorisations.cpu);
    ligne("output rendering", etude.sortie, "as many plain text pages drawn", refRendu);
    ligne("PDF", etude.pdf, refEcrit ? "those plain pages to PDF" : "those plain pages to PDF (failed)", refPdf);
    ligne("study (entry to PDF)", total, "sum of the references", refApercu + refRendu + refPdf);
    std::printf("  left out of the study: the bench's copy of the value store's lines for its checks, %.3f s wall\n",
                etude.copieVariables.mur);

    // Goals: the study in 8 s up to 10,000 persons, 100 s at 100,000
    // (linearly between); its peak memory under 150 MB up to 10,000 persons,
    // 300 MB up to 90,001. The time is judged on the wall clock, which a
    // loaded machine lengthens: the load and the ratio to the references of
    // the same run go with it.
    const double secondes = nombre <= 10000 ? 8.0 : 8.0 + 92.0 * (nombre - 10000) / 90000.0;
    const Duree references = refApercu + refRendu + refPdf;
    const double ratio = references.cpu > 0 ? total.cpu / references.cpu : 0.0;
    const long limiteMo = nombre <= 10000 ? 150 : 300;
    const double memoireMo = etude.picMemoireKo / 1024.0;
    double charge[3] = {0, 0, 0};
    if (::getloadavg(charge, 3) == 3)
        std::printf("machine load (1, 5, 15 min): %.1f, %.1f, %.1f\n", charge[0], charge[1], charge[2]);
    const bool tempsAtteint = nombre < 10000 || nombre > 100000 || total.mur < secondes;
    const bool memoireAtteinte = nombre > 90001 || memoireMo < limiteMo;
    std::printf("goal: the study under %.1f s (8 s up to 10,000 persons, 100 s at 100,000, linearly between): "
                "%.3f s wall, %.3f s cpu (the charts are drawn by child processes, not counted in cpu), %.1fx "
                "its references: %s\n",
                secondes, total.mur, total.cpu, ratio,
                nombre < 10000 ? "not judged under 10,000 persons" : nombre > 100000 ? "no goal at this size"
                    : tempsAtteint                                                   ? "met"
                                                                                     : "NOT MET");
    std::printf("goal: peak memory under %ld MB (150 MB up to 10,000 persons, 300 MB up to 90,001): %.0f MB: %s\n",
                limiteMo, memoireMo, nombre > 90001 ? "no goal at this size" : memoireAtteinte ? "met"
                                                                                               : "NOT MET");
    // The temporary folder: the print's value store, its two renderings'
    // pages (the preview's and the output's) and the PDF's slices at once.
    std::error_code taille;
    const double pdfMo = static_cast<double>(fs::file_size(fichierPdf, taille)) / 1e6;
    const double temporaireMo = static_cast<double>(temporaireOctets) / 1e6;
    const double fois = pdfMo > 0 ? temporaireMo / pdfMo : 0;
    const bool temporaireAtteint = taille || fois <= kTemporaireParPdf;
    std::printf("goal: peak temporary space at most %.0fx the PDF's size: %.0f MB for a PDF of %.1f MB, %.2fx: %s\n",
                kTemporaireParPdf, temporaireMo, pdfMo, fois, taille ? "PDF not measured" : temporaireAtteint ? "met"
                                                                                                              : "NOT MET");
    std::printf("checks: %s\n", echecs ? "FAILED" : "passed");
    const bool atteints = tempsAtteint && memoireAtteinte && temporaireAtteint;

    HFerme("");
    installWindowRuntime(nullptr);
    return generateur::statutBanc(!echecs, atteints);
}
