/*
 * Prints pay and social charges as one chapter with one table. The settings and the heading both
 * take the subject from "REULIGNE2", and the table reads its cells as "REUCOL" with a column
 * number and a four-digit row number. Each body row also has a "REUTITRE" variable, which
 * styleTitre turns into the font flags of its label.
 */
#include "reports/studies/TIMPREMU.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const char* const kTitre = "Rémunération et charges";

std::string ligne4(int r)
{
    return rowNumber(r, 4);
}

} // namespace

std::string TIMPREMU::styleTitre(const std::string& titre)
{
    // Keeps the letters G, I, S and N in upper case, in their order and with repeats, and drops
    // the rest: "g;i" gives "GI", an empty text gives an empty one.
    std::string s;
    for (char c : titre) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m == 'G' || m == 'I' || m == 'S' || m == 'N')
            s += m;
    }
    return s;
}

ReportFrame::Settings TIMPREMU::settings()
{
    Settings s;
    s.title = kTitre;
    s.defaultSelection.clear(); // the stored "IWCODE"
    s.dividerTitle = std::string(" ") + kTitre + " ";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreRemunerationCharges(); }).listedAs(LitVariable("REULIGNE2"));
    return s;
}

void TIMPREMU::ChapitreRemunerationCharges()
{
    Tsimpression impression(*this);
    const std::string sujet = LitVariable("REULIGNE2");
    openChapter(impression, std::string(kTitre) + " ;" + sujet + ";ORANGE", std::string(kTitre) + " " + sujet);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(std::string(kTitre) + " de " + LitVariable("REULIGNE3"));
    SautLignes(3);

    const std::string entete = "70,20,20,20/c,c,c,c";
    const auto cellules = [](int r) {
        ReportTable::Cells l;
        for (int c = 1; c <= 4; ++c)
            l.push_back(LitVariable("REUCOL" + std::to_string(c) + ligne4(r)));
        return l;
    };
    ReportTable table;
    table.title(entete)
        .heading("90,40/c,c", {" ", LitVariable("REUCOL1" + ligne4(1))})
        .heading(entete, cellules(2))
        .bands(" \\ \\ \\ ");

    const std::string corps = "70,20,20,20/g,d,d,d";
    // The count is the number of the total's row: with 6, rows 3 to 5 are the body and row 6 the
    // total.
    const int n = ChaineEnEntier(LitVariable("REUNOMBRE"));
    for (int r = 3; r <= n - 1; ++r) {
        // The flags go between "T" and the size 9, for the label alone: "G" gives "(TG9)", none
        // gives "(T9)" as in the figures' cells.
        const std::string g = r % 2 ? "G94" : "G90";
        const std::string titre = styleTitre(LitVariable("REUTITRE" + ligne4(r)));
        table.line("(L)(" + g + ")(T" + titre + "9)()(RTF_NOIR),(L)(" + g + ")(T9)()(RTF_NOIR)/" + corps, cellules(r));
    }

    // Without a body row there is no total: row 0002 holds the column titles.
    const bool total = n >= 4;
    // The total uses two cells, the first spanning 70 + 20 + 20 = 110 and the second standing
    // under the last column.
    table.closing(corps,
                  {total ? LitVariable("REUCOL1" + ligne4(n)) : "", total ? LitVariable("REUCOL2" + ligne4(n)) : ""},
                  "110,20/g,d");
    table.draw(impression);

    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    newPageFlag = true;
}
