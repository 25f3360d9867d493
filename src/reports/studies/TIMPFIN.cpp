/*
 * Prints the finance report: balance sheets and income statements for up to three years, then
 * management balances, functional and liquidity balance sheets, charts, key figures and ratios.
 * LanceImpression reads the numbers of years, settles the selection with the memory, draws the
 * divider and walks through items 4 to 21 itself. Most chapter methods are short entries into a
 * shared routine that takes a variant or a name prefix. These routines compose names, read
 * finished texts and collect rows for tableau(). Each chapter sets newPageFlag, which makes the
 * next one start with a page break.
 */
#include "reports/studies/TIMPFIN.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "platform/process/NativePath.h"
#include "print/Tgraphe.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "reports/studies/Tlegende.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using Picture = platform::page::Picture;
using Cellules = std::array<std::string, 4>;

const char* const kTitre = "Les finances";
// Rows are named with at most three digits: larger counts are cut there.
constexpr int kLignesMax = 998;

// The limit is 998 and not 999 because several tables read their totals on row count + 1: a count
// of 1500 becomes 998, with totals on row 999. Negative counts become 0, which leaves the body
// empty.
int compte(const std::string& texte)
{
    return std::clamp(ChaineEnEntier(texte), 0, kLignesMax);
}

// Three years is the room the selection has: items 4 to 6 for balance sheets and 7 to 9 for income
// statements. A stored 5 becomes 3, which also keeps the indexes in LanceImpression in range.
int annees(const std::string& texte)
{
    return std::clamp(PartieEntiere(texte), 0, 3);
}

// What a stored text may put into an element of a row style: the font
// letters of a text element, the side letters and width digits of a border
// element. Anything else ("(", ")", ",", "/", "\") would change the row.
std::string elementPolice(const std::string& texte)
{
    // "G/9" gives "G". When nothing is kept the result is empty, and a caller that writes "T" +
    // result + "9" gets the plain "T9".
    std::string s;
    for (const char c : texte)
        if (c == 'G' || c == 'I' || c == 'S' || c == 'N')
            s += c;
    return s;
}

// "H2,B" gives "H2B". Lower-case letters are dropped, and an empty result leaves the border
// element as "()".
std::string elementBordure(const std::string& texte)
{
    std::string s;
    for (const char c : texte)
        if (c == 'H' || c == 'B' || c == 'D' || c == 'G' || (c >= '0' && c <= '9'))
            s += c;
    return s;
}

// Shaded "G94" on odd rows of the count, "G90" on even ones, around the text
// element.
std::string ligneAlternee(int i, const std::string& texte, const std::string& bordure = {})
{
    // For i = 2 and "T9" this gives "(L)(G90)(T9)()(RTF_NOIR)/". The final slash is part of the
    // style, so the columns can be appended directly.
    return std::string("(L)(") + (i % 2 ? "G94" : "G90") + ")(" + texte + ")(" + bordure + ")(RTF_NOIR)/";
}

// Style and columns are kept apart because tableau() needs the columns of the last row again for
// the closing rows.
struct LigneCorps {
    std::string style; // row style, the column definition follows
    std::string colonnes;
    Cellules cellules;
};

// The four-column table of the finance chapters: header, body, closing rows
// (with the last body row's columns, `colonnesFin` when there is none).
void tableau(Tsimpression& impression, const std::string& entete, const Cellules& titres,
             const std::vector<LigneCorps>& corps, const std::string& colonnesFin, const Cellules& totaux)
{
    const auto quatre = [](const Cellules& c) { return ReportTable::Cells(c.begin(), c.begin() + 4); };
    ReportTable table;
    table.title(entete).heading(entete, quatre(titres)).heading2015(entete).bands(" \\ \\ \\ ");
    // Each body row overwrites `fin`, so the last one decides: if it is a heading with a centred
    // label, the totals label is centred as well.
    std::string fin = colonnesFin;
    for (const LigneCorps& ligne : corps) {
        table.line(ligne.style + ligne.colonnes, quatre(ligne.cellules));
        fin = ligne.colonnes;
    }
    table.closing(fin, quatre(totaux)).draw(impression);
}

// The cells `debut` + 1..4 + `fin` of a row.
Cellules cellules(const std::string& debut, const std::string& fin)
{
    Cellules c;
    // The column number stands between the two parts: "AFLCOL" and "3" read "AFLCOL13",
    // "AFLCOL23", "AFLCOL33" and "AFLCOL43".
    for (int n = 1; n <= 4; ++n)
        c[static_cast<size_t>(n - 1)] = LitVariable(debut + std::to_string(n) + fin);
    return c;
}

