#include "print/ReportTable.h"
#include "print/ReportFrame.h"
#include "print/TTableau.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps two decimals and cuts off the rest, so that lengths compare as whole numbers: 5 is logged
// as "500" and 12.5 as "1250".
std::string nombre(float v)
{
    return std::to_string(static_cast<int>(v * 100));
}

// A standard colour puts its number in the log, while a main theme colour gives the word "theme"
// alone. Two theme colours that differ in their other fields therefore look alike to these tests.
std::string couleur(TableColor c)
{
    return c.kind == TableColor::Kind::Standard ? std::to_string(c.number)
        : c.kind == TableColor::Kind::ThemeMain ? "theme"
                                                : "none";
}

// Logs every call a table makes to draw itself; moves down 5 mm a row.
class Journal : public TableDocument {
public:
    std::vector<std::string> appels;
    float y = 20;
    float bas = 1000;

    float PositionY() override { return y; }
    int orientation() const override { return 0; }
    float frameLeft() const override { return 20; }
    float frameRight() const override { return 190; }
    void DebutTableau() override { appels.push_back("DebutTableau"); }
    // The height received is logged but not applied: y moves by 5 whatever it is, in step with the
    // fixed interligne. Writing cells and columns leaves y alone, so the place of a page break
    // follows from the number of rows begun.
    void DebutRangee(float taille) override
    {
        y += 5;
        appels.push_back("DebutRangee " + nombre(taille));
    }
    void AjouteColonneTableau(TableColor fond, TableColor trait, int stylePlume, int bordures, int largeurTrait,
                              float largeur, int ombrage, int alignement) override
    {
        appels.push_back("Colonne " + couleur(fond) + "," + couleur(trait) + "," + std::to_string(stylePlume) + ","
                         + std::to_string(bordures) + "," + std::to_string(largeurTrait) + "," + nombre(largeur)
                         + "," + std::to_string(ombrage) + "," + std::to_string(alignement));
    }
    void MarqueTableau() override { appels.push_back("MarqueTableau"); }
    void NouvelleLigneTableau() override { appels.push_back("NouvelleLigneTableau"); }
    bool ChoisitPoliceNom(const std::string& nom) override
    {
        appels.push_back("Police " + nom);
        return !nom.empty();
    }
    void Taille(int points) override { appels.push_back("Taille " + std::to_string(points)); }
    void StylePolice(int bits) override { appels.push_back("Style " + std::to_string(bits)); }
    void CouleurTexte(TableColor c) override { appels.push_back("Couleur " + couleur(c)); }
    float EcritCelluleTableau(const std::string& texte) override
    {
        appels.push_back("Cellule [" + texte + "]");
        return y;
    }
    void DessineTableau() override { appels.push_back("DessineTableau"); }
    void ReinitMarges() override { appels.push_back("ReinitMarges"); }
    float basDePage() override { return bas; }
    float interligne(const std::string&, float) override { return 5; }
};

// A table whose page break puts the document back at the top of a page.
class Tableau : public TTableau {
public:
    explicit Tableau(Journal& d)
        : TTableau(d, 0)
        , doc_(d)
    {
    }
    // Puts y back to 20, the value a Journal starts with, so that a new page offers the same room
    // as the first; without it y would stay near the page bottom. Neither argument reaches the
    // log.
    void SautDePage(bool, int) override
    {
        doc_.appels.push_back("SautDePage");
        doc_.y = 20;
    }

private:
    Journal& doc_;
};

// The style set and the theme's name in force while it lives.
class Styles {
public:
    // The initialisers read both globals before the body overwrites them, which is what lets the
    // destructor restore them. The theme name is the same for either style set, so the flag is the
    // one difference between cases.
    explicit Styles(bool jeu2015)
        : style_(StyleImpression2015)
        , theme_(ThemeCouleur.Nom)
    {
        StyleImpression2015 = jeu2015;
        ThemeCouleur.Nom = "RTF_COULEUR";
    }
    ~Styles()
    {
        StyleImpression2015 = style_;
        ThemeCouleur.Nom = theme_;
    }

private:
    bool style_;
    std::string theme_;
};

