/*
 * Prints a PERE plan in two phases, savings and then annuity payments, from values stored under
 * the plan's own prefix. settings() reads that prefix first and picks the chapter methods from the
 * plan's variant; lit() then adds the prefix to each name it looks up. A chapter writes its
 * introduction, builds the header rows of its table and hands the table to corps(), which adds the
 * yearly rows and draws it. The compared variants set the plan beside a life insurance contract,
 * so their headers have an extra level of column groups.
 */
#include "reports/optimisation/TIMPPERE.h"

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

// The header cell styles: h, g opening a column group, s a separator, t a
// separator opening a group.
struct Blocs {
    std::string h, g, s, t;
};

Blocs blocs(bool nouveau)
{
    // The two style sets return their strings in the order h, g, s, t; the older one also takes
    // its colour name from the theme at the time of the call.
    if (nouveau)
        return {"(T)(K)(AGC#BLANC#7)()(BLANC)", "(T)(K)(AGC#BLANC#7)(1G)(BLANC)", "(T)(K)(AC#BLANC#3)()(BLANC)",
                "(T)(K)(AC#BLANC#3)(1G)(BLANC)"};
    const std::string c = ThemeCouleur.Nom;
    return {"(T)(G90)(AG7)()(" + c + ")", "(T)(G90)(AG7)(1G)(" + c + ")", "(T)(G90)(A3)(1B)(" + c + ")",
            "(T)(G90)(A3)(1BG)(" + c + ")"};
}

// A style list: y on the columns named (from 1), x on the others.
std::string liste(const std::string& x, const std::string& y, int colonnes, const std::vector<int>& groupes)
{
    // liste(h, g, 11, {3, 9}) gives "h,h,g,h,h,h,h,h,g,h,h": one style per column, with the group
    // style where a group begins.
    std::string s;
    for (int k = 1; k <= colonnes; ++k) {
        bool debut = false;
        for (int g : groupes)
            debut = debut || g == k;
        s += (k > 1 ? "," : "") + (debut ? y : x);
    }
    return s;
}

// Texts at the cells named (from 1); the cells between keep their blank.
ReportTable::Cells textes(const std::vector<std::pair<int, std::string>>& cellules)
{
    ReportTable::Cells l;
    for (const auto& [k, texte] : cellules) {
        // The row only grows as far as the highest cell named: {4, 6, 7} gives seven cells, with
        // blanks at 1, 2, 3 and 5. Positions must be 1 or more, since k - 1 is the index.
        if (l.size() < static_cast<size_t>(k))
            l.resize(static_cast<size_t>(k), " ");
        l[static_cast<size_t>(k - 1)] = texte;
    }
    return l;
}

} // namespace

std::string TIMPPERE::lit(const std::string& nom) const
{
    // Relies on NumeroPERE, which settings() fills; a call made earlier would look up the name
    // under whatever prefix was there before.
    return LitVariable(NumeroPERE + nom);
}

std::string TIMPPERE::footerCompany()
{
    // The name stored without a prefix wins; the plan's own is used only when that one is empty.
    const std::string societe = LitVariable("NOMSOCIETE");
    return societe.empty() ? lit("NOMSOCIETE") : societe;
}

ReportFrame::Settings TIMPPERE::settings()
{
    // Must stay ahead of the first lit() call, just below, which already needs the prefix.
    NumeroPERE = LitVariable("PERENO");
    const std::string nom = lit("PERENOM");
    Settings s;
    s.title = "PERE - " + nom;
    s.dividerTitle = " PERE";
    s.dividerLine = lit("NOMSOCIETE") + " - " + nom;
    // The divider names the phases from the items alone.
    s.chapters.emplace_back(4, 0, nullptr).listedAs("Phase d'épargne").listOnly = true;
    // These two entries have no method to run and only supply labels. The entries added below
    // reuse items 4 and 5 and do the printing, without labels.
    s.chapters.emplace_back(5, 0, nullptr).listedAs("Phase de restitution").listOnly = true;
    // Only the first character counts. An empty value or any other character adds no printing
    // chapter and leaves just the two list entries.
    const std::string variante = lit("PERECAS").substr(0, 1);
    if (variante == "1") {
        s.chapters.emplace_back(4, 0, [this] { ChapitreEpargne(); });
        s.chapters.emplace_back(5, 0, [this] { ChapitreRestitution(); });
    } else if (variante == "2") {
        s.chapters.emplace_back(4, 0, [this] { ChapitreEpargneComparee(); });
        s.chapters.emplace_back(5, 0, [this] { ChapitreRestitutionComparee(); });
    } else if (variante == "3") {
        // Variant 3 shares the savings chapter of variant 2 and differs only in the annuity phase.
        s.chapters.emplace_back(4, 0, [this] { ChapitreEpargneComparee(); });
        s.chapters.emplace_back(5, 0, [this] { ChapitreRestitutionCompareeFiscale(); });
    }
    return s;
}

