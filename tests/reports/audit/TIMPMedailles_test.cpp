/*
 * Checks the medal reports and the combined IFC and medal summary: the parameters sheet TIMPMED,
 * the liability tables TIMPRECAPMED and the summary TIMPIFCPMED, plus a PDF of TIMPIFCP. Small
 * writers build the variables of employees, medal lines and totals, and each test renders them on
 * a ReportBench and inspects texts, shades, page widths and cell positions. One larger group
 * follows a table over several pages and applies the same check to the screen pages, the Word
 * document and the PDF. The last tests cover creation by code and one PDF per report.
 */
#include "reports/audit/TIMPIFC.h"
#include "reports/audit/TIMPIFCP.h"
#include "reports/audit/TIMPIFCPMED.h"
#include "reports/audit/TIMPMED.h"
#include "reports/audit/TIMPRECAPMED.h"

#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "services/RowNumber.h"
#include "platform/page/TextMetrics.h"
#include "support/TestSupport.h"

#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace platform::page;

namespace {

// --- Medal parameters ------------------------------------------------------

TEST(TIMPMED, MonthsWinThenTheAmountAndAMedalWithNeitherIsLeftOut)
{
    ReportBench b;
    // Covers one case per medal. Silver has months and an amount, and the months win. Vermeil has
    // months of 0.000, so its amount of 150.00 is used. Gold has zero for both and disappears with
    // its 35 years. Grand gold has months written with a comma and an empty amount.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MEDANNEEARGENT", "20"}, {"MEDMOISARGENT", "1.500"}, {"MEDMONTANTARGENT", "150.00"}, {"MEDANNEEVERMEIL", "30"}, {"MEDMOISVERMEIL", "0.000"}, {"MEDMONTANTVERMEIL", "150.00"}, {"MEDANNEEOR", "35"}, {"MEDMOISOR", "0"}, {"MEDMONTANTOR", "0"}, {"MEDANNEEGRANDOR", "40"}, {"MEDMOISGRANDOR", "1,5"}, {"MEDMONTANTGRANDOR", ""}});
    TIMPMED& d = b.imprime<TIMPMED>("IWIMPMED", "");
    ASSERT_EQ(b.nombrePages(), 2u);
    const std::string texte = b.texteDePage(1);
    const std::vector<std::string> attendus = {"Paramètres des gratifications pour les médailles du travail",
                                               "Médaille d'argent", "    • Nombre d'années de service requis : 20", "    • Gratification : 1,5 mois",
                                               "Médaille de vermeil", "    • Gratification : 150,00 €", "Médaille de grand or",
                                               "    • Gratification : 1,5 mois"};
    // Searching on from the last hit ties each gratification to its own medal: the second "1,5
    // mois" must come after the grand gold heading, not be the silver one again.
    size_t position = 0;
    for (const std::string& attendu : attendus) {
        const size_t p = texte.find(attendu, position);
        EXPECT_NE(p, std::string::npos) << attendu << "\n"
                                        << texte;
        if (p != std::string::npos)
            position = p;
    }
    EXPECT_EQ(texte.find("Médaille d'or"), std::string::npos);
    EXPECT_EQ(texte.find(": 35"), std::string::npos);
    EXPECT_TRUE(b.texte(1, "Médaille d'argent") && b.texte(1, "Médaille d'argent")->font->bold);
    EXPECT_EQ(b.titres,
              (std::vector<std::string>{"IMP_Médailles du travail", "Entête de chapitre...;IWIMPMED;1", "Médaille;IWIMPMED;2"}));
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
              "ORANGE; Médailles du travail;SOCIETE DEMO;Paramètres des gratifications;");
    // With item 4 unticked the divider loses the chapter's name but keeps the title and the
    // company.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")), "ORANGE; Médailles du travail;SOCIETE DEMO;");
}

