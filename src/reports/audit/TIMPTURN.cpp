/*
 * Prints one chapter built around a single table whose cells come from the print dictionary.
 * settings() gives the frame a callback to the chapter; when it runs, the chapter opens its page,
 * writes a paragraph, then stacks headings and body rows in a ReportTable that is drawn in one go
 * at the end.
 */
#include "reports/audit/TIMPTURN.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const std::string kLargeurs = "25,20,20,20,20,20,20"; // 145 mm

std::string cellule(int colonne, int ligne)
{
    return LitVariable("TUOVCOL" + std::to_string(colonne) + rowNumber(ligne));
}

ReportTable::Cells ligne(int r)
{
    ReportTable::Cells cellules;
    // Seven columns to match the seven widths of kLargeurs and the seven alignment letters joined
    // to it; change all three together.
    for (int c = 1; c <= 7; ++c)
        cellules.push_back(cellule(c, r));
    return cellules;
}

} // namespace

ReportFrame::Settings TIMPTURN::settings()
{
    Settings s;
    s.title = "Pourcentages de turn-over";
    s.dividerTitle = " Pourcentages de turn-over";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreTurnOver(); });
    return s;
}

void TIMPTURN::ChapitreTurnOver()
{
    Tsimpression impression(*this);
    openChapter(impression, "Pourcentages de turn-over;  ;ORANGE", "Pourcentages de turn-over ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("TUOVLG2"));
    SautLignes(2);

    const std::string entete = kLargeurs + "/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete).heading("145/c", {cellule(1, 1)}).heading(entete, ligne(2)).bands(" \\ \\ ");
    // Lines 1 and 2 are the headers; the body runs from line 3 to the last.
    const std::string corps = kLargeurs + "/g,d,d,d,d,d,d";
    // TUOVNB1 is the last row's number, not a count of body rows: 6 prints rows 3 to 6, and 2 or
    // less prints none.
    const int derniere = ChaineEnEntier(LitVariable("TUOVNB1"));
    for (int r = 3; r <= derniere; ++r)
        table.shadedRow(r, corps, ligne(r));
    table.closing(corps).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}
