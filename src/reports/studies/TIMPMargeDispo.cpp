/*
 * Prints one chapter made of a single table, with a row per person giving the name and five
 * margins, tax columns first and social ones after. settings() registers ChapitreMarges, which
 * opens the chapter, collects headings and rows in a ReportTable and hands it the page only in the
 * final draw.
 */
#include "reports/studies/TIMPMargeDispo.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>
#include <utility>

namespace {

const char* const kTitre = "Marges disponibles";

} // namespace

ReportFrame::Settings TIMPMargeDispo::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreMarges(); }).listedAs("  ");
    return s;
}

void TIMPMargeDispo::ChapitreMarges()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + "; ;ORANGE", kTitre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    const std::string entete = "50,25,25,25,25,25/c,c,c,c,c,c";
    ReportTable table;
    // The narrow cells of 1 set the two groups apart: 1 + 73 + 1 covers the three tax columns of
    // 25 and 49 + 1 the two social ones, for 175 in both layouts.
    table.title("50,1,73,1,49,1/c,c,c,c,c,c", {"", "", "Limites fiscales", "", "Limites sociales", ""})
        .heading(entete, {"", "Globale en", "Globale", "en", "en", "en"})
        .heading(entete, {"Nom", "entreprise", "individuelle", "prévoyance", "retraite", "prévoyance"})
        .heading2015(entete)
        .bands(" \\ \\ ");

    const std::string corps = "50,25,25,25,25,25/g,d,d,d,d,d";
    // With a count of zero the table keeps its headings and closing row.
    const int personnes = PartieEntiere(LitVariable("MRGDISPI"));
    for (int p = 1; p <= personnes; ++p) {
        ReportTable::Cells cellules;
        for (int c = 1; c <= 6; ++c)
            cellules.push_back(LitVariable("MRGDISPC" + std::to_string(c) + rowNumber(p)));
        table.row(p, corps, std::move(cellules));
    }
    table.closing(corps).draw(impression);
    newPageFlag = true;
}
