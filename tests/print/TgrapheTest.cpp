/*
 * Checks how a chart descriptor, a list of text lines such as "#VALEURS=#1 3", becomes a Windows
 * metafile. A test hands the lines to ConstruitGraphe, then looks at the model left in
 * graphique(), at the metafile's size, or at what it draws, by converting it to SVG with wmf2svg
 * or painting it into a QImage. Messages pass through one handler shared by the grapher's
 * instances, so a recorder is installed before the build and removed before another takes its
 * place. Line order in a descriptor matters too: labels and colours find their point from the
 * lines around them.
 */
#include "platform/page/TextMetrics.h"
#include "print/Tgraphe.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <set>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Collects the grapher's messages for as long as it lives. The lambda keeps this object's address,
// so the recorder has to outlive the builds it watches and a copy of it would record nothing.
struct Messages {
    std::vector<std::string> vus;
    Messages()
    {
        Tgraphe::afficheMessage() = [this](const std::string& t) { vus.push_back(t); };
    }
    ~Messages()
    {
        // The handler goes back to null, not to the one in place before, so two recorders must not
        // overlap: the end of the inner one would silence the outer.
        Tgraphe::afficheMessage() = nullptr;
    }
};

// Makes a bar-chart descriptor by putting the type line ahead of the given ones. The list is taken
// by value, so the caller's own lines stay as they were.
std::vector<std::string> barres(std::vector<std::string> lignes)
{
    lignes.insert(lignes.begin(), "#PARAMETRES=TYPEGRAPHE=2");
    return lignes;
}

// Sizes from a damaged descriptor: products past the integers and boxes a
// thread wide still give a chart every metafile reader accepts.
TEST(Tgraphe, AnySizeGivesAReadableMetafile)
{
    struct Cas {
        std::vector<std::string> dimensions;
        int largeur, hauteur;
    };
    // A size reads as width + height + factor: 198+110+5 gives 198 x 5 = 990 by 110 x 5 = 550. The
    // other expected sizes fit a ceiling of 32000 and a shorter side of at least a thousandth of
    // the longer one: 3 x 2000000000 comes down to 32000, a negative width rises to 32, and 1 by
    // 30000 becomes 30 by 30000.
    const Cas cas[] = {
        {{"DIMENSIONXY=2000000000+3+2000000000"}, 32000, 32000},
        {{"DIMENSIONXY=-2000000000+3+2000000000"}, 32, 32000},
        {{"DIMENSIONXY=32000+1+1"}, 32000, 32},
        {{"DIMENSIONX=1", "DIMENSIONY=30000"}, 30, 30000},
        {{"DIMENSIONXY=198+110+5"}, 990, 550},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.dimensions.back());
        // A new recorder and a new grapher per case, so the last check speaks of this size alone:
        // an extreme size is corrected silently, without a message.
        Messages messages;
        Tgraphe t;
        std::vector<std::string> d;
        for (const std::string& dimension : c.dimensions)
            d.push_back("#PARAMETRES=" + dimension);
        d.push_back("#VALEURS=#1 3");
        d.push_back("#ETIQUETTES=Cadres");
        const MetafileWindows wmf = t.ConstruitGraphe(barres(d));
        ASSERT_FALSE(wmf.vide());
        EXPECT_TRUE(MetafileWindows::valide(wmf.octets()));
        EXPECT_EQ(wmf.largeur(), c.largeur);
        EXPECT_EQ(wmf.hauteur(), c.hauteur);
        EXPECT_TRUE(messages.vus.empty());
    }
}

