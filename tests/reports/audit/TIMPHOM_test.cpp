/*
 * Prints the workforce report TIMPHOM on a ReportBench and checks its three parts: the divider,
 * the distribution table with its age pyramid, and the lists of employees. ecritEffectif writes
 * the table and the lists under numbered keys before imprime, which draws from them. Selection
 * items 3, 4 and 5 stand for divider, distribution and lists, so "O,O,N,N,O" puts the lists on
 * page 0, while an empty selection puts them on page 2. The pyramid is checked twice, as
 * descriptor lines and as a picture on the page.
 */
#include "reports/audit/TIMPHOM.h"

#include "reports/ReportBench.h"
#include "services/ContexteDossier.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::page;

namespace {

const char* const kCode = "IWPIMPHOM";

// What the workforce preparer writes: the table (labels, counts right-aligned
// on 3 characters) and `nombres[c]` employees in the list of category c.
void ecritEffectif(ReportBench& b, const std::vector<int>& nombres)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"},
             {"LIGNE1", "L'effectif de la société SOCIETE DEMO est de 7 salariés. La moyenne d'âge est comprise entre "
                        "30 et 40 ans."}});
    const char* libelles[] = {"Dirigeants non salariés", "Cadres", "Articles 36", "Non cadres", "Autres",
                              "Total effectif salarié"};
    // Row r has its total in column 1 and a single band filled, column r + 1; the other cells are
    // three blanks. Row 2, "Cadres", gets "  2" in column 1 and " 12" in column 3, the band 20-29
    // ans, so each filled cell tells its row.
    for (int r = 1; r <= 6; ++r) {
        const std::string ligne = "LG" + std::to_string(r);
        b.ecrit(ligne + rowNumber(0), libelles[r - 1]);
        for (int k = 1; k <= 7; ++k)
            b.ecrit(ligne + rowNumber(k), k == 1 ? "  " + std::to_string(r) : (k == r + 1 ? " 1" + std::to_string(r) : "   "));
    }
    // A list shorter than four categories is completed with 0: {0, 3} means no director, three
    // cadres, and nobody in the last two.
    for (int c = 0; c <= 3; ++c) {
        const int n = c < static_cast<int>(nombres.size()) ? nombres[static_cast<size_t>(c)] : 0;
        // The stored value is one more than the number of employees: 3 employees write "4", and
        // the report stops before row 4.
        b.ecrit("HOMqualites" + std::to_string(c), std::to_string(n + 1));
        // The key joins column, category and row: "HOMCOL11" followed by row 4 is column 1 of
        // category 1. Column 1 holds a name such as "NOM1-2", unique to its category and row.
        for (int q = 1; q <= n; ++q)
            for (int j = 1; j <= 8; ++j)
                b.ecrit("HOMCOL" + std::to_string(j) + std::to_string(c) + rowNumber(q),
                        j == 1 ? "NOM" + std::to_string(c) + "-" + std::to_string(q) : "c" + std::to_string(j));
    }
}

// The page that holds the text, or -1.
int pageDe(const ReportBench& b, const std::string& texte)
{
    // Pages are tried in order, so a text repeated on several pages gives the first of them.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        if (b.texte(p, texte))
            return static_cast<int>(p);
    return -1;
}