// The medal lines start with a bullet that the page's font draws, in both
// print styles, on the pages, in the PDF and in the Word document.
TEST(TIMPMED, MedalLinesStartWithABullet)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        b.ecrit({{"MEDANNEEOR", "35"}, {"MEDMOISOR", "2"}});
        b.imprime<TIMPMED>("IWIMPMED", "");
        const TextOp* puce = b.texte(1, "    • Gratification : 2 mois");
        ASSERT_TRUE(puce) << b.texteDePage(1);
        // QRawFont looks at this one font only. Drawing through QFont could borrow the glyph from
        // another font and hide that the page's own face lacks it.
        EXPECT_TRUE(QRawFont::fromFont(TextMetrics::qfont(*puce->font)).supportsCharacter(QChar(0x2022)))
            << puce->font->face;
        // In the Windows code page that RTF escapes usually refer to, 95 is the bullet and a4 is
        // the currency sign "¤". The PDF check below looks for the same two characters.
        EXPECT_TRUE(b.rtfContient("\\'95 Gratification")) << b.rtfEntier();
        EXPECT_FALSE(b.rtfContient("\\'a4"));
        TempDir dir;
        const std::string texte = texteDuPdf(b.pages(), dir.path() / "medailles.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(texte.find("• Nombre d'années de service requis : 35"), std::string::npos) << texte;
        EXPECT_EQ(texte.find("¤"), std::string::npos) << texte;
    }
}

// --- Medal liability -------------------------------------------------------

std::string employe(int categorie, int e)
{
    // Category digit and four-digit employee: employee 7 of category 2 is "20007".
    return std::to_string(categorie) + rowNumber(e, 4);
}

// Medal lines of employee e in category k: one per medal type given (an
// empty type is a line the preparer left empty).
void ecritEmploye(ReportBench& b, int k, int e, const std::vector<std::string>& types)
{
    const std::string cle = employe(k, e);
    b.ecrit("MEDPremMED" + cle, "1");
    // First and last medal line bound the employee's lines, so the number of types is also the
    // last line. An empty type still takes up a line number, which lets a test leave a gap in the
    // middle.
    b.ecrit("MEDDernMED" + cle, std::to_string(types.size()));
    for (size_t m = 0; m < types.size(); ++m) {
        const std::string ligne = cle + rowNumber(static_cast<int>(m) + 1, 4);
        b.ecrit("MEDCOL1" + ligne, "Salarié " + std::to_string(k) + "-" + std::to_string(e) + "-" + std::to_string(m + 1));
        b.ecrit("MEDCOL2" + ligne, types[m]);
        b.ecrit("MEDCOL12" + ligne, "E" + std::to_string(k) + std::to_string(e) + std::to_string(m + 1));
    }
}

void ecritTotaux(ReportBench& b, int k, const std::string& t1, const std::string& t2, const std::string& t3)
{
    // The category comes before the column, so MEDTOTAL21 is the first total of category 2. The
    // grand totals have a single digit, as in MEDTOTAL1.
    b.ecrit("MEDTOTAL" + std::to_string(k) + "1", t1);
    b.ecrit("MEDTOTAL" + std::to_string(k) + "2", t2);
    b.ecrit("MEDTOTAL" + std::to_string(k) + "3", t3);
}

void ecritPassif(ReportBench& b)
{
    // MEDNbCliMed is 7 because the tests built on this number their employees up to 7, such as
    // employee 7 of category 2. The quality flags choose the categories named in the report's
    // sentence, not the tables that print.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MEDDATESIMULE", "20251231"}, {"MEDQUALITE1", "O"}, {"MEDQUALITE2", "N"}, {"MEDQUALITE3", "O"}, {"MEDNbCliMed", "7"}, {"MEDTOTAL1", "G1"}, {"MEDTOTAL2", "G2"}, {"MEDTOTAL3", "G3"}});
}

