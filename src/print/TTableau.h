#pragma once

#include "platform/page/PageTypes.h"
#include "print/GenreLigne.h"
#include "print/TextesCompacts.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table model of the reports: a report defines a table line by line in a
// small language (a style, the column widths in mm, the column alignments;
// the named styles follow StyleImpression2015 and the colour theme),
// fills the cells, and the table draws itself row by row when its final line
// is defined, breaking the page between rows when a row would start below
// LimiteBasPage. The model computes nothing on a page itself: it speaks to a
// TableDocument, which draws each row on the page and into the RTF.

// A colour named by a table code: a standard print colour (1 to 14), the
// colour theme's main colour, or none (the text colour is then left alone).
struct TableColor {
    enum class Kind { Standard,
                      ThemeMain,
                      None };
    Kind kind = Kind::Standard;
    int number = 1; // standard colour number when kind is Standard

    static TableColor standard(int n) { return {Kind::Standard, n}; }
    static TableColor themeMain() { return {Kind::ThemeMain, 0}; }
    static TableColor none() { return {Kind::None, 0}; }
    bool operator==(const TableColor&) const = default;
};

// Standard colour numbers used by the table codes.
namespace tablecolor {
constexpr int Noir = 1;
constexpr int Vert = 3;
constexpr int Rose = 5;
constexpr int Orange = 6;
constexpr int Blanc = 7;
constexpr int Textes = 11; // the theme's texts colour
constexpr int Traits = 12; // the theme's lines colour
constexpr int SousTitres = 13; // the theme's sub-titles colour
constexpr int Cadre = 14; // the theme's frames colour
} // namespace tablecolor

// The operations of a report document that drawing a table uses. Lengths in
// mm; the font size of DebutRangee and Taille in points.
class TableDocument {
public:
    virtual ~TableDocument() = default;

    virtual float PositionY() = 0;
    virtual int orientation() const = 0; // 0 portrait, 1 landscape
    virtual float frameLeft() const = 0;
    virtual float frameRight() const = 0;

    virtual void DebutTableau() = 0;
    virtual void DebutRangee(float taille) = 0;
    // Border flags: 1 left, 2 right, 4 top, 8 bottom. Alignment: 1 left,
    // 2 right, 3 centre, 0 centred on the page and left in the RTF.
    virtual void AjouteColonneTableau(TableColor fond, TableColor trait, int stylePlume, int bordures,
                                      int largeurTrait, float largeur, int ombrage, int alignement)
        = 0;
    virtual void MarqueTableau() = 0;
    virtual void NouvelleLigneTableau() = 0;
    virtual bool ChoisitPoliceNom(const std::string& nom) = 0;
    virtual void Taille(int points) = 0;
    virtual void StylePolice(int bits) = 0;
    virtual void CouleurTexte(TableColor couleur) = 0;
    virtual float EcritCelluleTableau(const std::string& texte) = 0;
    // The same for a cell whose text may run over `avant` cells before it
    // and `apres` after it at most (the blank ones beside it), drawn smaller
    // where it is wider. By default, as above.
    virtual float EcritCelluleBornee(const std::string& texte, int /*avant*/, int /*apres*/)
    {
        return EcritCelluleTableau(texte);
    }
    virtual void DessineTableau() = 0;
    virtual void ReinitMarges() = 0;

    // The lowest point a row may reach on the current page: the top of its
    // footer. None by default.
    virtual float basDePage() { return std::numeric_limits<float>::max(); }
    // How far a line of text in this face (empty: the current one) and size
    // (in points; 0: the current one) moves the position down. 0 by default
    // (rows are then not measured ahead).
    virtual float interligne(const std::string& /*face*/, float /*taille*/) { return 0; }
    // The font interligne measures from (its empty face and size stand for
    // it's), when interligne depends on nothing else; none: rows are measured
    // again each time.
    virtual std::optional<platform::page::FontSpec> policeMesure() { return std::nullopt; }
    // Around the rows that head the table or a part of it, so that a reader
    // of the pages knows them.
    virtual void beginHeadingRow() { }
    virtual void endHeadingRow() { }
};

// A cell font as a code describes it.
struct TLaPolice {
    std::string Nom; // face; empty keeps the document's font
    std::string Style; // style words joined by "+" ("GRAS+ITALIQUE")
    std::string Taille; // size in points, as text
    std::string Couleur; // colour keyword ("RTF_NOIR")
    bool operator==(const TLaPolice&) const = default;
};

// What drawing a cell reads of its keywords (size, style, colours, borders,
// alignment), read once with its line's definition; not `lu`: read from the
// texts at each drawing.
struct TCelluleLue {
    bool lu = false;
    int taille = 0;
    int style = 0;
    TableColor texte;
    TableColor trait;
    int bordures = 0;
    int alignement = 0;
    bool operator==(const TCelluleLue&) const = default;
};

