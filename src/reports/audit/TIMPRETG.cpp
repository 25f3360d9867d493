/*
 * Prints the pension report in three chapters: the estimated pension, the Article 83 detail and
 * the simulated pension. settings() registers them, and each opens its own page, writes its
 * sentences and draws a table. The first and third share tableauRetraites, and all three tables
 * get their body and total from corpsEtTotal. The chapters pass no data to one another: a prefix
 * on the stored names ("", "83" or "RS") selects each one's values.
 */
#include "reports/audit/TIMPRETG.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// An empty text writes nothing (the interpreter would end the line for it).
void ecrit(Tsimpression& impression, const std::string& texte)
{
    if (!texte.empty())
        impression.EcritTexte(texte);
}

// Body lines 1 to prefix + "NOMBRE" (cells prefix + "COL" + column + row),
// then the closing lines, the total line holding `total` from its first cell.
void corpsEtTotal(ReportTable& table, const std::string& corps, const std::string& prefixe, int colonnes,
                  const ReportTable::Cells& total)
{
    // An empty prefix reads plain NOMBRE and COL1, COL2 and so on; "RS" reads RSNOMBRE and RSCOL1.
    const int nombre = ChaineEnEntier(LitVariable(prefixe + "NOMBRE"));
    for (int n = 1; n <= nombre; ++n) {
        ReportTable::Cells cellules;
        for (int c = 1; c <= colonnes; ++c)
            cellules.push_back(LitVariable(prefixe + "COL" + std::to_string(c) + rowNumber(n)));
        // Stored names count from n, the table's row index from n + 1: the first body line reads
        // row 1 and is passed as 2.
        table.row(n + 1, corps, std::move(cellules));
    }
    // `total` may hold fewer cells than there are columns; the callers give one or two.
    table.closing(corps, total);
}

} // namespace

ReportFrame::Settings TIMPRETG::settings()
{
    const std::string type = LitVariable("TYPESAL");
    Settings s;
    // Drops the first 13 bytes of the type, so 20 bytes leave the last 7. The size test matters
    // because substr throws when the start lies past the end; a shorter type gives "RETRAITE ()".
    s.title = "RETRAITE (" + (type.size() > 13 ? type.substr(13) : std::string()) + ")";
    s.defaultSelection = Selection20;
    s.dividerTitle = " SOCIAL";
    s.dividerLine = " " + LitVariable("NOMSOCIETE") + " - " + type;
    s.chapters.emplace_back(4, 0, [this] { ChapitreRetraiteEstimee(); }).listedAs("Retraite estimée");
    s.chapters.emplace_back(5, 0, [this] { ChapitreArticle83(); }).listedAs("Article 83");
    s.chapters.emplace_back(6, 0, [this] { ChapitreRetraiteSimulee(); }).listedAs("Retraite simulée");
    return s;
}

// The caller writes the text around the table and sets the style again afterwards. Only the stored
// names and the fifth heading vary between the two uses, so the seven widths, headings and
// alignments must stay in step here.
void TIMPRETG::tableauRetraites(Tsimpression& impression, const std::string& prefixe, const std::string& colonne5)
{
    const std::string largeurs = "40,20,20,20,20,20,20";
    const std::string entete = largeurs + "/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {"Nom", "S.S.*", "Compl.*", "Art. 82", colonne5, "Total", "Révers."})
        .heading2015(entete)
        .bands(" \\ \\ \\ \\ \\ ");
    corpsEtTotal(table, largeurs + "/g,d,d,d,d,d,d", prefixe, 7, {"Total des cotisations"});
    table.draw(impression);
}

void TIMPRETG::ChapitreRetraiteEstimee()
{
    Tsimpression impression(*this);
    openChapter(impression, "Retraite estimée ;" + LitVariable("TYPESAL") + ";ORANGE", "Retraite estimée");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    ecrit(impression, LitVariable("LIGNE1"));
    SautLignes(2);
    tableauRetraites(impression, "", "Art. 83 / Art. 39");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    ecrit(impression, LitVariable("LIGNE2"));
    LigneSuivante();
    ecrit(impression, LitVariable("LIGNE3"));
    LigneSuivante();
    newPageFlag = true;
}

void TIMPRETG::ChapitreArticle83()
{
    Tsimpression impression(*this);
    openChapter(impression, "Retraite estimée ;Article 83;ORANGE", "Article 83");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    ecrit(impression, LitVariable("83LIGNE1"));
    SautLignes(2);

    // A framed box made by hand: a TB line opens it, one LB line follows per text, and an FB line
    // ends it. All three repeat the widths 10,50, which must change together.
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    impression.DefinitColonnes("TB/10,50/c,g", " ");
    impression.EcritCellule(1, " ");
    // Reads 83LIGNE21 to 83LIGNE24, distinct from the 83LIGNE2 written below the box. An empty one
    // is skipped before its columns are defined, so it leaves no blank line in the frame.
    for (int i = 1; i <= 4; ++i) {
        const std::string ligne = LitVariable("83LIGNE2" + std::to_string(i));
        if (ligne.empty())
            continue;
        impression.DefinitColonnes("LB/10,50/c,g", " ");
        impression.EcritCellule(1, "");
        impression.EcritCellule(2, ligne);
    }
    impression.DefinitColonnes("FB/10,50/c,g", " ");
    LigneSuivante();

    impression.AppliqueStyle("TEXTE2");
    // The two-line gap follows even an empty text, so the spacing does not depend on which
    // sentences are present.
    for (const char* nom : {"83LIGNE2", "83LIGNE3", "83LIGNE4"}) {
        ecrit(impression, LitVariable(nom));
        SautLignes(2);
    }
    LigneSuivante();

    const std::string largeurs = "40,20,20,20,20,20";
    const std::string entete = largeurs + "/c,c,c,c,c,c";
    ReportTable table;
    // Two heading lines stack into one title per column: "Cotisation" over "terme", and "Rente "
    // above the three pension columns.
    table.title(entete)
        .heading(entete, {"Nom", "Cotisation", " ", "Rente ", " ", "Révers.**"})
        .heading(entete, {" ", "terme", "non révers.", "Révers. 60 %", "Révers. 100 %", " "})
        .heading2015(entete)
        .bands(" \\ \\ \\ \\ ");
    // Only the contribution column is totalled: 83Total goes in the second cell, under
    // "Cotisation", and is read as stored, not summed from the rows.
    corpsEtTotal(table, largeurs + "/g,d,d,d,d,d", "83", 6, {"Total", LitVariable("83Total")});
    table.draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ecrit(impression, LitVariable("83LIGNE5"));
    LigneSuivante();
    ecrit(impression, LitVariable("83BISLIGNE5"));
    SautLignes(4);
    ecrit(impression, LitVariable("83LIGNE6"));
    LigneSuivante();
    ecrit(impression, LitVariable("83LIGNE7"));
    SautLignes(3);
    newPageFlag = true;
}

void TIMPRETG::ChapitreRetraiteSimulee()
{
    Tsimpression impression(*this);
    openChapter(impression, "Retraite simulée;" + LitVariable("TYPESAL") + ";ORANGE", "Retraite simulée");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    ecrit(impression, LitVariable("RSLIGNE1"));
    SautLignes(2);
    // Same table as the estimated pension, read from the RS names, with the fifth column headed
    // "Art. 83" alone.
    tableauRetraites(impression, "RS", "Art. 83");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(6);
    newPageFlag = true;
}