TEST(TIMPRECAPMED, OneCategoryPrintsWithoutTheSummary)
{
    ReportBench b;
    ecritPassif(b);
    // Category 1 has lines but its totals are "0": not printed.
    ecritEmploye(b, 1, 1, {"ARGENT"});
    // Three totals of "0" suppress the category even though an employee line exists for it.
    ecritTotaux(b, 1, "0", "0", "0");
    // Employee 7 of category 2: a line of one blank prints.
    ecritEmploye(b, 2, 7, {"ARGENT", " "});
    ecritTotaux(b, 2, "1 500", "450", "1 200");
    ecritTotaux(b, 3, "0", "0", "0");
    b.imprime<TIMPRECAPMED>("IWIMPRECMED", "O,O,N,O");

    const std::string texte = b.toutLeTexte();
    EXPECT_EQ(texte.find("Les cadres"), std::string::npos);
    EXPECT_EQ(texte.find("Salarié 1-1-1"), std::string::npos);
    EXPECT_NE(texte.find("Les articles 36"), std::string::npos);
    EXPECT_NE(texte.find("Salarié 2-7-1"), std::string::npos);
    EXPECT_NE(texte.find("Salarié 2-7-2"), std::string::npos) << "a medal type of one blank prints";
    EXPECT_NE(texte.find("\n1 200\n"), std::string::npos);
    EXPECT_EQ(texte.find("Toutes les catégories"), std::string::npos);
    // The sentence names categories 1 and 3 from the MEDQUALITE flags, although the only table
    // printed is that of category 2. The date 20251231 is printed as 31-12-2025.
    EXPECT_NE(texte.find("Récapitulatif du passif des médailles du travail calculé au 31-12-2025 concernant les "
                         "cadres et les non cadres."),
              std::string::npos)
        << texte;
    // Item 3 is N, so there is no portrait divider, and a single category adds no portrait
    // summary: each page is landscape, 297 mm wide.
    for (const RecordedPage& p : b.pages().pages)
        EXPECT_EQ(p.widthMm, 297);
    EXPECT_EQ(b.titres.front(), "IMP_Récapitulatif du passif des médailles du travail");
    EXPECT_EQ(b.titres[1], "Médaille du travail;IWIMPRECMED;2");
}

TEST(TIMPRECAPMED, SkippedLinesKeepTheShadesOfPrintedLines)
{
    ReportBench b;
    ecritPassif(b);
    ecritTotaux(b, 1, "0", "0", "0");
    ecritEmploye(b, 2, 3, {"ARGENT", "", "VERMEIL", "OR"});
    ecritTotaux(b, 2, "1", "2", "3");
    ecritTotaux(b, 3, "0", "0", "0");
    b.imprime<TIMPRECAPMED>("IWIMPRECMED", "O,O,N,O");
    EXPECT_EQ(b.toutLeTexte().find("Salarié 2-3-2"), std::string::npos);
    EXPECT_EQ(b.ombrageDeLigne("Salarié 2-3-1"), 1000); // G90 first
    // The second line has an empty type and is skipped. Were it counted for the alternation, the
    // third line would be 1000 and the fourth 600, the reverse of what is expected.
    EXPECT_EQ(b.ombrageDeLigne("Salarié 2-3-3"), 600);
    EXPECT_EQ(b.ombrageDeLigne("Salarié 2-3-4"), 1000);
}