// Builds the picture from numbered pairs of label and colour, "1FBIGRCLIB1" with "1FBIGRCOL1" for
// the first year. `sansLibelleVide` leaves out entries without a label; otherwise they are added
// with an empty text. The height comes before the width here, the reverse of the sizes given to
// PlaceImage.
Picture legende(const std::string& debut, int hauteur, int largeur, const std::string& libelle,
                const std::string& couleur, int nombre, bool sansLibelleVide)
{
    Tlegende l;
    l.Create(hauteur, largeur, 15, "Arial Narrow", 10);
    for (int k = 1; k <= nombre; ++k) {
        const std::string texte = LitVariable(debut + libelle + std::to_string(k));
        if (sansLibelleVide && texte.empty())
            continue;
        l.AjouteElement(CouleurDescripteur(LitVariable(debut + couleur + std::to_string(k))), texte);
    }
    const MetafileWindows m = l.DonneMetafile();
    return Picture::fromMetafile(std::string(m.octets().begin(), m.octets().end()));
}

// A legend under its chart; without the chart (its file missing), a picture
// of the page like another.
platform::page::TextRole roleLegende(bool grapheDessine)
{
    return grapheDessine ? platform::page::TextRole::Legend : platform::page::TextRole::Body;
}

} // namespace

// No chapters are registered: LanceImpression calls the chapter methods itself.
ReportFrame::Settings TIMPFIN::settings()
{
    Settings s;
    s.title = kTitre;
    s.defaultSelection.clear();
    return s;
}

// The order matters: the numbers of years are needed to clear items and to write the divider, and
// the divider needs the final Items. The selection given wins over the stored "IWCODE", which is
// read when the argument is empty.
void TIMPFIN::LanceImpression(const std::string& selection)
{
    FixeCodeCourant(PrefixeDocument);
    Tsimpression impression(*this);
    impression.ChargePolices();
    AnneesBilan = annees(LitVariable("FBIGRNBANNE"));
    AnneesResultat = annees(LitVariable("CRSNBANNE"));
    std::vector<std::string> items = selectionItems(selection.empty() ? LitVariable("IWCODE") : selection);
    // The items of missing years print nothing: the memory, filled by the
    // first rendering, must not give them a page of a rebuilt selection.
    if (Memoire(PrefixeDocument)[0].empty()) {
        // Item 3 + y is at index 2 + y, since items count from 1. With one balance sheet year, y =
        // 2 and 3 set items[4] and items[5], that is items 5 and 6, to "N". With three years the
        // loop does nothing.
        for (int y = AnneesBilan + 1; y <= 3; ++y)
            items[static_cast<size_t>(2 + y)] = "N";
        for (int y = AnneesResultat + 1; y <= 3; ++y)
            items[static_cast<size_t>(5 + y)] = "N";
    }
    Items = appliqueMemoire(std::move(items));

    Intercalaire(Items);
    // The counter starts at the item number of the first yearly chapter and advances for each
    // year, printed or not, so it is 10 after both loops. From there it advances only after a
    // chapter that was drawn. The increment follows the drawing, so a chapter sees its own number.
    CompteurChapitres = 4;
    // Returns whether the chapter was drawn. The page break depends on newPageFlag, left by the
    // divider or by the chapter before.
    auto chapitre = [&](int item, const auto& dessine) {
        if (!selected(Items, item))
            return false;
        if (newPageFlag)
            impression.SautDePage(false, 0);
        dessine();
        return true;
    };
    for (int y = 1; y <= 3; ++y) {
        const std::string annee = std::to_string(y);
        // The year's digit is passed as text because it begins the names the chapter reads.
        chapitre(3 + y, [&] { ChapitreBilan(annee); });
        ++CompteurChapitres;
    }
    for (int y = 1; y <= 3; ++y) {
        const std::string annee = std::to_string(y);
        chapitre(6 + y, [&] { ChapitreCompteResultat(annee); });
        ++CompteurChapitres;
    }
    using Methode = void (TIMPFIN::*)();
    // The position in this list gives the item number: the first entry is item 10 and the twelfth
    // item 21. Inserting or moving an entry shifts the items of those after it, and the ranges in
    // texteIntercalaire must follow.
    static constexpr Methode suivants[] = {
        &TIMPFIN::ChapitreSoldesIntermediaires,
        &TIMPFIN::ChapitreSoldesIntermediairesCoutsFacteurs,
        &TIMPFIN::ChapitreBilanFonctionnelActif,
        &TIMPFIN::ChapitreBilanFonctionnelPassif,
        &TIMPFIN::ChapitreGraphiquesFonctionnels,
        &TIMPFIN::ChapitreBilanLiquiditeActif,
        &TIMPFIN::ChapitreBilanLiquiditePassif,
        &TIMPFIN::ChapitreGraphiquesLiquidite,
        &TIMPFIN::ChapitreChiffresCles,
        &TIMPFIN::ChapitreRatiosLiquidite,
        &TIMPFIN::ChapitreRatiosFonctionnels,
        &TIMPFIN::ChapitreRatiosExploitation,
    };
    int item = 10;
    for (const Methode m : suivants)
        if (chapitre(item++, [&] { (this->*m)(); }))
            ++CompteurChapitres;
}

