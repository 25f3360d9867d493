/*
 * Checks two reports on a share buyback agreement: the summary TIMPPRPA with its two tables, and
 * the detail TIMPPRPAD with one table for each partner. ecritPacte and ecritDetail store texts
 * that name their own column and row, so a test sees which stored row was read as body and which
 * as total. Most of the cases lie at the limits of the counts: empty, zero, one or not a whole
 * number. The last test queues both reports in one bench and renders them together through
 * RenduEtudes.
 */
#include "reports/studies/TIMPPRPA.h"

#include "reports/studies/BancEtudes.h"
#include "services/ContexteDossier.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_Pacte de rachat de parts";
const std::string kChapitre = " Pacte de rachat de parts;IWIMPPRPA;2";
const std::string kChapitreDetail = " Pacte de rachat de parts;IWIMPPRPAD;2";

// Both tables filled for rows 1 to 20, so the rows read show: "P" + column
// + "-" + row in the summary, "Q" in the yearly costs.
void ecritPacte(ReportBench& b, const std::string& nombre, const std::string& lignes = "0")
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"PRPANB1", nombre}, {"PRPALGNB", lignes}});
    for (int r = 1; r <= 20; ++r) {
        b.ecrit("PRPALG" + rowNumber(r), "Introduction " + std::to_string(r));
        for (int c = 1; c <= 11; ++c) {
            if (c <= 7)
                b.ecrit("PRPACOL" + std::to_string(c) + rowNumber(r), "P" + std::to_string(c) + "-" + std::to_string(r));
            b.ecrit("PRPA2COL" + std::to_string(c) + rowNumber(r), "Q" + std::to_string(c) + "-" + std::to_string(r));
        }
    }
}

bool present(const ReportBench& b, const std::string& cellule)
{
    // Matching a whole line keeps P1-1 from being found inside P1-10; the newline put in front
    // lets the very first line match too.
    return ("\n" + b.toutLeTexte()).find("\n" + cellule + "\n") != std::string::npos;
}

// Body rows 1 to count - 1 in both tables; the total reads row count, or
// row 1 when there is no body row. Both style sets.
TEST(TIMPPRPA, BodyRowsAndTotalRows)
{
    struct Case {
        const char* nombre;
        int corps; // body rows
        int total; // row the totals read
    };
    // The count includes the total row: 4 gives body rows 1 to 3 and a total read from row 4. A
    // count of 4.5 is not cut to 4 but treated like an empty one, with no body and the total read
    // from row 1.
    const Case cases[] = {{"4", 3, 4}, {"2", 1, 2}, {"1", 0, 1}, {"", 0, 1}, {"4.5", 0, 1}};
    for (const bool jeu2015 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.nombre) + (jeu2015 ? " 2015" : " older"));
            ReportBench b(jeu2015);
            ecritPacte(b, c.nombre);
            b.imprime<TIMPPRPA>("IWIMPPRPA", "O,O,N,O");
            EXPECT_EQ(b.titres, (std::vector<std::string>{kRapport, kChapitre}));
            // Testing up to row 6 shows that rows 5 and 6, which are filled but lie past the
            // total, stay out for a count of 4.
            for (int r = 1; r <= 6; ++r) {
                const bool ligne = r <= c.corps || r == c.total;
                EXPECT_EQ(present(b, "P7-" + std::to_string(r)), ligne) << r;
                EXPECT_EQ(present(b, "Q11-" + std::to_string(r)), ligne) << r;
                EXPECT_EQ(present(b, "P1-" + std::to_string(r)), ligne) << r;
            }
            for (const char* titre : {"Associé", "tempor°", "payer", "Coût de la garantie pour chaque année", " an 10"})
                EXPECT_NE(b.texte(0, titre), nullptr) << titre;
            if (!jeu2015 && c.corps == 3) {
                EXPECT_EQ(b.ombrageDeLigne("P7-1"), 600);
                EXPECT_EQ(b.ombrageDeLigne("P7-2"), 1000);
                EXPECT_EQ(b.ombrageDeLigne("Q11-3"), 600);
            }
        }
    }
}

TEST(TIMPPRPA, IntroductionLinesByTheWholePartOfTheirCount)
{
    const std::pair<const char*, int> cases[] = {{"2.00", 2}, {"3", 3}, {"", 0}, {"x", 0}};
    for (const auto& [nombre, lignes] : cases) {
        SCOPED_TRACE(nombre);
        ReportBench b;
        ecritPacte(b, "3", nombre);
        b.imprime<TIMPPRPA>("IWIMPPRPA", "O,O,N,O");
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(b.texte(0, "Introduction " + std::to_string(i)) != nullptr, i <= lignes) << i;
    }
}

