/*
 * Prints the end-of-career indemnity report as two chapters, the company's commitment and its
 * funding plan. The figures arrive already computed as text: each chapter reads them through
 * LitVariable under names pieced together from a prefix, a column, a category and a row or year. A
 * chapter writes its introduction, fills a ReportTable and draws it, then has a descriptor of text
 * lines built and passes it to dessineGraphe, which turns it into a picture and places it.
 * Renaming a key or changing how a row or year is padded therefore breaks the link with the code
 * that stores the values.
 */
#include "reports/audit/TIMPIFC2.h"

#include "platform/page/Picture.h"
#include "print/Tgraphe.h"
#include "print/ThemeCouleur.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// Three fields separated by semicolons, section, chapter and colour, handed to openChapter as one
// string.
const std::string kTitreEngagement = "LES INDEMNITÉS DE FIN DE CARRIÈRE ;Engagement de l'entreprise;ORANGE";
const std::string kTitreFinancement = "LES INDEMNITÉS DE FIN DE CARRIÈRE ;Plan de financement;ORANGE";

const std::string kLargeurs = "40,20,20,20,20,20,20";
const std::string kLargeurTotale = "160"; // kLargeurs summed: a note across the table
// A chart starting lower than this (mm) would not fit on the page: it starts a new one.
constexpr float kDebutGrapheMaxMm = 150;
// Two heading rows read downwards, one cell per width in kLargeurs: the second column gives "Âge
// de" over "retraite".
constexpr std::array<const char*, 7> kTitres1 = {"Salarié", "Âge de", "Année de", " ", " ", "Charges", "Engagement"};
constexpr std::array<const char*, 7> kTitres2
    = {" ", "retraite", "retraite", "Nb. mois", "Indemnité", "sociales", "corrigé"};

// Also used for the funding plan, where the number is the rank of the year (1, 2, 3...) and not a
// calendar year.
std::string annee(int a)
{
    return rowNumber(a, 4);
}

// The number indexes the theme's colours as it stands, with no shift to zero and no range check
// here; the charts ask for 1 to 4.
std::string couleurGraphe(int n)
{
    return ThemeCouleur.CouleursGraphiques[static_cast<size_t>(n)];
}

// The parameter lines both charts share after their own first ones.
void parametresCommuns(std::vector<std::string>& d)
{
    for (const char* ligne : {"#PARAMETRES=COULEURMUR=$D5F1FF", "#PARAMETRES=COULEURFOND=$D5F1FF"})
        d.emplace_back(ligne);
    // Folder and name are joined without adding a separator, so RepertoireTravail must already end
    // with one.
    d.push_back("#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "nomgraphe");
    for (const char* ligne : {"#PARAMETRES=EXTENSIONGRAPHE=WMF", "#PARAMETRES=CONTOURGRAPHE=1",
                              "#POLICES=FAMILLETEXTES=0+2", "#POLICES=FONT=ARIAL NARROW", "#POLICES=TAILLETEXTES=100+3"})
        d.emplace_back(ligne);
}

} // namespace

ReportFrame::Settings TIMPIFC2::settings()
{
    Settings s;
    s.title = " LES INDEMNITÉS DE FIN DE CARRIÈRE";
    s.defaultSelection = Selection20;
    s.dividerTitle = " LES INDEMNITÉS DE FIN DE CARRIÈRE PRÉVISIONS ET FINANCEMENT";
    s.dividerLine = LitVariable("NOMSOCIETE");
    // The number is the selection item that gates the chapter. The lambdas capture this, so they
    // may only run while the report object exists.
    s.chapters.emplace_back(4, 0, [this] { ChapitreEngagement(); }).listedAs("Engagement de l'entreprise");
    s.chapters.emplace_back(5, 0, [this] { ChapitrePlanFinancement(); }).listedAs("Plan de financement");
    return s;
}

// Lines run from INIT to FIN: parameters first, then the series names, then one group of lines per
// year.
std::vector<std::string> TIMPIFC2::descripteurEngagement()
{
    std::vector<std::string> d = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=DIMENSIONXY=75+80+5",
                                  "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=COLONNEGRILLE=1",
                                  "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=1", "#PARAMETRES=LEGENDEPOSITION=3"};
    parametresCommuns(d);
    d.emplace_back("#SERIES=#1 Engagement");
    d.emplace_back("#SERIES=#2 Engagement corrigé (turn-over, mortalité)");
    // Both bounds are included: 2020 to 2024 gives five years. With a maximum below the minimum,
    // neither loop adds a line and the series stay without values.
    const int debut = ChaineEnEntier(LitVariable("BORNEMIN"));
    const int fin = ChaineEnEntier(LitVariable("BORNEMAX"));
    for (int y = debut; y <= fin; ++y) {
        // The stored text is pushed as a whole descriptor line, not as a number to format. The
        // series digit runs straight into the year in the key: VALEURS#1 followed by 2020.
        d.push_back(LitVariable("VALEURS#1" + annee(y)));
        d.push_back("#COULEURS=#1 $" + couleurGraphe(1));
        // Labels are added in this first pass only; the second series covers the same years and
        // adds none of its own.
        d.push_back(LitVariable("#ETIQUETTES" + annee(y)));
    }
    for (int y = debut; y <= fin; ++y) {
        d.push_back(LitVariable("VALEURS#2" + annee(y)));
        d.push_back("#COULEURS=#2 $" + couleurGraphe(2));
    }
    d.emplace_back("FIN=!");
    return d;
}

