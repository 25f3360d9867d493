/*
 * Prints a one-chapter report whose body texts are read by name from stored print variables.
 * settings() registers ChapitreGSC as the chapter's callback, and that method lays the page out
 * from top to bottom: a block of lines, a table, a sentence, a second table and the closing lines.
 * Each block or table is driven by a count variable and by name prefixes to which the row number
 * is added, so a count and its prefixes must be stored in step.
 */
#include "reports/studies/TIMPGSC.h"

#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const char* const kTitre = "La garantie sociale des chefs et dirigeants d'entreprise";
// One width and one alignment per cell, 100 in all. The opening, body and closing rows of a table
// all use it, which keeps their column edges aligned.
const char* const kColonnes = "10,60,5,25/c,g,c,d";

int compte(const char* nom)
{
    return PartieEntiere(LitVariable(nom));
}

// Writes the variables `nom` + row number, from row 1 to the count held in `nombre`, one per line;
// a count of zero writes nothing.
void lignes(Tsimpression& impression, Timp_rtf_document& document, const char* nombre, const std::string& nom)
{
    const int n = compte(nombre);
    for (int i = 1; i <= n; ++i) {
        impression.EcritTexte(LitVariable(nom + rowNumber(i)));
        document.LigneSuivante();
    }
}

// A row of a blank, the label, ":" and the value. The stored texts go in
// cell by cell, so a "\" in them cannot shift the cells.
void ligneLibelle(Tsimpression& impression, const std::string& libelle, const std::string* valeur)
{
    // With a value, the colon is set here in cell 3 and cells 2 and 4 are placeholders filled
    // below; without one the colon is dropped too, leaving the label alone.
    impression.DefinitColonnes(std::string("LB/") + kColonnes, valeur ? " \\ \\:\\ " : " \\ \\ \\ ");
    impression.EcritCellule(2, libelle);
    if (valeur)
        impression.EcritCellule(4, *valeur);
}

void tableau(Tsimpression& impression, const char* nombre, const std::string& colonne1, const std::string& colonne2,
             bool libelleFinal)
{
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    impression.DefinitColonnes(std::string("TB/") + kColonnes, " ");
    const int n = compte(nombre);
    for (int r = 1; r <= n; ++r) {
        const std::string valeur = LitVariable(colonne2 + rowNumber(r));
        ligneLibelle(impression, LitVariable(colonne1 + rowNumber(r)), &valeur);
    }
    // The last label is stored one row past the counted ones: a count of 5 reads row 6. An empty
    // table still prints it, from row 1.
    if (libelleFinal)
        ligneLibelle(impression, LitVariable(colonne1 + rowNumber(n > 0 ? n + 1 : 1)), nullptr);
    impression.DefinitColonnes(std::string("FB/") + kColonnes, libelleFinal ? "" : " ");
}

} // namespace

ReportFrame::Settings TIMPGSC::settings()
{
    Settings s;
    s.title = "GSC";
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreGSC(); }).listedAs("  ");
    return s;
}

void TIMPGSC::ChapitreGSC()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + " ; ;ORANGE", "La garantie sociale...");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    lignes(impression, *this, "GSCNBLG", "GSCLG");

    tableau(impression, "GSCNBCOL1", "GSCCOL1", "GSCCOL2", true);
    SautLignes(2);
    // Selected again so that the sentence does not depend on the style in force after the table.
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("GSC2LG001"));
    LigneSuivante();
    SautLignes(2);

    // The digits of a count and of its prefixes differ: "GSCNBCOL2" counts the rows of both
    // "GSC2COL" columns, and "GSCNBLG2" below counts the "GSC3LG" lines.
    tableau(impression, "GSCNBCOL2", "GSC2COL1", "GSC2COL2", false);
    SautLignes(4);
    impression.AppliqueStyle("TEXTE2");
    lignes(impression, *this, "GSCNBLG2", "GSC3LG");
    newPageFlag = true;
}
