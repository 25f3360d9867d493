/*
 * Exercises the two chapters that TIMPIFC2 prints, the commitment and its funding plan, against
 * values made up for each test. The helpers write named values into a ReportBench, which has to
 * happen before imprime, and the tests then read the result back as page operations, whole text,
 * RTF or text extracted from a PDF. The chart descriptors are checked apart from the pages, as
 * exact lists of strings returned by static functions. The remaining tests look at placement: a
 * sentence under its chart, and each note on the page that holds the mark or red row it explains.
 */
#include "reports/audit/TIMPIFC2.h"

#include "platform/page/TextMetrics.h"
#include "print/ThemeCouleur.h"
#include "reports/ReportBench.h"
#include "services/ContexteDossier.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kCode = "IWPIFC2";

// Resumes the search one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The notes counted here cannot overlap themselves, so for them the result is the
// number of printed copies.
size_t occurrences(const std::string& texte, const std::string& mot)
{
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

void ecritLigne(ReportBench& b, int s, int r, const std::string& nom, const std::string& mois, bool rouge)
{
    // The suffix is the category digit followed by the padded row, so category 1, row 1 gives
    // "COL11001" for the name and "COL81001" for the red flag. Writing the same category and row
    // again replaces the earlier employee, which later tests rely on.
    const std::string x = std::to_string(s) + rowNumber(r);
    // The legal minimum's mark travels inside the months text, as in "* 2.50", whereas a red row
    // is a separate "O" or "N" in column 8. A row can therefore have either one without the other.
    b.ecrit({{"COL1" + x, nom}, {"COL2" + x, "62"}, {"COL3" + x, "2041"}, {"COL4" + x, mois}, {"COL5" + x, "12 000"}, {"COL6" + x, "5 000"}, {"COL7" + x, "9 500"}, {"COL8" + x, rouge ? "O" : "N"}});
}

void ecritEngagement(ReportBench& b)
{
    // NOMBRE1 to NOMBRE3 hold each category's row count plus one: "3" means two rows, "1" none and
    // "2" one. "COL12001" is column 1 of category 2, row 1, a name that must stay off the page
    // because that category's count says it is empty.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"IFCLIGNE1", "Engagement par catégorie."}, {"IFCLIGNE3", "Sous le graphique."}, {"NOMBRE1", "3"}, {"NOMBRE2", "1"}, {"NOMBRE3", "2"}, {"COL12001", "jamais lu"}, {"BORNEMIN", "2026"}, {"BORNEMAX", "2027"}});
    ecritLigne(b, 1, 1, "DUPONT Jean", "* 2.50", false);
    ecritLigne(b, 1, 2, "MARTIN Paul", "3.00", true);
    ecritLigne(b, 3, 1, "DURAND Luc", "* 1.00", false);
    // Each year gets values that tell both the year and the series apart: 2026 gives 26 and 16,
    // 2027 gives 27 and 17. The keys end with the year on four digits.
    for (int y : {2026, 2027}) {
        const std::string a = rowNumber(y, 4);
        b.ecrit({{"VALEURS#1" + a, "#VALEURS=#1 " + std::to_string(y - 2000)},
                 {"VALEURS#2" + a, "#VALEURS=#2 " + std::to_string(y - 2010)},
                 {"#ETIQUETTES" + a, "#ETIQUETTES=" + a}});
    }
}

void ecritFinancement(ReportBench& b, const std::string& lignes)
{
    // PFNOMBRE is the row count itself, not the count plus one used by the commitment tables. The
    // first row's cells are written whatever the count is, so passing "0" shows whether the report
    // obeys the count or prints the cells it finds.
    b.ecrit({{"PFIFCLIGNE1", "Plan sur deux ans."}, {"PFIFCLIGNE2", "Comparaison des primes."}, {"PFCOL10", "Taux"}, {"PFCOL11", "3,50 %"}, {"PFCOL50", "Durée"}, {"PFCOL51", "10 ans"}, {"PFLAPU1", "50 000"}, {"PFLAPU3", "25 000"}, {"PFNOMBRE", lignes}, {"PFCOL1001", "2026"}, {"PFCOL7001", "51 750"}, {"PFFIN1", "TOTAL"}, {"PFFIN5", "99 999"}, {"PFNBANNEE", "1"}, {"PFVALEURS#10001", "#VALEURS=#1 1"}, {"PFVALEURS#20001", "#VALEURS=#2 2"}, {"PFVALEURS#30001", "#VALEURS=#3 3"}, {"PFVALEURS#40001", "#VALEURS=#4 4"}, {"PF#ETIQUETTES0001", "#ETIQUETTES=2026"}});
}

// Both chapters with their values.
void imprimeLesDeux(ReportBench& b)
{
    ecritEngagement(b);
    ecritFinancement(b, "1");
    // An empty selection prints both chapters, which is what the chart and PDF tests need.
    b.imprime<TIMPIFC2>(kCode, "");
}

TEST(TIMPIFC2, CommitmentDescriptorListsSeriesOneYearsBeforeSeriesTwo)
{
    ReportBench b;
    ecritEngagement(b);
    b.imprime<TIMPIFC2>(kCode, "N,N,N,N,N");
    // The descriptor functions take no argument, so they depend on shared state; the current code
    // is set to the bench's prefix before they are called.
    FixeCodeCourant(kPrefixeBanc);
    const std::string c1 = ThemeCouleur.CouleursGraphiques[1], c2 = ThemeCouleur.CouleursGraphiques[2];
    // Series 1 contributes three entries a year, value, colour and label, and series 2 only two,
    // since the labels are already given. Two years make 6 + 4 entries after the 19 fixed ones,
    // and "FIN=!" closes the list at 30.
    const std::vector<std::string> attendu = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1",
                                              "#PARAMETRES=DIMENSIONXY=75+80+5", "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0",
                                              "#PARAMETRES=COLONNEGRILLE=1", "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=1",
                                              "#PARAMETRES=LEGENDEPOSITION=3", "#PARAMETRES=COULEURMUR=$D5F1FF", "#PARAMETRES=COULEURFOND=$D5F1FF",
                                              "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "nomgraphe", "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                              "#PARAMETRES=CONTOURGRAPHE=1", "#POLICES=FAMILLETEXTES=0+2", "#POLICES=FONT=ARIAL NARROW",
                                              "#POLICES=TAILLETEXTES=100+3", "#SERIES=#1 Engagement",
                                              "#SERIES=#2 Engagement corrigé (turn-over, mortalité)", "#VALEURS=#1 26", "#COULEURS=#1 $" + c1,
                                              "#ETIQUETTES=2026", "#VALEURS=#1 27", "#COULEURS=#1 $" + c1, "#ETIQUETTES=2027", "#VALEURS=#2 16",
                                              "#COULEURS=#2 $" + c2, "#VALEURS=#2 17", "#COULEURS=#2 $" + c2, "FIN=!"};
    EXPECT_EQ(TIMPIFC2::descripteurEngagement(), attendu);

    // "BORNEMAX" below "BORNEMIN": no year line.
    b.ecrit("BORNEMAX", "2025");
    // Calling again without another print is enough: the values are read at the time of the call.
    const std::vector<std::string> sansAnnee = TIMPIFC2::descripteurEngagement();
    // The 19 fixed entries and "FIN=!" are left, so the second series title at index 18 is
    // directly followed by the end.
    EXPECT_EQ(sansAnnee.size(), 20u);
    EXPECT_EQ(sansAnnee.back(), "FIN=!");
    EXPECT_EQ(sansAnnee[18], "#SERIES=#2 Engagement corrigé (turn-over, mortalité)");
}

