#pragma once

// Report classes for the dispatcher and preview tests: each draws its
// chapters as the real reports do (a heading line per page, a header line
// first) and logs what it received.

#include "platform/page/PageCanvas.h"
#include "print/Numerotation.h"
#include "print/TFORM_imp.h"
#include "print/Timp_rtf_document.h"
#include "print/Trtf_parseur.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct ChapitreFaux {
    std::string titre;
    int pages = 1;
};

struct AppelFaux {
    std::string code;
    std::string prefixe;
    std::string selection;
    std::string compteurPage; // page counter when drawing starts
};

// Chapters drawn by kind code; a kind whose first chapter is titled "PANNE"
// fails after its first page.
inline std::map<std::string, std::vector<ChapitreFaux>>& chapitresFaux()
{
    static std::map<std::string, std::vector<ChapitreFaux>> c;
    return c;
}
inline std::vector<AppelFaux>& appelsFaux()
{
    static std::vector<AppelFaux> a;
    return a;
}

// An output of the preview that renders as the real ones do and keeps the
// pages.
class SortiesRendues : public SortiesApercu {
public:
    explicit SortiesRendues(std::vector<platform::page::PageRecorder>& rendus)
        : rendus_(rendus)
    {
    }
    void Execute(TFORM_imp& forme, SortieApercu, const std::filesystem::path&) override
    {
        rendus_.emplace_back();
        forme.RendPourSortie(rendus_.back());
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }

private:
    std::vector<platform::page::PageRecorder>& rendus_;
};

class FauxDocument : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;

    // Selection: items 3 on gate the chapters in order; empty prints all.
    void Imprimer(const std::string& selection) override
    {
        appelsFaux().push_back({Code, PrefixeDocument, selection, OptionsNumerotation.CompteurPage});
        std::vector<std::string> items;
        std::string item;
        for (char c : selection) {
            if (c == ',') {
                items.push_back(item);
                item.clear();
            } else
                item += c;
        }
        AjouteTitre("IMP_DOCUMENT " + Code);
        const auto& chapitres = chapitresFaux()[Code];
        for (size_t c = 0; c < chapitres.size(); ++c) {
            if (!selection.empty() && (items.size() <= c + 2 || items[c + 2] != "O"))
                continue;
            for (int p = 0; p < chapitres[c].pages; ++p) {
                if (Rtf.CorpsVide())
                    Canevas.restartJob(0);
                else
                    Canevas.newPage();
                AjouteTitre(chapitres[c].titre + ";" + Code + ";" + std::to_string(c + 1));
                Canevas.gotoXY(20, 30);
                Canevas.printLeft(Code + " " + PrefixeDocument + " : " + chapitres[c].titre, 20);
                Rtf.EcritTexte(chapitres[c].titre);
                Rtf.FinParagraphe();
                if (chapitres[c].titre == "PANNE")
                    throw std::runtime_error("valeur illisible");
            }
        }
    }
    void EnTete(int) override { }
    void PiedPage(int) override { }
};