// Compares the whole descriptor of the pyramid with a list rebuilt here. It has 22 opening lines,
// then 11 for each of the six age bands, then the end line: 89 in all.
TEST(TIMPHOM, PyramidDescriptorLineByLine)
{
    ReportBench b;
    ecritEffectif(b, {});
    // Nothing is selected: the print serves only to obtain a document whose descriptor can be
    // asked for.
    TIMPHOM& d = b.imprime<TIMPHOM>(kCode, "N,N,N,N,N");
    // The descriptor is requested outside a print, so the current code is first set to the bench's
    // prefix.
    FixeCodeCourant(kPrefixeBanc);
    std::vector<std::string> attendu = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=DIMENSIONXY=75+80+5",
                                        "#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=COLONNEGRILLE=1",
                                        "#PARAMETRES=DEGRADE=0", "#PARAMETRES=LEGENDE=1", "#PARAMETRES=LEGENDEPOSITION=3",
                                        "#PARAMETRES=COULEURMUR=$D5F1FF", "#PARAMETRES=COULEURFOND=$D5F1FF",
                                        "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "nomgraphe", "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                        "#PARAMETRES=CONTOURGRAPHE=1", "#POLICES=FAMILLETEXTES=0+2", "#POLICES=FONT=ARIAL NARROW",
                                        "#POLICES=TAILLETEXTES=100+3", "#SERIES=#1 Dirigeants non salariés", "#SERIES=#2 Cadres",
                                        "#SERIES=#3 Articles 36", "#SERIES=#4 Non cadres", "#SERIES=#5 Autres"};
    const char* couleurs[] = {"$FF9999", "$CCFFFF", "$CC6600", "$660066", "$807CFF"};
    const char* bandes[] = {"< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"};
    // The order matters: for each band come five values, five colours, then one label. Columns 2
    // to 7 are the bands, and column 1, the total, is left out, as is row 6. For "< 20 ans" the
    // first value is " 11" and the other four are blank.
    for (int b2 = 2; b2 <= 7; ++b2) {
        for (int r = 1; r <= 5; ++r)
            attendu.push_back("#VALEURS=#" + std::to_string(r) + " " + (b2 == r + 1 ? " 1" + std::to_string(r) : "   "));
        for (int r = 1; r <= 5; ++r)
            attendu.push_back("#COULEURS=#" + std::to_string(r) + " " + couleurs[r - 1]);
        attendu.push_back(std::string("#ETIQUETTES=") + bandes[b2 - 2]);
    }
    attendu.emplace_back("FIN=!");
    const std::vector<std::string> descripteur = d.descripteurPyramide();
    // The sizes must agree before the loop, which reads both lists with the same index.
    ASSERT_EQ(descripteur.size(), attendu.size());
    for (size_t i = 0; i < attendu.size(); ++i)
        EXPECT_EQ(descripteur[i], attendu[i]) << i;
}

TEST(TIMPHOM, HeadingsDividerAndDistributionTable)
{
    ReportBench b;
    // Two directors, one cadre, no article 36 and one non cadre: this covers a category that never
    // has a list, an empty one, and two that print.
    ecritEffectif(b, {2, 1, 0, 1});
    TIMPHOM& d = b.imprime<TIMPHOM>(kCode, "");
    EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_LES HOMMES", "Entête de chapitre...;IWPIMPHOM;1", "Répartition de l'effectif;IWPIMPHOM;2", "Listes des salariés;IWPIMPHOM;3"}));
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O,O")),
              "ORANGE; Les hommes ; SOCIETE DEMO;Répartition de l'effectif;Listes des salariés;");
    // Turning item 4 off removes only the distribution's line from the divider; the lists keep
    // theirs.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N,O")),
              "ORANGE; Les hommes ; SOCIETE DEMO;Listes des salariés;");

    // Divider, distribution, lists.
    ASSERT_EQ(b.nombrePages(), 3u);
    const std::string repartition = b.texteDePage(1);
    for (const char* attendu : {"Catégorie ", "Tranche d'âge", "< 20 ans", "20-29 ans", "60 ans et +", "Dirigeants non salariés",
                                "Total effectif salarié", "Pyramide des âges", "est de 7 salariés"})
        EXPECT_NE(repartition.find(attendu), std::string::npos) << attendu;
    // The total row is the footer, below the five body rows.
    const TextOp* total = b.texte(1, "Total effectif salarié");
    const TextOp* autres = b.texte(1, "Autres");
    ASSERT_TRUE(total && autres);
    EXPECT_GT(total->yMm, autres->yMm);
    // The last filled cell of the total row, column 7; its leading blank is part of the text
    // drawn.
    EXPECT_TRUE(b.texte(1, " 16")) << repartition;

    // The pyramid: 120 x 90 mm, centred between the margins.
    const PictureOp* pyramide = nullptr;
    for (const PageOp& op : b.pages().pages[1].ops)
        if (const auto* p = std::get_if<PictureOp>(&op))
            pyramide = p;
    ASSERT_TRUE(pyramide);
    EXPECT_NEAR(pyramide->rectMm.width(), 120, 0.5);
    EXPECT_NEAR(pyramide->rectMm.height(), 90, 0.5);
    EXPECT_NEAR(pyramide->rectMm.center().x(), (d.cadreGauche() + d.cadreDroite()) / 2, 0.5);

    // Directors are counted in the table but have no list; an empty category
    // has neither table nor title.
    const std::string listes = b.texteDePage(2);
    // The helper did write a name for the director, so its absence comes from the report and not
    // from the data.
    EXPECT_EQ(listes.find("NOM0-1"), std::string::npos);
    EXPECT_NE(listes.find("NOM1-1"), std::string::npos);
    EXPECT_NE(listes.find("Les cadres"), std::string::npos);
    EXPECT_EQ(listes.find("Les articles 36"), std::string::npos);
    EXPECT_NE(listes.find("Les non cadres"), std::string::npos);
    EXPECT_NE(listes.find("Ancienneté"), std::string::npos);
    EXPECT_NE(listes.find("de l'entreprise"), std::string::npos);
}