void TIMPPERE::corps(Tsimpression& impression, ReportTable& tableau, const std::string& table, int colonnes,
                     const std::string& d, const std::string& duree, bool totaux, bool ancienStyle)
{
    // `duree` is the name of the variable holding the row count, not the count itself.
    const int n = ChaineEnEntier(lit(duree));
    const auto cellules = [&](int i) {
        ReportTable::Cells l;
        // A cell's name is the plan's prefix, the table name, the column without padding and then
        // the row as rowNumber(i, 4) writes it.
        for (int k = 1; k <= colonnes; ++k)
            l.push_back(lit(table + std::to_string(k) + rowNumber(i, 4)));
        return l;
    };
    for (int i = 1; i <= n; ++i) {
        if (ancienStyle)
            tableau.shadedRow(i, d, cellules(i));
        else
            tableau.row(i, d, cellules(i));
    }
    // Totals are stored as one more row after the last year: with 20 years they are read from row
    // 21. When the count is 0 or less, row 0 is read instead. Without totals the closing row gets
    // no cells.
    tableau.closing(d, totaux ? cellules(n > 0 ? n + 1 : 0) : ReportTable::Cells{}).draw(impression);
}

void TIMPPERE::ChapitreEpargne()
{
    Tsimpression impression(*this);
    openChapter(impression, "PERE;Phase d'épargne;ORANGE", "Phase d'épargne", 240);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte(lit("PERENOM"));
    SautLignes(2);

    const std::string largeurs = "10,8,18,18,15,15,15,15";
    const std::string c = largeurs + "/c,c,c,c,c,c,c,c";
    ReportTable table;
    table.title(c)
        .heading(c, {"Année", "Âge", "Versements", "Cotisations", "TMI", "Économie", "Coûts ", "Épargne"})
        .heading(c, textes({{4, " nettes"}, {6, " IR"}, {7, "réels"}}))
        .bands();
    // The savings tables take their length from "PEREDUREE" and end with totals; the annuity
    // tables use "PERERDUREE", with one more R, and have none.
    corps(impression, table, "PERETAB1COL", 8, largeurs + "/d,d,d,d,d,d,d,d", "PEREDUREE", true, false);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

void TIMPPERE::ChapitreEpargneComparee()
{
    Tsimpression impression(*this);
    openChapter(impression, "PERE;Phase d'épargne;ORANGE", "Phase d'épargne", 240);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    for (const char* nom : {"PERENOM", "PERELIGNE1", "PEREPHRASE1"}) {
        impression.EcritTexte(lit(nom));
        SautLignes(2);
    }

    const Blocs b = blocs(StyleImpression2015);
    // The group widths are sums of these: 10 + 8 = 18, 18 + 18 + 4 x 15 = 96 and 3 x 15 = 45.
    // Changing a column means changing its group too, or the header levels no longer line up.
    const std::string largeurs = "10,8,18,18,15,15,15,15,15,15,15";
    const std::string c = largeurs + "/c,c,c,c,c,c,c,c,c,c,c";
    const std::string groupes2 = b.h + "," + b.g + "/18,96,45/c,c,c";
    const std::string groupes3 = b.h + "," + b.g + "," + b.g + "/18,96,45/c,c,c";
    // Groups start at columns 3 and 9, the first column of the 96 and of the 45 block.
    const std::string titres = liste(b.h, b.g, 11, {3, 9}) + "/" + c;
    ReportTable table;
    table.line(groupes2, {" "})
        .line(groupes2, {" "})
        .line(groupes3, {" ", "PERE", "Contrat"})
        .line(groupes3, textes({{3, "d'assurance vie"}}))
        .line(groupes3)
        .line(titres, {"Année", "Âge", "Versements", "Cotisations", "TMI", "Économie", "Coûts", "Épargne", "Réinv.", "Réinv.", "Épargne"})
        .line(titres, textes({{4, "nettes"}, {6, "IR"}, {7, "réels"}, {8, "en compte"}, {9, " Bruts"}, {10, "nets"}, {11, "en compte"}}))
        .line(liste(b.s, b.t, 11, {3, 9}) + "/" + c);
    if (StyleImpression2015)
        table.line("TBG");
    table.line("TBAN6");
    corps(impression, table, "PERETAB2COL", 11, largeurs + "/d,d,d,d,d,d,d,d,d,d,d", "PEREDUREE", true, false);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    SautLignes(2);
    impression.EcritTexte(lit("PEREFINLIGNE1"));
    newPageFlag = true;
}

void TIMPPERE::ouvreRestitution(Tsimpression& impression, float limite)
{
    // The bottom limit comes from the caller: 220 for the simple table, 240 for the compared ones.
    openChapter(impression, "PERE;Phase de restitution;ORANGE", "Phase de restitution", limite, true);
    impression.AppliqueStyle("TEXTE2");
    if (!StyleImpression2015)
        SautLignes(5);
    impression.EcritTexte(lit("PERENOM"));
    SautLignes(2);
    impression.EcritTexte("Pour mémoire");
    LigneSuivante();
    // The rate and the cost are printed as stored, with no formatting here.
    impression.EcritTexte("Les rentes sont revalorisées annuellement de : " + lit("PEREREVOLRENTE"));
    LigneSuivante();
    impression.EcritTexte("Le coût de revient de l'investissement s'élève à : " + lit("PERERCOUTGLOBAL"));
    LigneSuivante();
    SautLignes(2);
    impression.EcritTexte(lit("PEREPHRASE1"));
    SautLignes(2);
}

void TIMPPERE::ChapitreRestitution()
{
    Tsimpression impression(*this);
    ouvreRestitution(impression, 220);
    const std::string largeurs = "10,8,20,20,20,20,20";
    const std::string c = largeurs + "/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(c, {})
        .heading(c, {"Année", "Âge", "Arrérages", "TMI", "Impôt", "Arrérages", "Cumul"})
        .heading(c, textes({{3, "bruts"}, {6, " nets"}, {7, "arrérages"}}))
        .heading(c, textes({{7, "nets"}}))
        .bands();
    corps(impression, table, "PERERTAB1COL", 7, largeurs + "/d,d,d,d,d,d,d", "PERERDUREE", false, false);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

void TIMPPERE::ChapitreRestitutionComparee()
{
    Tsimpression impression(*this);
    ouvreRestitution(impression, 240);
    const bool nouveau = StyleImpression2015;
    // Only the older styles are needed from here, because the 2015 set uses the "THG" and "TMG"
    // rows in their place.
    const Blocs b = blocs(false);
    const std::string largeurs = "12,8,15,15,15,15,15,15,15,15";
    const std::string c = largeurs + "/c,c,c,c,c,c,c,c,c,c";
    // Again sums of the column widths: 12 + 8 = 20, 5 x 15 = 75, 2 x 15 = 30 and 15, hence groups
    // starting at columns 3, 8 and 10.
    const std::string g = "20,75,30,15/c,c,c,c";
    const std::string groupes = b.h + "," + b.g + "/" + g;
    const std::string titres = nouveau ? "TMG/" + c : liste(b.h, b.g, 10, {3, 8, 10}) + "/" + c;
    ReportTable table;
    // Under the 2015 set the opening row is laid on the ten columns, and only the two rows after
    // it on the four groups.
    table.line(nouveau ? "THG/" + c : groupes, {" "})
        .line(nouveau ? "TMG/" + g : groupes, textes({{2, "PERE"}, {3, "Contrat"}, {4, "PERE +"}}))
        .line(nouveau ? "TMG/" + g : groupes, textes({{3, "d'assurance vie"}, {4, "Ass. vie"}}))
        .line(titres, {"Année", "Âge", "Arrérages", "TMI", "Impôt", "Arrérages", "Cumul", "Épargne", "Net", ""})
        .line(titres, textes({{3, " bruts"}, {6, "nets"}, {7, "arrérages"}, {9, "Fiscal "}, {10, "Nets"}}))
        .line(titres, textes({{7, "nets"}}))
        .line(nouveau ? "TMG/" + c : liste(b.s, b.t, 10, {3, 8, 10}) + "/" + c);
    if (nouveau)
        table.line("TBG");
    table.line("TBAN6");
    corps(impression, table, "PERERTAB2COL", 10, largeurs + "/d,d,d,d,d,d,d,d,d,d", "PERERDUREE", false, false);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

void TIMPPERE::ChapitreRestitutionCompareeFiscale()
{
    Tsimpression impression(*this);
    ouvreRestitution(impression, 240);
    // The older header blocks and body rows under both style sets.
    const Blocs b = blocs(false);
    // Thirteen columns in four groups: 10 + 8 = 18, 15 + 12 + 15 + 15 = 57, 15 + 15 + 12 + 15 + 15
    // = 72 and 15 + 15 = 30. They start at columns 1, 3, 7 and 12, which is why liste() gets {3,
    // 7, 12}.
    const std::string largeurs = "10,8,15,12,15,15,15,15,12,15,15,15,15";
    const std::string c = largeurs + "/c,c,c,c,c,c,c,c,c,c,c,c";
    const std::string groupes = b.h + "," + b.g + "/18,57,72,30/c,c,c,c";
    const std::string titres = liste(b.h, b.g, 13, {3, 7, 12}) + "/" + c;
    ReportTable table(1);
    table.line(groupes, {" "})
        .line(groupes, {" "})
        .line(groupes, textes({{2, "PERE"}, {3, "Contrat d'assurance vie"}, {4, "PERE + Ass. Vie"}}))
        .line(groupes)
        .line(titres, {"Année", "Âge", "Arrérages", "TMI", "Impôt", "Arrérages", "Arrérages", "Assiette", "TMI", "Impôt", "Arrérages", "PERE", "Cumul"})
        .line(titres, textes({{3, "bruts"}, {6, " nets"}, {7, "bruts"}, {8, "Fiscale"}, {11, "nets"}, {12, "+ AV"}, {13, "PERE + AV"}}))
        .line(liste(b.s, b.t, 13, {3, 7, 12}) + "/" + c)
        .line("TBAN6");
    // The last argument makes corps() use shaded rows, to match the older header; the other
    // chapters pass false.
    corps(impression, table, "PERERTAB3COL", 13, largeurs + "/d,d,d,d,d,d,d,d,d,d,d,d,d", "PERERDUREE", false, true);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}