// Builds one text with parts separated by semicolons, adding a line when an item of its range is
// selected; several years still give a single line. With AnneesBilan = 2 the first range is 4 to
// 5. With 0 it is 4 to 3, which is empty, so the line is left out.
std::string TIMPFIN::texteIntercalaire(const std::vector<std::string>& items)
{
    auto un = [&](int de, int a) {
        for (int i = de; i <= a; ++i)
            if (selected(items, i))
                return true;
        return false;
    };
    std::string texte = "ORANGE; Les finances ;" + LitVariable("NOMSOCIETE") + ";";
    const std::pair<bool, const char*> lignes[] = {
        {un(4, 3 + AnneesBilan), " Bilan ;"},
        {un(7, 6 + AnneesResultat), " Compte de résultat ;"},
        {un(10, 11), " Soldes intermédiaires de gestion ;"},
        {un(12, 14), " Bilan fonctionnel ;"},
        {un(15, 17), " Bilan liquidité ;"},
        {un(18, 18), " Chiffres clés ;"},
        {un(19, 19), " Ratios de liquidité ;"},
        {un(20, 20), " Ratios fonctionnels ;"},
        {un(21, 21), " Ratios d'exploitation ;"},
    };
    for (const auto& [present, ligne] : lignes)
        if (present)
            texte += ligne;
    return texte;
}

// The report title is added in every case, but item 3 decides whether the divider page is drawn.
// Without it this method leaves newPageFlag as it was.
void TIMPFIN::Intercalaire(const std::vector<std::string>& items)
{
    AjouteTitre(std::string("IMP_") + kTitre);
    if (!selected(items, 3))
        return;
    AjouteTitre("Entête de chapitre...;" + Code + ";1");
    Tsimpression impression(*this);
    impression.SautDePage(false, 0);
    impression.EntetePiedPage("1,2");
    impression.ExecuteCommande("INTERCALAIRE", texteIntercalaire(items));
    newPageFlag = true;
}

// Callers must test the result: it is null for an empty name, without a message, and for a chart
// that cannot be loaded, with a message shown once per file name. The picture is asked for under a
// key made from the file name, and an empty metafile becomes a null picture that ends in the same
// message.
std::shared_ptr<const Picture> TIMPFIN::graphe(const std::string& fichier)
{
    if (fichier.empty())
        return nullptr;
    std::shared_ptr<const Picture> image = Images().image("finance:" + fichier, [&] {
        const MetafileWindows m = MetafileWindows::charge(nativePath(fichier));
        return m.vide() ? Picture() : Picture::fromMetafile(std::string(m.octets().begin(), m.octets().end()));
    });
    if (!image || image->isNull()) {
        const std::string message = "Finance : Graphique " + fichier + " introuvable";
        if (Messages().premiereFois(message))
            MessageInformation(message);
        return nullptr;
    }
    return image;
}

// The line skipped after the picture is one of those counted in the heights callers reserve.
void TIMPFIN::dessineGraphe(Tsimpression& impression, const Picture& image, float largeur, float hauteur)
{
    impression.PlaceImage(image, 0, largeur, hauteur, 3);
    LigneSuivante();
}

void TIMPFIN::ChapitreBilan(const std::string& y)
{
    chapitreAnnuel(y, true);
}

void TIMPFIN::ChapitreCompteResultat(const std::string& y)
{
    chapitreAnnuel(y, false);
}

