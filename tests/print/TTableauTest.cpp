/*
 * Checks how a table is read from its line definitions, laid out, and drawn with page breaks. A
 * recording document takes the place of the page: it moves down a fixed height per row and logs
 * the calls, while a small subclass of TTableau supplies the page break. Lines pile up in the
 * table until a final line draws the lot, so the limit and the placement must be set before it and
 * the logs are read after it. Expected results are written out, or taken from a second table that
 * works with its memory or its sharing turned off.
 */
#include "print/TTableau.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Gives a standard colour as its number and the two special kinds as words, so that a log line
// tells them apart.
std::string couleur(TableColor c)
{
    switch (c.kind) {
    case TableColor::Kind::Standard: return std::to_string(c.number);
    case TableColor::Kind::ThemeMain: return "theme";
    case TableColor::Kind::None: return "none";
    }
    return "?";
}

std::string texte(float v)
{
    // to_string writes six decimals: 30 comes as 30.000000, loses its zeros and then its dot, and
    // reads 30, while 2.5 stays 2.5. The dot stops the erasing, so the zeros of a whole part such
    // as 100 are kept.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// A document that moves down one row height per row and logs what it is
// asked: "debut", "row" with the cell texts, "fin"; `appels` keeps every call.
class DocumentEnregistreur : public TableDocument {
public:
    // Where the next row starts. Tests set it to choose how much of the page is left when the
    // table is drawn.
    float y = 20;
    float hauteurRangee = 5;
    // No footer by default, so a test that leaves this alone sees breaks caused by the limit only.
    float bas = std::numeric_limits<float>::max(); // the top of the page's footer
    float gauche = 20, droite = 200;
    std::vector<std::string> journal;
    std::vector<std::string> appels;
    std::vector<float> largeursRangee; // column widths of the last row, offset column included

    float PositionY() override { return y; }
    int orientation() const override { return 0; }
    float frameLeft() const override { return gauche; }
    float frameRight() const override { return droite; }

    void DebutTableau() override
    {
        journal.push_back("debut");
        appels.push_back("DebutTableau");
    }
    // The position moves when a row starts, not when it is drawn, so PositionY already gives the
    // bottom of the row while its cells are written. Cells and widths are cleared here and not at
    // the end, which leaves those of the last row readable after the drawing.
    void DebutRangee(float taille) override
    {
        y += hauteurRangee;
        cellules_.clear();
        largeursRangee.clear();
        appels.push_back("DebutRangee " + texte(taille));
    }
    void AjouteColonneTableau(TableColor fond, TableColor trait, int stylePlume, int bordures, int largeurTrait,
                              float largeur, int ombrage, int alignement) override
    {
        largeursRangee.push_back(largeur);
        appels.push_back("Colonne " + couleur(fond) + "," + couleur(trait) + "," + std::to_string(stylePlume) + ","
                         + std::to_string(bordures) + "," + std::to_string(largeurTrait) + "," + texte(largeur)
                         + "," + std::to_string(ombrage) + "," + std::to_string(alignement));
    }
    void MarqueTableau() override { appels.push_back("MarqueTableau"); }
    void NouvelleLigneTableau() override { appels.push_back("NouvelleLigneTableau"); }
    // An empty name is refused but still logged, since a style without a face of its own sends
    // one.
    bool ChoisitPoliceNom(const std::string& nom) override
    {
        appels.push_back("Police " + nom);
        return !nom.empty();
    }
    void Taille(int points) override { appels.push_back("Taille " + std::to_string(points)); }
    void StylePolice(int bits) override { appels.push_back("Style " + std::to_string(bits)); }
    void CouleurTexte(TableColor c) override { appels.push_back("Couleur " + couleur(c)); }
    // Returns the position unchanged: a row has one height here, however long its texts are.
    float EcritCelluleTableau(const std::string& t) override
    {
        cellules_.push_back(t);
        appels.push_back("Cellule " + t);
        return y;
    }
    // Joins the row's cells with bars. An offset column counts as a first, empty cell, so A and B
    // read "row A|B" at the left edge and "row |A|B" when centred.
    void DessineTableau() override
    {
        std::string ligne = "row ";
        for (size_t i = 0; i < cellules_.size(); ++i)
            ligne += (i ? "|" : "") + cellules_[i];
        journal.push_back(ligne);
        appels.push_back("DessineTableau");
    }
    void ReinitMarges() override
    {
        journal.push_back("fin");
        appels.push_back("ReinitMarges");
    }
    float basDePage() override { return bas; }
    // The same height as a drawn row whatever the font, so the room kept for closing rows can be
    // counted in steps of 5.
    float interligne(const std::string&, float) override { return hauteurRangee; }

private:
    std::vector<std::string> cellules_;
};

// The page break of the style interpreter, reduced to what the table sees:
// the document back at the top of a page, and a page limit of its own. The
// style set and the loaded theme's name are in force while it lives.
class Tableau : public TTableau {
public:
    // The globals are saved in the initialiser list, before the body sets them. When two tables
    // live in one block, the second saves what the first one set; they are destroyed in reverse
    // order, so the values from before both come back.
    Tableau(DocumentEnregistreur& d, bool jeu2015 = true)
        : TTableau(d, 3)
        , doc(d)
        , styleAvant_(StyleImpression2015)
        , themeAvant_(ThemeCouleur.Nom)
    {
        StyleImpression2015 = jeu2015;
        ThemeCouleur.Nom = "RTF_COULEUR";
    }
    ~Tableau() override
    {
        StyleImpression2015 = styleAvant_;
        ThemeCouleur.Nom = themeAvant_;
    }
    void SautDePage(bool /*reimprime*/, int /*orientation*/) override
    {
        doc.journal.push_back("saut");
        doc.y = 20;
        // Differs from the 240 that the page-break test starts with. That test finds 240 again
        // after its breaks, so the table has to put its limit back itself once this has run.
        LimiteBasPage = 280;
    }
    // Defines a line with its cell texts (a final line draws at once, so its
    // texts come with the definition).
    void ligne(const std::string& definition, const std::vector<std::string>& cellules)
    {
        // The backslash is the separator at which DefinitColonnes splits the texts: A and B are
        // passed as A\B. A text that holds one would be cut in two.
        std::string textes;
        for (size_t i = 0; i < cellules.size(); ++i)
            textes += (i ? "\\" : "") + cellules[i];
        DefinitColonnes(definition, textes);
    }
    DocumentEnregistreur& doc;
    // Makes this table the reference of a comparison: it reads definitions and keywords again
    // instead of using what it remembers. The tests call it before the first definition.
    void relitChaqueDefinition() { memoireCodes_ = false; }
    // The counterpart for storage: lines are kept whole and share no layout with those like them.
    void gardeChaqueLigneEntiere() { modelesPartages_ = false; }

private:
    bool styleAvant_;
    std::string themeAvant_;
};

using Lignes = std::vector<std::pair<std::string, std::vector<std::string>>>;
using Journal = std::vector<std::string>;

// `n` more body rows of `cellules` cells each ("r1", "r2"...), and what the
// journal shows of them: with them a table is more than a short list, which
// would go to the next page whole instead of breaking between its rows.
Lignes rangees(int n, int cellules)
{
    // LB is given no widths, so these rows take over those of the line before, and a line with
    // widths has to come first. rangees(2, 2) gives r1, r1 and then r2, r2.
    Lignes l;
    for (int i = 1; i <= n; ++i)
        l.push_back({"LB", std::vector<std::string>(static_cast<size_t>(cellules), "r" + std::to_string(i))});
    return l;
}
// Mirrors rangees: journalDe(2, 2) is "row r1|r1" and then "row r2|r2". It fits only a table drawn
// with no offset column and no filler cell, as either would add a bar.
Journal journalDe(int n, int cellules)
{
    Journal j;
    for (int i = 1; i <= n; ++i) {
        std::string r = "row ";
        for (int c = 0; c < cellules; ++c)
            r += (c ? "|r" : "r") + std::to_string(i);
        j.push_back(r);
    }
    return j;
}
// Joins two or three pieces into one list, so a case can put a long run of rows between its own.
// Callers that pass braces name the element type, as it cannot be deduced from them.
template <class T>
std::vector<T> puis(std::vector<T> a, const std::vector<T>& b, const std::vector<T>& c = {})
{
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

// The journal of a table drawn from `y` with its page's footer at `bas` and
// the limit `limite`, and the limit once drawn. A definition ending in "+"
// is held with the next row.
struct Dessin {
    Journal journal;
    float limite;
};
Dessin dessine(float y, float bas, float limite, const Lignes& lignes)
{
    DocumentEnregistreur doc;
    doc.y = y;
    doc.bas = bas;
    Tableau t(doc);
    t.LimiteBasPage = limite;
    // Placement 0 keeps the offset column, and so an empty first cell, out of the expected rows.
    // Like the limit, it must be set before the final line draws.
    t.PlacementTableau = 0;
    t.NouveauTableau();
    for (const auto& [definition, cellules] : lignes) {
        // "LB+" defines a plain LB. The hold is set after the line is defined because it applies
        // to the last one.
        const bool tenue = definition.back() == '+';
        t.ligne(tenue ? definition.substr(0, definition.size() - 1) : definition, cellules);
        if (tenue)
            t.GardeAvecSuivante();
    }
    return {doc.journal, t.LimiteBasPage};
}

struct ColonneAttendue {
    int largeur;
    std::string alignement;
    int fond, ombrage;
    std::string bordure, trait;
    int largeurTrait;
    std::optional<TLaPolice> police = std::nullopt; // the line's font when not given
};

struct LigneAttendue {
    std::string genre;
    TLaPolice police;
    std::vector<ColonneAttendue> colonnes;
};

void verifie(const TLigne& l, const LigneAttendue& a)
{
    EXPECT_EQ(codeGenre(l.Genre), a.genre);
    EXPECT_EQ(l.Police, a.police) << l.Police.Nom << "|" << l.Police.Style << "|" << l.Police.Taille << "|"
                                  << l.Police.Couleur;
    // Asserted before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(l.Colonnes.size(), a.colonnes.size());
    for (size_t i = 0; i < a.colonnes.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i + 1));
        const TColonne& c = l.Colonnes[i];
        const ColonneAttendue& e = a.colonnes[i];
        EXPECT_EQ(c.Largeur, e.largeur);
        EXPECT_EQ(c.Alignement, e.alignement);
        EXPECT_EQ(c.Fond, e.fond);
        EXPECT_EQ(c.Ombrage, e.ombrage);
        EXPECT_EQ(c.Bordure, e.bordure);
        EXPECT_EQ(c.CouleurTrait, e.trait);
        EXPECT_EQ(c.LargeurTrait, e.largeurTrait);
        // A case names a column's font only where it differs; elsewhere the line's own font is
        // expected.
        EXPECT_EQ(c.Police, e.police.value_or(l.Police));
    }
}

