/*
 * Prints the provident cover of a staff category in up to four chapters, two of rates and two of
 * guarantees, with nearly all texts and figures read through LitVariable. Imprimer switches off
 * the items whose values are absent, and settings ties items 4 to 7 to their chapter methods. A
 * chapter starts with ouvre, then fills ReportTable objects from variables named by a column
 * prefix, a cell number and a row number. The row counts are read from variables too, and their
 * meaning differs: for the death rates it is the number of the last row, for the guarantees the
 * number of body rows.
 */
#include "reports/studies/TIMPPREVG.h"

#include "print/ThemeCouleur.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>
#include <vector>

namespace {

const char* const kBandes = " \\ \\ ";

// A label and the chapter's suffix, one blank between them when both bring
// one (the death suffixes start with a blank).
std::string avecSuffixe(std::string libelle, const std::string& suffixe)
{
    // Both strings are tested for emptiness first, since back() and front() are undefined on an
    // empty one. One blank at most is dropped: "décès " and " cadres" give "décès cadres", while
    // an empty suffix leaves the label's own last blank in place.
    if (!libelle.empty() && libelle.back() == ' ' && !suffixe.empty() && suffixe.front() == ' ')
        libelle.pop_back();
    return libelle + suffixe;
}

std::string cellule(const std::string& colonne, int c, int r)
{
    // The name is built from three parts: column "TXDCCOL", cell 2 and row 3 read "TXDCCOL2"
    // followed by rowNumber(3).
    return LitVariable(colonne + std::to_string(c) + rowNumber(r));
}

// Cells `premiere` to `derniere` of row r, written from cell `premiere` +
// `decalage`; the cells before keep their blank.
ReportTable::Cells cellules(const std::string& colonne, int r, int premiere, int derniere, int decalage = 0)
{
    // The row holds `derniere` + `decalage` cells. Cells 1 to 4 shifted by 1 give five cells, the
    // first blank and variable 1 in the second; cells 2 to 3 without a shift give three, the first
    // blank and variable 2 in the second.
    ReportTable::Cells l(static_cast<size_t>(derniere + decalage), " ");
    for (int c = premiere; c <= derniere; ++c)
        l[static_cast<size_t>(c + decalage - 1)] = cellule(colonne, c, r);
    return l;
}

ReportTable::Cells premiereVide(ReportTable::Cells l)
{
    // The row must hold at least one cell, as front() is undefined on an empty vector; the callers
    // pass three to five.
    l.front().clear();
    return l;
}

// Rate lines, one a row, the text in cell 2; an empty middle line is left out.
void lignesTaux(Tsimpression& impression, const std::string& a, const std::string& b, const std::string& c)
{
    // Lines a and c are written even when empty, so the table has two text rows without b and
    // three with it.
    const std::string colonnes = "20,170/c,g";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    const auto rangee = [&](const std::string& style, const std::string& texte) {
        impression.DefinitColonnes(style + colonnes, " ");
        impression.EcritCellule(1, " ");
        impression.EcritCellule(2, texte);
    };
    rangee("TB/", a);
    if (!b.empty())
        rangee("LB/", b);
    // The closing row is drawn as it is defined: its cells go with it.
    impression.DefinitColonnes("FB/" + colonnes, ReportFrame::closingCells({" ", c}));
}

bool present(const char* nom)
{
    // A variable counts as present as soon as its value is not empty, whatever it says.
    return !LitVariable(nom).empty();
}

} // namespace

void TIMPPREVG::Imprimer(const std::string& selection)
{
    // A chapter whose values are absent is left out, and its item with it.
    LanceImpressionMemorisee(selection, [](std::vector<std::string>& items) {
        // The order follows the items: index 0 stands for item 4 (items[3]), index 3 for item 7
        // (items[6]), so this list and the chapters of settings must change together. The two
        // guarantee chapters also need a row count above 0, which is read once the first test has
        // passed. An item other than "O" is left as it is, and the list must hold at least seven
        // entries.
        const bool presents[] = {present("TXDC"), present("TXI"),
                                 present("PRDC") && PartieEntiere(LitVariable("PRDCNB1")) > 0,
                                 present("PRIC") && PartieEntiere(LitVariable("PRICNB1")) > 0};
        for (size_t i = 0; i < std::size(presents); ++i)
            if (!presents[i] && items[i + 3] == "O")
                items[i + 3] = "N";
    });
}

