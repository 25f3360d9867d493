/*
 * Checks that TIMPMargeDispo prints one row of six cells for each person, up to the number stored
 * in MRGDISPI. ecritPersonnes stores 70 persons whatever that number is, so the tests can tell a
 * row left out from a row with no data. The smaller cases print through ReportBench and look at
 * titles, positions and shading. The 60-person case goes through AjouteImpression and RenduEtudes
 * to cover page breaks and the PDF text.
 */
#include "reports/studies/TIMPMargeDispo.h"

#include "reports/studies/BancEtudes.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_Marges disponibles";
const std::string kIntercalaire = "Entête de chapitre...;IWIMPMRGDISP;1";
const std::string kChapitre = "Marges disponibles;IWIMPMRGDISP;2";

// Persons 1 to 70 stored ("P003C4": person 3, cell 4); MRGDISPI chooses how
// many print.
void ecritPersonnes(ReportBench& b, const std::string& nombre)
{
    // The number is passed as text so that the tests can store values such as "1.9", "abc" or an
    // empty string.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MRGDISPI", nombre}});
    for (int p = 1; p <= 70; ++p)
        for (int c = 1; c <= 6; ++c)
            b.ecrit("MRGDISPC" + std::to_string(c) + rowNumber(p), "P" + rowNumber(p) + "C" + std::to_string(c));
}

TEST(TIMPMargeDispo, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
    };
    const Case cases[] = {
        {"", {kRapport, kIntercalaire, kChapitre}},
        {"O,O,N,O", {kRapport, kChapitre}},
        {"O,O,N,N", {kRapport}},
        {"O,O,O,N", {kRapport, kIntercalaire}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritPersonnes(b, "2");
        b.imprime<TIMPMargeDispo>("IWIMPMRGDISP", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        // "P002C6" is the last cell of the last person asked for, so it is there only when the
        // chapter prints to its end.
        EXPECT_EQ(b.toutLeTexte().find("P002C6") != std::string::npos, c.titres.back() == kChapitre);
        if (c.titres.size() == 1) {
            EXPECT_EQ(b.toutLeTexte(), "");
        }
    }
    // The same document is asked for two divider texts. The text follows the items passed in, not
    // the selection used for printing: with the chapter selected it ends in "  ;", without it that
    // item is gone.
    ReportBench b;
    ecritPersonnes(b, "2");
    TIMPMargeDispo& d = b.imprime<TIMPMargeDispo>("IWIMPMRGDISP", "");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(ReportFrame::Selection24)),
              "ORANGE; Marges disponibles;SOCIETE DEMO;  ;");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")), "ORANGE; Marges disponibles;SOCIETE DEMO;");
}

TEST(TIMPMargeDispo, OneRowPerPerson)
{
    struct Case {
        const char* nombre;
        int personnes;
    };
    // The number is cut to its whole part, "1.9" giving one person. Empty text, "0" and "abc" all
    // give none.
    const Case cases[] = {{"3.0", 3}, {"3", 3}, {"", 0}, {"0", 0}, {"abc", 0}, {"1.9", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        ReportBench b;
        ecritPersonnes(b, c.nombre);
        b.imprime<TIMPMargeDispo>("IWIMPMRGDISP", "O,O,N,O");
        // The column headings are expected in every case, even with no person to list.
        for (const char* entete : {"Limites fiscales", "Limites sociales", "Globale en", "individuelle", "retraite"})
            EXPECT_NE(b.texte(0, entete), nullptr) << entete;
        for (int p = 1; p <= c.personnes; ++p) {
            const std::string n = "P" + rowNumber(p) + "C";
            // Person 1 has the shading 600, person 2 has 1000, and so on in turn.
            EXPECT_EQ(b.ombrageDeLigne(n + "6"), p % 2 ? 600 : 1000) << p;
            float x = -1;
            for (int col = 1; col <= 6; ++col) {
                const auto* t = b.texte(0, n + std::to_string(col));
                ASSERT_NE(t, nullptr) << n << col << b.texteDePage(0);
                EXPECT_GT(t->xMm, x);
                x = t->xMm;
            }
        }
        // The next person is stored but must not print. With no persons this looks for "P001C1".
        EXPECT_EQ(b.texte(0, "P" + rowNumber(c.personnes + 1) + "C1"), nullptr);
    }
}

TEST(TIMPMargeDispo, NewerStylesPrintPlainRows)
{
    auto ombrages = [](const char* nombre) {
        ReportBench b(true);
        ecritPersonnes(b, nombre);
        b.imprime<TIMPMargeDispo>("IWIMPMRGDISP", "O,O,N,O");
        return b.ombragesRtf();
    };
    // Three persons give the same shadings as none, so with the newer styles the rows add no
    // shading of their own. The check on "P003C6" then shows that these rows do print.
    EXPECT_EQ(ombrages("3"), ombrages("0"));
    ReportBench b(true);
    ecritPersonnes(b, "3");
    b.imprime<TIMPMargeDispo>("IWIMPMRGDISP", "O,O,N,O");
    EXPECT_NE(b.texte(0, "P003C6"), nullptr);
}

TEST(TIMPMargeDispo, SixtyPersonsThroughTheDispatcher)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        // Sixty of the 70 stored persons are asked for: "P060C6" must be found and "P061C1" must
        // not, over at least three pages.
        ecritPersonnes(b, "60");
        AjouteImpression("IWIMPMRGDISP", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        EXPECT_NE(dynamic_cast<TIMPMargeDispo*>(r.rendu.ListeDocuments[0].Document.get()), nullptr);
        ASSERT_GE(r.pages().pages.size(), 3u);
        const std::string texte = r.toutLeTexte();
        EXPECT_NE(texte.find("P060C6"), std::string::npos);
        EXPECT_EQ(texte.find("P061C1"), std::string::npos);
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "marges.pdf");
        // Without PDF text the test is skipped when the tools are optional, and fails below when
        // they are required.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("MARGES DISPONIBLES"), std::string::npos);
        EXPECT_NE(pdf.find("P060C6"), std::string::npos);
    }
}

} // namespace
