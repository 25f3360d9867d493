// The whole printed IFC study of a generated company (10,000 persons by
// default), from the print button to the PDF file, step by step, each step
// beside a reference measured in the same run:
// - window: the print window's lists filled and the selections read back;
//   reference: the same persons walked in CLISOC order;
// - preparation: reference: the same number of INTERFA rows written in one
//   unit of work;
// - fill: reference: the same number of values written into the value store
//   and sorted, and beside it one IFC and one medal valuation (the fill runs
//   two and four);
// - preview and output renderings: reference: the same number of pages of
//   plain text (60 lines of 80 characters) drawn on a page recorder;
// - PDF: reference: those plain pages written to a PDF file.
// Not a test: prints the times, the ratios, the core count and the pages.
//
//   bench_etude [persons] [folder] [value store file] [statements] [PDF file]
//
// `statements`: persons of each category whose payslip statement is printed
// (10 by default, -1 for all). With a value store file, the lines of the
// study's value store (names and texts) are written there, so that two
// builds can be compared; with a PDF file the study's PDF is kept there.

#include "EtudeGeneree.h"
#include "GenerateurSociete.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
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

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

using generateur::Chronometre;
using generateur::Duree;

Duree operator+(Duree a, Duree b)
{
    return {a.mur + b.mur, a.cpu + b.cpu};
}

Duree operator*(double k, Duree a)
{
    return {k * a.mur, k * a.cpu};
}

// A step and its reference, wall clock and processor time; the ratio is
// taken on processor time, which the other loads of the machine disturb
// less.
void ligne(const char* etape, Duree temps, const char* reference, Duree ref)
{
    std::printf("%-21s %8.3f %8.3f   %-40s %8.3f %8.3f   %6.1fx\n", etape, temps.mur, temps.cpu, reference, ref.mur,
                ref.cpu, ref.cpu > 0 ? temps.cpu / ref.cpu : 0.0);
}

int lignesInterfa()
{
    int n = 0;
    for (HLitPremier("INTERFA", "CODINT"); !HEnDehors(); HLitSuivant("INTERFA", "CODINT"))
        ++n;
    return n;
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
    const fs::path dossier = argc > 2 && argv[2][0] ? fs::path(argv[2]) : fs::temp_directory_path() / "bench_etude";
    const std::string fichierVariables = argc > 3 ? argv[3] : "";
    const int bulletins = argc > 4 ? std::atoi(argv[4]) : 10;
    const fs::path fichierPdf = argc > 5 ? fs::path(argv[5]) : dossier / "etude.pdf";
    fs::remove_all(dossier);
    fs::create_directories(dossier / "TRAV");
    HSubstRep("D:\\DEDEVE", dossier.string());
    RepertoireTravail = (dossier / "TRAV").string() + "/";
    FixeDossierProgramme(dossier);
    setInstallationRoot(dossier);
    CheminParamDTA = (dossier / "PARAM.DTA").string();
    CodeLogiciel = "IFC";
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 1, 1, 12, 0, 0, 0}));
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript("", dossier / "session.txt"),
                                                     CheminRessource(fs::path("resources") / "windows"));
    runtime->keepLog(false);
    ScriptedRuntime& fenetres = *runtime;
    installWindowRuntime(std::move(runtime));
    // The PDF is written in slices, one thread per processor this process may use
    // (fewer than the machine's when pinned to some of them).
    std::printf("cores: %u, usable by this process: %d\n", std::thread::hardware_concurrency(),
                QThread::idealThreadCount());

    Chronometre chrono;
    generateur::GenereSociete(nombre);
    std::printf("generated company of %d persons: %.3f s\n", nombre, chrono.duree().mur);
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);

    // The print window as the user leaves it.
    chrono.depuis();
    generateur::CocheEtudeComplete(fenetres, bulletins);
    const Duree fenetre = chrono.duree();
    int selectionnes = 0;
    for (const auto& liste : ListesSalariesIFC)
        for (const SalarieCoche& s : liste)
            selectionnes += s.Coche;

    const int interfaAvant = lignesInterfa();
    generateur::EtapesEtude etapes;
    std::vector<std::string> variables;
    std::string erreur;
    chrono.depuis();
    if (!generateur::ImprimeEtude("20250101000000", fichierPdf, etapes, &variables, erreur)) {
        std::fprintf(stderr, "PDF not written: %s\n", erreur.c_str());
        return 1;
    }
    const Duree etude = chrono.duree();
    const int ecrites = lignesInterfa() - interfaAvant;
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
    SupprimeLignesInterfa("ZZREF");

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
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    CopieParametresMedailles();
    chrono.depuis();
    CalculeMedaillesSalaries();
    const Duree medailles = chrono.duree();
    LibereTableauxIFC();

    platform::page::PageRecorder texte;
    chrono.depuis();
    pagesTexte(texte, etapes.pages);
    const Duree refRendu = chrono.duree();
    chrono.depuis();
    const bool refEcrit = platform::page::writePdf(texte.document(), dossier / "reference.pdf", erreur);
    const Duree refPdf = chrono.duree();

    std::printf("persons: %d, payslip statements selected: %d, documents: %d (%d without class, %d failed), "
                "pages: %d, value store lines: %zu, INTERFA rows written: %d\n",
                nombre, selectionnes, etapes.documents, etapes.indisponibles, etapes.erreurs, etapes.pages,
                variables.size(), ecrites);
    std::printf("%-21s %8s %8s   %-40s %8s %8s   %7s\n", "step (s)", "wall", "cpu", "reference", "wall", "cpu",
                "ratio");
    ligne("print window", fenetre, "walk of the persons in CLISOC order", refFenetre);
    ligne("preparation", etapes.preparation, "as many INTERFA rows in one unit", refPreparation);
    ligne("fill", etapes.remplissage, "as many values written and sorted", refRemplissage);
    const Duree valorisations = 4 * valorisation + 2 * medailles;
    std::printf("  in the fill: the IFC valuation 4 times (2 in the chart preparers), the medal valuation twice;\n"
                "  one of each measured alone: %.3f and %.3f s wall, %.3f and %.3f s cpu; %.3f s wall, %.3f s cpu in "
                "all\n",
                valorisation.mur, medailles.mur, valorisation.cpu, medailles.cpu, valorisations.mur, valorisations.cpu);
    ligne("preview rendering", etapes.apercu, "as many plain text pages drawn", refRendu);
    ligne("output rendering", etapes.sortie, "as many plain text pages drawn", refRendu);
    ligne("PDF", etapes.pdf, refEcrit ? "those plain pages to PDF" : "those plain pages to PDF (failed)", refPdf);
    ligne("study (prep. to PDF)", etude, "sum of the references", refPreparation + refRemplissage + 2 * refRendu + refPdf);
    std::printf("goal: the study under 10 s for 10,000 persons; %d persons in %.3f s (%.3f s cpu; the charts are "
                "drawn by child processes, not counted in cpu)\n",
                nombre, etude.mur, etude.cpu);
    if (parcourus < 0)
        return 1;

    HFerme("");
    installWindowRuntime(nullptr);
    if (argc <= 2)
        fs::remove_all(dossier);
    return 0;
}