// Same layout as the commitment's descriptor, but the years are counted from 1 and the four series
// are filled together, year by year.
std::vector<std::string> TIMPIFC2::descripteurFinancement()
{
    std::vector<std::string> d = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=DIMENSIONXY=75+80+5",
                                  "#PARAMETRES=TYPEGRAPHE=3", "#PARAMETRES=STYLEGRAPHE=5", "#PARAMETRES=COLONNEGRILLE=1",
                                  "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=1", "#PARAMETRES=LEGENDEPOSITION=3",
                                  "#PARAMETRES=COLONNEGRADUATIONS=1", "#PARAMETRES=LIGNEGRADUATIONS=1",
                                  "#PARAMETRES=NOMBRECOLONNESGRAPHE=9200", "#PARAMETRES=NOMBRELIGNESGRAPHE=5500"};
    parametresCommuns(d);
    for (const char* ligne : {"#SERIES=#1 Engagement", "#SERIES=#2 Prime périodique", "#SERIES=#3 Combinaison PP, PU ",
                              "#SERIES=#4 Prime unique ", "#SYMBOLE#2 7", "#SYMBOLE#3 9", "#SYMBOLE#4 2", "#LARGEURLIGNE#1 6",
                              "#LARGEURLIGNE#2 6", "#LARGEURLIGNE#3 6", "#LARGEURLIGNE#4 6"})
        d.emplace_back(ligne);
    // A plan of 10 years gives 40 value lines and 10 labels, each label following the four values
    // of its year.
    const int annees = ChaineEnEntier(LitVariable("PFNBANNEE"));
    for (int n = 1; n <= annees; ++n) {
        for (int s = 1; s <= 4; ++s)
            d.push_back(LitVariable("PFVALEURS#" + std::to_string(s) + annee(n)));
        d.push_back(LitVariable("PF#ETIQUETTES" + annee(n)));
    }
    // Series 2 takes the third colour and series 3 the second.
    d.push_back("#COULEURS=#1 $" + couleurGraphe(1));
    d.push_back("#COULEURS=#2 $" + couleurGraphe(3));
    d.push_back("#COULEURS=#3 $" + couleurGraphe(2));
    d.push_back("#COULEURS=#4 $" + couleurGraphe(4));
    d.emplace_back("#POLICES=ANGLEXY=0+0");
    d.emplace_back("FIN=!");
    return d;
}

// The chart is built before the position is tested, and the page test comes before the empty test:
// an empty chart low on the page still starts a new one.
void TIMPIFC2::dessineGraphe(Tsimpression& impression, const std::vector<std::string>& descripteur,
                             int lignesApres)
{
    Tgraphe constructeur;
    const MetafileWindows graphe = constructeur.ConstruitGraphe(descripteur);
    // A chart starting exactly at 150 mm stays on the page and, being 90 mm high, ends at 240 mm.
    // Raising the picture's height means lowering this limit.
    if (PositionY() > kDebutGrapheMaxMm) {
        impression.SautAvantSuite(0);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    }
    // The same number of lines is skipped as under a drawn chart, so the text that follows keeps
    // its distance.
    if (graphe.vide()) {
        SautLignes(lignesApres);
        return;
    }
    // A metafile is binary and may hold zero bytes; building the string from the iterator pair
    // keeps its full length.
    const std::vector<uint8_t>& octets = graphe.octets();
    platform::page::Picture image = platform::page::Picture::fromMetafile(std::string(octets.begin(), octets.end()));
    image.setSizeMm(120, 90);
    // The lines after the chart go under it, its legend included, in the
    // older style's shorter lines too.
    impression.PlaceImage(image, lignesApres, 120, 90, 3);
}