// One routine for both yearly chapters: `y` begins each name, then "FBI" or "CRS" chooses the set,
// as in "2CRSNB". With a count of 12, rows 1 to 12 are the body and row 13 holds the totals.
void TIMPFIN::chapitreAnnuel(const std::string& y, bool bilan)
{
    Tsimpression impression(*this);
    if (bilan) {
        const std::string annee = LitVariable(y + "FBIANNEE");
        openChapter(impression, "Les finances; bilan " + annee + ";ORANGE", "bilan " + annee);
    } else {
        const std::string libelle = LitVariable(y + "CRSLG1");
        openChapter(impression, "Les finances; " + libelle + LitVariable(y + "CRSLG2") + ";ORANGE", libelle);
    }
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(LitVariable(y + (bilan ? "FBILG1" : "CRSLG3")));
    SautLignes(3);

    const std::string nom = y + (bilan ? "FBI" : "CRS");
    const int n = compte(LitVariable(nom + "NB"));
    const std::string colonnes = "40,20,45,20/g,d,g,d";
    std::vector<LigneCorps> corps;
    for (int r = 1; r <= n; ++r)
        corps.push_back({StyleImpression2015 ? "L1/" : ReportFrame::bodyRow(r + 1), colonnes,
                         cellules(nom + "COL", std::to_string(r))});
    tableau(impression, "40,20,45,20/c,c,c,c", {"Actif", " ", "Passif", " "}, corps, colonnes,
            cellules(nom + "COL", std::to_string(n + 1)));
    SautLignes(2);

    // The legend goes with the chart: both on the next page when they do
    // not fit on this one. Without its chart, the legend is placed alone.
    const float hauteurLegende = bilan ? 35 : 30;
    const std::shared_ptr<const Picture> image = graphe(LitVariable(y + (bilan ? "FBIGRNOM" : "CRSGRNOM")));
    if (image) {
        const auto ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(Canevas.font()));
        // For a balance sheet with a line spacing of 5 mm this reserves 80 + 10 + 35 = 125 mm; for
        // an income statement 120 mm. It must come before the chart is placed, since it decides
        // which page both go on.
        impression.ReserveHauteur(80 + 2 * ligne + hauteurLegende);
        dessineGraphe(impression, *image, 140, 80);
    }
    // The balance sheet legend keeps entries without a label, the income statement legend skips
    // them.
    const Picture l = bilan ? legende(y, 160, 500, "FBIGRCLIB", "FBIGRCOL", compte(LitVariable(y + "FBINB2")), false)
                            : legende(y, 130, 400, "CRSLIBE", "CRSCOUL", compte(LitVariable(y + "CRSNB2")), true);
    impression.AppliqueStyle("TEXTE2");
    impression.PlaceImage(l, 0, bilan ? 85 : 80, hauteurLegende, 3, roleLegende(image != nullptr));
    newPageFlag = true;
}

void TIMPFIN::ChapitreSoldesIntermediaires()
{
    soldes(false);
}

void TIMPFIN::ChapitreSoldesIntermediairesCoutsFacteurs()
{
    soldes(true);
}

