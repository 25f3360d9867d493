/*
 * Checks how TIMPpee prints its report: a portrait divider page, then a landscape chapter with one
 * row per year. ecritPEE stores the general values and the yearly rows, after which each test
 * prints through a ReportBench or, for the last one, through the print queue with a second
 * document behind it. Titles, page sizes, text and shading are read back, because the change of
 * orientation must hold on the recorded pages, in the PDF and where the next document begins.
 */
#include "reports/studies/TIMPpee.h"

#include "reports/studies/BancEtudes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace pg = platform::page;

void ecritPEE(ReportBench& b, int annees, const std::string& abonde = "0.5")
{
    // The top-up rate is a fraction and the yield a percentage: 0.5 prints as 50,00 % and 3 as
    // 3,00 %. The totals are fixed whatever the number of years; two yearly rows do not add up to
    // 6000, so the 6 000 expected below comes from TOTALVERSEABONDE.
    b.ecrit({{"NOMSOCIETE", "ACME"}, {"CIVILITE", "Mme"}, {"PRENOM", "Anne"}, {"NOM", "MARTIN"}, {"ABONDGENE", abonde}, {"ABONDGENELIM", "2000"}, {"RDNETGENE", "3"}, {"NBANNEE", std::to_string(annees)}, {"TOTALVERSE", "4000"}, {"TOTALABONDE", "2000"}, {"TOTALVERSEABONDE", "6000"}, {"PLUSVALUEREALISE", "750"}});
    // Row i is labelled 2025 + i, so 40 years end at "an 2065"; ABONNET gives 1 234 for the first
    // row and 1 235 for the second.
    for (int i = 1; i <= annees; ++i) {
        const std::string n = std::to_string(i);
        b.ecrit({{"ANNEES" + n, "an " + std::to_string(2025 + i)}, {"AGE" + n, std::to_string(40 + i)}, {"VERSE" + n, "1000"}, {"ABONNET" + n, std::to_string(1233 + i)}, {"DISPONET" + n, "50000"}, {"CSGCRDS" + n, "9.7"}});
    }
}

