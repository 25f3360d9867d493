#pragma once

// The queued studies drawn by the preview's outputs (printer, PDF, Word),
// every page of the preview kept: the outputs draw each document again from
// the selection its pages give back, not from the screen's drawing.

#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "reports/SortieRapports.h"
#include "services/DictionnaireImpression.h"
#include "studies/RenduEtudeTest.h"

#include <string>
#include <vector>

struct SortieEtude {
    std::vector<std::string> chapitres; // "title;kind;number" of each chapter, in order
    std::string texte; // every text drawn, as RenduEtude::texte
    platform::page::RecordedDocument pages;

    bool contient(const std::string& valeur) const
    {
        return texte.find(enCapitales(blancsReduits(valeur))) != std::string::npos;
    }
};

// A print run of its own: the selection memory starts empty.
inline SortieEtude sortieEtude()
{
    ReportFrame::VideMemoire();
    TrieVariables();
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    platform::page::PageRecorder ecran;
    rendu.ConstruitListePages(ecran);
    platform::page::PageRecorder sortie;
    rendu.RenduSortie(sortie);
    SortieEtude s;
    s.chapitres = chapitresDuSommaire(rendu.ListeTitres);
    std::string brut;
    for (const auto& page : sortie.document().pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                brut += t->text + " ";
    s.texte = enCapitales(" " + blancsReduits(brut) + " ");
    s.pages = sortie.document();
    return s;
}