// Column part of a row code: three numbers, a slash, then a letter for each column. The kind of
// row goes in front, as in "THG/40,20,20/c,c,c".
const std::string kEntete = "40,20,20/c,c,c";
const std::string kCorps = "40,20,20/g,d,d";

// A standard table written as the reports wrote it by hand: title, two
// heading rows (one more under the 2015 styles), bands, `lignes` body rows
// from rank 0, the closing rows with a total.
void aLaMain(TTableau& t, int lignes)
{
    t.NouveauTableau();
    t.PlacementTableau = 3;
    t.DefinitColonnes("THG/" + kEntete, " ");
    t.EcritCellule(1, " ");
    t.DefinitColonnes("TMG/" + kEntete, " ");
    t.EcritCellule(1, "Nom");
    t.EcritCellule(2, "Salaire");
    t.EcritCellule(3, "Indemnité");
    t.DefinitColonnes("TMG/" + kEntete, " ");
    // Cell 1 keeps the " " passed to DefinitColonnes. The builder's list has to spell that blank
    // out, as {" ", "brut"}, and does the same for the cell skipped in the total row.
    t.EcritCellule(2, "brut");
    if (StyleImpression2015)
        t.DefinitColonnes("TMG/" + kEntete, " ");
    t.DefinitColonnes("TBG", " \\ ");
    t.DefinitColonnes("TBAN6", " \\ ");
    for (int r = 0; r < lignes; ++r) {
        // The 2015 styles give one code to all body rows; the older ones take it from the rank.
        // Rank 3 holds "Salarié 3", "1003" and "30".
        t.DefinitColonnes((StyleImpression2015 ? std::string("L1/") : ReportFrame::bodyRow(r)) + kCorps, " ");
        t.EcritCellule(1, "Salarié " + std::to_string(r));
        t.EcritCellule(2, std::to_string(1000 + r));
        t.EcritCellule(3, std::to_string(10 * r));
    }
    t.DefinitColonnes("EFH/" + kCorps, " ");
    t.DefinitColonnes("FHG/" + kCorps, " ");
    t.DefinitColonnes("FMG/" + kCorps, " ");
    t.EcritCellule(1, "Total");
    t.EcritCellule(3, "999");
    t.DefinitColonnes("FBG/" + kCorps, " ");
}

ReportTable construit(int lignes)
{
    ReportTable table;
    // The calls follow the order of aLaMain. heading2015 is called under both style sets, so
    // leaving its row out under the older one is up to the builder, where aLaMain tests the flag
    // itself.
    table.title(kEntete)
        .heading(kEntete, {"Nom", "Salaire", "Indemnité"})
        .heading(kEntete, {" ", "brut"})
        .heading2015(kEntete)
        .bands(" \\ ");
    for (int r = 0; r < lignes; ++r)
        table.row(r, kCorps, {"Salarié " + std::to_string(r), std::to_string(1000 + r), std::to_string(10 * r)});
    table.closing(kCorps, {"Total", " ", "999"});
    return table;
}

std::vector<std::string> dessine(const std::function<void(TTableau&)>& ecrit, float bas)
{
    Journal d;
    d.bas = bas;
    Tableau t(d);
    // Rows of an earlier table in the same object are not drawn again.
    t.DefinitColonnes("TB/50/g", "avant");
    ecrit(t);
    // The log is copied out before t and d are destroyed, so a call made by the table's destructor
    // would not be in it.
    return d.appels;
}

} // namespace