struct TColonne {
    int Largeur = 0; // in whole mm
    int Fond = tablecolor::Noir; // standard colour number of the background
    int Ombrage = 0; // shading value: 100 is plain colour, 90 a light tint
    std::string Bordure; // border keyword ("BOXLINEBOTTOM")
    std::string CouleurTrait; // line-colour keyword
    int LargeurTrait = 0; // negative: a width in the document's pen units
    std::string Alignement; // alignment word ("C", "DROITE")
    TLaPolice Police;
    std::string Texte;
    TCelluleLue Lu; // of the texts above (Texte and Largeur aside)
    bool operator==(const TColonne&) const = default;
};

struct TLigne {
    GenreLigne Genre = GenreLigne::Corps;
    std::vector<TColonne> Colonnes;
    TLaPolice Police;
    bool operator==(const TLigne&) const = default;
};

class TTableau {
public:
    TTableau(TableDocument& document, int placement);
    virtual ~TTableau();
    TTableau(const TTableau&) = delete;
    TTableau& operator=(const TTableau&) = delete;

    // Starts a new table in the same object; the lines of the previous one go.
    TTableau& NouveauTableau();
    // Defines the next line: "STYLE/WIDTHS/ALIGNMENTS" (or "\" or ";" as the
    // separator; a part left out keeps the previous line's; "STYLE\WIDTHS/
    // ALIGNMENTS" also reads as such), each cell taking its default text from
    // `textes` ("A\B\C", or one text for every cell). A parenthesised style
    // holds one code per column; a final line draws the whole table.
    void DefinitColonnes(std::string_view definition, std::string_view textes);
    // The text of cell n (from 1) of the last defined line; an n beyond its
    // cells appends one cell laid out like the last one.
    void EcritCellule(int n, std::string_view texte);
    // The last defined line is drawn on the page of the line defined next
    // (the rows of a formula): when the rows held together do not all fit
    // on this page, the table breaks before the first of them.
    void GardeAvecSuivante();
    // The last defined line, when it is the first body row the table draws
    // on a page, shows `texte` in cell n (from 1): the name of a block whose
    // rows after its first leave that cell blank.
    void TexteEnHautDePage(int n, std::string_view texte);
    // The last defined line, a closing row, is the note of the body rows
    // with a cell starting with `marque` (after its blanks; a longer run of
    // the mark's last character is not the mark): its text prints
    // under the rows of a page that holds such a row, where the table breaks
    // and where it ends, and on no other page.
    void Renvoi(std::string marque);

    // Page-break hook, called between rows while the table draws.
    virtual void SautDePage(bool /*reimprime*/, int /*orientation*/) { }

    float LimiteBasPage = 0; // in mm: no line starts at or below it
    // In mm, what the report writes under the table that reads its totals
    // (« Coût pour l'entreprise : a + b = c »): the closing rows and the
    // rows held with them keep room for it on their page. 0 again with each
    // new table.
    float HauteurApres = 0;
    // 0 or 1 at the frame's left edge, 2 right-aligned, 3 centred, above 3 an
    // offset in mm from the frame's left edge.
    int PlacementTableau = 0;

    // The lines defined so far, each given whole.
    class LignesDefinies {
    public:
        size_t size() const { return t_.rangees_.size(); }
        bool empty() const { return t_.rangees_.empty(); }
        TLigne operator[](size_t i) const { return t_.ligne(i); }
        TLigne front() const { return t_.ligne(0); }
        TLigne back() const { return t_.ligne(size() - 1); }

    private:
        friend class TTableau;
        explicit LignesDefinies(const TTableau& t)
            : t_(t)
        {
        }
        const TTableau& t_;
    };
    LignesDefinies Lignes() const { return LignesDefinies(*this); }
    // How far the lines defined so far move the position down once drawn
    // (0 when the document does not measure lines).
    float HauteurLignes() { return rangees_.empty() ? 0.f : rowsHeight(0, static_cast<int>(rangees_.size()) - 1); }

protected:
    // Called on each line definition: the next text style must send its font
    // again, since the table changed the document's font.
    virtual void fontChanged() { }
    // The page break before a row that does not fit on this page.
    virtual void sautAvantLigne(int orientation) { SautDePage(true, orientation); }
    // Nothing drawn yet under the page's band: rows that do not fit there
    // would not fit on a new page either. Asked only before a break.
    virtual bool pageSansCorps() { return false; }

    TableDocument& tableDocument() { return document_; }

    // Off: every definition is read again (the plain reading).
    bool memoireCodes_ = true;
    // Off: each line keeps a layout of its own (the plain storage).
    bool modelesPartages_ = true;

private:
    struct LineCode; // a line definition once read
    struct CodesLus; // the definitions read lately, with the state around them

