#pragma once

// A print run of the studies drawn as the preview draws it: the requests the
// preparers queued, each through the dispatcher's class for its kind, on one
// page recorder; what it drew, the page list, the layout faults and the text
// of the PDF it makes.

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

struct RenduEtude {
    std::vector<std::string> requetes; // "CODE,prefix" of each document, in order
    std::vector<std::string> sommaire; // the page list's lines
    std::vector<Tpage> feuilles; // the page list's pages: document, chapter
    std::vector<std::string> chapitres; // "title;kind;number" of each chapter, in order
    std::string texte; // every text drawn, blanks collapsed, one blank between texts, in capitals
    platform::page::RecordedDocument pages;
    // The same run drawn again by the preview's output (PDF, printer, Word),
    // with the selections rebuilt from the page list, every page ticked.
    platform::page::RecordedDocument sortie;
    std::vector<std::string> chapitresSortie; // as `chapitres`, of the output's drawing

    // Whatever the case: titles print in capitals.
    bool contient(const std::string& valeur) const;
};

inline std::string enCapitales(const std::string& s)
{
    return QString::fromStdString(s).toUpper().toStdString();
}

// Blanks (no-break ones too) collapsed to one, none at either end.
inline std::string blancsReduits(const std::string& s)
{
    std::string t = s;
    for (const char* insecable : {"\xC2\xA0", "\xE2\x80\xAF"})
        for (size_t p = t.find(insecable); p != std::string::npos; p = t.find(insecable, p))
            t.replace(p, std::string(insecable).size(), " ");
    std::string r;
    for (char c : t) {
        const bool blanc = c == ' ' || c == '\n' || c == '\t';
        if (blanc && (r.empty() || r.back() == ' '))
            continue;
        r += blanc ? ' ' : c;
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

inline bool RenduEtude::contient(const std::string& valeur) const
{
    return texte.find(enCapitales(blancsReduits(valeur))) != std::string::npos;
}

// Draws every queued request (values sorted first), a print run of its own
// (the selection memory starts empty): each kind has its class and no
// document fails; no text over a footer and nothing off a page. The
// preview's output then draws the run again and, when `memeSortie`, prints
// the screen's pages; else its pages pass the layout check too.
inline RenduEtude rendEtude(bool memeSortie = true)
{
    ReportFrame::VideMemoire();
    TrieVariables();
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    RenduEtude r;
    for (const DocumentImpression& d : rendu.ListeDocuments) {
        r.requetes.push_back(d.Code + "," + d.Prefixe);
        EXPECT_TRUE(d.Document) << d.Code << " has no class";
        EXPECT_EQ(d.Erreur, "") << d.Code << "," << d.Prefixe;
    }
    r.chapitres = chapitresDuSommaire(rendu.ListeTitres);
    for (const EntreePage& e : rendu.ListePages.Entrees) {
        r.sommaire.push_back(e.Texte);
        if (!e.Entete && e.Disponible)
            r.feuilles.push_back(e.Page);
    }
    r.pages = flux.document();
    platform::page::PageRecorder sortie;
    rendu.RenduSortie(sortie);
    r.sortie = sortie.document();
    r.chapitresSortie = chapitresDuSommaire(rendu.ListeTitres);
    if (memeSortie) {
        EXPECT_EQ(differenceDePages(r.pages, r.sortie), "");
    }
    std::string brut;
    for (const auto& page : r.pages.pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                brut += t->text + " ";
    r.texte = enCapitales(" " + blancsReduits(brut) + " ");
    const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(r.pages);
    EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
    // The output's own pages when they may differ from the screen's.
    if (!memeSortie) {
        const std::vector<platform::page::LayoutFault> fautesSortie = platform::page::layoutFaults(r.sortie);
        EXPECT_TRUE(fautesSortie.empty()) << "output: " << platform::page::describeFaults(fautesSortie);
    }
    const std::vector<platform::page::LayoutFault> chevauchements = platform::page::cellOverlaps(r.pages);
    EXPECT_TRUE(chevauchements.empty()) << platform::page::describeFaults(chevauchements);
    return r;
}

// The values written under `prefixe` (not empty) that the drawing does not
// show, leaving out the names matching `nonImprimes` (counts, flags) and the
// stored selection "IWCODE".
inline std::vector<std::string> valeursAbsentes(const RenduEtude& r, const std::string& prefixe,
                                                const std::string& nonImprimes)
{
    const std::regex exclus(nonImprimes, std::regex::icase);
    std::vector<std::string> absentes;
    for (const std::string& l : LignesVariables()) {
        if (l.compare(0, prefixe.size(), prefixe) != 0)
            continue;
        const size_t egal = l.find('=');
        const std::string nom = l.substr(prefixe.size(), egal - prefixe.size());
        const std::string valeur = blancsReduits(l.substr(egal + 1));
        if (valeur.empty() || nom == "IWCODE" || std::regex_match(nom, exclus))
            continue;
        if (!r.contient(valeur))
            absentes.push_back(nom + "=" + valeur);
    }
    return absentes;
}

// The output's drawing written as a PDF: pdftotext's text, blanks collapsed;
// empty (the caller skips) when the tool is missing outside CI.
inline std::string texteDuPdfEtude(const RenduEtude& r, const std::filesystem::path& pdf)
{
    const std::string texte = texteDuPdf(r.sortie, pdf);
    if (texte.empty()) {
        EXPECT_FALSE(outilsPdfRequis()) << "pdftotext";
    }
    return blancsReduits(texte);
}
