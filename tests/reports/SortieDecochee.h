#pragma once

// The preview's outputs (PDF, printer, Word) after pages of its list were
// unticked: they print the pages the screen leaves ticked, each document's
// chapters in place, and nothing else.

#include "platform/page/PageCanvas.h"
#include "platform/text/Encodage.h"
#include "print/ListePages.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "services/Conversions.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

// A page as the comparison reads it: its document, its title in the page
// list, and its texts but the footer's (the page numbers follow the pages
// printed). A page without footer (a divider, a cover) keeps its title
// only: its lines name the chapters printed.
struct PageDecochee {
    int document = -1;
    std::string titre;
    std::string corps;
    bool operator==(const PageDecochee&) const = default;
};

// A divider page lists the chapters printed, so the output's lists the
// ticked ones only and may take fewer pages: its first page is compared, by
// title.
inline bool pageIntercalaire(const std::string& titre)
{
    const std::string t = TexteComparaison(titre);
    return t == "Entête de chapitre..." || t == "Page de garde";
}

inline PageDecochee pageDecochee(int document, const std::string& titre, const platform::page::RecordedPage& page)
{
    PageDecochee p{document, TexteComparaison(titre), {}};
    bool pied = false;
    for (const platform::page::PageOp& op : page.ops)
        if (const auto* t = std::get_if<platform::page::TextOp>(&op)) {
            if (t->footer)
                pied = pied || !t->text.empty();
            else
                p.corps += t->text + "\n";
        }
    if (!pied || pageIntercalaire(titre))
        p.corps.clear();
    return p;
}

// Unticks, in each document's part of the page list, every other chapter (a
// run of pages of one title and chapter number, as a click spreads), from
// its first when `premier`, else from its second. Headers are not clicked.
inline void decocheUnSurDeux(TListePages& liste, bool premier)
{
    int document = -1, chapitre = 0;
    size_t rang = 0;
    std::string titre;
    for (size_t i = 0; i < liste.Entrees.size(); ++i) {
        const EntreePage& e = liste.Entrees[i];
        if (e.Entete || !e.Disponible)
            continue;
        const std::string texte = TexteComparaison(e.Texte);
        if (e.Page.Document != document) {
            document = e.Page.Document;
            rang = 0;
        } else if (texte != titre || e.Page.Chapitre != chapitre)
            ++rang;
        else
            continue;
        titre = texte;
        chapitre = e.Page.Chapitre;
        if ((rang % 2 == 0) == premier)
            liste.Coche(i, false);
    }
}

// Draws an output of the rendering whose first drawing (the screen) is
// `ecran`, and tells where its pages part from the screen's ticked pages:
// same documents, same titles in order, same texts. Empty when they agree.
inline std::string differenceAvecEcranCoche(TRenduImpressions& rendu, const platform::page::RecordedDocument& ecran)
{
    // The pages after the first of a divider run are left out on both sides.
    const auto ajoute = [](std::vector<PageDecochee>& pages, PageDecochee p) {
        if (!(pageIntercalaire(p.titre) && !pages.empty() && pages.back() == p))
            pages.push_back(std::move(p));
    };
    std::vector<PageDecochee> attendues;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        if (!e.Entete && e.Disponible && e.Coche && e.Page.Page >= 1
            && static_cast<size_t>(e.Page.Page) <= ecran.pages.size())
            ajoute(attendues, pageDecochee(e.Page.Document, e.Texte, ecran.pages[static_cast<size_t>(e.Page.Page - 1)]));

    platform::page::PageRecorder canevas;
    rendu.RenduSortie(canevas);
    const platform::page::RecordedDocument& sortie = canevas.document();
    std::vector<PageDecochee> imprimees;
    size_t lignes = 0; // page lines of the output, one per page
    std::vector<std::string> champs;
    for (size_t rang = 0; rang < rendu.ListeDocuments.size(); ++rang) {
        const DocumentImpression& d = rendu.ListeDocuments[rang];
        for (size_t i = d.DebutTitres; i < d.FinTitres && i < rendu.ListeTitres.size(); ++i) {
            if (rendu.ListeTitres[i].rfind("IMP_", 0) == 0)
                continue;
            champs.clear();
            DecoupePointVirgule(rendu.ListeTitres[i], champs, 3);
            if (lignes >= sortie.pages.size())
                return "more page lines than the output's " + std::to_string(sortie.pages.size()) + " pages";
            ajoute(imprimees, pageDecochee(static_cast<int>(rang), champs[0], sortie.pages[lignes++]));
        }
    }
    // A rendering that drew nothing leaves its blank first page.
    const bool vide = lignes == 0 && sortie.pages.size() == 1 && sortie.pages.front().ops.empty();
    if (lignes != sortie.pages.size() && !vide)
        return std::to_string(lignes) + " page lines for the output's " + std::to_string(sortie.pages.size())
            + " pages";
    const auto decrit = [&](const PageDecochee& p) {
        const std::string code = p.document >= 0 && static_cast<size_t>(p.document) < rendu.ListeDocuments.size()
            ? rendu.ListeDocuments[static_cast<size_t>(p.document)].Code
            : std::string("?");
        return code + " (document " + std::to_string(p.document) + ") \"" + p.titre + "\"";
    };
    for (size_t i = 0; i < std::min(attendues.size(), imprimees.size()); ++i) {
        const PageDecochee &a = attendues[i], &b = imprimees[i];
        if (a == b)
            continue;
        std::string ecart = "output page " + std::to_string(i + 1) + ", ticked on screen " + decrit(a) + ", printed "
            + decrit(b);
        // The first text that differs, and the one before it.
        size_t debut = 0;
        while (debut < std::min(a.corps.size(), b.corps.size()) && a.corps[debut] == b.corps[debut])
            ++debut;
        debut = a.corps.rfind('\n', debut == 0 ? 0 : debut - 1);
        debut = debut == std::string::npos ? 0 : a.corps.rfind('\n', debut == 0 ? 0 : debut - 1);
        debut = debut == std::string::npos ? 0 : debut + 1;
        const auto extrait = [&](const std::string& corps) { return corps.substr(std::min(debut, corps.size()), 80); };
        return ecart + "\non screen: " + extrait(a.corps) + "\nprinted: " + extrait(b.corps);
    }
    if (attendues.size() != imprimees.size())
        return std::to_string(attendues.size()) + " pages ticked on screen, " + std::to_string(imprimees.size())
            + " printed";
    return {};
}

// The same with every other chapter unticked first (`decocheUnSurDeux`); the
// page list is put back after.
inline std::string differenceUnSurDeux(TRenduImpressions& rendu, const platform::page::RecordedDocument& ecran,
                                       bool premier)
{
    const TListePages garde = rendu.ListePages;
    decocheUnSurDeux(rendu.ListePages, premier);
    std::string difference = differenceAvecEcranCoche(rendu, ecran);
    rendu.ListePages = garde;
    return difference;
}

// A print run of its own as the preview starts it: the selection memory
// empty, the screen drawn and the page list built.
struct ApercuDecoche {
    Trtf_parseur rtf;
    TRenduImpressions rendu{rtf};
    platform::page::PageRecorder ecran;

    ApercuDecoche()
    {
        ReportFrame::VideMemoire();
        rendu.ConstruitListePages(ecran);
    }
};
