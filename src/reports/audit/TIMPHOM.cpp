/*
 * Prints the two workforce chapters of the report: the headcount table by category and age band
 * with its age pyramid, then one list of employees for each category that has any. The figures are
 * not computed here; they are read as text with LitVariable, under keys built from a prefix, a
 * column and a row number. settings() registers the chapters as callbacks, and each chapter
 * creates its own Tsimpression on the document, opens its page with openChapter and then writes
 * from top to bottom. The table and the pyramid read their cells through the same cellule
 * function, so both show the same numbers.
 */
#include "reports/audit/TIMPHOM.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "print/Tgraphe.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>

namespace {

const std::string kTitreListes = "Listes des salariés";
constexpr float kHauteurPyramide = 90; // mm, 120 wide
// The bottom limit of the staff lists' pages, in mm.
constexpr float kBasPageListesMm = 250;
// A category's list starting lower than this (mm) starts a new page.
constexpr float kDebutListeMaxMm = 150;

// Cell k (0 the label, 1 the headcount, 2 to 7 the age bands) of row r of the
// workforce table.
std::string cellule(int r, int k)
{
    // The key joins "LG", the row and the formatted column: the headcount of row 3 is read under
    // "LG3" followed by rowNumber(1).
    return LitVariable("LG" + std::to_string(r) + rowNumber(k));
}

} // namespace

ReportFrame::Settings TIMPHOM::settings()
{
    Settings s;
    s.title = "LES HOMMES";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Les hommes ";
    s.dividerLine = " " + LitVariable("NOMSOCIETE");
    // The callbacks capture this, so the settings must not be used after the report object is
    // gone.
    s.chapters.emplace_back(4, 0, [this] { ChapitreRepartitionEffectif(); }).listedAs("Répartition de l'effectif");
    s.chapters.emplace_back(5, 0, [this] { ChapitreListeSalaries(); }).listedAs(kTitreListes);
    return s;
}

std::vector<std::string> TIMPHOM::descripteurPyramide()
{
    // Needed only for CouleurSerie, which gives the colour of each series; nothing is written
    // through it here.
    Tsimpression impression(*this);
    std::vector<std::string> d = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=DIMENSIONXY=75+80+5",
                                  "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=COLONNEGRILLE=1",
                                  "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=1", "#PARAMETRES=LEGENDEPOSITION=3",
                                  "#PARAMETRES=COULEURMUR=$D5F1FF", "#PARAMETRES=COULEURFOND=$D5F1FF"};
    // No separator is put between the two parts, so RepertoireTravail has to end with one for the
    // file to land inside it.
    d.push_back("#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "nomgraphe");
    for (const char* ligne : {"#PARAMETRES=EXTENSIONGRAPHE=WMF", "#PARAMETRES=CONTOURGRAPHE=1",
                              "#POLICES=FAMILLETEXTES=0+2", "#POLICES=FONT=ARIAL NARROW", "#POLICES=TAILLETEXTES=100+3"})
        d.emplace_back(ligne);
    // Series 1 to 5 take their names from column 0. Row 6, which closes the printed table, stays
    // out of the chart.
    for (int r = 1; r <= 5; ++r)
        d.push_back("#SERIES=#" + std::to_string(r) + " " + cellule(r, 0));
    static const std::array<const char*, 6> bandes = {"< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"};
    // Each band adds five values, five colours and then its label. Columns 0 and 1 hold the row
    // label and the headcount, so the bands start at 2: b = 2 pairs with bandes[0], "< 20 ans",
    // and b = 7 with bandes[5], "60 ans et +".
    for (int b = 2; b <= 7; ++b) {
        for (int r = 1; r <= 5; ++r)
            d.push_back("#VALEURS=#" + std::to_string(r) + " " + cellule(r, b));
        for (int r = 1; r <= 5; ++r)
            d.push_back("#COULEURS=#" + std::to_string(r) + " " + impression.CouleurSerie(r));
        d.push_back(std::string("#ETIQUETTES=") + bandes[static_cast<size_t>(b - 2)]);
    }
    d.emplace_back("FIN=!");
    return d;
}

