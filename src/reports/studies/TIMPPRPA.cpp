/*
 * Prints the partners' buy-back pact in two forms: TIMPPRPA gives a summary and the cost over ten
 * years, TIMPPRPAD a table for each partner. Both take their settings from reglages, passing their
 * own chapter as a callback, and open it with ouvrePacte. The chapters then write introducing
 * lines and build tables whose fixed headings come from entete and whose figures come from
 * numbered variables.
 */
#include "reports/studies/TIMPPRPA.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kTitre = "Pacte de rachat de parts / actions";

// Header rows: "THG" with a blank first cell, the title rows (cell texts by
// number; empty ones left blank), one more empty "TMG" row under the 2015
// styles, then "TBG" and "TBAN6".
void entete(ReportTable& table, const std::string& c,
            const std::vector<std::pair<std::string, std::vector<const char*>>>& rangees)
{
    table.title(c);
    for (const auto& [definition, cellules] : rangees) {
        // A null pointer stands for a blank cell; it is tested here because a string can't be
        // built from it.
        ReportTable::Cells textes;
        for (const char* texte : cellules)
            textes.push_back(texte ? texte : " ");
        table.line(definition, std::move(textes));
    }
    table.heading2015(c).bands();
}

} // namespace

ReportFrame::Settings PacteRachat::reglages(std::function<void()> chapitre)
{
    // The callback is moved into the single chapter, item 4; it holds the report's `this`, so the
    // report must outlive the settings.
    Settings s;
    s.title = "Pacte de rachat de parts";
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, std::move(chapitre)).listedAs("  ");
    return s;
}

void PacteRachat::ouvrePacte(Tsimpression& impression)
{
    openChapter(impression, std::string(kTitre) + "; ;ORANGE", " Pacte de rachat de parts");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
}

ReportFrame::Settings TIMPPRPA::settings()
{
    return reglages([this] { ChapitrePacteRachat(); });
}

void TIMPPRPA::ChapitrePacteRachat()
{
    Tsimpression impression(*this);
    ouvrePacte(impression);

    // An empty text still takes up its line here, unlike in the detailed print, which skips it.
    const int lignes = PartieEntiere(LitVariable("PRPALGNB"));
    for (int i = 1; i <= lignes; ++i) {
        impression.EcritTexte(LitVariable("PRPALG" + rowNumber(i)));
        LigneSuivante();
    }
    LigneSuivante();

    // Body rows 1 to count - 1, the total under the row after the last one.
    const int nombre = ChaineEnEntier(LitVariable("PRPANB1"));
    // With a count of 5, rows 1 to 4 are the body and row 5 the total. With 0 or 1 there is no
    // body, and the total is read from row 1.
    const int total = nombre > 1 ? nombre : 1;
    // Both tables below go through this helper and share the row count and the total's row, so
    // their variables must be numbered alike. Only the layout, the number of columns, the name
    // prefix and the headings change.
    auto table = [&](const std::string& c, const std::string& d, int colonnes, const std::string& nom,
                     const std::vector<std::pair<std::string, std::vector<const char*>>>& rangees) {
        ReportTable tableau;
        entete(tableau, c, rangees);
        auto cellules = [&](int r) {
            ReportTable::Cells l;
            for (int k = 1; k <= colonnes; ++k)
                l.push_back(LitVariable(nom + std::to_string(k) + rowNumber(r)));
            return l;
        };
        for (int r = 1; r <= nombre - 1; ++r)
            tableau.row(r, d, cellules(r));
        tableau.closing(d, cellules(total)).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    };

    const std::string c7 = "30,20,20,20,20,20,20/c,c,c,c,c,c,c";
    table(c7, "30,20,20,20,20,20,20/g,d,d,d,d,d,d", 7, "PRPACOL",
          {{"TMG/" + c7, {"Associé", "% parts", "Valeur", "Valeur", "participe", "Coût", "Montant"}},
           {"TMG/" + c7, {nullptr, "détenues", "détenue", "transmise", "au", "tempor°", "à"}},
           {"TMG/" + c7, {nullptr, " ", " ", " ", "pacte", "décès", "payer"}}});

    // Ten yearly columns of 12 make the 120 of the grouped heading, and with the 30 of the first
    // column the table is 150 wide, like the one above.
    const std::string c11 = "30,12,12,12,12,12,12,12,12,12,12/c,c,c,c,c,c,c,c,c,c,c";
    table(c11, "30,12,12,12,12,12,12,12,12,12,12/g,d,d,d,d,d,d,d,d,d,d", 11, "PRPA2COL",
          {{"TMG/30,120/c,c", {"Associé", "Coût de la garantie pour chaque année"}},
           {"TMG/" + c11,
            {nullptr, " an 1", " an 2", " an 3", " an 4", " an 5", " an 6", " an 7", " an 8", " an 9", " an 10"}}});
    newPageFlag = true;
}