ReportFrame::Settings TIMPPREVG::settings()
{
    const std::string titre = LitVariable("PREVGTITRE1");
    Settings s;
    s.title = titre;
    s.dividerTitle = " " + titre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    // The listed name is put together now, while the chapter itself runs later through the lambda.
    // The suffix comes from the same variable that ChapitreTauxDeces hands to ouvre, so the list
    // and the heading agree.
    s.chapters.emplace_back(4, 0, [this] { ChapitreTauxDeces(); })
        .listedAs(avecSuffixe(" Prévoyance décès ", LitVariable("TXDCLG2")) + " ");
    s.chapters.emplace_back(5, 0, [this] { ChapitreTauxIncapacite(); })
        .listedAs(avecSuffixe(" Prévoyance Incapacité invalidité ", LitVariable("TXILG2")) + " ");
    s.chapters.emplace_back(6, 0, [this] { ChapitreGarantiesDeces(); })
        .listedAs(avecSuffixe(" Garanties décès ", LitVariable("PRDCLG2")) + " ");
    s.chapters.emplace_back(7, 0, [this] { ChapitreGarantiesIncapacite(); })
        .listedAs(avecSuffixe(" Garanties incapacité invalidité ", LitVariable("PRICLG2")) + " ");
    return s;
}

void TIMPPREVG::ouvre(Tsimpression& impression, const std::string& titre, const std::string& entree,
                      const char* suffixe, const char* phrase)
{
    // `suffixe` and `phrase` are names of variables, whereas `titre` and `entree` are texts. The
    // suffix is joined before ";ORANGE" is added, so that avecSuffixe can still see the blank that
    // ends the title.
    const std::string texte = LitVariable(suffixe);
    openChapter(impression, avecSuffixe(LitVariable("PREVGTITRE1") + titre, texte) + ";ORANGE", avecSuffixe(entree, texte));
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable(phrase));
    SautLignes(2);
}

void TIMPPREVG::ChapitreTauxDeces()
{
    Tsimpression impression(*this);
    ouvre(impression, "; Prévoyance décès", "Prévoyance décès", "TXDCLG2", "TXDCLG3");
    lignesTaux(impression, LitVariable("TXDCLG4"), LitVariable("TXDCLG5"), LitVariable("TXDCLG6"));
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("TXDCLG7"));
    SautLignes(2);

    // Benefits by band: two heading rows, the benefits, a note alone in the
    // closing row.
    std::string c = "60,20,20,20/c,c,c,c";
    ReportTable table;
    table.title(c).heading(c, cellules("TXDCCOL", 1, 1, 4)).heading(c, cellules("TXDCCOL", 2, 1, 4)).heading2015(c);
    table.bands(kBandes);
    c = "60,20,20,20/g,d,d,d";
    // The count is the number of the last row, headings included. With 6, rows 3 to 5 are the body
    // and row 6 is the note; with 3 there is the note alone. Below 3 the note stays empty, since
    // rows 1 and 2 are headings already printed.
    const int n = ChaineEnEntier(LitVariable("TXDCNB1"));
    for (int r = 3; r <= n - 1; ++r)
        table.row(r, c, cellules("TXDCCOL", r, 1, 4));
    table.closing(c, {n >= 3 ? cellule("TXDCCOL", 1, n) : std::string()}, "120/g").draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

void TIMPPREVG::ChapitreTauxIncapacite()
{
    Tsimpression impression(*this);
    ouvre(impression, "; Prévoyance Incapacité invalidité ", " Prévoyance Incapacité invalidité ", "TXILG2", "TXILG3");
    lignesTaux(impression, LitVariable("TXILG4"), LitVariable("TXILG5"), LitVariable("TXILG6"));
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("TXILG7"));
    SautLignes(2);

    const bool nouveau = StyleImpression2015;
    const std::string theme = ThemeCouleur.Nom;
    // Temporary incapacity: deductibles, then the daily allowances by band.
    std::string c = "80,20,20/c,c,c";
    ReportTable temporaire;
    temporaire.title(c)
        .heading("80,40/c,c", cellules("TXICOL", 1, 1, 2))
        .heading(c, cellules("TXICOL", 2, 1, 3))
        .heading2015(c)
        .bands(kBandes);
    c = "80,20,20/g,d,d";
    // The fixed rows are shaded G90, G94, then G90 from row 6.
    for (int r = 3; r <= 4; ++r)
        temporaire.row(r + 1, c, cellules("TXICOL", r, 1, 3));
    // From row 5 on the label column of 80 splits into 60 and 20, so the total width stays 120
    // under the three-column rows above.
    c = "60,20,20,20/g,d,d,d";
    // Row 5 stands between two rows without texts, drawn as thin rules in the theme's colour under
    // the older style and as plain "L1/" rows under the 2015 one. Both forms end with the same
    // columns, so the cells fit either way.
    temporaire.line("LB/" + c)
        .line((nouveau ? std::string("L1/") : "(L)(G90)(A3)(1H)(" + theme + ")/") + c)
        .line((nouveau ? std::string("L1/") : std::string("(L)(G90)(AG7)()()/")) + c, cellules("TXICOL", 5, 1, 4))
        .line((nouveau ? std::string("L1/") : "(L)(G90)(A3)(1B)(" + theme + ")/") + c)
        .line("LB/" + c)
        .row(6, c, cellules("TXICOL", 6, 1, 4))
        .closing(c)
        .draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);

    // Permanent invalidity: the annuities of the three categories.
    ReportTable permanente;
    // `c` still holds the four-column layout set for the end of the previous table; changing it
    // there changes this table as well.
    permanente.title(c)
        .heading("80,40/c,c", cellules("TXICOL", 7, 1, 2))
        .heading(c, cellules("TXICOL", 8, 1, 4))
        .heading2015(c)
        .bands(kBandes);
    // Rows 9 to 11 are passed as 10 to 12, so the first one has an even number, like row 4 of the
    // table above.
    for (int r = 9; r <= 11; ++r)
        permanente.row(r + 1, c, cellules("TXICOL", r, 1, 4));
    permanente.closing(c).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte(LitVariable("TXILG8"));
    SautLignes(2);
    impression.EcritTexte(LitVariable("TXILG9"));
    LigneSuivante();
    lignesTaux(impression, LitVariable("TXILG10"), LitVariable("TXILG11"), LitVariable("TXILG12"));
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("TXILG13"));
    LigneSuivante();
    {
        // A single text row between "TB/" and "FB/", in the same columns as lignesTaux, which
        // can't serve here because it writes at least two texts.
        const std::string colonnes = "20,170/c,g";
        impression.NouveauTableau();
        impression.PlacementTableau = 3;
        impression.DefinitColonnes("TB/" + colonnes, " ");
        impression.EcritCellule(1, " ");
        impression.EcritCellule(2, LitVariable("TXILG14"));
        impression.DefinitColonnes("FB/" + colonnes, " ");
    }
    SautLignes(5);
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(
        "Prévoyance : le taux minimum à la charge de l'employeur est de 1,5 % du salaire limité au PSS");
    LigneSuivante();
    newPageFlag = true;
}