// `p` chooses the set of names; the variant at factor cost also takes a border for each row from
// its "TITRE" text, filtered by elementBordure.
void TIMPFIN::soldes(bool coutsFacteurs)
{
    Tsimpression impression(*this);
    const std::string titre = coutsFacteurs ? "Soldes intermédiaires de gestion (aux coûts des facteurs)"
                                            : "Soldes intermédiaires de gestion";
    openChapter(impression, "Les finances; " + titre + " ;ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(6);
    const std::string p = coutsFacteurs ? "SIG1" : "SIG";
    for (int k = 1; k <= 3; ++k) {
        impression.EcritTexte(LitVariable(p + "LG" + std::to_string(k)));
        if (k < 3)
            LigneSuivante();
    }
    SautLignes(3);

    // Rows 1 to NB - 2 are the body, row NB - 1 the result of the year.
    const int n = compte(LitVariable(p + "NB"));
    const std::string colonnes = "70,20,20,20/g,d,d,d";
    std::vector<LigneCorps> corps;
    // With a count of 20, rows 1 to 18 are the body and row 19 closes the table; row 20 is not
    // printed. r + 1 makes the first row "G90".
    for (int r = 1; r <= n - 2; ++r) {
        const std::string bordure = coutsFacteurs ? elementBordure(LitVariable(p + "TITRE" + std::to_string(r))) : "";
        corps.push_back({StyleImpression2015 ? "L1/" : ligneAlternee(r + 1, "T9", bordure), colonnes,
                         cellules(p + "COL", std::to_string(r))});
    }
    // Below two rows there is no result row, and the closing cells stay empty except for the label
    // set next.
    Cellules totaux = n >= 2 ? cellules(p + "COL", std::to_string(n - 1)) : Cellules{};
    totaux[0] = "Résultat de l'exercice";
    tableau(impression, "70,20,20,20/c,c,c,c",
            {" ", LitVariable(p + "COL02"), LitVariable(p + "COL03"), LitVariable(p + "COL04")}, corps, colonnes,
            totaux);
    SautLignes(2);
    newPageFlag = true;
}

void TIMPFIN::ChapitreBilanFonctionnelActif()
{
    bilanFonctionnel(true);
}

void TIMPFIN::ChapitreBilanFonctionnelPassif()
{
    bilanFonctionnel(false);
}

// Row 1 gives the headings of columns 2 to 4, so with a count of 10 the body is rows 2 to 10 and
// the totals are on row 11. The first cell of the headings and of the totals is a fixed word,
// whatever is stored.
void TIMPFIN::bilanFonctionnel(bool actif)
{
    Tsimpression impression(*this);
    const std::string titre = actif ? "Bilan fonctionnel (Actif)" : "Bilan fonctionnel (Passif)";
    openChapter(impression, "Les finances; " + titre + (actif ? " ;ORANGE" : ";ORANGE"), titre);
    impression.AppliqueStyle("TEXTE2");
    if (actif) {
        SautLignes(3);
        impression.EcritTexte(LitVariable("AFLLG1"));
        LigneSuivante();
        impression.EcritTexte(LitVariable("AFLLG2"));
        SautLignes(3);
    } else {
        SautLignes(6);
    }

    // Body rows 2 to NB, the totals on row NB + 1.
    const std::string p = actif ? "AFL" : "PFL";
    const int n = compte(LitVariable(p + "NB"));
    const std::string colonnes = "70,20,20,20/g,d,d,d";
    std::vector<LigneCorps> corps;
    for (int r = 2; r <= n; ++r) {
        // A stored "G" gives "TG9", an empty text "T9".
        const std::string texte = "T" + elementPolice(LitVariable(p + "TITRE" + std::to_string(r))) + "9";
        corps.push_back({StyleImpression2015 ? "L1/" : ligneAlternee(r, texte), colonnes,
                         cellules(p + "COL", std::to_string(r))});
    }
    Cellules totaux = cellules(p + "COL", std::to_string(n + 1));
    totaux[0] = actif ? "Total actif" : "Total passif";
    tableau(impression, "70,20,20,20/c,c,c,c",
            {actif ? "Actif" : "Passif", LitVariable(p + "COL21"), LitVariable(p + "COL31"), LitVariable(p + "COL41")},
            corps, colonnes, totaux);
    SautLignes(2);
    newPageFlag = true;
}

void TIMPFIN::ChapitreBilanLiquiditeActif()
{
    bilanLiquidite(true);
}

void TIMPFIN::ChapitreBilanLiquiditePassif()
{
    bilanLiquidite(false);
}

// Rows are named here with rowNumber, except the heading row, which is read under a plain "1". The
// labels of the headings and totals come from the stored rows, unlike those of the functional
// balance sheet.
void TIMPFIN::bilanLiquidite(bool actif)
{
    Tsimpression impression(*this);
    const std::string titre = actif ? "Bilan liquidité (Actif)" : "Bilan liquidité (passif)";
    openChapter(impression, "Les finances; " + titre + ";ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    if (actif) {
        SautLignes(3);
        impression.EcritTexte(LitVariable("ALQLG2"));
        SautLignes(2);
    } else {
        SautLignes(6);
    }

    // Body rows 002 to NB, the totals (label included) on row NB + 1.
    const std::string p = actif ? "ALQ" : "PLD";
    const int n = compte(LitVariable(p + "NB"));
    const std::string colonnes = "70,20,20,20/g,d,d,d";
    std::vector<LigneCorps> corps;
    // Counts body rows apart from r, so the first one, r = 2, is "G94".
    int i = 1;
    for (int r = 2; r <= n; ++r, ++i) {
        const std::string rrr = rowNumber(r);
        LigneCorps ligne;
        // A text in "TTR" marks a heading row: its label is centred and "TG10" replaces the font
        // letters of "GRAS", which are then not read.
        if (!LitVariable(p + "TTR" + rrr).empty()) {
            ligne.colonnes = "70,20,20,20/c,d,d,d";
            ligne.style = StyleImpression2015 ? "L1/" : ligneAlternee(i, "TG10");
        } else {
            ligne.colonnes = colonnes;
            const std::string gras = elementPolice(LitVariable(p + "GRAS" + rrr));
            // Under the 2015 styles the stored font letters act on the liabilities side alone;
            // asset rows take "L1/".
            if (!StyleImpression2015)
                ligne.style = ligneAlternee(i, "T" + gras + "9");
            else
                ligne.style = actif ? "L1/" : "(L)(B)(T" + gras + "9C#RTF_G#)/";
        }
        ligne.cellules = cellules(p + "COL", rrr);
        corps.push_back(std::move(ligne));
    }
    tableau(impression, "70,20,20,20/c,c,c,c", cellules(p + "COL", "1"), corps, colonnes,
            cellules(p + "COL", rowNumber(n + 1)));
    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(LitVariable(p + "LG3"));
    LigneSuivante();
    newPageFlag = true;
}

void TIMPFIN::ChapitreGraphiquesFonctionnels()
{
    graphiques(false);
}

void TIMPFIN::ChapitreGraphiquesLiquidite()
{
    graphiques(true);
}

// Draws up to three charts with one legend for all. A chart without a title is skipped with its
// picture, while a title whose picture is missing is still written. If no title is stored, the
// legend is placed alone.
void TIMPFIN::graphiques(bool liquidite)
{
    Tsimpression impression(*this);
    const std::string p = liquidite ? "HLQ" : "HFT";
    const std::string titre = LitVariable(p + "LIG1");
    openChapter(impression, "Les finances; " + titre + ";ORANGE", titre);
    const float hauteur = liquidite ? 60 : 55;
    constexpr float kHauteurLegende = 35;
    int dernier = 0; // the last chart, which the legend of all three follows
    bool dessine = false; // the last chart
    // Found before drawing starts, because the height reserved for the last chart has to include
    // the legend.
    for (int k = 1; k <= 3; ++k)
        if (!LitVariable(p + "TIR" + std::to_string(k)).empty())
            dernier = k;
    for (int k = 1; k <= 3; ++k) {
        const std::string numero = std::to_string(k);
        const std::string tir = LitVariable(p + "TIR" + numero);
        // The functional variant prepares the first title's style even when chart 1 is absent; the
        // liquidity variant does so when it has a title.
        if (k == 1 && (!liquidite || !tir.empty())) {
            impression.AppliqueStyle("TITRE GRAPHE");
            if (!StyleImpression2015)
                SautLignes(3);
        }
        if (tir.empty())
            continue;
        if (k > 1) {
            impression.AppliqueStyle("TITRE GRAPHE");
            LigneSuivante();
        }
        // The chart's title goes with its chart, and the last chart with the
        // legend under it; a title without its chart goes alone.
        const std::shared_ptr<const Picture> image = graphe(LitVariable(p + "GPH" + numero));
        const auto ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(Canevas.font()));
        if (image)
            impression.ReserveHauteur(k == dernier ? 4 * ligne + hauteur + kHauteurLegende : 2 * ligne + hauteur);
        impression.EcritTexte(tir);
        LigneSuivante();
        if (image)
            dessineGraphe(impression, *image, 120, hauteur);
        // Overwritten for each titled chart, so after the loop it tells whether the last one was
        // drawn, which decides the role of the legend.
        dessine = image != nullptr;
    }
    LigneSuivante();
    // The first argument is empty because these names have no year in front: "HFTLIBE1",
    // "HFTCOUL1".
    const Picture l = legende("", liquidite ? 150 : 180, 250, p + "LIBE", p + "COUL", compte(LitVariable(p + "NB2")), false);
    impression.AppliqueStyle("TEXTE2");
    impression.PlaceImage(l, 0, 60, kHauteurLegende, 3, roleLegende(dessine));
    newPageFlag = true;
}