// Builds several descriptors with the same grapher and reads the model after each, so a build must
// start from a clean model: a setting left over from the chart before would show in the next
// checks.
TEST(Tgraphe, ReadsTheDescriptor)
{
    Messages messages;
    Tgraphe t;

    ASSERT_FALSE(t.ConstruitGraphe(barres({"#PARAMETRES=DIMENSIONXY=150+90+4", "#VALEURS=#1 3"})).vide());
    EXPECT_EQ(t.graphique().largeur, 600);
    EXPECT_EQ(t.graphique().hauteur, 360);

    // A small number is a colour code and the rest are values with red in the low byte: 12 becomes
    // 0x0000FF, while $530996 and 255 are kept as written. Series 1 and 3 therefore end with the
    // same red.
    t.ConstruitGraphe(barres({"#COULEURS=#1 12", "#COULEURS=#2 $530996", "#COULEURS=#3 255"}));
    EXPECT_EQ(t.graphique().series[0].couleur, 0x0000FFu);
    EXPECT_EQ(t.graphique().series[1].couleur, 0x530996u);
    EXPECT_EQ(t.graphique().series[2].couleur, 255u);

    // In a type 5 chart the colour belongs to the point read just before it, hence its place
    // between the two values. The sign is dropped, -12.5 giving 12.5, and a decimal comma is read
    // like a point, "4,5" giving 4.5.
    t.ConstruitGraphe({"#PARAMETRES=TYPEGRAPHE=5", "#VALEURS=#1 -12.5", "#COULEURS=#1 9", "#VALEURS=#1 4,5"});
    ASSERT_EQ(t.graphique().series[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(t.graphique().series[0].points[0].valeur, 12.5);
    EXPECT_EQ(t.graphique().series[0].points[0].couleur, 0xFF0000u);
    EXPECT_DOUBLE_EQ(t.graphique().series[0].points[1].valeur, 4.5);

    // The two descriptors differ only by the LEGENDE=0 line: an explicit refusal of the legend
    // also turns the emphasis off, whereas leaving the line out keeps it.
    t.ConstruitGraphe({"#PARAMETRES=TYPEGRAPHE=5", "#PARAMETRES=STYLEXAVIER=2", "#PARAMETRES=LEGENDE=0", "#VALEURS=#1 1"});
    EXPECT_FALSE(t.graphique().emphase);
    t.ConstruitGraphe({"#PARAMETRES=TYPEGRAPHE=5", "#PARAMETRES=STYLEXAVIER=2", "#VALEURS=#1 1"});
    EXPECT_TRUE(t.graphique().emphase);

    // The line count of 5500 is accepted without a message and must not turn into a maximum for
    // the left axis.
    t.ConstruitGraphe(barres({"#PARAMETRES=NOMBRELIGNESGRAPHE=5500", "#VALEURS=#1 1"}));
    EXPECT_FALSE(t.graphique().maximumGauche.has_value());

    // A single label is enough to slant the axis when it is long; 345 degrees is a slope of 15
    // below the horizontal, counted round the circle.
    t.ConstruitGraphe(barres({"#VALEURS=#1 1", "#ETIQUETTES=Une longue étiquette"}));
    EXPECT_EQ(t.graphique().axeBas.angle, 345);
    EXPECT_EQ(t.graphique().series[0].points[0].etiquette, "Une longue étiquette");

    // A title for series 11 is passed over in silence although this grapher stops at ten, unlike a
    // value for series 11, which makes the build fail. TAILLEXY gives the bottom axis first, then
    // the left one.
    t.ConstruitGraphe(barres({"#SERIES=#2 CADRES", "#SERIES=#11 rien", "#POLICES=TAILLEXY=13+11", "INIT=!"}));
    EXPECT_EQ(t.graphique().series[1].titre, "CADRES");
    EXPECT_EQ(t.graphique().axeBas.taille, 13);
    EXPECT_EQ(t.graphique().axeGauche.taille, 11);
    EXPECT_EQ(t.graphique().tailleLegende, 14);
    EXPECT_TRUE(messages.vus.empty());
}

// A refused descriptor gives an empty metafile and exactly one message, a fixed beginning followed
// by a trace of the function, the key or series and the value that stopped it.
TEST(Tgraphe, FailsWithItsMessageAndNoChart)
{
    const std::string debut = "Probleme sur lecture du fichier de données\r             GPHVEK\r\r";
    struct Cas {
        std::vector<std::string> lignes;
        std::string trace;
    };
    // In order: a legend setting with no chart type ahead of it; no line at all, where the message
    // has no trace; a value for a series past ten; two labels waiting when series 2 gets a value
    // while series 1 has only one point; and a type 5 colour with no point yet to receive it.
    const std::vector<Cas> cas = {
        {{"#PARAMETRES=LEGENDE=1"}, "> Fct PARAMETRES : \"LEGENDE\" : \"1\""},
        {{}, ""},
        {barres({"#VALEURS=#11 4"}), "> Fct VALEUR : \"11\" : \"4\""},
        {barres({"#ETIQUETTES=a", "#ETIQUETTES=b", "#VALEURS=#1 10", "#VALEURS=#2 20"}),
         "> Fct VALEUR : \"2\" : \"20\""},
        {{"#PARAMETRES=TYPEGRAPHE=5", "#COULEURS=#1 4"}, "> Fct COULEUR : \"1\" : \"4\""},
    };
    for (const Cas& c : cas) {
        Messages messages;
        Tgraphe t;
        EXPECT_TRUE(t.ConstruitGraphe(c.lignes).vide());
        ASSERT_EQ(messages.vus.size(), 1u);
        EXPECT_EQ(messages.vus[0], debut + c.trace);
    }
}

// The balance-sheet chart stacks thirteen series; the grapher serves them,
// the reports' builder keeps to ten.
TEST(Tgraphe, TheGrapherServesThirteenSeries)
{
    std::vector<std::string> d = {"#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=1"};
    // Series come from the highest down, so number 13 is met while the twelve others are still
    // empty: a series must not depend on those before it having been filled.
    for (int s = 13; s >= 1; --s) {
        d.push_back("#SERIES=#" + std::to_string(s) + " Poste " + std::to_string(s));
        d.push_back("#VALEURS=#" + std::to_string(s) + " " + std::to_string(s * 10));
    }
    {
        // The block ends this recorder before the second one is installed below; without it, both
        // would share the one handler.
        Messages messages;
        Tgraphe grapheur(13);
        ASSERT_FALSE(grapheur.ConstruitGraphe(d).vide());
        EXPECT_TRUE(messages.vus.empty());
        // Series are numbered from 1 in the descriptor and from 0 in the model, so series 13 is at
        // index 12, with the value 13 x 10 = 130.
        EXPECT_EQ(grapheur.graphique().series[12].titre, "Poste 13");
        ASSERT_EQ(grapheur.graphique().series[12].points.size(), 1u);
        EXPECT_DOUBLE_EQ(grapheur.graphique().series[12].points[0].valeur, 130);
    }
    Messages messages;
    Tgraphe rapport;
    EXPECT_TRUE(rapport.ConstruitGraphe(d).vide());
    // Series 13, 12 and 11 are all past the limit of ten, yet one message is expected: the user is
    // told once, not once per bad line.
    EXPECT_EQ(messages.vus.size(), 1u);
}

// Labels may come before the values. They wait, then go in order to the points of series 1: "a" to
// the point worth 10. Compare the failing case where series 2 gets a value too early.
TEST(Tgraphe, PendingLabelsGoToTheFirstSeries)
{
    Messages messages;
    Tgraphe t;
    ASSERT_FALSE(t.ConstruitGraphe(barres({"#ETIQUETTES=a", "#ETIQUETTES=b", "#VALEURS=#1 10", "#VALEURS=#1 20"})).vide());
    EXPECT_EQ(t.graphique().series[0].points[0].etiquette, "a");
}

// The "#LEGENDES=3" that ends the financing chart and the balance-sheet and
// liquidity charts took the place of their first label (« 3 » for « 25 »,
// for « Actif »): a bare number places the legend and labels nothing, while
// "#n text" still labels point n.
TEST(Tgraphe, ABareLegendNumberPlacesTheLegendAndLabelsNoPoint)
{
    struct Cas {
        const char* nom;
        std::vector<std::string> fin;
        std::vector<std::string> etiquettes;
        bool legende;
        int position;
    };
    // A text that is neither a number nor a numbered label gives position 0, and a line that
    // labels a point leaves it at 1. In the last row the third point takes the text whole, "#2 "
    // included. Only LEGENDE=1 shows the legend; placing it does not.
    const Cas cas[] = {
        {"bottom, legend hidden", {"#LEGENDES=3"}, {"25", "26", "27"}, false, 3},
        {"top, legend shown", {"#PARAMETRES=LEGENDE=1", "#LEGENDES=2"}, {"25", "26", "27"}, true, 2},
        {"anything else is left", {"#LEGENDES=Haut"}, {"25", "26", "27"}, false, 0},
        {"a numbered label", {"#LEGENDES=#2 Fin"}, {"25", "26", "#2 Fin"}, false, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Messages messages;
        std::vector<std::string> d = {"#PARAMETRES=TYPEGRAPHE=3"};
        // Each year adds a value to both series and then its label, so the label follows the
        // points it names. When the closing line of the case arrives, the three labels are already
        // placed and any that it displaced would show.
        for (const char* annee : {"25", "26", "27"})
            d.insert(d.end(), {"#VALEURS=#1 10", "#VALEURS=#2 20", std::string("#ETIQUETTES=") + annee});
        d.insert(d.end(), c.fin.begin(), c.fin.end());
        Tgraphe t;
        ASSERT_FALSE(t.ConstruitGraphe(d).vide());
        std::vector<std::string> etiquettes;
        for (const PointGraphique& p : t.graphique().series[0].points)
            etiquettes.push_back(p.etiquette);
        EXPECT_EQ(etiquettes, c.etiquettes);
        EXPECT_EQ(t.graphique().legende, c.legende);
        EXPECT_EQ(t.graphique().positionLegende, c.position);
        EXPECT_TRUE(messages.vus.empty());
    }
}

// Feeds a complete descriptor, with the INIT and FIN lines and the legend placed before any value.
// The values come series by series and the six labels last, so they must be dealt out from the
// first point on: the sixth goes to index 5.
TEST(Tgraphe, BuildsTheAgePyramid)
{
    Messages messages;
    std::vector<std::string> d = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=0", "#PARAMETRES=NOMGRAPHE=/tmp/PYRAMIDE",
                                  "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                  "#PARAMETRES=COLONNEGRILLE=1", "#PARAMETRES=COLONNEGRADUATIONS=1",
                                  "#PARAMETRES=DIMENSION=4", "#PARAMETRES=DIMENSIONXY=198+110+5",
                                  "#POLICES=TAILLEXY=13+13", "#POLICES=ANGLEXY=0+0", "#LEGENDES=3"};
    for (int s = 1; s <= 5; ++s)
        for (int v = 0; v < 6; ++v)
            d.push_back("#VALEURS=#" + std::to_string(s) + " " + std::to_string(s + v));
    for (const char* e : {"< 20ans", "20-30ans", "30-40ans", "40-50ans", "50-60ans", "> 60ans"})
        d.push_back(std::string("#ETIQUETTES=") + e);
    d.push_back("#COULEURS=#1 5874614");
    d.push_back("FIN=!");
    Tgraphe t;
    const MetafileWindows wmf = t.ConstruitGraphe(d);
    ASSERT_FALSE(wmf.vide());
    EXPECT_EQ(wmf.largeur(), 990);
    EXPECT_EQ(t.nomGraphe(), "/tmp/PYRAMIDE");
    EXPECT_EQ(t.graphique().series[0].points[5].etiquette, "> 60ans");
    // The slant wins over the ANGLEXY=0+0 asked for above.
    EXPECT_EQ(t.graphique().axeBas.angle, 345); // more than four labels placed
    EXPECT_TRUE(messages.vus.empty());
}

} // namespace

namespace {

// A real metafile reader (libwmf's wmf2svg) finds our bars and labels.
TEST(Tgraphe, AnotherProgramReadsTheMetafile)
{
    IFC_REQUIRE_TOOL("wmf2svg");
    Tgraphe t;
    const MetafileWindows wmf = t.ConstruitGraphe({"#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=COLONNEGRILLE=0",
                                                   "#VALEURS=#1 10", "#VALEURS=#1 20", "#COULEURS=#1 12",
                                                   "#ETIQUETTES=Cadres", "#ETIQUETTES=Autres"});
    TempDir dir;
    ASSERT_TRUE(wmf.sauve(dir.path() / "g.wmf"));
    // The paths are quoted for the shell, so a temporary folder with a space in its name still
    // works.
    const std::string commande = "wmf2svg -o '" + (dir.path() / "g.svg").string() + "' '" + (dir.path() / "g.wmf").string() + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    std::ifstream in(dir.path() / "g.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The angle brackets make the label the whole content of a text element: a label cut into
    // several pieces would not match. Colour code 12 is what the reader names red.
    EXPECT_NE(svg.find(">Cadres<"), std::string::npos);
    EXPECT_NE(svg.find(">Autres<"), std::string::npos);
    EXPECT_NE(svg.find("fill:red"), std::string::npos);
}

} // namespace

namespace {

// The chart of a descriptor, as another program (libwmf's wmf2svg) reads it.
std::string enSvg(const std::vector<std::string>& descripteur)
{
    Tgraphe t;
    const MetafileWindows wmf = t.ConstruitGraphe(descripteur);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_FALSE(wmf.vide());
    TempDir dir;
    // An unsaved file or a failed conversion gives an empty text, in which a caller's search for a
    // label or a colour finds nothing and fails.
    if (!wmf.sauve(dir.path() / "g.wmf"))
        return {};
    const std::string commande = "wmf2svg -o '" + (dir.path() / "g.svg").string() + "' '" + (dir.path() / "g.wmf").string()
        + "' 2>/dev/null";
    if (std::system(commande.c_str()) != 0)
        return {};
    return readBytes(dir.path() / "g.svg");
}

// Counts the places where the pattern starts. The search resumes one character further, not after
// the match, so overlapping matches count: "aa" is found twice in "aaa".
size_t occurrences(const std::string& texte, const std::string& motif)
{
    size_t n = 0;
    for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1))
        ++n;
    return n;
}

// Each preset the descriptor names is drawn: what a word processor shows.
TEST(Tgraphe, EachPresetIsDrawnAsAnotherProgramReadsIt)
{
    IFC_REQUIRE_TOOL("wmf2svg");
    const std::vector<std::string> barresSeries = {"#PARAMETRES=TYPEGRAPHE=2", "#VALEURS=#1 30", "#VALEURS=#1 30",
                                                   "#VALEURS=#2 10", "#VALEURS=#2 10", "#SERIES=#1 Cadres", "#SERIES=#2 Autres"};

    // Cylinder bars: a body and an elliptic top per bar; the legend gives
    // each series' share.
    std::vector<std::string> d = barresSeries;
    d.push_back("#PARAMETRES=STYLEXAVIER=1");
    std::string svg = enSvg(d);
    // Two series of two points make four bars, so eight ellipses are two for each bar. The shares
    // are taken on the totals: 30 + 30 = 60 and 10 + 10 = 20 out of 80, that is 75 % and 25 %.
    EXPECT_GE(occurrences(svg, "<ellipse"), 8u) << svg.substr(0, 400);
    EXPECT_NE(svg.find("Cadres  75 %"), std::string::npos);
    EXPECT_NE(svg.find("Autres  25 %"), std::string::npos);

    // The gradient: a bar in bands of several shades.
    d = barresSeries;
    // Starts again from the plain bars, so that the cylinder preset does not add its own shades to
    // the count.
    d.push_back("#PARAMETRES=DEGRADE=1");
    d.push_back("#COULEURS=#1 12");
    svg = enSvg(d);
    std::set<std::string> teintes; // the reader names the colours it meets
    // Cuts out what follows "fill:", five characters long, up to the next semicolon or quote. For
    // "fill:red;" found at 100, the end is at 108 and the length 108 - 100 - 5 = 3. The set keeps
    // each shade once, and the background and unfilled shapes are then taken out.
    for (size_t p = svg.find("fill:"); p != std::string::npos; p = svg.find("fill:", p + 1))
        teintes.insert(svg.substr(p + 5, svg.find_first_of(";\"", p) - p - 5));
    teintes.erase("white");
    teintes.erase("none");
    EXPECT_GE(teintes.size(), 4u);

    // A 3-D pie with its rim, and the small slices gathered in "Autre".
    svg = enSvg({"#PARAMETRES=TYPEGRAPHE=5", "#PARAMETRES=LEGENDE=1", "#VALEURS=#1 50", "#VALEURS=#1 45",
                 "#VALEURS=#1 1", "#VALEURS=#1 1", "#PARAMETRES=STYLEXAVIER=2"});
    EXPECT_NE(svg.find(">Autre<"), std::string::npos);
    EXPECT_GE(occurrences(svg, "<polygon"), 4u); // three slices and at least one piece of rim

    // Markers 5 to 7: crosses of lines and a star of ten points.
    svg = enSvg({"#PARAMETRES=TYPEGRAPHE=3", "#VALEURS=#1 1", "#VALEURS=#1 2", "#VALEURS=#2 3", "#VALEURS=#2 4",
                 "#VALEURS=#3 5", "#VALEURS=#3 6", "#SYMBOLE=#1 5", "#SYMBOLE=#2 6", "#SYMBOLE=#3 7"});
    // Two series of crosses with two points each make four markers of at least two lines, hence 8;
    // the third series gives two stars, hence two polygons.
    EXPECT_GE(occurrences(svg, "<line") + occurrences(svg, "<path"), 8u);
    EXPECT_GE(occurrences(svg, "<polygon"), 2u);

    // Headcounts: whole steps only on the axis.
    svg = enSvg({"#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=COLONNEGRILLE=0", "#VALEURS=#1 3", "#VALEURS=#1 12"});
    // A half step would be written with a decimal comma, as in "2,5", so the search is for the end
    // of such a text.
    EXPECT_EQ(svg.find(",5<"), std::string::npos) << "a half step on a whole-count axis";
}

// The chart face of Windows documents draws with its metric stand-in.
TEST(Tgraphe, MicrosoftSansSerifDrawsWithItsStandIn)
{
    EXPECT_EQ(platform::page::TextMetrics::family("Microsoft Sans Serif"), "Liberation Sans");
    // QFontInfo tells which font Qt really picked, not the one asked for, so this also needs the
    // replacement font installed on the machine.
    EXPECT_EQ(QFontInfo(QFont(platform::page::TextMetrics::family("Microsoft Sans Serif"))).family(), "Liberation Sans");
}

} // namespace