TEST(TIMPRECAPMED, SeveralCategoriesEndOnThePortraitSummary)
{
    ReportBench b;
    ecritPassif(b);
    ecritEmploye(b, 1, 1, {"ARGENT"});
    ecritTotaux(b, 1, "100", "30", "80");
    ecritEmploye(b, 3, 2, {"OR"});
    ecritTotaux(b, 3, "200", "60", "160");
    // Category 2 has no totals written: it prints (an absent total is not "0").
    b.imprime<TIMPRECAPMED>("IWIMPRECMED", "");

    const RecordedDocument& pages = b.pages();
    ASSERT_GE(pages.pages.size(), 3u);
    // An empty selection prints the divider too. The document goes from a portrait divider through
    // landscape tables to a portrait summary, so the orientation has to change twice.
    EXPECT_EQ(pages.pages.front().widthMm, 210) << "divider";
    EXPECT_EQ(pages.pages[1].widthMm, 297);
    EXPECT_EQ(pages.pages.back().widthMm, 210) << "summary";
    const std::string resume = b.texteDePage(pages.pages.size() - 1);
    for (const char* attendu : {"Toutes les catégories", "Les cadres", "Les articles 36", "Les non cadres", "TOTAL",
                                "G1", "G3", "160"})
        EXPECT_NE(resume.find(attendu), std::string::npos) << attendu << "\n"
                                                           << resume;
    // The totals once, in the totals row, as in every other table.
    auto fois = [&](const std::string& t) {
        const auto textes = b.textes(pages.pages.size() - 1);
        return std::count_if(textes.begin(), textes.end(), [&](const TextOp* op) { return op->text == t; });
    };
    EXPECT_EQ(fois("TOTAL"), 1);
    EXPECT_EQ(fois("G1"), 1);
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("Salarié 1-1-1"), std::string::npos);
    EXPECT_NE(texte.find("Salarié 3-2-1"), std::string::npos);
}

// The formula above the tables, in both styles: the exponent's text beside
// the discount rate, not over it.
TEST(TIMPRECAPMED, TheFormulaCellsDoNotRunOverOneAnother)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritPassif(b);
        ecritEmploye(b, 1, 1, {"ARGENT"});
        ecritTotaux(b, 1, "1 500", "450", "1 200");
        ecritTotaux(b, 2, "0", "0", "0");
        ecritTotaux(b, 3, "0", "0", "0");
        b.imprime<TIMPRECAPMED>("IWIMPRECMED", "O,O,N,O");
        // The formula must be on the page before the overlap check means anything: a page without
        // it would have no overlapping cells either.
        ASSERT_NE(b.toutLeTexte().find("^ nombre d'années pour atteindre le terme"), std::string::npos);
        const std::vector<LayoutFault> fautes = cellOverlaps(b.pages());
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
    }
}

// The liability the table prints is the gratification and its charges times
// the corrections: the formula adds the charges under the gratification.
TEST(TIMPRECAPMED, TheFormulaAddsTheChargesUnderTheGratification)
{
    ReportBench b;
    ecritPassif(b);
    ecritEmploye(b, 1, 1, {"ARGENT"});
    ecritTotaux(b, 1, "1 500", "450", "1 200");
    b.imprime<TIMPRECAPMED>("IWIMPRECMED", "O,O,N,O");
    const platform::page::TextOp* gratification = b.texte(0, "(Soit gratification forfaitaire)");
    const platform::page::TextOp* charges = b.texte(0, "+ charges sociales");
    // Both pointers are read below, so a missing text has to stop the test here.
    ASSERT_TRUE(gratification) << b.texteDePage(0);
    ASSERT_TRUE(charges) << b.texteDePage(0);
    EXPECT_GT(charges->yMm, gratification->yMm);
    // The two texts sit in the same part of the formula: the charges lie lower, and their left
    // edges are less than 20 mm apart. This separates an added line from a text placed in another
    // factor.
    EXPECT_LT(std::abs(charges->xMm - gratification->xMm), 20);
}

// The order matters: each person's medals are taken from the start of this list, so a row of
// "Argent" is a person's first row and another type is a later one. The capitals also differ from
// the "ARGENT" used in the smaller tests.
const char* const kTypesMedaille[] = {"Argent", "Vermeil", "Or", "Grand Or"};

// The medal table of `personnes` persons of category 1 as the preparer
// writes it: person e has 1 + e % 4 medals from "Argent", his name on his
// first row only (a blank on the others) and "P<e>" in his rows' year column.