// The builder draws exactly what the hand-written table drew, under both
// style sets, on one page and broken over pages (the heading repeated).
TEST(ReportTable, DrawsAsTheHandWrittenTable)
{
    struct Cas {
        const char* nom;
        bool jeu2015;
        int lignes;
        float bas;
    };
    // At 5 mm a row, 40 body rows need 200 mm, while a page running from 20 to 120 has 100, so
    // those cases must break. With the bottom at 1000, five rows stay on one page.
    const Cas cas[] = {{"older styles, one page", false, 5, 1000},
                       {"2015 styles, one page", true, 5, 1000},
                       {"older styles, broken over pages", false, 40, 120},
                       {"2015 styles, broken over pages", true, 40, 120},
                       {"no body row", false, 0, 1000}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Styles styles(c.jeu2015);
        const std::vector<std::string> attendu = dessine([&](TTableau& t) { aLaMain(t, c.lignes); }, c.bas);
        const std::vector<std::string> obtenu = dessine([&](TTableau& t) { construit(c.lignes).draw(t); }, c.bas);
        EXPECT_EQ(obtenu, attendu);
        EXPECT_EQ(std::count(obtenu.begin(), obtenu.end(), "Cellule [avant]"), 0);
        // Guards against two logs that are equal because both are empty or cut short.
        EXPECT_NE(std::find(obtenu.begin(), obtenu.end(), "Cellule [Total]"), obtenu.end());
        if (c.bas < 1000) {
            EXPECT_GE(std::count(obtenu.begin(), obtenu.end(), "SautDePage"), 1);
        }
    }
}

// shadedRow keeps the shaded rows under the 2015 styles, where row draws
// plain ones.
TEST(ReportTable, ShadedRowsUnderEveryStyleSet)
{
    const Styles styles(true);
    const auto aLaMainOmbre = [](TTableau& t) {
        t.NouveauTableau();
        t.PlacementTableau = 3;
        t.DefinitColonnes("THG/" + kEntete, " ");
        t.EcritCellule(1, " ");
        t.DefinitColonnes("TBG", " ");
        t.DefinitColonnes("TBAN6", " ");
        // Ranks 1 to 3 take in odd and even rows. bodyRow is used here although the 2015 set is in
        // force, unlike in aLaMain.
        for (int r = 1; r <= 3; ++r) {
            t.DefinitColonnes(ReportFrame::bodyRow(r) + kCorps, " ");
            t.EcritCellule(1, "x");
        }
        for (const char* ligne : {"EFH/", "FHG/", "FMG/", "FBG/"})
            t.DefinitColonnes(ligne + kCorps, " ");
    };
    const auto construitOmbre = [](bool ombre) {
        ReportTable table;
        table.title(kEntete).bands();
        for (int r = 1; r <= 3; ++r)
            ombre ? table.shadedRow(r, kCorps, {"x"}) : table.row(r, kCorps, {"x"});
        // The lambda returns by value, so the caller gets a table that outlives the local one.
        return table.closing(kCorps);
    };
    const std::vector<std::string> attendu = dessine(aLaMainOmbre, 1000);
    EXPECT_EQ(dessine([&](TTableau& t) { construitOmbre(true).draw(t); }, 1000), attendu);
    // Shows that the log can tell shaded rows from plain ones; without this the equality above
    // could hold with no shading at all.
    EXPECT_NE(dessine([&](TTableau& t) { construitOmbre(false).draw(t); }, 1000), attendu);
}

// The totals can take columns of their own; `line` passes any row as written.
TEST(ReportTable, ClosingWithTotalColumnsAndFreeLines)
{
    const Styles styles(false);
    const auto aLaMainTotal = [](TTableau& t) {
        t.NouveauTableau();
        t.PlacementTableau = 1;
        t.DefinitColonnes("TB/10,50/c,g", " ");
        t.EcritCellule(1, " ");
        t.DefinitColonnes("LB/10,50/c,g", " ");
        t.EcritCellule(1, "");
        t.EcritCellule(2, "ligne");
        t.DefinitColonnes("EFH/" + kCorps, " ");
        t.DefinitColonnes("FHG/" + kCorps, " ");
        // Of the four closing rows, this one alone leaves the body's columns: a single column of
        // 80, as wide as 40 + 20 + 20.
        t.DefinitColonnes("FMG/80/g", " ");
        t.EcritCellule(1, "note");
        t.DefinitColonnes("FBG/" + kCorps, " ");
    };
    ReportTable table(1);
    table.line("TB/10,50/c,g", {" "}).line("LB/10,50/c,g", {"", "ligne"}).closing(kCorps, {"note"}, "80/g");
    EXPECT_EQ(dessine([&](TTableau& t) { table.draw(t); }, 1000), dessine(aLaMainTotal, 1000));
}