TEST(TIMPIFC2, FundingDescriptorKeepsTrailingBlanksAndSwapsColours)
{
    ReportBench b;
    ecritFinancement(b, "1");
    b.imprime<TIMPIFC2>(kCode, "N,N,N,N,N");
    FixeCodeCourant(kPrefixeBanc);
    const std::vector<std::string> d = TIMPIFC2::descripteurFinancement();
    const auto& c = ThemeCouleur.CouleursGraphiques;
    const std::vector<std::string> fin(d.end() - 18, d.end());
    // The blanks closing the titles of series 3 and 4 are part of the expected strings; trimming
    // them would break the comparison. Series 2 takes colour 3 and series 3 takes colour 2, while
    // 1 and 4 keep their own index.
    const std::vector<std::string> attendu = {"#SERIES=#1 Engagement", "#SERIES=#2 Prime périodique",
                                              "#SERIES=#3 Combinaison PP, PU ", "#SERIES=#4 Prime unique ", "#SYMBOLE#2 7", "#SYMBOLE#3 9", "#SYMBOLE#4 2",
                                              "#LARGEURLIGNE#1 6", "#LARGEURLIGNE#2 6", "#LARGEURLIGNE#3 6", "#LARGEURLIGNE#4 6", "#VALEURS=#1 1",
                                              "#VALEURS=#2 2", "#VALEURS=#3 3", "#VALEURS=#4 4", "#ETIQUETTES=2026", "#COULEURS=#1 $" + c[1],
                                              "#COULEURS=#2 $" + c[3]};
    // The slices below step back 22 entries from the end: 18 compared with the list above, then
    // the last 4 on their own.
    ASSERT_GE(d.size(), 22u);
    const std::vector<std::string> milieu(d.end() - 22, d.end() - 4);
    EXPECT_EQ(milieu, attendu);
    EXPECT_EQ(std::vector<std::string>(d.end() - 4, d.end()),
              (std::vector<std::string>{"#COULEURS=#3 $" + c[2], "#COULEURS=#4 $" + c[4], "#POLICES=ANGLEXY=0+0", "FIN=!"}));
    EXPECT_EQ(d[9], "#PARAMETRES=COLONNEGRADUATIONS=1");
    EXPECT_EQ(d[12], "#PARAMETRES=NOMBRELIGNESGRAPHE=5500");
    EXPECT_EQ(d[15], "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "nomgraphe");
}

// The legal minimum's note under each table whose rows on the page hold its
// mark, the red lines' note once after the tables.
TEST(TIMPIFC2, CommitmentTablesSkipEmptyCategoriesAndPrintTheNoteUnderTheirMarks)
{
    ReportBench b;
    ecritEngagement(b);
    b.imprime<TIMPIFC2>(kCode, "O,O,O,O,N");
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("Les cadres"), std::string::npos);
    EXPECT_EQ(texte.find("Les articles 36"), std::string::npos);
    EXPECT_EQ(texte.find("jamais lu"), std::string::npos);
    EXPECT_NE(texte.find("DURAND Luc"), std::string::npos);
    const std::string note = "(*) Le minimum légal est plus favorable.";
    // Two copies are expected because categories 1 and 3 each have one marked row, DUPONT and
    // DURAND. This count also backs the order checks below, where a missing note would give npos
    // and still compare as greater.
    EXPECT_EQ(occurrences(texte, note), 2u);
    const size_t cadres = texte.find("MARTIN Paul"), noteCadres = texte.find(note),
                 nonCadres = texte.find("Les non cadres"), durand = texte.find("DURAND Luc");
    EXPECT_LT(cadres, noteCadres);
    EXPECT_LT(noteCadres, nonCadres);
    EXPECT_LT(durand, texte.find(note, noteCadres + 1));
    // Only MARTIN is red, and the sentence belongs to the whole set of tables, so it appears once
    // even though several tables are printed.
    EXPECT_EQ(occurrences(texte, "Une ligne rouge indique"), 1u);
    EXPECT_NE(texte.find("Sous le graphique."), std::string::npos);
    EXPECT_EQ(b.titres.back(), "Engagement de l'entreprise;IWPIFC2;2");
}