// The detail: introduction lines 1 to n - 1 (empty ones skipped), then one
// table per partner headed by its line k + "PRPADLG" + n.
void ecritDetail(ReportBench& b, int associes, int lignes)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"PRPADLGNB", "3"}, {"PRPADTOUS", std::to_string(associes)}, {"PRPADLG1", "Introduction 1"}, {"PRPADLG2", "Introduction 2"}, {"PRPADLG3", "Sans associé"}});
    for (int k = 1; k <= associes; ++k) {
        const std::string a = std::to_string(k);
        b.ecrit({{a + "PRPADLG3", "Tableau de l'associé " + a}, {a + "PRPADNB1", std::to_string(lignes)}});
        // One row more than the count is filled, for the total: 3 rows put it in row 4. The text
        // 1:6-4 stands for partner 1, column 6, row 4.
        for (int r = 1; r <= lignes + 1; ++r)
            for (int c = 1; c <= 6; ++c)
                b.ecrit(a + "PRPADCOL" + std::to_string(c) + rowNumber(r), a + ":" + std::to_string(c) + "-" + std::to_string(r));
    }
}

TEST(TIMPPRPAD, IntroductionAndOneTablePerPartner)
{
    ReportBench b;
    ecritDetail(b, 2, 3);
    b.ecrit("PRPADLG1", "");
    b.ecrit("2PRPADCOL1002", ""); // not printed; its number is used up
    b.imprime<TIMPPRPAD>("IWIMPPRPAD", "O,O,N,O");
    EXPECT_EQ(b.titres, (std::vector<std::string>{kRapport, kChapitreDetail}));
    const std::string texte = "\n" + b.toutLeTexte();
    EXPECT_NE(texte.find("\nIntroduction 2\n"), std::string::npos);
    EXPECT_EQ(texte.find("Sans associé"), std::string::npos);
    EXPECT_LT(texte.find("Introduction 2"), texte.find("Tableau de l'associé 1"));
    EXPECT_LT(texte.find("Tableau de l'associé 1"), texte.find("\n1:6-3\n"));
    EXPECT_LT(texte.find("\n1:6-4\n"), texte.find("Tableau de l'associé 2")) << "the total under row d + 1";
    EXPECT_EQ(texte.find("\n1:5-4\n"), std::string::npos) << "the total row shows column 6 alone";
    // The second partner's row 2 is left out because its first column is empty, yet row 3 and the
    // total in row 4 are still read under their own numbers.
    EXPECT_EQ(texte.find("\n2:6-2\n"), std::string::npos);
    EXPECT_NE(texte.find("\n2:6-3\n"), std::string::npos);
    EXPECT_NE(texte.find("\n2:6-4\n"), std::string::npos);
    // Row 3 is shaded as an odd row although it is only the second one drawn: the stored number
    // decides, not the place in the table.
    EXPECT_EQ(b.ombrageDeLigne("2:6-1"), 600);
    EXPECT_EQ(b.ombrageDeLigne("2:6-3"), 600);
    EXPECT_EQ(b.ombrageDeLigne("1:6-2"), 1000);

    // Header and body share their column edges.
    std::set<std::vector<int>> bords;
    const std::string rtf = b.rtfEntier();
    // Cuts the RTF at each trowd and collects the numbers behind cellx, the right edges of the
    // cells. The set keeps equal lists only once, so a size of 1 means that the header, body and
    // total rows of both tables share the same edges. Rows without any cellx are passed over.
    for (size_t p = rtf.find("\\trowd"); p != std::string::npos;) {
        const size_t suivant = rtf.find("\\trowd", p + 1);
        const std::string rangee = rtf.substr(p, suivant == std::string::npos ? std::string::npos : suivant - p);
        std::vector<int> x;
        for (size_t q = rangee.find("\\cellx"); q != std::string::npos; q = rangee.find("\\cellx", q + 1))
            x.push_back(std::atoi(rangee.c_str() + q + 6));
        if (!x.empty())
            bords.insert(x);
        p = suivant;
    }
    EXPECT_EQ(bords.size(), 1u);
}