TEST(TTableau, ReadsLineDefinitions)
{
    // Codes may be given per column, set apart by commas. With fewer codes than widths the last
    // one goes on: LBAG8SHB,LTTN8SD/20,30,10 puts lines at the top and bottom of the first column,
    // and on the right of both the second and the third.
    struct Cas {
        const char* nom;
        bool jeu2015;
        std::vector<std::string> definitions; // the last one is checked
        LigneAttendue attendu;
    };
    // A definition is a code, then widths, then alignments, set apart by a slash, a backslash or a
    // semicolon. THG/15,25/c,d gives two columns, 15 aligned C and 25 aligned D. What is left out
    // comes from the line before: /20,20 replaces the widths and keeps the style and the
    // alignments. The kind depends on the place too: THG opens the table as T1, and the line that
    // takes over its style is L1.
    const std::vector<Cas> cas = {
        {"named 2015 title style",
         true,
         {"THG/15,25/c,d"},
         {"T1", {"", "GRAS", "9", "BLANC"}, {{15, "C", 14, 0, "", "", 0}, {25, "D", 14, 0, "", "", 0}}}},
        {"widths alone keep the style and the alignments; a second title is a body line",
         true,
         {"THG/15,25/c,d", "/20,20"},
         {"L1", {"", "GRAS", "9", "BLANC"}, {{20, "C", 14, 0, "", "", 0}, {20, "D", 14, 0, "", "", 0}}}},
        {"widths first keep the style",
         true,
         {"LV6/50/C", "30,40/G,D"},
         {"B1", {"Calibri", "", "6", "NOIR"}, {{30, "G", 7, 0, "BOXLINENONE", "RTF_NOIR", -1}, {40, "D", 7, 0, "BOXLINENONE", "RTF_NOIR", -1}}}},
        {"older set: a name for a five-letter code",
         false,
         {"THG/100"},
         {"T1", {"Arial", "GRAS", "7", "NOIR"}, {{100, "", 1, 90, "BOXLINENONE", "RTF_NOIR", -1}}}},
        {"older set: parenthesised code with the theme",
         false,
         {"thg2\\80\\g"},
         {"T1", {"Arial", "GRAS", "3", "RTF_NOIR"}, {{80, "G", 1, 90, "BOXLINENONE", "RTF_COULEUR", 0}}}},
        {"2015 band with a bottom line in the theme colour",
         true,
         {"TBG;60;C"},
         {"T1", {"Calibri", "", "3", "RTF_NOIR"}, {{60, "C", 7, 0, "BOXLINEBOTTOM", "RTF_COULEUR", -1}}}},
        {"body line on light grey, Times, older set",
         false,
         {"L2/40"},
         {"L1", {"Times New Roman", "", "8", "RTF_NOIR"}, {{40, "", 1, 94, "BOXLINENONE", "RTF_NOIR", 0}}}},
        {"font colour and size after the colour",
         true,
         {"LG/40"},
         {"L1", {"", "ITALIQUE", "12", "RTF_G"}, {{40, "", 7, 0, "BOXLINENONE", "RTF_NOIR", 0}}}},
        {"five-letter codes with borders per column",
         true,
         {"LBAG8SHB,LTTN8SD/20,30,10"},
         {"L1", {"Calibri", "", "8", "NOIR"}, {{20, "", 1, 85, "BOXLINETOPBOTTOM", "RTF_ORANGE", -2}, {30, "", 1, 85, "BOXLINERIGHT", "RTF_ORANGE", -2}, {10, "", 1, 85, "BOXLINERIGHT", "RTF_ORANGE", -2}}}},
        {"five-letter code, older faces",
         false,
         {"SOTI9/20", "SURG9/20"},
         {"S1", {"Calibri", "GRAS", "9", "NOIR"}, {{20, "", 12, 100, "BOXLINENONE", "RTF_NOIR", -1}}}},
        {"parenthesised codes per column; left and top keep the border in force",
         true,
         {"(L)(V50)(T8)(2B),(L)(V50)(T8)(GH),(F)(R)(T8)(HD)/10,10,10,10"},
         {"F1", {"Calibri", "", "8", "RTF_NOIR"}, {{10, "", 3, 50, "BOXLINEBOTTOM", "", -2}, {10, "", 3, 50, "BOXLINEBOTTOM", "", -2}, {10, "", 5, 0, "HAUTDROITE", "", -2}, {10, "", 5, 0, "HAUTDROITE", "", -2}}}},
        {"each parenthesised code fonts its own column, older set",
         false,
         {"(L)(G94)(TG9)()(RTF_NOIR),(L)(G94)(T9)()(RTF_NOIR)/70,20,20/g,d,d"},
         {"L1", {"Times New Roman", "", "9", "RTF_NOIR"}, {{70, "G", 1, 94, "BOXLINENONE", "RTF_NOIR", 0, TLaPolice{"Times New Roman", "GRAS", "9", "RTF_NOIR"}}, {20, "D", 1, 94, "BOXLINENONE", "RTF_NOIR", 0}, {20, "D", 1, 94, "BOXLINENONE", "RTF_NOIR", 0}}}},
        {"a legend swatch: the first code's shade, the others plain",
         true,
         {"(T)(V10)(T9)()(),(T)(V100)(T9)()(),(T)(V100)(T9)()()/5,5,20/g,c,g"},
         {"T1", {"Calibri", "", "9", "RTF_NOIR"}, {{5, "G", 3, 10, "BOXLINENONE", "", 0}, {5, "C", 3, 100, "BOXLINENONE", "", 0}, {20, "G", 3, 100, "BOXLINENONE", "", 0}}}},
        {"codes followed by the widths with no slash keep the widths before",
         true,
         {"LB/5,5,20/g,c,g", "(L)(R10)(T9)()(),(L)(R100)(T9)()(),(L)(R100)(T9)()()5,5,20/g,c,g"},
         {"L1", {"Calibri", "", "9", "RTF_NOIR"}, {{5, "G", 5, 10, "BOXLINENONE", "", 0}, {5, "C", 5, 100, "BOXLINENONE", "", 0}, {20, "G", 5, 100, "BOXLINENONE", "", 0}}}},
        {"a style written with its widths after a backslash",
         true,
         {"LB/10,10/d,d", "(L)(B)(TC#RTF_G#9)()()\\30,20,30/c,c,g"},
         {"L1", {"Calibri", "", "9", "RTF_G"}, {{30, "C", 7, 0, "BOXLINENONE", "", 0}, {20, "C", 7, 0, "BOXLINENONE", "", 0}, {30, "G", 7, 0, "BOXLINENONE", "", 0}}}},
        {"the same, older set, with the theme's line colour",
         false,
         {"(T)(G90)(TG9)(1B)(RTF_COULEUR)\\50,50/g,g"},
         {"T1", {"Times New Roman", "GRAS", "9", "RTF_NOIR"}, {{50, "G", 1, 90, "BOXLINEBOTTOM", "RTF_COULEUR", -1}, {50, "G", 1, 90, "BOXLINEBOTTOM", "RTF_COULEUR", -1}}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new table for each case, since a definition takes over whatever the lines read before
        // it left.
        DocumentEnregistreur doc;
        Tableau t(doc, c.jeu2015);
        t.LimiteBasPage = 240;
        for (const std::string& d : c.definitions)
            t.DefinitColonnes(d, " ");
        ASSERT_FALSE(t.Lignes().empty());
        verifie(t.Lignes().back(), c.attendu);
    }
}

TEST(TTableau, CellTexts)
{
    DocumentEnregistreur doc;
    Tableau t(doc);
    // Three widths but two texts: the third cell comes out empty, which is not the same as the
    // blank that " " gives.
    t.DefinitColonnes("LB/10,20,30", "a\\b");
    std::vector<std::string> textes;
    for (const TColonne& c : t.Lignes().back().Colonnes)
        textes.push_back(c.Texte);
    EXPECT_EQ(textes, (std::vector<std::string>{"a", "b", ""}));

    t.DefinitColonnes("LB/10,20", " ");
    // Cells are numbered from 1. Numbers 0 and -1 are ignored, and 5 in a line of two adds a
    // single column, the third, with no columns to fill the gap. The new one copies the width, 20,
    // and the font of the one before it.
    t.EcritCellule(2, "deux");
    t.EcritCellule(0, "rien");
    t.EcritCellule(-1, "rien");
    t.EcritCellule(5, "ajout");
    const std::vector<TColonne>& colonnes = t.Lignes().back().Colonnes;
    ASSERT_EQ(colonnes.size(), 3u);
    EXPECT_EQ(colonnes[0].Texte, " ");
    EXPECT_EQ(colonnes[1].Texte, "deux");
    EXPECT_EQ(colonnes[2].Texte, "ajout");
    EXPECT_EQ(colonnes[2].Largeur, 20);
    EXPECT_EQ(colonnes[2].Police, colonnes[1].Police);
    EXPECT_EQ(t.Lignes().front().Colonnes.size(), 3u);
}

TEST(TTableau, PlacesTheTableInItsFrame)
{
    struct Cas {
        const char* nom;
        int placement;
        float gauche, droite;
        std::vector<float> attendu; // widths handed to the document, offset column first
    };
    // The room is the rounded frame less the table's 120. Centring takes half of it, rounded down:
    // a frame of 180 leaves 60 and gives 30, and 181 leaves 61 and gives 30 as well. For 202.2 -
    // 20.4 = 181.8 the frame becomes 182 first, which leaves 62 and gives 31; halving 61.8 would
    // have given 30. Right alignment takes the whole 60, an offset of 70 is cut down to it, and
    // without room there is no offset column.
    const Cas cas[] = {
        {"centred", 3, 20, 200, {30, 60, 60}},
        {"centred, odd room", 3, 20, 201, {30, 60, 60}},
        {"frame width rounded", 3, 20.4f, 202.2f, {31, 60, 60}},
        {"as wide as the frame", 3, 20, 140, {60, 60}},
        {"wider than the frame", 3, 20, 100, {60, 60}},
        {"right-aligned", 2, 20, 200, {60, 60, 60}},
        {"left edge", 0, 20, 200, {60, 60}},
        {"left edge too", 1, 20, 200, {60, 60}},
        {"offset", 10, 20, 200, {10, 60, 60}},
        {"offset past the frame", 70, 20, 200, {60, 60, 60}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DocumentEnregistreur doc;
        doc.gauche = c.gauche;
        doc.droite = c.droite;
        Tableau t(doc);
        t.LimiteBasPage = 240;
        t.PlacementTableau = c.placement;
        t.DefinitColonnes("LB/60,60", " ");
        // The final line draws the table. The widths compared below are those of its own row, the
        // last one.
        t.DefinitColonnes("FB/60,60", " ");
        EXPECT_EQ(doc.largeursRangee, c.attendu);
    }
}

TEST(TTableau, SendsEachRowToTheDocument)
{
    DocumentEnregistreur doc;
    Tableau t(doc);
    t.LimiteBasPage = 240;
    t.PlacementTableau = 3; // frame 180, table 120: a 30 mm offset column
    t.ligne("THG/40,80/G,D", {"Nom", "Montant"});
    t.DefinitColonnes("FB/120", "");
    // The row is opened, its columns are described, then each cell gets its font, size, style,
    // colour and text, and the drawing comes last. The row's size is one more than the font's: 9
    // gives DebutRangee 10, and 8 gives 9 in the final line. Style 56 switches the three styles
    // off ahead of a cell's own, or the bold of one cell would run on into the next.
    const std::vector<std::string> titre = {
        "DebutTableau",
        "DebutRangee 10",
        "Colonne 1,1,0,0,0,30,100,1",
        "Colonne 14,1,0,0,0,40,0,1",
        "Colonne 14,1,0,0,0,80,0,2",
        "MarqueTableau",
        "NouvelleLigneTableau",
        "Police ",
        "Taille 9",
        "Style 1",
        "Couleur 7",
        "Cellule ",
        "Police ",
        "Taille 9",
        "Style 56",
        "Style 1",
        "Couleur 7",
        "Cellule Nom",
        "Police ",
        "Taille 9",
        "Style 56",
        "Style 1",
        "Couleur 7",
        "Cellule Montant",
        "DessineTableau",
    };
    // Guards the ranges cut at titre.size() below, which would reach past the end if fewer calls
    // had been logged.
    ASSERT_GE(doc.appels.size(), titre.size());
    EXPECT_EQ(std::vector<std::string>(doc.appels.begin(), doc.appels.begin() + titre.size()), titre);
    // The final line: one row in the theme's colours, then the end of the table.
    // The final line keeps the alignments given last; its offset cell takes
    // the first cell's font and the row's size.
    const std::vector<std::string> finale = {
        "DebutRangee 9",
        "Colonne 1,1,0,0,0,30,100,1",
        "Colonne 7,1,0,0,0,120,0,1",
        "MarqueTableau",
        "NouvelleLigneTableau",
        "Police Calibri",
        "Taille 8",
        "Style 0",
        "Couleur 11",
        "Cellule ",
        "Police Calibri",
        "Taille 8",
        "Style 56",
        "Style 0",
        "Couleur 11",
        "Cellule ",
        "DessineTableau",
        "ReinitMarges",
    };
    EXPECT_EQ(std::vector<std::string>(doc.appels.begin() + titre.size(), doc.appels.end()), finale);
}

TEST(TTableau, BreaksPagesBetweenRows)
{
    struct Cas {
        const char* nom;
        float y; // vertical position when the table starts drawing
        // The number of body rows matters. A table of one to five that does not fit moves to the
        // next page whole; from six on it breaks between rows, which is why cases that want such a
        // break are padded with rangees.
        std::vector<std::pair<std::string, std::vector<std::string>>> lignes;
        // Some rows break early. From 203, a title and five rows end at 233, still short of 240
        // but within 9 of it, so a sub-heading there goes to the next page with its rows. Totals
        // pull rows along: from 200, a title and six rows end at 235, the blank row before the
        // total would end at 240 and the total would start on the limit, so the break moves up
        // before the last two body rows.
        std::vector<std::string> attendu;
    };
    // Rows are 5 high. With the limit at 240, a title at 230 ends at 235 and the first body row at
    // 240; the next would start on the limit, so it breaks. The break closes the table with its
    // own closing rows, their texts left out, which is the bare "row " before "fin". After "saut"
    // come the title and the row that did not fit. Where there is nothing to close yet, "saut"
    // stands alone.
    const std::vector<Cas> cas = {
        {"fits on the page",
         100,
         {{"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"EFH/40", {"x"}}, {"FB/40", {"total"}}},
         {"debut", "row A|B", "row 1|2", "row x", "row total", "fin"}},
        {"a body line at the limit closes the table, breaks and repeats the lines up to the title",
         225,
         puis<Lignes::value_type>({{"LV6/40", {" "}}, {"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}, {"LB", {"5", "6"}}}, rangees(3, 2), {{"EFH/40", {"x"}}, {"FB/40", {"total"}}}),
         puis<std::string>({"row  ", "debut", "row A|B", "row 1|2", "row ", "row ", "fin", "saut", "row  ", "debut",
                            "row A|B", "row 3|4", "row 5|6"},
                           journalDe(3, 2), {"row x", "row total", "fin"})},
        {"a title in line 0 is repeated",
         230,
         puis<Lignes::value_type>({{"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}}, rangees(4, 2), {{"FB/40", {"total"}}}),
         puis<std::string>({"debut", "row A|B", "row 1|2", "row ", "fin", "saut", "debut", "row A|B", "row 3|4"},
                           journalDe(4, 2), {"row total", "fin"})},
        {"a short list that does not fit goes to the next page whole",
         230,
         {{"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}, {"FB/40", {"total"}}},
         {"saut", "debut", "row A|B", "row 1|2", "row 3|4", "row total", "fin"}},
        {"five rows under their column headings are a short list too",
         225,
         puis<Lignes::value_type>({{"THG/20,20", {"A", "B"}}, {"TMG", {"Nom", "Age"}}}, rangees(5, 2), {{"FB/40", {"total"}}}),
         puis<std::string>({"saut", "debut", "row A|B", "row Nom|Age"}, journalDe(5, 2), {"row total", "fin"})},
        {"a boxed list's first row, a title drawn as a body line, is not repeated",
         230,
         puis<Lignes::value_type>({{"TB/20,20", {"Rémunération", "80 000"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}}, rangees(4, 2), {{"FB/40", {"total"}}}),
         puis<std::string>({"debut", "row Rémunération|80 000", "row 1|2", "row ", "fin", "saut", "row 3|4"},
                           journalDe(4, 2), {"row total", "fin"})},
        {"the column headings right after the title are repeated with it",
         225,
         puis<Lignes::value_type>({{"THG/20,20", {"A", "B"}}, {"TMG", {"Nom", "Age"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}}, rangees(4, 2), {{"FB/40", {"total"}}}),
         puis<std::string>({"debut", "row A|B", "row Nom|Age", "row 1|2", "row ", "fin", "saut", "debut", "row A|B",
                            "row Nom|Age", "row 3|4"},
                           journalDe(4, 2), {"row total", "fin"})},
        {"headings that would leave no room for the first body row above the limit go with it to the next page",
         235,
         {{"THG/20,20", {"A", "B"}}, {"TMG", {"Nom", "Age"}}, {"LB", {"1", "2"}}, {"FB/40", {"total"}}},
         {"saut", "debut", "row A|B", "row Nom|Age", "row 1|2", "row total", "fin"}},
        {"title lines further down the body are not headings",
         225,
         puis<Lignes::value_type>({{"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"TMG", {"C", "D"}}, {"LB", {"3", "4"}}}, rangees(4, 2), {{"FB/40", {"total"}}}),
         puis<std::string>({"debut", "row A|B", "row 1|2", "row C|D", "row ", "fin", "saut", "debut", "row A|B", "row 3|4"},
                           journalDe(4, 2), {"row total", "fin"})},
        {"a sub-heading within 9 mm of the limit goes to the next page",
         203,
         puis<Lignes::value_type>({{"THG/40", {"A"}}}, rangees(5, 1), {{"SST1", {"S"}}, {"LB", {"6"}}, {"LB", {"7"}}, {"FB", {"total"}}}),
         puis<std::string>({"debut", "row A"}, journalDe(5, 1), {"row ", "fin", "saut", "debut", "row A", "row S", "row 6", "row 7", "row total", "fin"})},
        {"a short table whose sub-heading would break goes to the next page whole, its total with its rows",
         223,
         {{"THG/40", {"A"}}, {"LB", {"1"}}, {"SST1", {"S"}}, {"LB", {"2"}}, {"FB", {"total"}}},
         {"saut", "debut", "row A", "row 1", "row S", "row 2", "row total", "fin"}},
        {"a sub-heading in line 0 is repeated",
         230,
         puis<Lignes::value_type>({{"SST1/40", {"S"}}, {"LB", {"1"}}, {"LB", {"2"}}}, rangees(4, 1), {{"FB", {"total"}}}),
         puis<std::string>({"row S", "row 1", "row ", "fin", "saut", "row S", "row 2"}, journalDe(4, 1),
                           {"row total", "fin"})},
        {"a spacer below the limit is drawn without a break; the closing line after it goes on the next page",
         230,
         {{"THG/40", {"A"}}, {"LV3", {" "}}, {"LV3", {" "}}, {"FB", {"total"}}},
         {"debut", "row A", "row  ", "row  ", "fin", "saut", "debut", "row A", "row total", "fin"}},
        {"a short table ending exactly at the limit goes to the next page whole, with its totals",
         220,
         {{"THG/20,20", {"A", "B"}}, {"TMG", {"Nom", "Age"}}, {"LB", {"1", "2"}}, {"LB", {"3", "4"}}, {"EFH/40", {" "}}, {"FMG/20,20", {"TOTAL", "7"}}, {"FBG/40", {" "}}},
         {"saut", "debut", "row A|B", "row Nom|Age", "row 1|2", "row 3|4", "row  ", "row TOTAL|7", "row  ", "fin"}},
        {"totals that would cross the limit take the table's last two rows with them",
         200,
         puis<Lignes::value_type>({{"THG/20,20", {"A", "B"}}}, rangees(6, 2), {{"EFH/40", {" "}}, {"FMG/20,20", {"TOTAL", "7"}}, {"FBG/40", {" "}}}),
         puis<std::string>({"debut", "row A|B"}, journalDe(4, 2), {"row ", "row |", "row ", "fin", "saut", "debut", "row A|B", "row r5|r5", "row r6|r6", "row  ", "row TOTAL|7", "row  ", "fin"})},
        {"closing rows without text (the frame's rules) stay under the limit",
         225,
         {{"THG/40", {"A"}}, {"LB", {"1"}}, {"LB", {"2"}}, {"EFH/40", {" "}}, {"FBG/40", {" "}}},
         {"debut", "row A", "row 1", "row 2", "row  ", "row  ", "fin"}},
        {"closing rows that would cross the limit go together (a note row included), with the row above them",
         225,
         {{"THG/20,20", {"A", "B"}}, {"LB", {"1", "2"}}, {"EFH/40", {" "}}, {"FMG/20,20", {"TOTAL", "7"}}, {"(A)(B)(TC#RTF_G#9)()/40/g", {"(*) note"}}, {"FB/40", {" "}}},
         {"saut", "debut", "row A|B", "row 1|2", "row  ", "row TOTAL|7", "row (*) note", "row  ", "fin"}},
        {"a first row that is a body row below the limit only breaks the page: nothing to close yet",
         241,
         puis<Lignes::value_type>({{"LB/40", {"1"}}}, rangees(5, 1), {{"FB", {"total"}}}),
         puis<std::string>({"saut", "row 1"}, journalDe(5, 1), {"row total", "fin"})},
        {"a title below the limit only breaks the page",
         240,
         puis<Lignes::value_type>({{"LV3/40", {" "}}, {"THG/40", {"A"}}, {"LB", {"1"}}}, rangees(5, 1), {{"FB", {"total"}}}),
         puis<std::string>({"row  ", "saut", "debut", "row A", "row 1"}, journalDe(5, 1), {"row total", "fin"})},
        {"the current sub-heading block is repeated after a break",
         215,
         puis<Lignes::value_type>({{"THG/40", {"A"}}, {"SST1", {"S1"}}, {"SST1", {"S2"}}, {"LB", {"1"}}, {"LB", {"2"}}, {"LB", {"3"}}, {"LB", {"4"}}}, rangees(2, 1), {{"FB", {"total"}}}),
         puis<std::string>({"debut", "row A", "row S1", "row S2", "row 1", "row 2", "row ", "fin", "saut", "debut",
                            "row A", "row S1", "row S2", "row 3", "row 4"},
                           journalDe(2, 1), {"row total", "fin"})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // With no footer the limit alone decides here; the footer has a test of its own below.
        const Dessin d = dessine(c.y, std::numeric_limits<float>::max(), 240, c.lignes);
        EXPECT_EQ(d.journal, c.attendu);
        // SautDePage set the limit to 280 in the cases that break, so finding 240 shows that the
        // table put it back.
        EXPECT_EQ(d.limite, 240.0f);
    }
}

// Whatever the limit, a row never reaches the page's footer: a body row
// leaves room under it for the closing rows a break draws, and the closing
// rows go to the next page when they would reach it.
TEST(TTableau, KeepsRowsAboveTheFooter)
{
    // Two body rows make a short list, which moves whole. The longer table below has six, so it
    // breaks between rows and shows how much room a body row must leave under it.
    const Lignes corps = {{"THG/40", {"A"}}, {"LB", {"1"}}, {"LB", {"2"}}, {"EFH/40", {"x"}}, {"FB/40", {"total"}}};
    const Lignes longue = puis<Lignes::value_type>({{"THG/40", {"A"}}, {"LB", {"1"}}, {"LB", {"2"}}}, rangees(4, 1), {{"EFH/40", {"x"}}, {"FB/40", {"total"}}});
    struct Cas {
        const char* nom;
        float y, bas;
        Lignes lignes;
        std::vector<std::string> attendu;
    };
    // The limit of 280 lies beyond these footers, so the footer decides. The first case ends at
    // 200 + 25 = 225. In the third, the same five rows from 245 would end at 270, past 268, and
    // being short the table moves whole.
    const std::vector<Cas> cas = {
        {"everything fits above the footer", 200, 268, corps, {"debut", "row A", "row 1", "row 2", "row x", "row total", "fin"}},
        // From 245: A to 250, 1 to 255; 2 would end at 260 and its closing
        // rows at 270, past the footer at 268.
        {"a body row without room for the closing rows under it breaks", 245, 268, longue, puis<std::string>({"debut", "row A", "row 1", "row ", "row ", "fin", "saut", "debut", "row A", "row 2"}, journalDe(4, 1), {"row x", "row total", "fin"})},
        {"a short list that would reach the footer goes to the next page whole", 245, 268, corps, {"saut", "debut", "row A", "row 1", "row 2", "row x", "row total", "fin"}},
        // From 250: A to 255; the closing rows would end at 265 and a third
        // of a row, past 265.
        {"closing rows that would reach the footer go to the next page", 250, 265, {{"THG/40", {"A"}}, {"EFH/40", {"x"}}, {"FB/40", {"total"}}}, {"debut", "row A", "fin", "saut", "debut", "row A", "row x", "row total", "fin"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The limit as the 2015 title band leaves it.
        EXPECT_EQ(dessine(c.y, c.bas, 280, c.lignes).journal, c.attendu);
    }
}

// Rows held together (a formula's) break as one, before the first of them,
// when the last would start at or below the limit or they would reach the
// footer.
TEST(TTableau, HeldRowsBreakTogether)
{
    // The plus signs tie f1 to f2 and f2 to f3, so the three move as one block. f3 has none, as it
    // would otherwise take the next row along.
    const Lignes formule = {{"THG/40", {"A"}}, {"LB", {"1"}}, {"LB", {"2"}}, {"LB+", {"f1"}}, {"LB+", {"f2"}}, {"LB", {"f3"}}, {"LB", {"3"}}, {"LB", {"4"}}, {"FB/40", {"total"}}};
    const Journal entiere = {"debut", "row A", "row 1", "row 2", "row f1", "row f2", "row f3", "row 3", "row 4", "row total", "fin"};
    // Whichever held row does not fit, the break comes before f1: the table is closed, and the
    // title is repeated above the block.
    const Journal coupee = {"debut", "row A", "row 1", "row 2", "row ", "fin", "saut", "debut", "row A", "row f1", "row f2", "row f3", "row 3", "row 4", "row total", "fin"};
    struct Cas {
        const char* nom;
        float y, bas, limite;
        Lignes lignes;
        Journal attendu;
    };
    // In the last case the held rows open the table. They would start at 232, 237 and 242, the
    // third past the limit of 240, and as no row is drawn yet the page breaks with nothing to
    // close.
    const std::vector<Cas> cas = {
        {"held rows that fit stay", 100, 268, 240, formule, entiere},
        // f1 starts at 233, f3 at 243: alone, f3 would break.
        {"the last held row at the limit takes the first ones along", 218, 268, 240, formule, coupee},
        // f1 starts at 245 with the footer at 260: alone, f2 would break.
        {"held rows that would reach the footer go together", 230, 260, 280, formule, coupee},
        {"rows held from the table's first row break before the table",
         232,
         268,
         240,
         puis<Lignes::value_type>({{"LB/40+", {"f1"}}, {"LB+", {"f2"}}, {"LB", {"f3"}}}, rangees(4, 1), {{"FB/40", {"total"}}}),
         puis<std::string>({"saut", "row f1", "row f2", "row f3"}, journalDe(4, 1), {"row total", "fin"})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(dessine(c.y, c.bas, c.limite, c.lignes).journal, c.attendu);
    }
}

// A row given a page-top text shows it in its cell only when it is the
// first body row drawn on a page: the name of a block that goes on over a
// break, once on the new page.
TEST(TTableau, PageTopTextShowsOnlyOnAPagesFirstBodyRow)
{
    struct Cas {
        const char* nom;
        float y;
        Journal attendu;
    };
    // Rows c and d are given N1 too but follow b on its page, and f is given N2 but follows e.
    // They stay blank with or without a break, so this tail serves both cases.
    const Journal suite = {"row  |c", "row  |d", "row N2|e", "row  |f", "row total", "fin"};
    // From 230, the title ends at 235 and row a at 240, so b starts on the limit and opens the new
    // page. Its blank first cell then shows N1.
    const std::vector<Cas> cas = {
        {"no break: the blank cells stay", 100, puis<std::string>({"debut", "row Nom|Type", "row N1|a", "row  |b"}, suite)},
        {"a break before a continued row names it, and only it",
         230,
         puis<std::string>({"debut", "row Nom|Type", "row N1|a", "row ", "fin", "saut", "debut", "row Nom|Type", "row N1|b"}, suite)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DocumentEnregistreur doc;
        doc.y = c.y;
        Tableau t(doc);
        t.LimiteBasPage = 240;
        t.PlacementTableau = 0;
        t.NouveauTableau();
        t.ligne("THG/20,20", {"Nom", "Type"});
        t.ligne("LB", {"N1", "a"});
        for (const char* type : {"b", "c", "d"}) {
            t.ligne("LB", {" ", type});
            // Applies to the line defined last, so it has to come right after it. The first
            // argument is the cell, numbered from 1.
            t.TexteEnHautDePage(1, "N1");
        }
        t.ligne("LB", {"N2", "e"});
        t.ligne("LB", {" ", "f"});
        t.TexteEnHautDePage(1, "N2");
        t.ligne("FB/40", {"total"});
        EXPECT_EQ(doc.journal, c.attendu);
    }
}

TEST(TTableau, EvensOutNarrowLinesAndDrawsOnlyWithAFinalLine)
{
    DocumentEnregistreur doc;
    Tableau t(doc);
    t.LimiteBasPage = 240;
    t.PlacementTableau = 0;
    // The widest line, 100, sets the width of the table. The lines of 60 and 50 get an empty
    // column of 40 and of 50 on their right, which shows as a bar at the end of their rows in the
    // journal.
    t.ligne("THG/30,30", {"A", "B"});
    t.ligne("LB/100", {"long"});
    // Nothing is drawn yet: the widths can be evened out only when the lines are known, and that
    // is when the final line comes.
    EXPECT_TRUE(doc.journal.empty());
    t.ligne("FB/50", {"fin"});
    ASSERT_EQ(t.Lignes().size(), 3u);
    ASSERT_EQ(t.Lignes()[0].Colonnes.size(), 3u);
    EXPECT_EQ(t.Lignes()[0].Colonnes[2].Largeur, 40);
    EXPECT_EQ(t.Lignes()[0].Colonnes[2].Texte, "");
    EXPECT_EQ(t.Lignes()[1].Colonnes.size(), 1u);
    EXPECT_EQ(t.Lignes()[2].Colonnes[1].Largeur, 50);
    EXPECT_EQ(doc.journal, (std::vector<std::string>{"debut", "row A|B|", "row long", "row fin|", "fin"}));

    // A new table forgets the lines and has its own title.
    t.NouveauTableau();
    EXPECT_TRUE(t.Lignes().empty());
    t.ligne("THG/30", {"X"});
    // Later in the same table a title would count as a body line, so this kind shows that the new
    // table starts from its first line again.
    EXPECT_EQ(t.Lignes()[0].Genre, GenreLigne::Titre);
}

TEST(TTableau, KeywordTables)
{
    // Left counts 1, right 2, top 4 and bottom 8, in English or French words and in either case.
    // HAUTGAUCHE is 4 + 1 = 5, DROITEBAS 2 + 8 = 10, and BOXLINENOLEFT 15 - 1 = 14. An empty or
    // unknown word gives no border.
    EXPECT_EQ(tableBorderFlags("boxlineall"), 15);
    EXPECT_EQ(tableBorderFlags("BOXLINELEFTRIGTH"), 3);
    EXPECT_EQ(tableBorderFlags("HAUTGAUCHE"), 5);
    EXPECT_EQ(tableBorderFlags("DROITEBAS"), 10);
    EXPECT_EQ(tableBorderFlags("BOXLINENOLEFT"), 14);
    EXPECT_EQ(tableBorderFlags(""), 0);
    EXPECT_EQ(tableBorderFlags("AUTRE"), 0);

    // A word may give one colour to a line and another to a font: RTF_G is 1 for the first and 11
    // for the second. RTF_COULEUR is the theme's colour for a line and none for a font. An unknown
    // word falls back to 1 for a line and to none for a font.
    EXPECT_EQ(tableLineColor("rtf_orange"), TableColor::standard(6));
    EXPECT_EQ(tableLineColor("RTF_COULEUR"), TableColor::themeMain());
    EXPECT_EQ(tableLineColor("RTF_G"), TableColor::standard(1));
    EXPECT_EQ(tableLineColor("AUTRE"), TableColor::standard(1));
    EXPECT_EQ(tableFontColor("RTF_G"), TableColor::standard(11));
    EXPECT_EQ(tableFontColor("BLANC"), TableColor::standard(7));
    EXPECT_EQ(tableFontColor("RTF_CADRE"), TableColor::standard(14));
    EXPECT_EQ(tableFontColor("RTF_COULEUR"), TableColor::none());
    EXPECT_EQ(tableFontColor("AUTRE"), TableColor::none());
    // The dismissal lines' colour: red, as the note under their table says.
    EXPECT_EQ(tableFontColor("RTF_OR"), TableColor::standard(10));
    EXPECT_EQ(tableFontColor("RTF_ROUGE"), TableColor::standard(10));

    // Left is 1, right 2 and centred 3, from a whole word or, as with D, from its initial. An
    // unknown letter gives 0.
    EXPECT_EQ(tableAlignment("centre"), 3);
    EXPECT_EQ(tableAlignment("D"), 2);
    EXPECT_EQ(tableAlignment("GAUCHE"), 1);
    EXPECT_EQ(tableAlignment("X"), 0);
    // The three styles use the bits 1, 2 and 4, and their NON forms 8, 16 and 32, so the sums are
    // 7 and 56. No word gives 0, which asks for no change at all; that is why 56 is sent when a
    // style has to be cleared.
    EXPECT_EQ(tableStyleBits("GRAS+ITALIQUE+SOULIGNE"), 7);
    EXPECT_EQ(tableStyleBits("nongras+NONITALIQUE+NONSOULIGNE"), 56);
    EXPECT_EQ(tableStyleBits(""), 0);
}

} // namespace

// A definition met again in the same state is not read again, nor are its
// cells' keywords (sizes, styles, colours, borders, alignments) at each
// drawing: its lines, and what the document is asked to draw, are the plain
// reading's, line for line. Rows alternate two or three definitions (shaded
// and plain), a code leaves out groups that the lines before it set, a named
// style takes the theme, columns have keywords of their own (a colour for the
// text only, the theme's, an unknown one, lower case), fewer alignments than
// widths, a cell written beyond the line's, a new table and the other style
// set come in the middle.
TEST(TTableau, DefinitionsReadOnceDrawAsReadEachTime)
{
    // Seven codes, 0 to 6, which the function below picks by index. Code 5 is one string written
    // over two lines, with no comma between its halves.
    const std::vector<std::string> corps = {
        "(L)(G90)(TG9)()(RTF_NOIR),(L)(G90)(T9)()(RTF_NOIR)/40,15,22,15/g,g,c,d",
        "(L)(B)(T9)(),(L)()(TG8)(2B)/40,15,22,15/g,g,c,d",
        "L1/40,15,22,15/g,g,c,d",
        "(L)(V20)/40,15,22,15/g,g,c,d", // no font: the one the line before left
        "(L)(V30)(T9)()(RTF_ORANGE)/40,15,22,15/g,g,c,d",
        "(L)(B)(TGC#RTF_G#9)(1HB)(RTF_G),(L)(G94)(AIC#Rtf_Bleu#7)(D)(rtf_couleur),(L)()(TS8)(BG)(INCONNU),"
        "(L)()(TNC#BLANC#9)()(RTF_ROUGE)/40,15,22,15/droite,c",
        "LBTN8SHB,LTAG8,LOTC#RTF_G#8SD,LUAI8/40,15,22,15/g,G,centre,x",
    };
    // Codes 0 and 1 alternate up to row 19; then come 0, 1, 3, 4 in turn up to row 39, 2 and 3 up
    // to row 59, and 5 and 6 to the end. Coming back to a code after another one is what puts a
    // remembered reading to the test.
    const auto definition = [](int r) -> size_t {
        if (r < 20)
            return static_cast<size_t>(r % 2);
        if (r < 40)
            return std::array<size_t, 4>{0, 1, 3, 4}[static_cast<size_t>(r % 4)];
        if (r < 60)
            return static_cast<size_t>(2 + r % 2);
        return static_cast<size_t>(5 + r % 2);
    };
    const auto joue = [&](Tableau& t, bool jeu2015) {
        // Set here as well as in the constructor, because the second table changes the style set
        // while the objects live on.
        StyleImpression2015 = jeu2015;
        t.LimiteBasPage = 240;
        t.ligne("THG/40,15,22,15/c,c,c,c", {"Nom", "Cat", "Entree", "Montant"});
        t.ligne("TMG/40,15,22,15/c,c,c,c", {"", "", "", ""});
        for (int r = 0; r < 80; ++r) {
            t.DefinitColonnes(corps[definition(r)], " ");
            t.EcritCellule(1, "Personne " + std::to_string(r));
            t.EcritCellule(4, std::to_string(r * 100));
            // Cell 6 in a row of four columns adds a fifth. That column belongs to this row alone
            // and must not slip into the remembered definition.
            if (r % 7 == 3)
                t.EcritCellule(6, "au-delà");
            // Row 26 uses the code without a font and comes right after this sub-heading, so it
            // takes its font from here. At row 22 the same code followed another line, so the
            // reading made there does not fit.
            if (r == 25)
                t.DefinitColonnes("(S)(V20)(AG9)/97", "Sous-total");
            if (r == 30)
                t.DefinitColonnes("LBAG8SHB,LTTN8SD/40,37,20", "a\\b");
        }
        t.ligne("TBG/97/c", {""});
        t.ligne("FBG/97", {"fin"});
    };
    // Has to run before NouveauTableau, which empties the lines. A failing ASSERT leaves this
    // lambda only, so the test goes on to the comparisons that follow.
    const auto pareil = [](const Tableau& memoire, const Tableau& plain) {
        ASSERT_EQ(memoire.Lignes().size(), plain.Lignes().size());
        for (size_t i = 0; i < plain.Lignes().size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const TLigne& a = memoire.Lignes()[i];
            const TLigne& b = plain.Lignes()[i];
            EXPECT_EQ(a.Genre, b.Genre);
            EXPECT_EQ(a.Police, b.Police);
            ASSERT_EQ(a.Colonnes.size(), b.Colonnes.size());
            for (size_t k = 0; k < a.Colonnes.size(); ++k) {
                const TColonne& x = a.Colonnes[k];
                const TColonne& y = b.Colonnes[k];
                EXPECT_TRUE(x.Largeur == y.Largeur && x.Alignement == y.Alignement && x.Fond == y.Fond
                            && x.Ombrage == y.Ombrage && x.Bordure == y.Bordure && x.CouleurTrait == y.CouleurTrait
                            && x.LargeurTrait == y.LargeurTrait && x.Police == y.Police && x.Texte == y.Texte)
                    << "column " << k;
            }
        }
    };
    int lignes = 0;
    for (const bool jeu2015 : {true, false}) {
        SCOPED_TRACE(jeu2015 ? "2015 set" : "older set");
        DocumentEnregistreur docMemoire, docPlain;
        Tableau memoire(docMemoire, jeu2015), plain(docPlain, jeu2015);
        plain.relitChaqueDefinition();
        // What the first table left in memory is still there when the second one comes with the
        // other style set, so a reading carried over from one set to the other would show.
        for (int tableau = 0; tableau < 2; ++tableau) {
            // The second table: the other set, same objects.
            joue(memoire, tableau == 0 ? jeu2015 : !jeu2015);
            joue(plain, tableau == 0 ? jeu2015 : !jeu2015);
            pareil(memoire, plain);
            lignes += static_cast<int>(plain.Lignes().size());
            memoire.NouveauTableau();
            plain.NouveauTableau();
        }
        // The calls carry the keywords already turned into numbers, so a wrong size, colour or
        // border is caught at the drawing even when the lines read back agree.
        EXPECT_EQ(docMemoire.appels, docPlain.appels);
        EXPECT_EQ(docMemoire.journal, docPlain.journal);
    }
    // Makes sure that something was compared: 86 definitions a table, for two tables and two sets,
    // come to 344.
    EXPECT_GT(lignes, 160);
}

namespace {

// A document whose line height follows the font the rows leave (face, size,
// bold), as a page's does, and that tells the font it measures from.
class DocumentPolices : public DocumentEnregistreur {
public:
    bool ditPolice = true;

    bool ChoisitPoliceNom(const std::string& nom) override
    {
        // Choosing a face drops bold, so the style has to be sent after the face to count.
        face_ = nom;
        gras_ = false;
        return DocumentEnregistreur::ChoisitPoliceNom(nom);
    }
    void Taille(int points) override
    {
        taille_ = points;
        DocumentEnregistreur::Taille(points);
    }
    void StylePolice(int bits) override
    {
        // Bit 1 sets bold and bit 8 clears it; with neither, bold stays as it was, and with both
        // the clearing wins.
        if (bits & 1)
            gras_ = true;
        if (bits & 8)
            gras_ = false;
        DocumentEnregistreur::StylePolice(bits);
    }
    float interligne(const std::string& face, float taille) override
    {
        // An empty face or a size of 0 stands for the font in force. Calibri 9 in bold gives 9 x
        // 0.45 + 0.8 = 4.85, and plain Times New Roman 9 gives 4.05 + 0.35 = 4.4.
        const std::string& f = face.empty() ? face_ : face;
        const float t = taille > 0 ? taille : static_cast<float>(taille_);
        return t * 0.45f + (gras_ ? 0.8f : 0.f) + (f == "Times New Roman" ? 0.35f : 0.f);
    }
    std::optional<platform::page::FontSpec> policeMesure() override
    {
        // With no font told, the table cannot know whether an earlier measure still holds.
        if (!ditPolice)
            return std::nullopt;
        platform::page::FontSpec p;
        p.face = face_;
        p.sizePt = taille_;
        p.bold = gras_;
        return p;
    }

private:
    std::string face_ = "Arial";
    int taille_ = 10;
    bool gras_ = false;
};

} // namespace

// The closing rows' height that each body row must leave room for is taken
// again while the font the rows are measured from stays the same: the page
// breaks, and every call made to the document, are those of measuring it
// before each row. Body rows in four fonts, in an irregular order, several
// page bottoms; a document that does not tell its font is measured each time.
TEST(TTableau, ClosingRowsMeasuredOncePerFontBreakAsMeasuredEachTime)
{
    const std::vector<std::string> corps = {"(L)(B)(TG9)/40,30,30/g,c,d", "(L)(G90)(A14)/40,30,30/g,c,d",
                                            "LBAN6/40,30,30/g,c,d", "(L)(B)(AG11)/40,30,30/g,c,d"};
    const auto joue = [&](Tableau& t) {
        t.LimiteBasPage = 280;
        t.NouveauTableau();
        t.ligne("THG/40,30,30/c,c,c", {"Nom", "A", "B"});
        for (int r = 0; r < 120; ++r) {
            // An uneven walk through the four codes, in whole numbers: rows 0 to 5 take codes 0,
            // 2, 0, 3, 1, 3. A measure kept for the wrong font would change the room reserved and
            // so could move a break.
            t.DefinitColonnes(corps[static_cast<size_t>(r * 7 / 3 + r / 11) % corps.size()], " ");
            t.EcritCellule(1, "Ligne " + std::to_string(r));
            t.EcritCellule(3, std::to_string(r * 10));
        }
        // The height of these four closing lines is what a body row has to leave free above the
        // footer.
        t.ligne("EFH/40,30,30", {"", "", ""});
        t.ligne("FHG/40,30,30", {"", "", ""});
        t.ligne("FMG/40,30,30", {"Total", "1", "2"});
        t.ligne("FBG/40,30,30", {""});
    };
    int sauts = 0;
    // Steps of 1.3 are smaller than a row of 5, so the footer falls at different points of a row.
    // These bottoms all come before the limit of 280, so it is the footer that breaks the pages.
    for (const float bas : {150.f, 151.3f, 152.6f, 153.9f, 155.2f, 156.5f}) {
        for (const bool ditPolice : {true, false}) {
            SCOPED_TRACE("bottom " + std::to_string(bas) + (ditPolice ? ", font told" : ", font not told"));
            DocumentPolices docMemoire, docPlain;
            docMemoire.bas = docPlain.bas = bas;
            docMemoire.ditPolice = ditPolice;
            Tableau memoire(docMemoire), plain(docPlain);
            plain.relitChaqueDefinition();
            joue(memoire);
            joue(plain);
            EXPECT_EQ(docMemoire.appels, docPlain.appels);
            EXPECT_EQ(docMemoire.journal, docPlain.journal);
            sauts += static_cast<int>(std::count(docPlain.journal.begin(), docPlain.journal.end(), "saut"));
        }
    }
    // Equal logs would prove little about breaks if hardly a page had been broken.
    EXPECT_GT(sauts, 30);
}

namespace {

// Also logs the rows marked as heading rows.
class DocumentEntetes : public DocumentPolices {
public:
    // Logged with the calls only; the journal keeps to rows, breaks, and the start and end of
    // tables.
    void beginHeadingRow() override { appels.push_back("entete"); }
    void endHeadingRow() override { appels.push_back("fin entete"); }
};

} // namespace

// A long table keeps each row as its texts, the rows laid out alike sharing
// one layout: what it draws, and its lines read back, are those of a table
// keeping every line whole. Body rows alternate layouts, a cell is written
// beyond a row's (a layout of its own), twice, or after a gap; texts are
// empty, blank, long, hold separators or a zero byte; narrow rows are evened
// out; a sub-heading; body rows with no text at all; lines defined after the
// final one and drawn by a second; several page bottoms and both style sets.
TEST(TTableau, RowsSharingTheirLayoutsDrawAsLinesKeptWhole)
{
    const std::string longue(300, 'x');
    // The length is given because the text would otherwise stop at its first zero byte. The four
    // bytes are a, zero, b and the zero that closes the literal.
    const std::string avecZero("a\0b", 4);
    struct Cas {
        const char* nom;
        bool jeu2015;
        float bas;
        bool textes; // body rows with texts
    };
    const Cas cas[] = {{"2015 set, one page", true, 10000, true}, {"older set, one page", false, 10000, true}, {"2015 set, broken", true, 150, true}, {"older set, broken", false, 153.9f, true}, {"older set, blank body rows", false, 150, false}};
    // The third code has two widths only, so writing cell 3 adds a column to its rows, and so does
    // writing cell 5 where that happens.
    const std::vector<std::string> corps = {"(L)(G90)(TG9)/40,30,30/g,c,d", "(L)(G94)(T9)/40,30,30/g,c,d",
                                            "LBAN6/40,30", "(L)(B)(AG11)/40,30,30/g,c,d"};
    const auto joue = [&](Tableau& t, bool textes) {
        t.LimiteBasPage = 280;
        t.NouveauTableau();
        t.ligne("THG/40,30,30/c,c,c", {"Nom", "A", "B"});
        t.ligne("TMG/40,30,30/c,c,c", {"", "", ""});
        for (int r = 0; r < 150; ++r) {
            // Even rows take code 0 and odd ones code 1; rows 5, 18 and so on move up by 2, and
            // rows 7, 36 and so on by 1. Over these 150 rows the index stays between 0 and 3. The
            // shifts first meet on an odd row at 239 and would give 4, past the end, so look at
            // this sum again before adding rows.
            t.DefinitColonnes(corps[static_cast<size_t>(r % 2 + (r % 13 == 5 ? 2 : 0) + (r % 29 == 7 ? 1 : 0))], " ");
            // Leaves the row with the blank of its definition, and passes over the sub-heading at
            // row 60 as well.
            if (!textes)
                continue;
            t.EcritCellule(1, "Ligne " + std::to_string(r));
            // Writes cell 1 a second time: rows 1, 11 and 21 end up empty, rows 6, 16 and 26 with
            // two blanks. Neither may be confused with the other or with the single blank of a
            // definition.
            if (r % 5 == 1)
                t.EcritCellule(1, r % 10 == 1 ? "" : "  ");
            t.EcritCellule(3, r % 17 == 3 ? longue : std::to_string(r * 10));
            // A column beyond the row's own gives it a layout its neighbours do not have. Row 4
            // gets the text with zero bytes, and row 15 one that ends in a backslash, the
            // character that separates the texts of a definition.
            if (r % 11 == 4)
                t.EcritCellule(5, r % 22 == 4 ? avecZero : "au-delà\\");
            if (r == 60)
                t.DefinitColonnes("(S)(V20)(AG9)/100", "Sous-total");
        }
        t.ligne("EFH/40,30,30", {"", "", ""});
        t.ligne("FMG/40,30,30", {"Total", "1", "2"});
        t.ligne("FBG/40,30,30", {""});
        // Lines after the final one, drawn with the table's by a second.
        t.DefinitColonnes(corps[0], textes ? "suite" : " ");
        t.ligne("FBG/40,30,30", {"fin"});
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DocumentEntetes docPartage, docEntier;
        docPartage.bas = docEntier.bas = c.bas;
        Tableau partage(docPartage, c.jeu2015), entier(docEntier, c.jeu2015);
        // This table is the reference and keeps its lines whole; the other shares the layouts.
        entier.gardeChaqueLigneEntiere();
        joue(partage, c.textes);
        joue(entier, c.textes);
        EXPECT_EQ(docPartage.appels, docEntier.appels);
        EXPECT_EQ(docPartage.journal, docEntier.journal);
        ASSERT_EQ(partage.Lignes().size(), entier.Lignes().size());
        for (size_t i = 0; i < entier.Lignes().size(); ++i)
            EXPECT_TRUE(partage.Lignes()[i] == entier.Lignes()[i]) << "line " << i;
        const auto& journal = docEntier.journal;
        if (c.bas < 1000) {
            // Without several breaks, the repeated title and the closing rows drawn blank would go
            // uncompared.
            EXPECT_GE(std::count(journal.begin(), journal.end(), "saut"), 3);
        }
        if (c.textes) {
            // Row 20 starts with its empty offset cell, then has its name, the blank of cell 2 and
            // the 300 letters, written because 20 % 17 is 3. The empty cell at its end evens it
            // out with the rows that cell 5 made wider.
            EXPECT_NE(std::find(journal.begin(), journal.end(), "row |Ligne 20| |" + longue + "|"), journal.end());
            EXPECT_NE(std::find(docEntier.appels.begin(), docEntier.appels.end(), "Cellule " + avecZero),
                      docEntier.appels.end());
        }
        // Rows are marked as headings only when the body has texts: with blank body rows no mark
        // is expected, although the table has its title.
        EXPECT_EQ(std::count(docEntier.appels.begin(), docEntier.appels.end(), "entete") > 0, c.textes);
    }
}