TEST(TIMPIFC2, FundingTableWithoutLinesKeepsHeadersAndTotals)
{
    ReportBench b;
    ecritFinancement(b, "0");
    b.imprime<TIMPIFC2>(kCode, "O,O,N,N,O");
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"Prime périodique", "Montant PU : 25 000", "PU : 50 000", "à payer", "TOTAL",
                                "99 999", "Taux", "3,50 %", "10 ans", "Comparaison des primes."})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    // The first row's amount was written but the count is "0", so it must not appear, although the
    // headings and the total around it do.
    EXPECT_EQ(texte.find("51 750"), std::string::npos);
}

// The sentence after each chart starts under the chart's box, its legend
// included: in the older style's line height, the lines counted after the
// chart do not reach its bottom.
TEST(TIMPIFC2, SentenceAfterEachChartStartsUnderItsLegend)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        imprimeLesDeux(b);
        for (const char* phrase : {"Sous le graphique.", "Comparaison des primes."}) {
            SCOPED_TRACE(phrase);
            bool trouvee = false;
            // The search stops at the first page holding the sentence; trouvee is checked after
            // the loop so that a sentence missing from every page fails instead of passing
            // unexamined.
            for (size_t p = 0; p < b.nombrePages() && !trouvee; ++p) {
                const platform::page::TextOp* t = b.texte(p, phrase);
                if (!t)
                    continue;
                trouvee = true;
                const platform::page::PictureOp* graphe = nullptr;
                // Among the pictures starting above the sentence, the last one recorded is kept,
                // so an earlier picture on the same page is not mistaken for the chart.
                for (const platform::page::PageOp& op : b.pages().pages[p].ops)
                    if (const auto* i = std::get_if<platform::page::PictureOp>(&op); i && i->rectMm.top() < t->yMm)
                        graphe = i;
                ASSERT_NE(graphe, nullptr);
                EXPECT_NEAR(graphe->rectMm.height(), 90, 1e-3);
                // yMm is the text's baseline, so the ascent is taken off to get the top of the
                // letters. Comparing the baseline alone would let the letters overlap the legend.
                EXPECT_GE(t->yMm - platform::page::TextMetrics::ascentMm(t->font), graphe->rectMm.bottom() - 1e-6);
            }
            EXPECT_TRUE(trouvee);
            // In the RTF, on a paragraph of its own after the picture's.
            const std::string rtf = b.rtfEntier();
            // The RTF holds the sentence in its encoded form, so the phrase goes through the same
            // conversion before it is searched.
            const size_t texte = rtf.find(TexteVersRTF(phrase));
            ASSERT_NE(texte, std::string::npos);
            const size_t image = rtf.rfind("{\\pict", texte);
            ASSERT_NE(image, std::string::npos);
            // Looks for a paragraph end after the brace that closes the picture and before the
            // sentence. If there is none, find returns npos, which is greater than the position
            // and fails the check.
            EXPECT_LT(rtf.find("\\par", rtf.find('}', image)), texte);
        }
    }
}