// The rows alternate "L2/" (odd) and "L1/" (even).
TEST(TIMPHOM, ListRowsAlternateAndEndAtTheCount)
{
    ReportBench b;
    ecritEffectif(b, {0, 3});
    // Row 4 is the row the stored count, 4, points at; reading up to and including the count would
    // print this text.
    b.ecrit("HOMCOL11" + rowNumber(4), "jamais lu");
    b.imprime<TIMPHOM>(kCode, "O,O,N,N,O");
    EXPECT_EQ(b.nombrePages(), 1u);
    EXPECT_EQ(b.toutLeTexte().find("jamais lu"), std::string::npos);
    const int impaire = b.ombrageDeLigne("NOM1-1");
    // The rows are compared with the first one instead of a fixed shade, so the test holds
    // whatever colours the two styles have.
    EXPECT_EQ(b.ombrageDeLigne("NOM1-3"), impaire);
    EXPECT_NE(b.ombrageDeLigne("NOM1-2"), impaire);
}

// The sentence on the staff the lists leave out comes above them; a staff
// of nobody entered prints it alone.
TEST(TIMPHOM, TheStaffCountedInThePyramidAloneIsSaidAboveTheLists)
{
    // With 0 cadres every list is empty and the sentence stands alone; with 2 it must come above
    // their title.
    for (const int cadres : {0, 2}) {
        SCOPED_TRACE(cadres);
        ReportBench b;
        ecritEffectif(b, {0, cadres});
        const std::string phrase = cadres == 0 ? "Aucun salarié n'est listé." : "S'y ajoutent 2 non cadres.";
        b.ecrit("HOMSAISIS", phrase);
        b.imprime<TIMPHOM>(kCode, "O,O,N,N,O");
        EXPECT_EQ(b.nombrePages(), 1u);
        const std::string page = b.texteDePage(0);
        // The sentence's words, drawn in its line.
        const auto textes = b.textes(0);
        // One word is enough to place the sentence: "listé" occurs in the first wording,
        // "ajoutent" in the second.
        const auto mot = std::find_if(textes.begin(), textes.end(), [&](const TextOp* t) {
            return t->text.find(cadres == 0 ? "listé" : "ajoutent") != std::string::npos;
        });
        // Must stop the test here, since the iterator is dereferenced below.
        ASSERT_NE(mot, textes.end()) << page;
        if (cadres > 0) {
            ASSERT_TRUE(b.texte(0, "Les cadres")) << page;
            EXPECT_LT((*mot)->yMm, b.texte(0, "Les cadres")->yMm);
        } else {
            EXPECT_FALSE(b.texte(0, "Les cadres"));
        }
    }
}