ReportFrame::Settings TIMPPRPAD::settings()
{
    return reglages([this] { ChapitrePacteRachatDetail(); });
}

void TIMPPRPAD::ChapitrePacteRachatDetail()
{
    Tsimpression impression(*this);
    ouvrePacte(impression);

    const int n = PartieEntiere(LitVariable("PRPADLGNB"));
    for (int i = 1; i <= n - 1; ++i) {
        const std::string ligne = LitVariable("PRPADLG" + std::to_string(i));
        if (ligne.empty())
            continue;
        impression.EcritTexte(ligne);
        LigneSuivante();
    }
    LigneSuivante();

    // Header and body on the same seven columns, so that each heading
    // stands over its figures.
    const std::string c = "30,10,20,50,20,20,10/c,c,c,c,c,c,c";
    const std::string d = "30,10,20,50,20,20,10/g,d,d,g,d,d,c";
    const int tables = ChaineEnEntier(LitVariable("PRPADTOUS"));
    for (int k = 1; k <= tables; ++k) {
        const std::string associe = std::to_string(k);
        // Tested before the sentence is written, so that it moves to the new page together with
        // its table. A start at 210 mm moves, one at 209 mm stays; the height of the table plays
        // no part.
        if (pageAvantTableau(PositionY()))
            impression.SautAvantSuite(0);
        impression.EcritTexte(LitVariable(associe + "PRPADLG" + std::to_string(n)));
        LigneSuivante();

        ReportTable table;
        entete(table, c,
               {{"TMG/" + c, {"Associé (B)", "Âge", "Valeur", nullptr, "Montant à", "Cotisation"}},
                {"TMG/" + c, {nullptr, nullptr, "détenue", nullptr, "recevoir de (A)", "de (A) pour (B)"}}});
        // This count covers body rows alone, the total being one row further. A row whose first
        // column is empty is left out, but the others keep their own numbers, so the total's place
        // doesn't shift.
        const int lignes = ChaineEnEntier(LitVariable(associe + "PRPADNB1"));
        for (int r = 1; r <= lignes; ++r) {
            const std::string ligne = rowNumber(r);
            if (LitVariable(associe + "PRPADCOL1" + ligne).empty())
                continue;
            ReportTable::Cells cellules;
            for (int col = 1; col <= 6; ++col)
                cellules.push_back(LitVariable(associe + "PRPADCOL" + std::to_string(col) + ligne));
            // The variables fill six cells; the seventh column, 10 wide, gets an empty one.
            cellules.emplace_back();
            table.row(r, d, std::move(cellules));
        }
        // Seven empty cells with the amount in the sixth, under the contributions. Three body rows
        // put it in row 4; a count of 0 or below reads row 1.
        ReportTable::Cells total(7);
        total[5] = LitVariable(associe + "PRPADCOL6" + rowNumber((lignes > 0 ? lignes : 0) + 1));
        table.closing(d, std::move(total)).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    }
    newPageFlag = true;
}