TEST(TIMPIFC2, PdfOfBothChapters)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        imprimeLesDeux(b);
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWPIFC2.pdf");
        // Empty text skips the test only where the PDF tools are optional; where they are
        // required, the searches below run on it and fail. The skip leaves the whole test, not
        // just this style.
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        size_t p = 0;
        for (const char* attendu : {"PRÉVISIONS ET FINANCEMENT", "Engagement de l'entreprise", "MARTIN Paul",
                                    "Plan de financement", "51 750"}) {
            // Each search starts from the previous hit, which checks the order of the chapters as
            // well as their presence. After a miss p stays put, so the later phrases are still
            // looked for.
            const size_t q = texte.find(attendu, p);
            EXPECT_NE(q, std::string::npos) << attendu << "\n"
                                            << texte;
            if (q != std::string::npos)
                p = q;
        }
    }
}

} // namespace

// However many lines, the notes under the last table print on the page of
// its last lines, where its marks are: never alone at the top of the next.
TEST(TIMPIFC2, TheNotesStayOnThePageOfTheLastTable)
{
    // Going through every length from 1 to 60 moves the end of the table down the page and over
    // page breaks, including the lengths where the rows just fit but the notes would not.
    for (int lignes = 1; lignes <= 60; ++lignes) {
        SCOPED_TRACE(lignes);
        ReportBench b;
        ecritEngagement(b);
        b.ecrit("NOMBRE3", std::to_string(lignes + 1));
        for (int r = 1; r <= lignes; ++r)
            ecritLigne(b, 3, r, "NOM" + std::to_string(r), "* 1.00", r == lignes);
        b.imprime<TIMPIFC2>(kCode, "O,O,O,O,N");
        // page is kept one past the candidate index, so 0 means that the last row was found
        // nowhere and the unsigned counter never goes below zero. The search runs backwards from
        // the last page.
        size_t page = b.nombrePages();
        while (page > 0 && !b.texte(page - 1, "NOM" + std::to_string(lignes)))
            --page;
        ASSERT_GT(page, 0u);
        --page;
        EXPECT_NE(b.texte(page, "(*) Le minimum légal est plus favorable."), nullptr) << b.texteDePage(page);
        EXPECT_NE(b.texte(page, "Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de licenciement."), nullptr);
        EXPECT_NE(b.texte(page, "NOM" + std::to_string(lignes)), nullptr) << b.texteDePage(page);
    }
}