// Prints one table per group, "CFCNB0" giving the number of groups and "CFCNB" + t the rows of
// group t. A count of 0 groups leaves the title and the three sentences.
void TIMPFIN::ChapitreChiffresCles()
{
    Tsimpression impression(*this);
    const std::string titre = "Chiffres clés " + LitVariable("CFCLG1");
    openChapter(impression, "Les finances; " + titre + ";ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    for (int k = 2; k <= 4; ++k) {
        impression.EcritTexte(LitVariable("CFCLG" + std::to_string(k)));
        if (k < 4)
            LigneSuivante();
    }
    SautLignes(2);

    const int groupes = compte(LitVariable("CFCNB0"));
    for (int t = 1; t <= groupes; ++t) {
        // The group number comes first, then column and row: group 2, column 1, row 3 is
        // "CFCCOL21003". The headings stop after the column, as in "CFCCOL22".
        const std::string g = "CFCCOL" + std::to_string(t);
        const int n = compte(LitVariable("CFCNB" + std::to_string(t)));
        const std::string colonnes = "70,20,20,20/g,d,d,d";
        std::vector<LigneCorps> corps;
        int i = 1;
        for (int r = 2; r <= n; ++r, ++i) {
            const std::string rrr = rowNumber(r);
            // The heading marker carries no group number.
            const bool titreLigne = !LitVariable("CFCTTR" + rrr).empty();
            // The marker is shared, so a row number marked as a heading is one in every group that
            // reaches that row.
            corps.push_back({StyleImpression2015 ? "L1/" : ligneAlternee(i, titreLigne ? "TG10" : "T9"),
                             titreLigne ? "70,20,20,20/c,d,d,d" : colonnes, cellules(g, rrr)});
        }
        tableau(impression, "70,20,20,20/c,c,c,c",
                {" ", LitVariable(g + "2"), LitVariable(g + "3"), LitVariable(g + "4")}, corps, colonnes,
                cellules(g, rowNumber(n + 1)));
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
        // An empty comment takes no line, so the second moves up when the first is missing.
        for (const char* commentaire : {"CFCLG5", "CFCLG6"}) {
            const std::string texte = LitVariable(commentaire + std::to_string(t));
            if (texte.empty())
                continue;
            impression.EcritTexte(texte);
            LigneSuivante();
        }
        SautLignes(2);
    }
    newPageFlag = true;
}

