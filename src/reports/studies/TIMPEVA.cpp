/*
 * Prints the company valuation: settles which chapters appear, then draws the assumptions, net
 * assets, split between partners and synthesis chapters. Imprimer turns a request into a full item
 * list and passes it as text to LanceImpression, while settings() ties each item number to the
 * chapter method that draws it. The chapters read finished texts by composed names, fill a table
 * through the helpers in namespace timpeva, and set newPageFlag when they end. The formula
 * chapters use the same helpers.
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

namespace timpeva {

const char* const kTitre = "Évaluation de l'entreprise";

// Callers subtract their heading rows to get k: with two heading rows, row 3 gives k = 1 and so
// "G90". Under the 2015 styles k has no effect.
std::string ligneCorps(int k, const std::string& colonnes)
{
    if (StyleImpression2015)
        return "L1/" + colonnes;
    // The parentheses matter: without them `colonnes` would be appended to the "G94" text alone,
    // and odd rows would lose their columns.
    return (k % 2 ? "(L)(G90)(T9)()(RTF_NOIR)/" : "(L)(G94)(T9)()(RTF_NOIR)/") + colonnes;
}

// Cells are filled by position, textes[0] into cell 1, so a gap needs a blank text to keep the
// later ones in place. The row must have been defined first.
void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t n = 0; n < textes.size(); ++n)
        impression.EcritCellule(static_cast<int>(n + 1), textes[n]);
}

// The column number comes before the row: column 3 of "PATCOL" is read as "PATCOL3" followed by
// `ligne`.
std::vector<std::string> ligneValeurs(const std::string& racine, int colonnes, const std::string& ligne)
{
    std::vector<std::string> textes;
    for (int c = 1; c <= colonnes; ++c)
        textes.push_back(LitVariable(racine + std::to_string(c) + ligne));
    return textes;
}

// The table is returned undrawn: the caller adds its body rows, then hands it to fermeTableau.
ReportTable enTeteTableau(const std::string& colonnes, const std::vector<std::vector<std::string>>& lignes,
                          const std::string& blancs)
{
    ReportTable table;
    table.title(colonnes);
    for (const std::vector<std::string>& l : lignes)
        table.heading(colonnes, l);
    table.heading2015(colonnes).bands(blancs);
    return table;
}

// Must come last: the table is drawn here, so a row added afterwards would not be printed.
void fermeTableau(Tsimpression& impression, ReportTable& table, const std::string& colonnes,
                  const std::vector<std::vector<std::string>>& lignes)
{
    table.line("EFH/" + colonnes).line("FHG/" + colonnes);
    for (const std::vector<std::string>& l : lignes)
        table.line("FMG/" + colonnes, l);
    table.line("FBG/" + colonnes).draw(impression);
}

// Each `ligne` is a complete row definition of five columns, which lets a caller open a table with
// "TB/" or continue one with "LB/". The top and bottom go into cell 3 because the rule sits there.
void fraction(Tsimpression& impression, const std::string& ligne1, const std::string& ligne2,
              const std::string& ligne3, const Fraction& f)
{
    // Its three rows on one page.
    impression.DefinitColonnes(ligne1, " ");
    cellules(impression, {" ", " ", f.haut});
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(ligne2, " ");
    cellules(impression, {f.gauche, "=", f.regle, "=", f.resultat});
    impression.GardeAvecSuivante();
    impression.DefinitColonnes(ligne3, " ");
    cellules(impression, {"", "", f.bas, "", ""});
}

} // namespace timpeva

using namespace timpeva;

// The item numbers must match those in settings(). Items 1 to 3 have no entry, so
// selectionPreparee leaves them as they are.
const std::vector<TIMPEVA::Presence> TIMPEVA::Presences = {{4, "HYP"}, {5, "PAT"}, {6, "PAT"}, {7, "RND"}, {8, "PRD"}, {9, "MXT"}, {10, "CFW"}, {11, "PER"}, {12, "GWL"}, {13, "SYN"}};

// Switches chapters off and never on: an "O" becomes "N" when the presence value is empty, other
// texts stay. Item 7 with an empty "RND" changes items[6]. The resize first makes a short list
// long enough for these indexes.
std::vector<std::string> TIMPEVA::selectionPreparee(std::vector<std::string> items)
{
    items.resize(NombreItems);
    for (const Presence& p : Presences)
        if (LitVariable(p.valeur).empty() && items[static_cast<size_t>(p.item - 1)] == "O")
            items[static_cast<size_t>(p.item - 1)] = "N";
    return items;
}

void TIMPEVA::Imprimer(const std::string& selection)
{
    FixeCodeCourant(PrefixeDocument);
    // The first rendering leaves out what was not prepared and the memory
    // records it; a rebuilt selection is read through the memory.
    std::vector<std::string> items = selectionItems(selection);
    if (selection.empty()) {
        // The request's own: its preparer leaves out the chapters switched off.
        const std::string demandee = LitVariable("IWCODE");
        items = selectionPreparee(selectionItems(demandee.empty() ? Selection24 : demandee));
    }
    // Filtered again after the memory, so that an "O" coming from it cannot bring back a chapter
    // whose presence value is empty.
    items = selectionPreparee(appliqueMemoire(items));
    // Each item is followed by a comma, the last one included: "O", "N" gives "O,N,".
    std::string texte;
    for (const std::string& item : items)
        texte += item + ",";
    LanceImpression(texte);
}

// The chapter lambdas capture this, so the returned settings are usable only as long as the report
// object exists.
ReportFrame::Settings TIMPEVA::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreHypothese(); }).listedAs(" Hypothèse ");
    s.chapters.emplace_back(5, 0, [this] { ChapitreEvaluationPatrimoniale(); })
        .listedAs(" Évaluation patrimoniale ")
        .listedAlsoFor(6);
    s.chapters.emplace_back(6, 0, [this] { ChapitreRepartitionAssocies(); });
    s.chapters.emplace_back(7, 0, [this] { ChapitreValeurRendement(); }).listedAs(" Valeur de rendement ");
    s.chapters.emplace_back(8, 0, [this] { ChapitreValeurProductivite(); }).listedAs(" Valeur de productivité ");
    s.chapters.emplace_back(9, 0, [this] { ChapitreCombinaisonRendement(); })
        .listedAs(" Combinaison valeur de rendement ");
    s.chapters.emplace_back(10, 0, [this] { ChapitreCashFlows(); }).listedAs(" Méthode des cash flows actualisés ");
    s.chapters.emplace_back(11, 0, [this] { ChapitreValeurComparaison(); }).listedAs(" Valeur de comparaison");
    s.chapters.emplace_back(12, 0, [this] { ChapitreGoodwill(); }).listedAs(" Méthode Goodwill");
    s.chapters.emplace_back(13, 0, [this] { ChapitreSynthese(); }).listedAs(" Synthèse");
    return s;
}

void TIMPEVA::ChapitreHypothese()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + "; Hypothèse ;ORANGE", "Hypothèse");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("HYPLG1"));
    SautLignes(3);
    const int k = PartieEntiere(LitVariable("HYPNB"));
    const std::string c = "80,5,25/g,c,d";
    for (int i = 1; i <= k; ++i) {
        const std::string n = std::to_string(i);
        // The column digit precedes the block number: block 2 takes its label from "HYPCOL12", its
        // value from "HYPCOL22" and its text from "HYPTXT2". An empty label drops the whole block,
        // text included, and the loop goes on with the next.
        const std::string libelle = LitVariable("HYPCOL1" + n);
        if (libelle.empty())
            continue;
        impression.NouveauTableau();
        impression.PlacementTableau = 1;
        impression.DefinitColonnes((StyleImpression2015 ? "(T)(B)(TGC#RTF_G#9)()()/" : "(T)(G100)(TG9)()()/") + c, " ");
        cellules(impression, {libelle, ":", LitVariable("HYPCOL2" + n)});
        impression.DefinitColonnes("FB/" + c, " ");
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
        impression.EcritTexte(LitVariable("HYPTXT" + n));
        SautLignes(2);
    }
    newPageFlag = true;
}

void TIMPEVA::ChapitreEvaluationPatrimoniale()
{
    Tsimpression impression(*this);
    const std::string unite = LitVariable("PATLG1");
    openChapter(impression, std::string(kTitre) + "; Évaluation patrimoniale " + unite + ";ORANGE",
                "Évaluation patrimoniale (1)" + unite);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("PATLG2"));
    SautLignes(3);

    std::vector<std::string> entete = ligneValeurs("PATCOL", 5, rowNumber(1));
    // The corner cell above the row labels stays blank, whatever the stored heading holds.
    entete[0] = "";
    ReportTable table = enTeteTableau("70,20,20,20,20/c,c,c,c,c", {entete}, " \\ \\ \\ \\ ");
    const std::string c = "70,20,20,20,20/g,d,d,d,d";
    const int n = ChaineEnEntier(LitVariable("PATNB"));
    // With PATNB = 10, rows 2 to 8 are the body and rows 9 and 10 close the table. Below 4 the
    // loop does not run.
    for (int r = 2; r <= n - 2; ++r)
        table.line(ligneCorps(r - 1, c), ligneValeurs("PATCOL", 5, rowNumber(r)));
    // The closing rows are the last two rows, never the headings: a table of
    // the net assets alone closes on them under an empty row.
    const auto fermeture = [](int r) {
        return r >= 2 ? ligneValeurs("PATCOL", 5, rowNumber(r)) : std::vector<std::string>(5);
    };
    fermeTableau(impression, table, c, {fermeture(n - 1), fermeture(n)});
    LigneSuivante();
    LigneSuivante();
    newPageFlag = true;
}

void TIMPEVA::ChapitreRepartitionAssocies()
{
    Tsimpression impression(*this);
    const std::string unite = LitVariable("PATLG1");
    openChapter(impression, std::string(kTitre) + "; Évaluation patrimoniale " + unite + ";ORANGE",
                "Évaluation patrimoniale (2)" + unite);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte("Répartition par associé");
    LigneSuivante();
    LigneSuivante();
    impression.EcritTexte(LitVariable("PATLG3"));
    LigneSuivante();
    impression.EcritTexte(LitVariable("PATLG4"));
    SautLignes(3);
    const int m = ChaineEnEntier(LitVariable("PATNB2"));
    // Rows 1 and 2 are headings, so a count below 2 leaves no table and the chapter ends after its
    // sentences. With 5, the body is rows 3 to 5.
    if (m > 1) {
        ReportTable table = enTeteTableau("70,20,20/c,c,c",
                                          {ligneValeurs("PATCOL", 3, rowNumber(1, 4)), ligneValeurs("PATCOL", 3, rowNumber(2, 4))},
                                          " \\ \\ ");
        const std::string c = "70,20,20/g,d,d";
        for (int r = 3; r <= m; ++r)
            table.line(ligneCorps(r - 2, c), ligneValeurs("PATCOL", 3, rowNumber(r, 4)));
        fermeTableau(impression, table, c, {{"", "", ""}});
        LigneSuivante();
        LigneSuivante();
    }
    newPageFlag = true;
}

void TIMPEVA::ChapitreSynthese()
{
    Tsimpression impression(*this);
    const std::string unite = LitVariable("SYNLG1");
    openChapter(impression, std::string(kTitre) + "; Synthèse " + unite + ";ORANGE", "Synthèse " + unite);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("SYNLG2"));
    SautLignes(3);
    ReportTable table = enTeteTableau("60,30,30/c,c,c",
                                      {ligneValeurs("SYNCOL", 3, rowNumber(1)), ligneValeurs("SYNCOL", 3, rowNumber(2))}, " \\ \\ ");
    const std::string c = "60,30,30/g,d,d";
    const int s = ChaineEnEntier(LitVariable("SYNNB"));
    for (int r = 3; r <= s; ++r)
        table.line(ligneCorps(r - 2, c), ligneValeurs("SYNCOL", 3, rowNumber(r)));
    // The inner braces are one empty text list, which gives one middle row without texts; a plain
    // {} would give no middle row.
    fermeTableau(impression, table, c, {{}});
    impression.AppliqueStyle("TEXTE2");
    newPageFlag = true;
}