TEST(TIMPpee, DividerPortraitThenTheChapterLandscape)
{
    ReportBench b;
    ecritPEE(b, 2);
    TIMPpee& d = b.imprime<TIMPpee>("IWPEE", "");
    // The divider and the chapter share one title and the number 1, though the counter ends at 2.
    EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Impression PEE", "Évolution du plan;IWPEE;1", "Évolution du plan;IWPEE;1"}));
    EXPECT_EQ(d.CompteurChapitres, 2);
    ASSERT_EQ(b.nombrePages(), 2u);
    EXPECT_EQ(b.pages().pages[0].widthMm, 210);
    EXPECT_EQ(b.pages().pages[1].widthMm, 297);
    EXPECT_EQ(b.pages().pages[1].heightMm, 210);
    EXPECT_NE(b.texteDePage(0).find("PEE"), std::string::npos);
    const std::string chapitre = b.texteDePage(1);
    for (const char* attendu : {"Mme Anne MARTIN", "l'abondement majore le versement du participant de 50,00 %, limité à 2 000",
                                "Hypothèse de rendement : 3,00 %", "Disponibilité", "+1 jour", "Versements + ",
                                "abondements", "6 000", "750", "1 234", "1 235", "9,70",
                                "Les plus-values réalisées à l'intérieur du PEE sont exonérées"})
        EXPECT_NE(chapitre.find(attendu), std::string::npos) << attendu;
    // Rows from G90.
    EXPECT_EQ(b.ombrageDeLigne("an 2026"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("an 2027"), 600);
}

TEST(TIMPpee, ItemThreeAloneDrivesIt)
{
    struct Case {
        const char* selection;
        bool imprime;
    };
    // Only an upper-case O in third place prints the report. The items after it change nothing,
    // and without it not even the outline entry is made.
    const Case cases[] = {{"O,O,N,O,O", false}, {"O,O,O,N", true}, {"O,O,o", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritPEE(b, 2);
        b.imprime<TIMPpee>("IWPEE", c.selection);
        EXPECT_EQ(b.titres.empty(), !c.imprime);
        EXPECT_EQ(b.toutLeTexte().find("MARTIN") != std::string::npos, c.imprime);
        EXPECT_FALSE(b.rtfContient("MARTIN") && !c.imprime);
    }
}

TEST(TIMPpee, ZeroTopUpRate)
{
    ReportBench b;
    // A zero rate must still print its sentence, as 0,00 %, rather than drop it.
    ecritPEE(b, 1, "0");
    b.imprime<TIMPpee>("IWPEE", "");
    EXPECT_NE(b.toutLeTexte().find("du participant de 0,00 %, limité à 2 000"), std::string::npos) << b.toutLeTexte();
}

// Through the dispatcher with a document after it: that one starts on a
// portrait page, with no blank page between.
TEST(TIMPpee, NextDocumentStartsPortraitWithoutBlankPage)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritPEE(b, 40);
        b.ecrit("GSCNBCOL1", "2");
        AjouteImpression("IWPEE", kPrefixeBanc, "");
        AjouteImpression("IWPGSC", kPrefixeBanc, "");
        RenduEtudes r(b);
        for (const DocumentImpression& d : r.rendu.ListeDocuments) {
            ASSERT_NE(d.Document, nullptr) << d.Code;
            EXPECT_TRUE(d.Erreur.empty()) << d.Erreur;
        }
        const pg::RecordedDocument& pages = r.pages();
        ASSERT_GE(pages.pages.size(), 5u);
        // 0 stands for not found yet: page 0 is the PEE divider, so the second document cannot
        // start there.
        size_t gsc = 0;
        for (size_t p = 0; p < pages.pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_FALSE(r.texteDePage(p).empty()) << "no blank page";
            if (r.texteDePage(p).find("LA GARANTIE SOCIALE") != std::string::npos && !gsc)
                gsc = p;
        }
        // Above 2 means the chapter fills at least pages 1 and 2, so it has broken over a page
        // before the second document begins.
        ASSERT_GT(gsc, 2u);
        EXPECT_EQ(pages.pages[gsc].widthMm, 210);
        EXPECT_EQ(pages.pages[gsc - 1].widthMm, 297);
        EXPECT_EQ(pages.pages[1].widthMm, 297);
        EXPECT_NE(r.toutLeTexte().find("an 2065"), std::string::npos);
        sansFauteDeMiseEnPage(pages);
        // The page list: the divider and the chapter make one line.
        std::vector<std::string> liste;
        for (const EntreePage& e : r.rendu.ListePages.Entrees)
            liste.push_back(e.Texte);
        ASSERT_GE(liste.size(), 2u);
        // The page list drops the IMP_ marker that the outline entry carries.
        EXPECT_EQ(liste[0], "Impression PEE");

        TempDir dossier;
        const std::string pdf = texteDuPdf(pages, dossier.path() / "pee.pdf");
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("an 2065"), std::string::npos);
        EXPECT_TRUE(b.rtfContient("an 2065"));
        std::string info;
        // pdfinfo counts pages from 1, so page 2 is pages[1], the first landscape one. At 72
        // points per 25.4 mm, 297 by 210 mm is 841.89 by 595.28 points.
        const std::string commande = "pdfinfo -f 2 -l 2 '" + (dossier.path() / "pee.pdf").string() + "' 2>/dev/null";
        // If the command cannot start, info stays empty and the size check below fails.
        if (FILE* f = popen(commande.c_str(), "r")) {
            char tampon[4096];
            for (size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;)
                info.append(tampon, n);
            pclose(f);
        }
        // Landscape A4 (pdfinfo rounds it when it names the format).
        EXPECT_TRUE(info.find("841.89 x 595.28") != std::string::npos || info.find("842 x 595 pts") != std::string::npos)
            << info;
    }
}

} // namespace