void TIMPFIN::ChapitreRatiosLiquidite()
{
    ratios("RLT", "Ratios de liquidité ");
}

void TIMPFIN::ChapitreRatiosFonctionnels()
{
    ratios("RFT", "Ratios fonctionnels ");
}

void TIMPFIN::ChapitreRatiosExploitation()
{
    ratios("RET", "Ratios d'exploitation ");
}

// Shared by the three ratio chapters, which differ by prefix and title. Each group is a table of
// its own, with row 1 left out of the body and rows 2 to the group's count printed.
void TIMPFIN::ratios(const std::string& p, const std::string& debutTitre)
{
    Tsimpression impression(*this);
    const std::string titre = debutTitre + LitVariable(p + "LG1");
    openChapter(impression, "Les finances; " + titre + ";ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);

    const int groupes = compte(LitVariable(p + "NB0"));
    const std::string colonnes = "90,15,15,15/g,d,d,d";
    for (int t = 1; t <= groupes; ++t) {
        const std::string g = p + "COL" + std::to_string(t);
        const int n = compte(LitVariable(p + "NB" + std::to_string(t)));
        std::vector<LigneCorps> corps;
        int i = 1;
        for (int r = 2; r <= n; ++r, ++i) {
            const std::string rrr = rowNumber(r);
            std::string style = "L1/";
            // The empty branch keeps the "L1/" set above: under the 2015 styles the heading marker
            // is not read.
            if (StyleImpression2015) {
            } else if (!LitVariable(p + "TTR" + rrr).empty()) {
                const std::string ombre = i % 2 ? "G94" : "G90";
                // Two style elements separated by a comma, "TI11" then "T9", with the same shade
                // so that the row keeps its band.
                style = "(L)(" + ombre + ")(TI11)()(RTF_NOIR),(L)(" + ombre + ")(T9)()(RTF_NOIR)/";
            } else {
                style = ligneAlternee(i, "T9");
            }
            corps.push_back({style, colonnes, cellules(g, rrr)});
        }
        // Ratios have no total: {} gives four empty closing cells.
        tableau(impression, "90,15,15,15/c,g,g,g",
                {" ", LitVariable(g + "2"), LitVariable(g + "3"), LitVariable(g + "4")}, corps, colonnes, {});
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
    }
    newPageFlag = true;
}
