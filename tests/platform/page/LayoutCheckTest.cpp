/*
 * Small pages are drawn on a PageRecorder, its document is handed to layoutFaults or cellOverlaps,
 * and the faults that come back are compared with those expected. The larger tests are tables of
 * cases, each a name, a drawing lambda and its expected result, and a loop gives each case a fresh
 * recorder so that no font, role or tab leaks from one to the next. The footer is drawn before the
 * body, because the lower limit that bodyBottomMm returns depends on it. Roles set with
 * setTextRole apply to the texts and pictures drawn after the call, so a case sets the role first
 * and draws next.
 */
#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::page;

// A portrait page whose footer line is drawn as the reports draw theirs:
// margins 15 mm at the bottom, the footer on the last line above them.
void piedDePage(PageRecorder& r)
{
    r.setMargins(20, 5, 10, 15);
    r.setFont("Calibri", 6);
    r.gotoFooter();
    r.printFooter("Le présent document reprend l'ensemble des informations", Align::Left);
    r.setFont("Calibri", 9);
    r.printFooter("SOCIETE EXEMPLE", Align::Right);
    // Body text that follows is in 9 points unless a case sets its own size.
    r.setFont("Calibri", 9);
}

// The pixel size plays no part in the layout: the callers give drawPicture the left, top, right
// and bottom edges in millimetres. The fill is needed because QImage leaves the pixels of a new
// image uninitialised.
Picture image()
{
    QImage q(40, 30, QImage::Format_RGB888);
    q.fill(Qt::gray);
    return Picture::fromImage(q);
}

