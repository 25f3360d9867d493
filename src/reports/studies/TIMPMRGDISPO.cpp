/*
 * Prints one chapter of stored texts around two tables. settings() registers ChapitreMarges, which
 * writes the introductory lines and then calls tableauMarges and tableauFiscalSocial; each fills
 * its own ReportTable and draws it at the end. The first table takes its length from a stored
 * count, while the second has fixed rows and labels and reads only its amounts.
 */
#include "reports/studies/TIMPMRGDISPO.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const char* const kTitre = "Anciennes marges disponibles";
// Prefixes for rows whose shade is fixed by hand, alike except for G90 and G94. They end in "/"
// because the column widths are appended directly.
const char* const kLigneFixe = "(L)(G90)(T9)()(RTF_NOIR)/";
const char* const kLigneFixe94 = "(L)(G94)(T9)()(RTF_NOIR)/";

// The column number comes before the four-digit row: column 2 of row 4 is "MRGDLG3COL20004".
std::string colonne(int c, int r)
{
    return LitVariable("MRGDLG3COL" + std::to_string(c) + rowNumber(r, 4));
}

// Cells 1, 2 and 4 of a body or totals row (3 and 5 stay blank).
ReportTable::Cells cellules(int r)
{
    // Stored column 3 goes to cell 4, as cell 3 is only spacing.
    return {colonne(1, r), colonne(2, r), " ", colonne(3, r)};
}

// The second heading row merges the last two columns into one of 60, so it reads only stored
// columns 1 and 2.
void tableauMarges(Tsimpression& impression)
{
    const std::string entete = "50,30,30/c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {colonne(1, 1), colonne(2, 1), colonne(3, 1)})
        .heading("50,60/c,c", {colonne(1, 2), colonne(2, 2)})
        .heading(entete, {colonne(1, 3), colonne(2, 3), colonne(3, 3)})
        .heading2015(entete)
        .bands(" \\ \\ ");

    // Each heading column of 30 is split into 20 for the amount and 10 left blank, so body and
    // headings share their outer edges: 50 + 20 + 10 + 20 + 10 = 110.
    const std::string corps = "50,20,10,20,10/g,d,c,d,c";
    // The count is not the number of body rows: with 6, the body is rows 4 to 7 and the totals row
    // 8. With 2 the body is empty and the totals are row 4.
    const int nombre = ChaineEnEntier(LitVariable("MRGDLG3NB"));
    // Row 4, the first, is shaded G90.
    for (int r = 4; r <= nombre + 1; ++r)
        table.row(r, corps, cellules(r));
    table.closing(corps, cellules(nombre + 2)).draw(impression);
}

// Tax and social sides of provident alone and of provident with retirement;
// the same rows under both style sets.
void tableauFiscalSocial(Tsimpression& impression)
{
    const std::string entete = "50,20,20,20,20,20,20/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading("50,60,60/c,c,c", {"", "Aspect Fiscal", "Aspect Social"})
        .heading(entete, {"", "Limites", "Charges", "", "Limites", "Charges", ""})
        .heading(entete, {"Libellé", "légales", "globales", "disponible", "légales", "patronales", "disponible"})
        .bands(" \\ \\ ");

    const std::string corps = "50,20,20,20,20,20,20/g,d,d,d,d,d,d";
    // Limit, charges and margin of the tax side (k) then of the social side (k + 1).
    auto montants = [&](const std::string& libelle, int k) {
        ReportTable::Cells l = {libelle};
        // For k = 3 this reads "MRGDLG32COL13", "COL23" and "COL33", then "COL14", "COL24" and
        // "COL34"; with the label that makes the seven cells of `corps`.
        for (int cote : {k, k + 1})
            for (int c = 1; c <= 3; ++c)
                l.push_back(LitVariable("MRGDLG32COL" + std::to_string(c) + std::to_string(cote)));
        return l;
    };
    // Rows go in pairs of one shade, the amounts on the first; the second row of the last pair
    // carries on its label.
    table.line(kLigneFixe + corps, montants("Prévoyance seule", 1))
        .line(kLigneFixe + corps)
        .line(kLigneFixe94 + corps, montants("Prévoyance plus retraite", 3))
        .line(kLigneFixe94 + corps, {"ou retraite seule"})
        .closing(corps)
        .draw(impression);
}

} // namespace

ReportFrame::Settings TIMPMRGDISPO::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreMarges(); }).listedAs("  ");
    return s;
}

void TIMPMRGDISPO::ChapitreMarges()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + "; ;ORANGE", "Hypothèse");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("MRGDLG1"));
    SautLignes(2);
    impression.EcritTexte(LitVariable("MRGDLG2"));
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte(LitVariable("MRGDLG3"));
    SautLignes(2);
    tableauMarges(impression);
    // Set before the skip, so the blank lines are made under the text style and not the one left
    // after the table.
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte(LitVariable("MRGDLG4"));
    SautLignes(4);
    tableauFiscalSocial(impression);
    newPageFlag = true;
}
