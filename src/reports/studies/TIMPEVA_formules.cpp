/*
 * Draws the valuation chapters that show a calculation: yield, productivity and their combination
 * through one shared routine, then discounted cash flows, comparison and goodwill with layouts of
 * their own. Nothing is calculated here: the figures come ready from LitVariable and are placed in
 * table cells so that the rows read as a formula. Each chapter opens its title, writes its
 * sentences, builds the formulas row by row, closes the table with an "FB/" row and sets
 * newPageFlag. The value per share is added when its stored text is not empty.
 */
#include "reports/studies/TIMPEVA.h"

#include "print/Tsimpression.h"
#include "reports/studies/TIMPEVA_p.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>
#include <vector>

using namespace timpeva;

namespace {

// Joins the parts of a chapter title with semicolons: the report title, the method, then "ORANGE".
std::string titre(const std::string& methode)
{
    return std::string(kTitre) + "; " + methode + " ;ORANGE";
}

} // namespace

// `x` is the prefix of each name read here, so a method is described by its prefix, title, column
// widths and rule. Both fractions belong to one table, which is why the first starts with "TB/"
// and the second with "LB/".
void TIMPEVA::chapitreFractions(const std::string& x, const std::string& methode, const std::string& colonnes,
                                const char* regle)
{
    Tsimpression impression(*this);
    openChapter(impression, titre(methode), methode + " ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(7);
    impression.EcritTexte(LitVariable(x + "LG1"));
    SautLignes(4);
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string c = colonnes;
    // `n` is the place in the fraction (1 top, 2 left, 3 result, 4 bottom) and `f` the fraction.
    // For "RND", place(3, 1) reads "RNDCOL31", the result of the first one. The order of places
    // follows the fields of Fraction.
    auto place = [&](int n, int f) { return LitVariable(x + "COL" + std::to_string(n) + std::to_string(f)); };
    fraction(impression, "TB/" + c, "LB/" + c, "LB/" + c, {place(1, 1), place(2, 1), place(3, 1), place(4, 1), regle});
    // The productivity method has one more sentence, in a single cell across the table: 160 is the
    // sum of its widths, 50 + 5 + 50 + 5 + 50.
    if (x == "PRD") {
        impression.DefinitColonnes("LB/" + c, " ");
        impression.DefinitColonnes("LB/160/g", " ");
        impression.EcritCellule(1, LitVariable("PRDLG2"));
    }
    // The value per share, when the company has shares.
    if (!place(2, 2).empty()) {
        for (int i = 0; i < 3; ++i)
            impression.DefinitColonnes("LB/" + c, " ");
        fraction(impression, "LB/" + c, "LB/" + c, "LB/" + c, {place(1, 2), place(2, 2), place(3, 2), place(4, 2), regle});
    }
    impression.DefinitColonnes("FB/" + c, " ");
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    newPageFlag = true;
}

void TIMPEVA::ChapitreValeurRendement()
{
    chapitreFractions("RND", "Valeur de rendement", "50,5,50,5,50/c,c,c,c,c", kRegle23);
}

void TIMPEVA::ChapitreValeurProductivite()
{
    chapitreFractions("PRD", "Valeur de productivité", "50,5,50,5,50/c,c,c,c,c", kRegle23);
}

void TIMPEVA::ChapitreCombinaisonRendement()
{
    // The middle column is 70 wide here instead of 50, with the longer rule; the row is then 180
    // wide in all.
    chapitreFractions("MXT", "Combinaison de valeur de rendement", "50,5,70,5,50/c,c,c,c,c", kRegle27);
}

// Two tables follow each other: the yearly figures, drawn by fermeTableau, then the formula,
// written row by row. `c` is reassigned for each layout, so a row takes the columns in force where
// it is defined.
void TIMPEVA::ChapitreCashFlows()
{
    Tsimpression impression(*this);
    const std::string methode = "Méthode des cash flows actualisés";
    openChapter(impression, titre(methode), methode + " ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("CFWLG1"));
    LigneSuivante();
    impression.EcritTexte(LitVariable("CFWLG2"));
    SautLignes(3);

    // A heading over each column: the actual year and the five forecast years.
    ReportTable table = enTeteTableau("40,20,20,20,20,20,20/c,c,c,c,c,c,c",
                                      {ligneValeurs("CFWCOL", 7, rowNumber(1)), ligneValeurs("CFWCOL", 7, rowNumber(2))},
                                      " \\ \\ \\ \\ \\ \\ ");
    std::string c = "40,20,20,20,20,20,20/g,d,d,d,d,d,d";
    const int n = ChaineEnEntier(LitVariable("CFWNB"));
    // With CFWNB = 8, rows 3 to 7 are the body and row 8 closes the table. With 3 there is no body
    // and row 3 closes it; below 3 the closing row is seven empty cells.
    for (int r = 3; r <= n - 1; ++r)
        table.line(ligneCorps(r - 2, c), ligneValeurs("CFWCOL", 7, rowNumber(r)));
    // The closing row is the last row, never a heading.
    fermeTableau(impression, table, c, {n >= 3 ? ligneValeurs("CFWCOL", 7, rowNumber(n)) : std::vector<std::string>(7)});
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);

    // The discounting formula: fixed cells in each row's default texts, the
    // values written into their cells.
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    // Eleven columns, 150 wide in all. Each default text below must keep eleven pieces separated
    // by backslashes, or the symbols move out of line with the values.
    c = "20,10,5,20,5,20,5,20,20,5,20/d,g,g,g,g,g,g,g,g,g,g";
    impression.DefinitColonnes("TB/" + c, " \\ \\ \\FT\\ \\FT / TA\\ \\ \\ \\ \\ ");
    // The small rows carry the t and 5 that belong to the symbols of the neighbouring rows; the
    // spaces before them push them to the right of their cells.
    impression.DefinitColonnes("LBTN6/" + c, " \\ \\ \\    t\\ \\    5\\ \\ \\ \\ \\ ");
    impression.DefinitColonnes("LB/" + c, "Valeur\\ \\=\\_______\\+\\_______\\-\\Dettes\\ \\=\\ ");
    // Cell 9 is the blank piece after "Dettes" and cell 11 the one after the last "=", so the
    // debts and the result land there.
    impression.EcritCellule(9, LitVariable("CFWCEL1"));
    impression.EcritCellule(11, LitVariable("CFWCEL2"));
    impression.DefinitColonnes("LBTN6/" + c, " \\t = 1 à 5\\ \\                t\\ \\                 5\\ \\ \\ \\ \\ ");
    impression.DefinitColonnes("LB/" + c, " \\ \\ \\(1+TA)\\ \\(1+TA)\\ \\ \\ \\ \\ ");
    impression.DefinitColonnes("LB/" + c, " ");
    // Two cells for the note, 20 + 130, keep the width of 150 used by the rows above.
    impression.DefinitColonnes("LBTN8/20,130/g,g", " \\ ");
    impression.EcritCellule(2, LitVariable("CFWCEL3"));

    // The value per share, when the company has shares: the cash-flow value
    // over the number of shares.
    c = "50,5,50,5,50/d,c,c,c,g";
    // The number of shares decides: without it the fraction and the blank rows before it are left
    // out.
    if (!LitVariable("CFWCEL5").empty()) {
        for (int i = 0; i < 3; ++i)
            impression.DefinitColonnes("LB/" + c, " ");
        fraction(impression, "LB/" + c, "LB/" + c, "LB/" + c,
                 {"Valeur cash flows " + LitVariable("CFWCEL4"), "Valeur par action", LitVariable("CFWCEL6"),
                  "Nombre d'actions " + LitVariable("CFWCEL5"), kRegle27});
    }
    impression.DefinitColonnes("FB/" + c, " ");
    newPageFlag = true;
}

// The first formula is a product on two rows, so it does not go through fraction(). Its places are
// numbered differently from the second one: the result is "PERCOL41" in the first and "PERCOL32"
// in the second.
void TIMPEVA::ChapitreValeurComparaison()
{
    Tsimpression impression(*this);
    const std::string methode = "Valeur de comparaison";
    openChapter(impression, titre(methode), methode + " ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(7);
    impression.EcritTexte("Price Earning Ratio");
    SautLignes(3);
    impression.EcritTexte(LitVariable("PERLG1"));
    SautLignes(4);
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string c = "40,5,50,5,50/g,c,c,c,c";
    // The product's third column aligned left where C centres it; its result
    // after the last "=".
    const std::string gauche = "40,5,50,5,50/g,c,g,c,c";
    impression.DefinitColonnes("TB/" + gauche, " ");
    cellules(impression, {" ", " ", LitVariable("PERCOL11")});
    impression.GardeAvecSuivante();
    impression.DefinitColonnes("LB/" + gauche, " ");
    // Cell 3 holds two stored texts, "PERCOL51" then "PERCOL31", with "PERCOL11" in the same
    // column one row above.
    cellules(impression, {LitVariable("PERCOL21"), "=", LitVariable("PERCOL51") + " " + LitVariable("PERCOL31"), "=", LitVariable("PERCOL41")});
    impression.DefinitColonnes("LB/" + c, " ");
    // The value per share, when the company has shares.
    if (!LitVariable("PERCOL22").empty()) {
        for (int i = 0; i < 3; ++i)
            impression.DefinitColonnes("LB/" + c, " ");
        fraction(impression, "LB/" + c, "LB/" + c, "LB/" + c,
                 {LitVariable("PERCOL12"), LitVariable("PERCOL22"), LitVariable("PERCOL32"), LitVariable("PERCOL42"),
                  kRegle23});
    }
    impression.DefinitColonnes("FB/" + c, " ");
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    newPageFlag = true;
}

// One table holds four formulas in a chain: the superprofit, the goodwill, the total value as net
// assets plus goodwill, and the value per share. Results are read again where a later formula uses
// them, as "GWLCOL32" is.
void TIMPEVA::ChapitreGoodwill()
{
    Tsimpression impression(*this);
    const std::string methode = "Méthode goodwill";
    openChapter(impression, titre(methode), methode + " ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(7);
    impression.EcritTexte(LitVariable("GWLLG1"));
    LigneSuivante();
    impression.EcritTexte(LitVariable("GWLLG2"));
    SautLignes(4);

    // The style literals of the print style; the rows are the same in both.
    const bool recent = StyleImpression2015;
    const std::string s1 = recent ? "(L)(B)(TC#RTF_G#9)()()\\" : "(L)(G100)(T11)()()\\";
    const std::string s2 = recent ? "(L)(B)(TC#RTF_G#9)()()\\" : "(L)(G100)(T12)()()\\";
    const std::string s3 = recent ? "(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),"
                                    "(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()()\\"
                                  : "(L)(G100)(T11)()(),(L)(G100)(T9)()(),(L)(G100)(T9)()(),(L)(G100)(T9)()(),"
                                    "(L)(G100)(T11)()()\\";
    // Unlike s1 to s3, this one carries its own widths and alignments and is passed without `c`: a
    // change to `c` does not reach the total value row.
    const std::string s4 = recent ? "(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),"
                                    "(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),(L)(B)(TC#RTF_G#9)()(),"
                                    "(L)(B)(TC#RTF_G#9)()()/30,5,40,5,40,5,30/g,c,c,c,c,c,c"
                                  : "(L)(G100)(T11)()(),(L)(G100)(T9)()(),(L)(G100)(T9)()(),(L)(G100)(T9)()(),"
                                    "(L)(G100)(T9)()(),(L)(G100)(T9)()(),(L)(G100)(T11)()()/30,5,40,5,40,5,30/"
                                    "g,c,c,c,c,c,c";

    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    // Each formula's rows on one page.
    std::string c = "30,20,30,20,30,20/c,c,c,c,c,c";
    impression.DefinitColonnes(s1 + c, " \\ \\Superprofit\\ \\ \\");
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(s2 + c, " \\ \\=\\ \\ \\");
    impression.GardeAvecSuivante();
    impression.DefinitColonnes("LB/" + c, "Bénéfice courant\\ \\Taux de rendement\\ \\Actif net\\ ");
    impression.GardeAvecSuivante();
    // Less the rate times the revalued net assets.
    impression.DefinitColonnes("LB/" + c, "Moyen pondéré\\ \\- (Obligations d'État\\ \\réévalué\\ ");
    // The subtraction is spread over two rows: "- (" opens in the default texts of the row above,
    // the "x" follows the rate in cell 4, and the closing bracket comes after the net assets in
    // cell 6.
    impression.EcritCellule(2, LitVariable("GWLCOL11"));
    impression.EcritCellule(4, LitVariable("GWLCOL21") + " x");
    impression.EcritCellule(6, LitVariable("GWLCOL31") + ")");
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(s2 + c, " \\ \\=\\ \\ \\");
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(s1 + c, " \\ \\ \\ \\ \\");
    impression.EcritCellule(3, LitVariable("GWLCOL12"));
    for (int i = 0; i < 4; ++i)
        impression.DefinitColonnes("LB/" + c, " ");

    c = "25,5,48,10,48,5,20/c,c,c,c,c,c,c,c";
    // The first and last terms of the sum share this numerator, hence cells 3 and 5; the "+ ... +"
    // between them stands for the other terms.
    const std::string numerateur = LitVariable("GWLCOL22");
    impression.DefinitColonnes("LB/" + c, " ");
    cellules(impression, {" ", " ", numerateur, " ", numerateur, " ", " "});
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(s3 + c, " ");
    cellules(impression, {"GOODWILL", "=", kRegle23, "+ ... +", kRegle23, "=", LitVariable("GWLCOL32")});
    impression.GardeAvecSuivante();
    // The power n of the last term, raised at its denominator's right end.
    impression.DefinitColonnes("LBTN6/25,5,48,10,48,5,20/c,c,c,c,d,c,c,c", " ");
    // Cell 5 alone gets a power: the first term's denominator has none to show.
    cellules(impression, {"", "", "", "", "n", "", ""});
    impression.GardeAvecSuivante();
    const std::string puissance = "(1 + Taux d'actualisation " + LitVariable("GWLCOL42") + ")";
    impression.DefinitColonnes("LB/" + c, " ");
    cellules(impression, {"", "", puissance, "", puissance, "", ""});
    impression.DefinitColonnes("LB/" + c, " ");
    // The duration note in the first cell alone.
    impression.DefinitColonnes("LBTN6/" + c, "");
    impression.EcritCellule(1, LitVariable("GWLCOL52"));
    for (int i = 0; i < 3; ++i)
        impression.DefinitColonnes("LB/" + c, " ");

    impression.DefinitColonnes(s4, "Valeur totale\\=\\ \\+\\ \\=\\ ");
    // The blanks of the default text are cells 3, 5 and 7, so the row reads total = net assets +
    // goodwill = value.
    impression.EcritCellule(3, "Actif net réévalué " + LitVariable("GWLCOL31"));
    impression.EcritCellule(5, "GOODWILL " + LitVariable("GWLCOL32"));
    impression.EcritCellule(7, LitVariable("GWLCOL23"));
    for (int i = 0; i < 3; ++i)
        impression.DefinitColonnes("LB/" + c, " ");

    // The value per share, when the company has shares.
    c = "30,5,50,5,50/g,c,c,c,c";
    // s3 fits this layout too: it has five style elements for the five columns.
    if (!LitVariable("GWLCOL43").empty())
        fraction(impression, "LB/" + c, s3 + c, "LB/" + c,
                 {"Valeur totale " + LitVariable("GWLCOL23"), "Valeur par action", LitVariable("GWLCOL33"),
                  "Nombre d'actions " + LitVariable("GWLCOL43"), kRegle23});
    impression.DefinitColonnes("FB/" + c, " ");
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    newPageFlag = true;
}