namespace {

// A printed chart writes its values as the prints do, grouped by thousands;
// the chart a window shows keeps its figures together.
TEST(Tgraphe, OnlyAPrintedChartGroupsItsValuesByThousands)
{
    IFC_REQUIRE_TOOL("wmf2svg");
    // Each round wants one form and refuses the other. The form wanted is checked first, so an
    // empty SVG cannot pass merely because the refused form is absent.
    for (const auto& [voir, attendu, ecarte] : {std::tuple{"1", ">319 297<", ">319297<"}, std::tuple{"0", ">319297<", ">319 297<"}}) {
        SCOPED_TRACE(voir);
        const std::string svg = enSvg({"INIT=!", std::string("#PARAMETRES=IMPRIMESANSVOIR=") + voir,
                                       "#PARAMETRES=TYPEGRAPHE=6", "#VALEURS=#1 319297", "#VALEURS=#1 1000",
                                       "#COULEURS=#1 12", "#ETIQUETTES=2024", "#ETIQUETTES=2025", "FIN=!"});
        EXPECT_NE(svg.find(attendu), std::string::npos);
        EXPECT_EQ(svg.find(ecarte), std::string::npos);
    }
}

} // namespace

namespace {

// The printed pyramid of the workforce page (its descriptor's settings, a
// green back wall, no legend), drawn at its size: its labels, slanted, stay
// under the plot frame; no ink right of the frame's right edge below it.
TEST(Tgraphe, SlantedLabelsStayInsideThePlotFrame)
{
    // The size is 75 x 5 = 375 by 80 x 5 = 400. Pure green is used for the wall because the pixels
    // are later searched for that exact colour, which nothing else in the chart is meant to have.
    std::vector<std::string> d = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=DIMENSIONXY=75+80+5",
                                  "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=COLONNEGRILLE=1",
                                  "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=0", "#PARAMETRES=COULEURFOND=$00FF00",
                                  "#PARAMETRES=CONTOURGRAPHE=1", "#POLICES=FAMILLETEXTES=0+2", "#POLICES=FONT=ARIAL NARROW",
                                  "#POLICES=TAILLETEXTES=100+3"};
    for (const char* bande : {"< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"}) {
        for (int s = 1; s <= 5; ++s)
            d.push_back("#VALEURS=#" + std::to_string(s) + " " + std::to_string(s));
        d.push_back(std::string("#ETIQUETTES=") + bande);
    }
    d.emplace_back("FIN=!");
    Tgraphe t;
    const MetafileWindows wmf = t.ConstruitGraphe(d);
    ASSERT_FALSE(wmf.vide());
    // With level labels the rest would prove nothing about slanted ones, so the test stops here if
    // the axis has no angle.
    ASSERT_NE(t.graphique().axeBas.angle, 0);
    // A new QImage holds undefined pixels; the white fill keeps them from being taken for wall or
    // ink. The painter's block ends the painting before the pixels are read.
    QImage image(wmf.largeur(), wmf.hauteur(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter peintre(&image);
        wmf.dessine(peintre, QRectF(0, 0, wmf.largeur(), wmf.hauteur()));
    }
    // The wall's extent.
    int droite = -1, bas = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 255, 0)) {
                droite = std::max(droite, x);
                bas = std::max(bas, y);
            }
    ASSERT_GT(droite, 0);
    // The labels' ink: dark pixels under the wall.
    int encre = 0, dehors = 0;
    for (int y = bas + 2; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96) {
                ++encre;
                dehors += x > droite + 2;
            }
    // Without enough ink the next check would pass on a chart that drew no labels at all.
    EXPECT_GT(encre, 100);
    EXPECT_EQ(dehors, 0);
}

} // namespace