void TIMPIFC2::ChapitreEngagement()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitreEngagement, "Engagement de l'entreprise");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte(LitVariable("IFCLIGNE1"));
    SautLignes(3);

    const std::string entete = kLargeurs + "/c,c,c,c,c,c,c";
    const std::string corps = kLargeurs + "/g,d,d,d,d,d,d";
    // Declared outside the category loop, so one red line in any of the three tables is enough for
    // the note after the last one.
    bool ligneRouge = false;
    for (int s = 1; s <= 3; ++s) {
        const std::string categorie = std::to_string(s);
        // A stored 5 means rows 1 to 4, hence the strict comparison in the row loop; 1 or less
        // skips the category with its title.
        const int nombre = ChaineEnEntier(LitVariable("NOMBRE" + categorie)); // the lines plus one
        if (nombre <= 1)
            continue;
        impression.AppliqueStyle("TITRE GRAPHE");
        impression.EcritTexte(s == 1 ? "Les cadres" : s == 2 ? "Les articles 36"
                                                             : "Les non cadres");
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");

        ReportTable table;
        table.title(entete)
            .heading(entete, ReportTable::Cells(kTitres1.begin(), kTitres1.end()))
            .heading(entete, ReportTable::Cells(kTitres2.begin(), kTitres2.end()))
            .heading(entete)
            .bands(" \\ \\ \\ \\ \\ ");

        // The legal minimum's note under the rows of each page that holds
        // its mark; the red lines' note once, under the last table.
        bool minimumLegal = false;
        for (int r = 1; r < nombre; ++r) {
            // The category comes before the row in every key: column 4 of row 3 for category 2 is
            // COL42 followed by rowNumber(3).
            const std::string suffixe = categorie + rowNumber(r);
            // Column 8 is a flag, not a printed value; the cell loop stops at 7.
            const bool rouge = LitVariable("COL8" + suffixe) == "O";
            // Only a star in first position of the months column counts: "*12" calls for the note,
            // "12*" does not.
            if (LitVariable("COL4" + suffixe).rfind('*', 0) == 0)
                minimumLegal = true;
            ligneRouge = ligneRouge || rouge;
            ReportTable::Cells cellules;
            for (int c = 1; c <= 7; ++c)
                cellules.push_back(LitVariable("COL" + std::to_string(c) + suffixe));
            table.line((rouge ? "(L)(B)(TC#RTF_OR#9)()()/" : "(L)(B)(TC#RTF_G#9)()()/") + corps, std::move(cellules));
        }
        table.line("EFH/" + corps).line("FHG/" + corps).line("FMG/" + corps, ReportTable::Cells(7, " "));
        if (minimumLegal)
            table.line("(A)(B)(TC#RTF_G#9)()/" + kLargeurTotale + "/g", {"(*) Le minimum légal est plus favorable."})
                .noteOf("*");
        table.line("FBG/" + corps).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    }
    LigneSuivante();
    LigneSuivante();
    if (ligneRouge)
        impression.EcritTexte("Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité "
                              "de licenciement.",
                              18, {}, 1);
    SautLignes(2);

    impression.AppliqueStyle("TITRE GRAPHE");
    SautLignes(4);
    dessineGraphe(impression, descripteurEngagement(), 15);
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(8);
    impression.EcritTexte(LitVariable("IFCLIGNE3"));
    LigneSuivante();
    newPageFlag = true;
}

void TIMPIFC2::ChapitrePlanFinancement()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitreFinancement, "Plan de financement");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte(LitVariable("PFIFCLIGNE1"));
    SautLignes(2);

    const std::string w1 = "40,5,40/g,c,g";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    for (int r = 1; r <= 5; ++r) {
        impression.DefinitColonnes((r == 1 ? "TB/" : "LB/") + w1, " ");
        impression.EcritCellule(1, LitVariable("PFCOL" + std::to_string(r) + "0"));
        impression.EcritCellule(2, ":");
        impression.EcritCellule(3, LitVariable("PFCOL" + std::to_string(r) + "1"));
    }
    impression.DefinitColonnes("FB/" + w1, " ");

    // All the heading rows add up to 145 mm, so the groups sit over their columns: 35 covers
    // 15+20, and each 40 covers two columns of 20. A width changed here must be changed in the
    // rows above and in the body too.
    const std::string entete = "15,20,20,20,20,20,30/c,c,c,c,c,c,c";
    ReportTable table;
    table.title("35,40,40,30/c,c,c,c")
        .heading("35,40,40,30/c,c,c,c", {" ", "Prime périodique", "Combinaison PP, PU", "Prime unique"})
        .heading("15,20,40,40,30/c,c,c,c,c,c",
                 {" ", "Indemnités", " ", "Montant PU : " + LitVariable("PFLAPU3"), "PU : " + LitVariable("PFLAPU1")})
        .heading(entete, {"Année", "à payer", "Cotisation", "En compte", "Cotisation", "En compte", "En compte"})
        .heading(entete)
        .bands(" \\ \\ \\ \\ \\ ");

    const std::string corps = "15,20,20,20,20,20,30/g,d,d,d,d,d,d";
    // Here the stored number is the row count itself, unlike NOMBRE in the other chapter, so the
    // loop includes it.
    const int lignes = ChaineEnEntier(LitVariable("PFNOMBRE"));
    for (int r = 1; r <= lignes; ++r) {
        ReportTable::Cells cellules;
        for (int k = 1; k <= 7; ++k)
            cellules.push_back(LitVariable("PFCOL" + std::to_string(k) + rowNumber(r)));
        table.line("L1/" + corps, std::move(cellules));
    }
    // Five stored totals spread over seven cells: the first two "En compte" columns stay blank,
    // and PFFIN5 goes under the last one.
    table.closing(corps, {LitVariable("PFFIN1"), LitVariable("PFFIN2"), LitVariable("PFFIN3"), " ", LitVariable("PFFIN4"), " ", LitVariable("PFFIN5")});
    table.draw(impression);
    impression.AppliqueStyle("TEXTE2");

    dessineGraphe(impression, descripteurFinancement(), 20);
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("PFIFCLIGNE2"));
    LigneSuivante();
    newPageFlag = true;
}