TEST(LayoutCheck, FindsWhatReachesTheFooterOrLeavesThePage)
{
    // `attendu` is the complete list of kinds in the order they are reported, so an empty list
    // means the page must pass without any fault.
    struct Cas {
        const char* nom;
        std::function<void(PageRecorder&)> dessin;
        std::vector<LayoutFault::Kind> attendu;
    };
    const std::vector<Cas> cas = {
        {"a body line well above the footer", [](PageRecorder& r) { r.printLeft("Cadres", 20); }, {}},
        {"a text on the footer's line",
         [](PageRecorder& r) {
             // The y given to gotoXY is the text's baseline. At 280 mm it falls on the footer; the
             // same height is accepted further down on a page whose footer is empty.
             r.gotoXY(20, 280);
             r.printLeft("95", 20);
         },
         {LayoutFault::Kind::OverFooter}},
        {"a table cell's fill and rule reaching the footer",
         [](PageRecorder& r) {
             r.setPen(Qt::black, PenStyle::Solid, 0.2);
             // The rectangle's bottom edge at 279 mm brings the single expected fault. The rule at
             // 268 mm stays above the body's lower limit, which NamesThePageOfEachFault checks to
             // be beyond 270 mm.
             r.rectangle(20, 270, 100, 279);
             r.line(20, 268, 100, 268);
         },
         {LayoutFault::Kind::OverFooter}},
        {"a rule along the footer's top edge does not overlap it",
         [](PageRecorder& r) {
             // Read from the recorder rather than written as a number, since it follows from the
             // footer already drawn. A rule lying exactly on the limit is accepted.
             const double haut = r.bodyBottomMm();
             r.line(20, haut, 100, haut);
         },
         {}},
        {"a chart running past the page's bottom edge",
         [](PageRecorder& r) { r.drawPicture(image(), 45, 219, 165, 309); },
         {LayoutFault::Kind::OffPage}},
        {"a text past the right edge", [](PageRecorder& r) { r.printLeft("Non cadres", 205); }, {LayoutFault::Kind::OffPage}},
        {"a word in 3 points",
         [](PageRecorder& r) {
             // 3 points is reported, while the 6 point text in the footer of these same pages is
             // not.
             r.setFontSize(3);
             r.printLeft("(*) Le minimum légal est plus favorable.", 20);
         },
         {LayoutFault::Kind::TinyText}},
        {"blanks, and a table cell narrowed to its table, in 3 points",
         [](PageRecorder& r) {
             r.setFontSize(3);
             // The bytes C2 A0 are a no-break space in UTF-8, so this string shows nothing and its
             // size must not matter. The cell text printed below is visible, but goes through a
             // tab instead of printLeft.
             r.printLeft(" \xC2\xA0 ", 20);
             r.setTab(20.0, Align::Left, 10, 1, 15, 0);
             r.printTab("TAB4-1-1");
         },
         {}},
        {"a heading alone at the foot",
         [](PageRecorder& r) {
             r.printLeft("Le tableau ci-dessous présente les engagements.", 20);
             // Both conditions count: the heading is low on the page and nothing follows it. The
             // case further down with a heading at 100 mm and nothing after it expects no fault.
             r.gotoXY(20, 250);
             r.setTextRole(TextRole::Heading);
             r.printLeft("Les non cadres", 20);
         },
         {LayoutFault::Kind::HeadingLast}},
        {"a heading with its table's first row under it",
         [](PageRecorder& r) {
             r.gotoXY(20, 240);
             r.setTextRole(TextRole::Heading);
             r.printLeft("Salarié", 20);
             r.printLeft("Indemnité", 100);
             r.setTextRole(TextRole::Body);
             // Moves the body row under the two heading cells; that row is what keeps the heading
             // from being the last thing on the page.
             r.newLine();
             r.printLeft("DUPONT Jean", 20);
         },
         {}},
        {"a short chapter's heading high on its page",
         [](PageRecorder& r) {
             r.setTextRole(TextRole::Heading);
             r.printLeft("Absence de disposition conventionnelle", 20);
         },
         {}},
        {"a legend with no chart above it",
         [](PageRecorder& r) {
             r.setTextRole(TextRole::Legend);
             r.printLeft("Taux 0.0 %", 20);
         },
         {LayoutFault::Kind::LegendApart}},
        {"a legend under its chart",
         [](PageRecorder& r) {
             r.drawPicture(image(), 45, 40, 165, 90);
             r.gotoXY(20, 100);
             r.setTextRole(TextRole::Legend);
             r.printLeft("Taux 0.0 %", 20);
         },
         {}},
        {"a legend's picture under the band's logo only",
         [](PageRecorder& r) {
             // A picture drawn in the Band role does not count as a chart, so the legend picture
             // at 100 mm has nothing to belong to, although the logo stands above it.
             r.setTextRole(TextRole::Band);
             r.drawPicture(image(), 20, 10, 40, 30);
             r.setTextRole(TextRole::Legend);
             r.drawPicture(image(), 70, 100, 130, 135);
         },
         {LayoutFault::Kind::LegendApart}},
        {"a legend's picture under its chart",
         [](PageRecorder& r) {
             // Drawn before any role is set, so it counts as a chart: it ends at 90 mm and the
             // legend picture starts at 100 mm, below it.
             r.drawPicture(image(), 45, 40, 165, 90);
             r.setTextRole(TextRole::Legend);
             r.drawPicture(image(), 70, 100, 130, 135);
         },
         {}},
        {"a body line less than 6 pt above the footer",
         [](PageRecorder& r) {
             // Adding the clearance to the body's lower limit gives the footer's top edge. Taking
             // off 1 mm and the font's descent puts the bottom of the letters 1 mm above the
             // footer: closer than 6 pt, which is about 2.12 mm (6 × 25.4 / 72), but not touching,
             // hence NearFooter and not OverFooter.
             const double piedHaut = r.bodyBottomMm() + kFooterClearanceMm;
             r.gotoXY(20, piedHaut - 1 - TextMetrics::descentMm(r.font()));
             r.printLeft("rentes.", 20);
         },
         {LayoutFault::Kind::NearFooter}},
        {"a body line as low as the page's body goes",
         [](PageRecorder& r) {
             // With the descent taken off, the bottom of the letters falls exactly on the limit,
             // which is still allowed.
             r.gotoXY(20, r.bodyBottomMm() - TextMetrics::descentMm(r.font()));
             r.printLeft("rentes.", 20);
         },
         {}},
        {"a text over another text",
         [](PageRecorder& r) {
             r.printLeft("Montant de l'indemnité", 20);
             // printLeft stays on the same line, so this text starts 5 mm into the previous one.
             // The pair gives one fault, not one for each text.
             r.printLeft("salaire", 25);
         },
         {LayoutFault::Kind::TextOverText}},
        {"texts side by side, one ending in blanks",
         [](PageRecorder& r) {
             r.printLeft("Nombre de parts    ", 20);
             // The start is measured with one trailing blank plus 1 mm, while the text drawn has
             // four. The second text clears the visible letters, and the remaining blanks must not
             // count as an overlap.
             r.printLeft("2,5", 20 + r.textWidthMm("Nombre de parts ") + 1);
         },
         {}},
        {"a sentence over a chart's legend",
         [](PageRecorder& r) {
             r.drawPicture(image(), 45, 10, 165, 100);
             // The baseline is 1 mm above the picture's bottom edge, so the letters stand inside
             // its height; the sentence starts at 20 mm, left of the picture, and runs into it
             // from 45 mm on.
             r.gotoXY(20, 99);
             r.printLeft("Le graphe met en évidence les périodes", 20);
         },
         {LayoutFault::Kind::TextInPicture}},
        {"a sentence starting under the chart",
         [](PageRecorder& r) {
             r.drawPicture(image(), 45, 10, 165, 100);
             // Adding the ascent puts the top of the letters exactly at 100 mm, the picture's
             // bottom edge. Touching is not overlapping.
             r.gotoXY(20, 100 + TextMetrics::ascentMm(r.font()));
             r.printLeft("Le graphe met en évidence les périodes", 20);
         },
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PageRecorder r;
        piedDePage(r);
        r.gotoXY(20, 100);
        c.dessin(r);
        const std::vector<LayoutFault> fautes = layoutFaults(r.document());
        std::vector<LayoutFault::Kind> genres;
        for (const LayoutFault& f : fautes) {
            genres.push_back(f.kind);
            EXPECT_EQ(f.page, 1);
        }
        // Comparing whole vectors also fails on an extra fault, a repeated one or a different
        // order.
        EXPECT_EQ(genres, c.attendu) << describeFaults(fautes);
    }
}

// The chart on one page, its legend on the next, as a text or as a
// picture: the legend is reported, with its page.
TEST(LayoutCheck, FindsALegendAwayFromItsChart)
{
    PageRecorder r;
    piedDePage(r);
    // The chart ends at 270 mm, above the footer's zone, and a chart without a legend is no fault,
    // so page 1 adds nothing to the list.
    r.drawPicture(image(), 45, 200, 165, 270);
    r.newPage();
    piedDePage(r);
    r.gotoXY(20, 30);
    r.setTextRole(TextRole::Legend);
    r.printLeft("Taux 2.50 %", 20);
    // Back to Body so that the next picture counts as a chart and not as a second legend. That
    // chart lies below the legend on page 2, which does not save it: a legend needs its chart
    // above it on the same page.
    r.setTextRole(TextRole::Body);
    r.drawPicture(image(), 45, 120, 165, 270);
    r.newPage();
    piedDePage(r);
    r.setTextRole(TextRole::Legend);
    r.drawPicture(image(), 70, 40, 130, 75);
    const std::vector<LayoutFault> fautes = layoutFaults(r.document());
    // ASSERT rather than EXPECT: the lines below index the vector and must not run if it is
    // shorter.
    ASSERT_EQ(fautes.size(), 2u);
    EXPECT_EQ(fautes[0].page, 2);
    EXPECT_EQ(fautes[0].kind, LayoutFault::Kind::LegendApart);
    EXPECT_EQ(fautes[1].page, 3);
    EXPECT_EQ(fautes[1].kind, LayoutFault::Kind::LegendApart);
    EXPECT_NE(describeFaults(fautes).find("page 2 : texte « Taux 2.50 % » séparé de son graphique"), std::string::npos)
        << describeFaults(fautes);
    EXPECT_NE(describeFaults(fautes).find("page 3 : image séparée de son graphique"), std::string::npos)
        << describeFaults(fautes);
}

// A chapter page (one with a title band) whose body is one or two words:
// the end of a paragraph or a formula carried alone onto it.
TEST(LayoutCheck, FindsWordsCarriedAloneOntoAPage)
{
    // `bandeau` tells whether a title band is drawn first, and `seuls` whether the page must give
    // exactly one LoneWords fault; otherwise it must give none.
    struct Cas {
        const char* nom;
        bool bandeau;
        std::function<void(PageRecorder&)> dessin;
        bool seuls;
    };
    const std::vector<Cas> cas = {
        {"the last word of a paragraph", true, [](PageRecorder& r) { r.printLeft("rentes.", 20); }, true},
        {"a formula's last row",
         true,
         [](PageRecorder& r) {
             r.setTab(20.0, Align::Left, 50, 1, 0, 0);
             // Counts as two words, since the apostrophe does not split "d'actions"; the blank
             // cell after it adds none. A third word would clear the page, as the next case shows.
             r.printTab("Nombre d'actions");
             r.printTab(" ");
         },
         true},
        {"three words", true, [](PageRecorder& r) { r.printLeft("pour les rentes.", 20); }, false},
        {"two words and a chart",
         true,
         [](PageRecorder& r) {
             r.printLeft("Emplois Ressources", 20);
             r.drawPicture(image(), 45, 110, 165, 160);
         },
         false},
        {"a divider's title, without band", false, [](PageRecorder& r) { r.printLeft("FINANCES", 20); }, false},
        {"figures and signs count as words when they show a digit",
         true,
         [](PageRecorder& r) { r.printLeft("- 12 %", 20); },
         true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PageRecorder r;
        piedDePage(r);
        // The band's own words are left out of the count, as they are drawn in the Band role. The
        // role must return to Body before the case draws, or its words would be left out as well.
        if (c.bandeau) {
            r.gotoXY(35, 19);
            r.setTextRole(TextRole::Band);
            r.printLeft("LES INDEMNITES DE FIN DE CARRIERE > Plan de financement", 35);
            r.setTextRole(TextRole::Body);
        }
        r.gotoXY(20, 60);
        c.dessin(r);
        const std::vector<LayoutFault> fautes = layoutFaults(r.document());
        std::vector<LayoutFault::Kind> genres;
        for (const LayoutFault& f : fautes)
            genres.push_back(f.kind);
        EXPECT_EQ(genres, c.seuls ? std::vector<LayoutFault::Kind>{LayoutFault::Kind::LoneWords} : std::vector<LayoutFault::Kind>{})
            << describeFaults(fautes);
    }
}

// With no text in the footer, the body may go down to the section's bottom, so a line at 280 mm is
// accepted.
TEST(LayoutCheck, APageWithoutFooterTextHasNoFooterBand)
{
    PageRecorder r;
    r.setMargins(20, 5, 10, 15);
    r.gotoFooter();
    r.printFooter("", Align::Left); // a divider page's empty footer
    EXPECT_EQ(r.bodyBottomMm(), r.sectionBottom());
    r.gotoXY(20, 280);
    r.printLeft("Récapitulatif", 20);
    EXPECT_TRUE(layoutFaults(r.document()).empty());
}

TEST(LayoutCheck, NamesThePageOfEachFault)
{
    PageRecorder r;
    piedDePage(r);
    // The two bounds frame the limit without fixing it, as it depends on the footer's font
    // metrics.
    const double haut = r.bodyBottomMm();
    EXPECT_LT(haut, 282);
    EXPECT_GT(haut, 270);
    r.newPage();
    piedDePage(r);
    // Page 1 carries only its footer, so the single fault must be reported with page 2.
    r.gotoXY(20, 281);
    r.printLeft("Coût", 20);
    const std::vector<LayoutFault> fautes = layoutFaults(r.document());
    ASSERT_EQ(fautes.size(), 1u);
    EXPECT_EQ(fautes[0].page, 2);
    EXPECT_NE(describeFaults(fautes).find("page 2 : texte « Coût » sur le pied de page"), std::string::npos)
        << describeFaults(fautes);
    // A new page starts without a footer until one is drawn on it.
    r.newPage();
    EXPECT_EQ(r.bodyBottomMm(), r.sectionBottom());
}

// One table line from `gauche`: each cell its width, alignment and text.
struct Cellule {
    double largeur;
    Align alignement;
    const char* texte;
};
// The tabs are cleared first so that cells of an earlier line do not remain, and all are set
// before any text is printed. Only the first has a position; the others follow from the widths: 30
// and 70 from 20 mm give cells from 20 to 50 and from 50 to 120.
void ligneDeTableau(PageRecorder& r, const std::vector<Cellule>& cellules, double gauche = 20)
{
    r.clearTabs();
    for (size_t i = 0; i < cellules.size(); ++i)
        r.setTab(i == 0 ? std::optional<double>(gauche) : std::nullopt, cellules[i].alignement, cellules[i].largeur, 1, 0, 0);
    for (const Cellule& c : cellules)
        r.printTab(c.texte);
    r.newLine();
}

TEST(LayoutCheck, FindsACellTextOverAnotherOnItsLine)
{
    // Long enough to overflow a cell of 20 or 30 mm, yet it fits in one of 70 mm.
    const char* exposant = "^ nombre d'années pour atteindre le terme";
    struct Cas {
        const char* nom;
        std::function<void(PageRecorder&)> dessin;
        std::vector<std::string> attendu; // the texts named, left to right
    };
    const std::vector<Cas> cas = {
        {"texts within their cells",
         [&](PageRecorder& r) { ligneDeTableau(r, {{30, Align::Center, "(taux d'actualisation)"}, {70, Align::Center, exposant}}); },
         {}},
        {"a centred text wider than its cell, over its neighbour's",
         [&](PageRecorder& r) {
             // Centred in the cell from 50 to 80 mm, the text spills out on both sides and reaches
             // back over the first one. The fault names the text on the right of the pair.
             ligneDeTableau(r, {{30, Align::Center, "(taux d'actualisation)"}, {30, Align::Center, exposant}});
         },
         {exposant}},
        {"a right-aligned text reaching back over the text on its left, past an empty cell",
         [&](PageRecorder& r) {
             // The last cell runs from 54 to 66 mm. Its text ends at the right edge and extends
             // left through the empty 4 mm cell, so comparing only adjacent cells would miss the
             // overlap.
             ligneDeTableau(r, {{30, Align::Left, "Correction actualisation"}, {4, Align::Left, ""}, {12, Align::Right, "1 234 567 890"}});
         },
         {"1 234 567 890"}},
        {"a long text running into a blank cell",
         [&](PageRecorder& r) { ligneDeTableau(r, {{20, Align::Left, exposant}, {20, Align::Left, " "}}); },
         {}},
        {"a wide text and a text of the next line under it",
         [&](PageRecorder& r) {
             // The two texts share the same column but not the same line, and only texts of one
             // line are compared.
             ligneDeTableau(r, {{20, Align::Center, exposant}});
             ligneDeTableau(r, {{20, Align::Center, "financière"}});
         },
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PageRecorder r;
        piedDePage(r);
        r.gotoXY(20, 100);
        r.setFont("Calibri", 9);
        c.dessin(r);
        // Cell overlaps have their own function. layoutFaults must stay empty on the same page,
        // even though it reports TextOverText for texts placed with printLeft.
        const std::vector<LayoutFault> fautes = cellOverlaps(r.document());
        std::vector<std::string> noms;
        for (const LayoutFault& f : fautes) {
            EXPECT_EQ(f.kind, LayoutFault::Kind::CellsOverlap);
            EXPECT_EQ(f.page, 1);
            noms.push_back(f.what);
        }
        std::vector<std::string> attendu;
        for (const std::string& t : c.attendu)
            attendu.push_back("texte « " + t + " »");
        EXPECT_EQ(noms, attendu) << describeFaults(fautes);
        // Apart from the other checks: a placeholder wider than its column
        // is no fault of the page.
        EXPECT_TRUE(layoutFaults(r.document()).empty()) << describeFaults(layoutFaults(r.document()));
    }
}

} // namespace