    std::string resolveStyle(const std::string& style) const;
    LineCode readCode(const std::string& definition);
    // readCode's result and the state it leaves, taken again when the same
    // definition meets the same state (a table's rows repeat two or three).
    const LineCode& codeLu(const std::string& definition);
    static void litMotsCles(LineCode& code);
    // A definition's parts (style, widths, alignments) in upper case.
    const std::vector<std::string>& partiesLues(std::string_view definition);
    void addLine(const LineCode& code, std::vector<std::string>&& textes);
    // Keeps line l as its texts and its layout, shared with a recent line
    // laid out alike.
    void range(TLigne&& l);
    TLigne ligne(size_t p) const; // line p whole
    const TLigne& modele(int p) const { return modeles_[rangees_[p].modele]; } // texts empty
    GenreLigne genre(int p) const { return modele(p).Genre; }
    // Whether a cell of rows de to a (inclusive) shows a text.
    bool texteDans(int de, int a) const;
    // The rows of each calculation (its terms, rule and result) held on
    // one page.
    void holdCalculations();
    // The closing rows, when they show a total, with the last two body rows
    // of text (the last one when it is alone) and what lies between: a
    // total never opens a page without rows of its table above it.
    void holdTotals();
    void drawLines(int de, int a);
    void drawByKind(int p);
    // `hautDePage`: the first body row on its page.
    void drawRow(int p, bool hautDePage = false);
    void drawClosing(int finale);
    void closeAndBreak(int suivante); // before line `suivante`
    void repeatHeading(int suivante);
    // The last of the rows held together from row p (p when it is held with
    // none).
    int heldUntil(int p) const;
    // The first body row after line p; -1: none.
    int firstBodyRow(int p) const;
    // Whether the title and heading rows, drawn from here, leave room above the limit
    // and the page's bottom for the first body row, the rows held with it
    // (and the closing rows a break would draw under them).
    bool headingFits();
    // How far rows de to a (inclusive) move the position down, each row
    // taking at least the line height of the font the row before it left.
    float rowsHeight(int de, int a);
    // rowsHeight of the closing rows (premiereFermeture_ to the last), kept
    // in `memoire` for the font the document measures from.
    struct HauteurFermeture;
    float closingHeight(std::optional<HauteurFermeture>& memoire);
    // Whether rows de to a, drawn from here, and `ensuite` mm more end
    // above the page's bottom.
    bool fits(int de, int a, float ensuite = 0);
    // Whether rows de to a, drawn from here, all start above the limit and
    // end above the page's bottom with room under them for `ensuite` mm.
    bool blockFits(int de, int a, float ensuite);
    // The break a whole short list, or rows held together from row p, ask
    // for before p: none when they fit on this page.
    CoupureAvant blockBreak(int p, std::optional<HauteurFermeture>& fermeture);
    void pageBreak();
    void evenOut();
    int tableWidth() const;

    TableDocument& document_;
    // The lines defined: a long table's rows hold their texts only, their
    // layouts (texts empty) being shared.
    struct Rangee {
        uint32_t modele = 0; // in modeles_
        TextesCompacts textes;
        bool avecSuivante = false; // on the page of the next row
        bool renvoi = false; // the note of marqueRenvoi_ (Renvoi)
    };
    std::vector<TLigne> modeles_;
    std::vector<Rangee> rangees_;
    bool titreVu_ = false;
    int titre_ = -1; // the title line; -1: none yet
    bool titreMaigre_ = false; // no cell of the title line is bold
    int finEntete_ = -1; // last line repeated after a page break; -1: none
    int premiereFermeture_ = 0;
    int blocPremier_ = -1; // latest run of sub-heading lines drawn; -1: none
    int blocDernier_ = -1;
    bool horsSousTitres_ = true;
    bool masqueTextes_ = false;
    std::string marqueRenvoi_; // the mark of the Renvoi rows; empty: none
    bool marqueSurPage_ = false; // a body row drawn on this page shows the mark
    int largeurTable_ = 0; // in mm, the widest line, fixed while drawing
    bool corpsEcrit_ = false; // a body row shows a text, fixed while drawing
    // The texts of TexteEnHautDePage, by line (in order).
    struct EnHautDePage {
        int ligne = 0;
        int cellule = 0;
        std::string texte;
    };
    std::vector<EnHautDePage> enHautDePage_;
    const EnHautDePage* enHautDePage(int p) const;
    bool corpsSurPage_ = false; // a body row drawn on this page, while drawing

    // The state of the line definitions, kept from one line to the next.
    std::string style_, largeurs_, alignements_;
    GenreLigne genre_ = GenreLigne::Aucun;
    int fond_ = tablecolor::Noir;
    int ombrage_ = 0;
    TLaPolice police_;
    std::string bordure_;
    std::string couleurTrait_;
    int largeurTrait_ = 0;
    std::unique_ptr<CodesLus> codesLus_;
};

// Keyword and word tables of the table codes, compared in upper case.
int tableBorderFlags(std::string_view motCle); // 1 left, 2 right, 4 top, 8 bottom; 0 unknown
TableColor tableLineColor(std::string_view motCle); // black when not listed
TableColor tableFontColor(std::string_view motCle); // none when not listed
int tableAlignment(std::string_view mot); // 1 left, 2 right, 3 centre, 0 other
int tableStyleBits(std::string_view mots); // "GRAS+ITALIQUE" gives 3