TEST(TIMPPRPAD, CountsBelowOne)
{
    ReportBench b;
    // Even with a count of 0 the helper fills row 001, from which the total of an empty table is
    // read; the next call gives that cell a text of its own.
    ecritDetail(b, 1, 0);
    b.ecrit("1PRPADCOL6001", "Total vide");
    b.ecrit("PRPADLGNB", "1");
    b.imprime<TIMPPRPAD>("IWIMPPRPAD", "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    EXPECT_EQ(texte.find("Introduction"), std::string::npos);
    EXPECT_NE(texte.find("Total vide"), std::string::npos) << "an empty table's total reads row 001";
    EXPECT_NE(texte.find("Associé (B)"), std::string::npos);

    ReportBench sans;
    ecritDetail(sans, 0, 0);
    sans.imprime<TIMPPRPAD>("IWIMPPRPAD", "O,O,N,O");
    EXPECT_NE(sans.toutLeTexte().find("Introduction 2"), std::string::npos);
    EXPECT_EQ(sans.toutLeTexte().find("Associé (B)"), std::string::npos);
}

TEST(TIMPPRPAD, ATableStartingLowGoesToANewPageWithTheTitle)
{
    // The limit itself already asks for a new page.
    EXPECT_FALSE(TIMPPRPAD::pageAvantTableau(209.9f));
    EXPECT_TRUE(TIMPPRPAD::pageAvantTableau(210.f));
    EXPECT_TRUE(TIMPPRPAD::pageAvantTableau(250.f));

    ReportBench b;
    ecritDetail(b, 12, 4);
    b.imprime<TIMPPRPAD>("IWIMPPRPAD", "O,O,N,O");
    ASSERT_GE(b.nombrePages(), 3u);
    // Each page adds the chapter entry once, including the pages begun for a table that would
    // start too low.
    EXPECT_EQ(static_cast<size_t>(std::count(b.titres.begin(), b.titres.end(), kChapitreDetail)), b.nombrePages());
    for (size_t p = 0; p < b.nombrePages(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_NE(b.texteDePage(p).find("PACTE DE RACHAT"), std::string::npos) << "the title on every page";
        // Each partner's heading stands above its table on the same page.
        for (int k = 1; k <= 12; ++k) {
            const std::string a = std::to_string(k);
            // A page holds only some of the twelve partners, so a heading not found on it is
            // passed over. One that is found must stand above 220 mm and have its first row on the
            // same page.
            if (const auto* titre = b.texte(p, "Tableau de l'associé " + a)) {
                EXPECT_LT(titre->yMm, 210.0 + 10);
                const auto* ligne = b.texte(p, a + ":1-1");
                ASSERT_NE(ligne, nullptr) << a;
                EXPECT_GT(ligne->yMm, titre->yMm);
            }
        }
    }
    sansFauteDeMiseEnPage(b.pages());
}

TEST(TIMPPRPA, BothKindsThroughTheDispatcher)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        // A count of 41 makes rows 1 to 40 the body, but only rows 1 to 20 are filled, so P7-20 is
        // the last summary text to look for.
        ecritPacte(b, "41", "2");
        ecritDetail(b, 12, 4);
        AjouteImpression("IWIMPPRPA", kPrefixeBanc, "");
        AjouteImpression("IWIMPPRPAD", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 2u);
        for (const DocumentImpression& d : r.rendu.ListeDocuments)
            EXPECT_TRUE(d.Erreur.empty()) << d.Erreur;
        const std::vector<std::string>& t = r.rendu.ListeTitres;
        // Both kinds have the same report title, hence 2; the divider entries contain the kind
        // code and so appear once each.
        EXPECT_EQ(std::count(t.begin(), t.end(), kRapport), 2);
        EXPECT_EQ(std::count(t.begin(), t.end(), "Entête de chapitre...;IWIMPPRPA;1"), 1);
        EXPECT_EQ(std::count(t.begin(), t.end(), "Entête de chapitre...;IWIMPPRPAD;1"), 1);
        const std::string texte = r.toutLeTexte();
        EXPECT_NE(texte.find("P7-20"), std::string::npos);
        // The total of the last partner: four rows, then row 5.
        EXPECT_NE(texte.find("12:6-5"), std::string::npos);
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "pacte.pdf");
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("PACTE DE RACHAT DE PARTS"), std::string::npos);
        EXPECT_NE(pdf.find("12:6-5"), std::string::npos);
        EXPECT_TRUE(b.rtfContient("Q11-20"));
    }
}

} // namespace