void ecritPassifSurPages(ReportBench& b, int personnes)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MEDDATESIMULE", "20251231"}, {"MEDQUALITE1", "O"}, {"MEDQUALITE2", "O"}, {"MEDQUALITE3", "O"}, {"MEDNbCliMed", std::to_string(personnes)}, {"MEDTOTAL1", "G1"}, {"MEDTOTAL2", "G2"}, {"MEDTOTAL3", "G3"}});
    for (int e = 1; e <= personnes; ++e) {
        const std::string cle = employe(1, e);
        // Persons 1, 2, 3 and 4 get 2, 3, 4 and 1 medals. Each group of four has 10 rows, so 40
        // persons give 100 rows, and groups of uneven length make it likely that a page breaks
        // inside one.
        const int medailles = 1 + e % 4;
        b.ecrit("MEDPremMED" + cle, "1");
        b.ecrit("MEDDernMED" + cle, std::to_string(medailles));
        for (int m = 1; m <= medailles; ++m) {
            const std::string ligne = cle + rowNumber(m, 4);
            b.ecrit("MEDCOL1" + ligne, m == 1 ? "NOM " + std::to_string(e) : " ");
            b.ecrit("MEDCOL2" + ligne, kTypesMedaille[m - 1]);
            b.ecrit("MEDCOL3" + ligne, "P" + std::to_string(e));
        }
    }
    ecritTotaux(b, 1, "1 500", "450", "1 200");
    ecritTotaux(b, 2, "0", "0", "0");
    ecritTotaux(b, 3, "0", "0", "0");
}

bool estType(std::string_view texte)
{
    // Compares the whole text by content, so a heading that merely contains a medal's name is not
    // taken for a medal row.
    return std::find(std::begin(kTypesMedaille), std::end(kTypesMedaille), texte) != std::end(kTypesMedaille);
}

// Result of one reading of the document. The same figures must come out of the screen pages, the
// Word sections and the PDF pages.
struct PagesMedailles {
    int pages = 0; // pages holding medal rows
    int ouvertesEnCours = 0; // of them, those opening on a person's later row
};

// The first medal row of each page of `pages` (its texts in order) names its
// person: the text before its medal type, blanks aside, is "NOM e" for the
// "P<e>" after it.

PagesMedailles verifiePremieresLignes(const std::vector<std::vector<std::string>>& pages, const std::string& sortie)
{
    PagesMedailles r;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<std::string>& textes = pages[p];
        const auto type = std::find_if(textes.begin(), textes.end(), [](const std::string& t) { return estType(t); });
        // A page without a medal type, such as a closing page or the empty page after a last form
        // feed, is not counted.
        if (type == textes.end())
            continue;
        ++r.pages;
        r.ouvertesEnCours += *type != "Argent";
        std::string nom;
        // The reverse iterator starts at the text just before the type and walks back over blank
        // ones. If the name cell were left blank, the walk would end on some other text, such as a
        // heading, and the comparison would fail.
        for (auto t = std::make_reverse_iterator(type); t != textes.rend() && nom.empty(); ++t)
            if (t->find_first_not_of(' ') != std::string::npos)
                nom = *t;
        const std::string personne = type + 1 == textes.end() ? std::string() : type[1];
        // The year column holds "P" and the person's number, so "P7" must go with "NOM 7". With no
        // text after the type, the start index is held to 0; substr(1) on an empty string would
        // throw.
        EXPECT_EQ("NOM " + personne.substr(std::min<size_t>(1, personne.size())), nom)
            << sortie << ", page " << p + 1 << " opens on " << *type << " of " << personne;
    }
    return r;
}