// Three marked cadres, then non cadres of which none, the first or the last
// is marked: in the PDF, the legal minimum's note prints on each page that
// holds a mark and on no other, in both styles. The prints of a style go in
// one PDF, read page by page.
TEST(TIMPIFC2, TheNoteOfTheLegalMinimumPrintsOnThePagesOfItsMarks)
{
    TempDir dossier;
    // Matches a star, blanks, then a digit, as in "* 2.50". The note's own "(*)" has a bracket
    // after its star, so a note cannot pass for a mark.
    const std::regex marque(R"(\*\s+[0-9])");
    for (const bool jeu2015 : {false, true}) {
        platform::page::RecordedDocument tout;
        std::vector<std::pair<std::string, size_t>> cas; // each print's name and first page
        for (const int rang : {0, 1, -1}) // none, the first, the last
            for (int lignes = 1; lignes <= 50; ++lignes) {
                ReportBench b(jeu2015);
                ecritEngagement(b);
                // The count of 4 announces three cadres. The loop below overwrites the two that
                // ecritEngagement wrote, including its red one, and adds a third.
                b.ecrit({{"NOMBRE1", "4"}, {"NOMBRE3", std::to_string(lignes + 1)}});
                for (int r = 1; r <= 3; ++r)
                    ecritLigne(b, 1, r, "CADRE" + std::to_string(r), "* 2.50", false);
                for (int r = 1; r <= lignes; ++r) {
                    // Rows start at 1, so rang 0 matches none of them, 1 matches the first and -1
                    // stands for the last. With a single row, the first and last cases give the
                    // same print.
                    const bool marquee = r == (rang < 0 ? lignes : rang);
                    ecritLigne(b, 3, r, "NOM" + std::to_string(r), marquee ? "* 1.00" : "1.00", false);
                }
                b.imprime<TIMPIFC2>(kCode, "O,O,O,O,N");
                // The page total is taken before this print's pages are appended, which makes it
                // the index of its first page in the combined document.
                cas.emplace_back(std::to_string(lignes) + " non cadres, marked " + std::to_string(rang)
                                     + (jeu2015 ? " 2015" : ""),
                                 tout.pages.size());
                tout.jobDate = b.pages().jobDate;
                tout.pages.insert(tout.pages.end(), b.pages().pages.begin(), b.pages().pages.end());
            }
        const std::vector<std::string> pages = pagesDuPdf(tout, dossier.path() / (jeu2015 ? "IWPIFC2-2015.pdf" : "IWPIFC2.pdf"));
        if (pages.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // The offsets in cas count recorded pages, so they can index the extracted texts only if
        // there is exactly one text per page.
        ASSERT_EQ(pages.size(), tout.pages.size());
        for (size_t c = 0; c < cas.size(); ++c) {
            SCOPED_TRACE(cas[c].first);
            const size_t fin = c + 1 < cas.size() ? cas[c + 1].second : pages.size();
            // Requires the note and a mark to be both present or both absent, so a note on a page
            // without marks fails just as a missing one does.
            for (size_t p = cas[c].second; p < fin; ++p)
                EXPECT_EQ(pages[p].find("(*) Le minimum légal est plus favorable.") != std::string::npos,
                          std::regex_search(pages[p], marque))
                    << "page " << p - cas[c].second + 1 << "\n"
                    << pages[p];
        }
    }
}