void TIMPPREVG::ChapitreGarantiesDeces()
{
    Tsimpression impression(*this);
    ouvre(impression, "; Garanties décès ", " Garanties décès ", "PRDCLG2", "PRDCLG3");
    std::string c = "30,15,15,17,15,15,15,15/c,c,c,c,c,c,c,c";
    ReportTable table;
    // The first heading groups the eight columns below it: 60 covers 30 + 15 + 15, and 30 covers
    // two columns of 15. Both rows add up to 137, so a width changed in one must be changed in the
    // other. The shift by 1 leaves the cell over the first group empty.
    table.title(c)
        .heading("60,17,15,30,15/c,c,c,c,c", premiereVide(cellules("PRDCCOL", 1, 1, 4, 1)))
        .heading(c, cellules("PRDCCOL", 2, 1, 8))
        .heading2015(c)
        .bands(kBandes);
    c = "30,15,15,17,15,15,15,15/g,d,d,d,d,d,d,d";
    // Here the count is that of the body rows alone, after two heading rows: 4 gives rows 3 to 6.
    // At 0 or below the loop doesn't run and the table keeps its headings.
    const int k = ChaineEnEntier(LitVariable("PRDCNB1"));
    for (int r = 3; r <= k + 2; ++r)
        table.row(r, c, cellules("PRDCCOL", r, 1, 8));
    table.closing(c).draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

void TIMPPREVG::ChapitreGarantiesIncapacite()
{
    Tsimpression impression(*this);
    ouvre(impression, "; Garanties incapacité invalidité ", " Garanties incapacité invalidité ", "PRICLG2",
          "PRICLG3");
    std::string c = "30,10,10,10,10,17,15,15,15/c,c,c,c,c,c,c,c,c";
    ReportTable table;
    // The three grouped headings and the nine columns all add up to 132: 40 covers four columns of
    // 10, 45 three of 15, and 62 those three with the 17. The variables of the grouped rows start
    // at number 2, which already falls in the second cell.
    table.title(c)
        .heading("30,40,62/c,c,c", premiereVide(cellules("PRICCOL", 1, 2, 3)))
        .heading("30,40,17,45/c,c,c,c", premiereVide(cellules("PRICCOL", 2, 2, 3)))
        .heading("30,20,20,17,45/c,c,c,c,c", premiereVide(cellules("PRICCOL", 3, 2, 4)))
        .heading(c, cellules("PRICCOL", 4, 1, 9))
        .heading2015(c)
        .bands(kBandes);
    c = "30,10,10,10,10,17,15,15,15/g,d,d,d,d,d,d,d,d";
    // Four heading rows come first, so a count of 3 reads rows 5 to 7.
    const int k = ChaineEnEntier(LitVariable("PRICNB1"));
    for (int r = 5; r <= k + 4; ++r)
        table.row(r, c, cellules("PRICCOL", r, 1, 9));
    table.closing(c).draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}