// The cells of a line of pdftotext -layout, cut at runs of two blanks or
// more.
std::vector<std::string> cellulesDeLigne(const std::string& ligne)
{
    // A single blank stays inside a cell, so "NOM 12   Or  P12" gives "NOM 12", "Or" and "P12".
    // Blanks at the end of the line add no empty cell.
    std::vector<std::string> cellules;
    size_t p = ligne.find_first_not_of(' ');
    while (p != std::string::npos) {
        size_t fin = ligne.find("  ", p);
        cellules.push_back(ligne.substr(p, fin == std::string::npos ? std::string::npos : fin - p));
        p = fin == std::string::npos ? fin : ligne.find_first_not_of(' ', fin);
    }
    return cellules;
}

// The medal table over several pages, in both styles, printed alone and as
// the study's chapter: a page that opens on a person's later medal row names
// him there, on the screen's pages, in the PDF and in the Word document.
TEST(TIMPRECAPMED, APageOpeningOnAPersonsLaterRowNamesHim)
{
    TempDir dossier;
    for (const bool etude : {false, true})
        for (const bool jeu2015 : {false, true}) {
            const std::string cas = std::string(etude ? "study" : "alone") + (jeu2015 ? ", 2015" : ", older");
            SCOPED_TRACE(cas);
            // These tests have no fixture, so the chapter memory is emptied by hand before each
            // case and again after printing. A later case of the study would otherwise have its
            // selection read against the earlier one.
            TIMPIFC::VideMemoire();
            ReportBench b(jeu2015);
            ecritPassifSurPages(b, 40);
            if (etude)
                b.imprime<TIMPIFC>("IWPIFC", "O,O,N,N,N,N,N,N,N,O");
            else
                b.imprime<TIMPRECAPMED>("IWIMPRECMED", "O,O,N,O");
            TIMPIFC::VideMemoire();

            std::vector<std::vector<std::string>> pages;
            for (size_t p = 0; p < b.nombrePages(); ++p) {
                pages.emplace_back();
                for (const TextOp* t : b.textes(p))
                    pages.back().push_back(t->text);
            }
            const PagesMedailles ecran = verifiePremieresLignes(pages, "screen");
            EXPECT_GE(ecran.pages, 4);
            // Guards the test itself: if the layout changed so that each page opened on a first
            // row, the name check would pass without having met its case.
            EXPECT_GE(ecran.ouvertesEnCours, 1) << "no page opens on a person's later row: the case is not met";
            // The rows that open no page keep their blank name.
            int noms = 0;
            for (const std::vector<std::string>& page : pages)
                noms += static_cast<int>(std::count_if(page.begin(), page.end(), [](const std::string& t) { return t.rfind("NOM ", 0) == 0; }));
            // Each person's name is printed once on the first row, plus once for each page that
            // opens on a later row. A name repeated on rows inside a page would raise the count.
            EXPECT_EQ(noms, 40 + ecran.ouvertesEnCours);

            // The Word document breaks its sections where the pages break.
            // Its cells are written "{\ql \~TEXT\~ \cell }", one a line (a
            // text with a blank in it without the hard blanks around it).
            std::vector<std::vector<std::string>> sections(1);
            // The name and the type are captured without the hard blanks around them, so the same
            // comparison works as for the screen's texts. A line must match as a whole, which
            // leaves out other RTF commands.
            const std::regex cellule(R"(^\{\\q[lrcj] (?:\\~)?(.*?)(?:\\~)? \\cell \}$)");
            for (const std::string& ligne : b.rtf.Corps()) {
                std::smatch m;
                if (ligne.rfind("\\sect ", 0) == 0)
                    sections.emplace_back();
                else if (std::regex_match(ligne, m, cellule))
                    sections.back().push_back(m[1]);
            }
            const PagesMedailles word = verifiePremieresLignes(sections, "Word, by section");
            // Word must have as many sections with medal rows as the screen has pages, and as many
            // opening on a later row, so the repeated name is placed at the same breaks.
            EXPECT_EQ(word.pages, ecran.pages);
            EXPECT_EQ(word.ouvertesEnCours, ecran.ouvertesEnCours);

            const std::string pdf = texteDuPdf(b.pages(), dossier.path() / "medailles.pdf");
            if (pdf.empty() && !outilsPdfRequis())
                continue;
            std::vector<std::vector<std::string>> pagesPdf(1);
            std::istringstream lignes(pdf);
            for (std::string ligne; std::getline(lignes, ligne);) {
                // pdftotext ends a page with a form feed, which then stands in front of the next
                // page's first line. What precedes it is dropped and a new page begins; the loop
                // handles several in a row, as an empty page produces.
                for (size_t saut = ligne.find('\f'); saut != std::string::npos; saut = ligne.find('\f')) {
                    ligne.erase(0, saut + 1);
                    pagesPdf.emplace_back();
                }
                for (std::string& c : cellulesDeLigne(ligne))
                    pagesPdf.back().push_back(std::move(c));
            }
            const PagesMedailles lu = verifiePremieresLignes(pagesPdf, "PDF");
            EXPECT_EQ(lu.pages, ecran.pages);
            EXPECT_EQ(lu.ouvertesEnCours, ecran.ouvertesEnCours);
        }
}