// A list that would start below 150 mm begins a new page with the title again.
TEST(TIMPHOM, ListStartingLowGoesToANewPage)
{
    struct Cas {
        int cadres;
        bool nouvellePage;
    };
    // One cadre leaves room for the next list on the same page; 25 push its start beyond the
    // limit.
    for (const Cas c : {Cas{1, false}, Cas{25, true}}) {
        SCOPED_TRACE(c.cadres);
        ReportBench b;
        ecritEffectif(b, {0, c.cadres, 0, 2});
        b.imprime<TIMPHOM>(kCode, "O,O,N,N,O");
        const int cadres = pageDe(b, "Les cadres");
        const int nonCadres = pageDe(b, "Les non cadres");
        ASSERT_GE(cadres, 0);
        ASSERT_GE(nonCadres, 0);
        const int derniereLigne = pageDe(b, "NOM1-" + std::to_string(c.cadres));
        // The title is compared with the page of the last cadre, not with that of their heading,
        // so the check also holds if the first list itself runs over a page.
        EXPECT_EQ(nonCadres != derniereLigne, c.nouvellePage);
        EXPECT_EQ(static_cast<int>(b.nombrePages()), nonCadres + 1);
        // The title band of the chapter, repeated on the new page.
        const std::string page = b.texteDePage(static_cast<size_t>(nonCadres));
        EXPECT_NE(page.find("Listes des salariés"), std::string::npos) << page;
        if (c.nouvellePage) {
            EXPECT_LT(b.texte(static_cast<size_t>(nonCadres), "Les non cadres")->yMm, 150);
        }
    }
}

// Reads the full report back from a PDF in both styles, its texts expected in order. The company's
// name comes first in each, so no entry is dropped for the 2015 style.
TEST(TIMPHOM, Pdf)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritEffectif(b, {1, 2, 1, 1});
        b.imprime<TIMPHOM>(kCode, "");
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWPIMPHOM.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        size_t p = 0;
        for (const char* attendu : {"SOCIETE DEMO", "Répartition de l'effectif", "Total effectif salarié", "Pyramide",
                                    "Listes des salariés", "NOM1-2", "NOM3-1"}) {
            const size_t q = texte.find(attendu, p);
            EXPECT_NE(q, std::string::npos) << attendu << "\n"
                                            << texte;
            if (q != std::string::npos)
                p = q;
        }
    }
}

} // namespace

namespace {

// In both print styles each age band of the distribution table fits its
// column at the heading's size: "60 ans et +" is drawn as large as "50-59
// ans", not shrunk into its column.
TEST(TIMPHOM, EachAgeBandFitsItsColumnAtTheHeadingsSize)
{
    for (const bool recent : {false, true}) {
        SCOPED_TRACE(recent ? "2015 style" : "older style");
        ReportBench b(recent);
        ecritEffectif(b, {1, 1, 0, 1});
        b.imprime<TIMPHOM>(kCode, "");
        // On page 1, after the divider, this heading is the reference size; a band shrunk to fit
        // its column would have a smaller font than this one.
        const TextOp* bande = b.texte(1, "50-59 ans");
        ASSERT_TRUE(bande);
        for (const char* autre : {"< 20 ans", "20-29 ans", "60 ans et +"}) {
            const TextOp* t = b.texte(1, autre);
            ASSERT_TRUE(t) << autre;
            EXPECT_DOUBLE_EQ(t->font->sizePt, bande->font->sizePt) << autre;
        }
    }
}

} // namespace