void TIMPHOM::ChapitreRepartitionEffectif()
{
    Tsimpression impression(*this);
    openChapter(impression, "Les hommes;Répartition de l'effectif;ORANGE", "Répartition de l'effectif", 240,
                false, 2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(9);
    impression.EcritTexte(LitVariable("LIGNE1"));
    SautLignes(4);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("Répartition de l'effectif");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();

    // The last band, "60 ans et +", the widest, has the room to be drawn at
    // the heading's size.
    const std::string titres = "32,15,30,30,33/c,c,c,c,c";
    // Both width lists add up to 140, so the heading rows line up: each 30 of titres covers two
    // bands of 15, and its 33 covers the last two, 15 + 18.
    const std::string bandes = "32,15,15,15,15,15,15,18/c,c,c,c,c,c,c,c";
    ReportTable table;
    table.title(titres)
        .heading(titres, {"Catégorie ", "Effectif", " ", "Tranche d'âge", " "})
        .heading(bandes, {" ", " ", "< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"})
        .heading(bandes)
        .bands(" \\ \\ ");

    const std::string corps = "32,15,15,15,15,15,15,18/g,d,d,d,d,d,d,d";
    const auto cellules = [&](int r) {
        ReportTable::Cells l;
        for (int k = 0; k <= 7; ++k)
            l.push_back(cellule(r, k));
        return l;
    };
    for (int r = 1; r <= 5; ++r)
        table.line((r % 2 ? "L1/" : "L2/") + corps, cellules(r));
    // Row 6 goes through the same lambda as the body but is given to closing, after the five
    // category rows.
    table.closing(corps, cellules(6)).draw(impression);

    SautLignes(3);
    impression.AppliqueStyle("TITRE GRAPHE");
    SautLignes(2);
    // The caption goes with its chart: on the next page when both do not
    // fit above this one's footer.
    const auto ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(Canevas.font()));
    // Three line spacings leave room for the caption and the two line breaks after it, on top of
    // the chart's 90 mm. The spacing is read from the current font, so TITRE GRAPHE has to be
    // applied before it is measured.
    impression.ReserveHauteur(3 * ligne + kHauteurPyramide);
    impression.EcritTexte("Pyramide des âges");
    SautLignes(2);

    // A chart that cannot be built leaves its place empty.
    Tgraphe constructeur;
    const MetafileWindows graphe = constructeur.ConstruitGraphe(descripteurPyramide());
    if (graphe.vide()) {
        SautLignes(15);
    } else {
        const std::vector<uint8_t>& octets = graphe.octets();
        platform::page::Picture image = platform::page::Picture::fromMetafile(std::string(octets.begin(), octets.end()));
        image.setSizeMm(120, kHauteurPyramide);
        impression.DessineImage(image, 15, 120, kHauteurPyramide, 3);
    }
    impression.AppliqueStyle("S::");
}

void TIMPHOM::ChapitreListeSalaries()
{
    Tsimpression impression(*this);
    openChapter(impression, "Les hommes ;" + kTitreListes + ";ORANGE", kTitreListes, kBasPageListesMm, false, 3);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    // The staff counted in the pyramid alone, whom the lists do not name.
    const std::string saisis = LitVariable("HOMSAISIS");
    if (!saisis.empty()) {
        impression.EcritTexte(saisis);
        SautLignes(2);
    }

    static const std::array<const char*, 3> titres = {"Les cadres", "Les articles 36", "Les non cadres"};
    // The eight columns add up to 175 (40 + 5 x 20 + 15 + 20), the width of the title row below;
    // change them together.
    const std::string entete = "40,20,20,20,20,20,15,20/c,c,c,c,c,c,c,c";
    const std::string corps = "40,20,20,20,20,20,15,20/g,d,d,d,c,d,c,d";
    for (int cat = 1; cat <= 3; ++cat) {
        const std::string categorie = std::to_string(cat);
        const int nombre = ChaineEnEntier(LitVariable("HOMqualites" + categorie)); // the employees plus one
        // A value of 4 means three employees, rows 1 to 3. At 1 or less the category is left out
        // entirely, title included.
        if (nombre <= 1)
            continue;
        // Tested after the skip above, so an empty category cannot start a page. After the jump,
        // the bottom limit and the text style are set again before the table is built.
        if (PositionY() > kDebutListeMaxMm) {
            impression.SautAvantSuite(0);
            impression.LimiteBasPage = kBasPageListesMm;
            impression.AppliqueStyle("TEXTE2");
            SautLignes(3);
        }
        LigneSuivante();
        ReportTable table;
        table.title("175/c", {titres[static_cast<size_t>(cat - 1)]}).line("TGAG7/" + entete, {" "});
        static const std::array<std::array<const char*, 8>, 3> lignes = {{
            {"Nom", "Date d'entrée", "Salaire", "Taux d'", "Nombre d'", "Date de", "Âge", "Ancienneté"},
            {" ", "dans ", "brut", "évolution", "années hors", "naissance", " ", "dans"},
            {" ", "l'entreprise", "annuel", "du salaire", "de l'entreprise", " ", " ", "l'entreprise"},
        }};
        // The three rows are read downwards as one title per column, such as "Date d'entrée",
        // "dans", "l'entreprise".
        for (const auto& ligne : lignes)
            table.heading(entete, ReportTable::Cells(ligne.begin(), ligne.end()));
        table.heading(entete).bands();

        for (int n = 1; n < nombre; ++n) {
            ReportTable::Cells cellules;
            // The key holds the column, then the category, then the row: column 3 of the first
            // "articles 36" employee is "HOMCOL32" followed by rowNumber(1).
            for (int k = 1; k <= 8; ++k)
                cellules.push_back(LitVariable("HOMCOL" + std::to_string(k) + categorie + rowNumber(n)));
            // Odd rows take L2 here, whereas the workforce table gives them L1.
            table.line((n % 2 ? "L2/" : "L1/") + corps, std::move(cellules));
        }
        table.closing(corps).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    }
    impression.AppliqueStyle("S::");
}