// --- IFC and medal summary -------------------------------------------------

void ecritRecapitulatif(ReportBench& b, int lignes, const std::vector<int>& sansNom)
{
    // Quality 3 is N, so the sentence names only the first two categories. Of the date 20250101
    // the report prints the year alone, "au 2025".
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"EMEDRECAPIFCDATESIMULE", "20250101"}, {"EMEDRECAPIFCQUALITE1", "O"}, {"EMEDRECAPIFCQUALITE2", "O"}, {"EMEDRECAPIFCQUALITE3", "N"}, {"EMEDRECAPIFCI_Passif", std::to_string(lignes)}});
    for (int i = 1; i <= lignes; ++i) {
        const std::string ligne = rowNumber(i, 4);
        const bool vide = std::find(sansNom.begin(), sansNom.end(), i) != sansNom.end();
        // An unnamed line gets a name of three blanks but keeps its value in column 7. If it were
        // printed all the same, its "T3" would give it away.
        b.ecrit("EMEDRECAPIFCCOL1" + ligne, vide ? "   " : "Salarié " + std::to_string(i));
        b.ecrit("EMEDRECAPIFCCOL7" + ligne, "T" + std::to_string(i));
    }
    for (int j = 1; j <= 6; ++j)
        b.ecrit("EMEDRECAPIFCTOTAL" + rowNumber(j, 4), "S" + std::to_string(j));
}

TEST(TIMPIFCPMED, LinesWithoutANameAreSkippedAndShadesFollowPrintedLines)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritRecapitulatif(b, 5, {3});
        TIMPIFCPMED& d = b.imprime<TIMPIFCPMED>("IWIMPIFCMED", "O,O,N,O");
        EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Récapitulatif du passif (IFC + Médailles)", "Récapitulatif;IWIMPIFCMED;2"}));
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
                  "ORANGE; Récapitulatif du passif (IFC + Médailles);SOCIETE DEMO;Récapitulatif;");
        const std::vector<int> ombrages = {b.ombrageDeLigne("Salarié 1"), b.ombrageDeLigne("Salarié 2"),
                                           b.ombrageDeLigne("Salarié 4"), b.ombrageDeLigne("Salarié 5")};
        if (jeu2015) {
            // Plain "L1" rows: every body row alike.
            EXPECT_EQ(ombrages, std::vector<int>(4, ombrages[0]));
        } else {
            EXPECT_EQ(ombrages, (std::vector<int>{1000, 600, 1000, 600}));
        }
        const std::string texte = b.toutLeTexte();
        // The line ends on both sides ask for a text that stands alone in its cell, so "S1" cannot
        // be found inside a longer text.
        for (const char* attendu : {"\nSalarié 1\n", "\nSalarié 5\n", "\nT5\n", "\nS1\n", "\nS6\n", "grand or",
                                    "Récapitulatif du passif (IFC + Médailles) au 2025 concernant les cadres et les articles 36."})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                              << texte;
        EXPECT_EQ(texte.find("\nT3\n"), std::string::npos);
        EXPECT_EQ(texte.find("TOTAL"), std::string::npos) << "the totals line has no label";
    }
}

