/*
 * Prints a mortality table as a title, an introductory paragraph and one table whose cells are
 * read ready-made from the value store. settings() registers the chapter, and both read MORTSEXE
 * so that the divider and the page title name the same table. Header and body share the same
 * widths and differ only in alignment.
 */
#include "reports/audit/TIMPMORT.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>
#include <utility>

namespace {

// Three pairs of 15 + 25 mm; a change here moves header and body together.
const std::string kLargeurs = "15,25,15,25,15,25"; // 120 mm
const std::string kEntete = kLargeurs + "/c,c,c,c,c,c";

} // namespace

ReportFrame::Settings TIMPMORT::settings()
{
    Settings s;
    s.title = "Table de mortalité";
    s.dividerTitle = " Table de mortalité " + LitVariable("MORTSEXE");
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreTableMortalite(); });
    return s;
}

void TIMPMORT::ChapitreTableMortalite()
{
    Tsimpression impression(*this);
    const std::string titre = "Table de mortalité " + LitVariable("MORTSEXE");
    openChapter(impression, titre + ";  ;ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("MORTLG1"));
    SautLignes(4);

    ReportTable table;
    table.title(kEntete)
        .heading(kEntete, {"", "Nombre", "", "Nombre", "", "Nombre"})
        .heading(kEntete, {"Âge", "de vivants", "Âge", "de vivants", "Âge", "de vivants"})
        .bands();
    // The count is one more than the last line.
    const std::string corps = kLargeurs + "/c,d,c,d,c,d";
    // A stored 41 gives 40 lines, so up to 120 ages.
    const int lignes = ChaineEnEntier(LitVariable("MORTNB1")) - 1;
    for (int r = 1; r <= lignes; ++r) {
        ReportTable::Cells cellules;
        // Odd columns hold the ages, even ones the survivors, matching the centred and
        // right-aligned cells of `corps`.
        for (int c = 1; c <= 6; ++c)
            cellules.push_back(LitVariable("MORTCOL" + std::to_string(c) + rowNumber(r)));
        table.shadedRow(r, corps, std::move(cellules));
    }
    table.closing(corps).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}