TEST(InstalleImpressionsAudit, RegistersTheIfcAndMedalReports)
{
    InstalleImpressionsAudit();
    ReportBench b;
    for (const char* code : {"IWIMPIFCP", "IWIMPMED", "IWIMPRECMED", "IWIMPIFCMED"}) {
        auto doc = CreeDocumentImpression(code, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
        // The cast gives null both for a code that created nothing and for a document that is not
        // a ReportFrame, so one check covers both.
        EXPECT_NE(dynamic_cast<ReportFrame*>(doc.get()), nullptr) << code;
    }
}

} // namespace

namespace {

// One PDF of each report of the IFC result, medal and summary windows, read
// back as a person sees it.
TEST(RapportsIFCMedailles, PdfOfEachReport)
{
    TempDir dossier;
    struct Case {
        const char* code;
        std::vector<std::string> attendus;
    };
    // Each list mixes fixed wording with values taken from the variables, to show that the data
    // reached the PDF and not only the layout.
    const Case cases[] = {
        {"IWIMPIFCP", {"IFC", "Passif de l'entreprise au 31/12/2025", "2 000", "(*) Le minimum légal est plus favorable."}},
        {"IWIMPMED", {"Médaille d'argent", "Gratification : 1,5 mois", "valeur d'expertise"}},
        {"IWIMPRECMED", {"Les articles 36", "1 200", "Salarié 2-7-1", "probabilité"}},
        {"IWIMPIFCMED", {"Récapitulatif du passif (IFC + Médailles) au 2025", "S6", "Salarié 5"}},
    };
    for (const bool jeu2015 : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
            ReportBench b(jeu2015);
            const std::string code = c.code;
            if (code == "IWIMPIFCP") {
                // The count 3 stands for two lines, as it is one more than their number. Their
                // amounts of 1500 and 500 make the expected total of 2 000, and the star on the
                // second line calls for the legal minimum note.
                b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"IFCPLG2", "Passif de l'entreprise au 31/12/2025"}, {"IFCPNB1", "3"}, {"IFCPLCOL1001", "DUPONT Jean"}, {"IFCPLCOL4001", "1500"}, {"IFCPLCOL1002", "MARTIN Paul"}, {"IFCPLCOL4002", "500"}, {"IFCPLCOL2002", "* 2.50"}, {"IFCPLCOUL002", "O"}});
                b.imprime<TIMPIFCP>(code, "");
            } else if (code == "IWIMPMED") {
                b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MEDANNEEARGENT", "20"}, {"MEDMOISARGENT", "1.500"}});
                b.imprime<TIMPMED>(code, "");
            } else if (code == "IWIMPRECMED") {
                ecritPassif(b);
                ecritEmploye(b, 2, 7, {"ARGENT", " "});
                ecritTotaux(b, 1, "0", "0", "0");
                ecritTotaux(b, 2, "1 500", "450", "1 200");
                ecritTotaux(b, 3, "0", "0", "0");
                b.imprime<TIMPRECAPMED>(code, "");
            } else {
                ecritRecapitulatif(b, 5, {3});
                b.imprime<TIMPIFCPMED>(code, "");
            }
            const std::string texte = texteDuPdf(b.pages(), dossier.path() / (code + ".pdf"));
            // Without the PDF tool the whole test is skipped, unless the environment requires the
            // tool: the empty text then reaches the checks below and fails them.
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            for (const std::string& attendu : c.attendus)
                EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                                  << texte;
        }
}

} // namespace
