/*
 * Prints the business-interruption report from made-up study values and checks its page list,
 * divider text, table rows, shading and page layout. Each test fills a ReportBench through
 * ecritEtude, may then overwrite single values, and calls imprime last, since printing reads what
 * has been stored by then. The selection string given to imprime switches parts off by position:
 * in the cases here, N in third place drops the divider, in fourth the damage chapter and in fifth
 * the key-man chapters.
 */
#include "reports/studies/TIMPPERT.h"

#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kCode = "IWPIMPPERT";

// The count of key persons is stored as personnes + 1, so two persons give "3.00"; the two table
// counts are stored unchanged. Rows start at 0000, which makes lignes + 1 income rows. Hypotheses
// are filled one row past the last one expected, so that a loop reading too far shows up in the
// text.
void ecritEtude(ReportBench& b, int personnes, int lignes = 3, int hypotheses = 3)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"NBPERTE_HUMAINE", std::to_string(personnes + 1) + ".00"}, {"PERLIGNE1", "Présentation de l'assurance."}, {"PERTITRE1", "Année N"}, {"PERCOLNB", std::to_string(lignes)}, {"PERTABNB", std::to_string(hypotheses)}, {"PERTITRE5", "Capital à assurer : 500 000 €"}});
    for (int i = 0; i <= lignes; ++i)
        for (int k = 1; k <= 4; ++k)
            b.ecrit("PERCOL" + std::to_string(k) + rowNumber(i, 4), "P" + std::to_string(k) + "-" + rowNumber(i, 4));
    for (int j = 0; j <= hypotheses + 1; ++j) {
        b.ecrit("PERTAB1" + rowNumber(j, 4), "Hypothèse " + rowNumber(j, 4));
        b.ecrit("PERTAB2" + rowNumber(j, 4), "Valeur " + rowNumber(j, 4));
    }
    for (int p = 1; p <= personnes; ++p) {
        const std::string q = rowNumber(p, 4);
        for (int k = 1; k <= 15; k += 2)
            b.ecrit(q + "PEHLG" + std::to_string(k), "Personne " + q + " phrase " + std::to_string(k) + ".");
        for (int r = 1; r <= 10; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(q + "PEHTAB1COL" + std::to_string(k) + rowNumber(r), q + "-" + std::to_string(k) + "-" + rowNumber(r));
    }
}

TEST(TIMPPERT, OutlineDividerAndKeyMenBySelection)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
        std::string intercalaire;
    };
    const std::string rapport = "IMP_Impression Perte d'exploitation", entete = "Entête de chapitre...;IWPIMPPERT;1";
    const std::string dommage = "Dommage;IWPIMPPERT;1", homme3 = "Homme clé;IWPIMPPERT;3",
                      homme5 = "Homme clé;IWPIMPPERT;5";
    const std::string debut = "ORANGE; Perte d'exploitation;SOCIETE DEMO;";
    // In the second case a lowercase o, an x and a missing fifth entry all leave their parts on.
    // The key-man entries keep the numbers 3 and 5 in the last case, although the divider and the
    // damage chapter are gone.
    const std::vector<Case> cases = {
        {"", {rapport, entete, dommage, homme3, homme3, homme5, homme5}, debut + "Dommage;Homme clé;"},
        {"O,O,o,x", {rapport, entete, dommage, homme3, homme3, homme5, homme5}, debut + "Dommage;Homme clé;"},
        {"O,O,O,O,N", {rapport, entete, dommage}, debut + "Dommage;"},
        {"O,O,N,N,O", {rapport, homme3, homme3, homme5, homme5}, debut + "Homme clé;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritEtude(b, 2);
        TIMPPERT& d = b.imprime<TIMPPERT>(kCode, c.selection);
        // A key-man chapter's page break repeats its entry.
        EXPECT_EQ(b.titres, c.titres);
        EXPECT_EQ(d.dividerText(d.items()), c.intercalaire);
        const std::string texte = b.toutLeTexte();
        // The expected page list tells whether key men print: it ends with homme5 except where the
        // fifth entry is N. The second person's last sentence and last table cell must then both
        // be present or both be missing.
        const bool hommes = c.titres.back() == homme5;
        EXPECT_EQ(texte.find("Personne 0002 phrase 15.") != std::string::npos, hommes);
        EXPECT_EQ(texte.find("0002-4-010") != std::string::npos, hommes);
    }

    // No key person: no key-man chapter, the divider still lists the line.
    ReportBench b;
    // This call stores "1.00" for nobody, so the empty count has to be written after it.
    ecritEtude(b, 0);
    b.ecrit("NBPERTE_HUMAINE", "");
    TIMPPERT& d = b.imprime<TIMPPERT>(kCode, "");
    EXPECT_EQ(b.titres, (std::vector<std::string>{rapport, entete, dommage}));
    EXPECT_EQ(d.dividerText(d.items()), debut + "Dommage;Homme clé;");
    EXPECT_EQ(b.nombrePages(), 2u);
}

TEST(TIMPPERT, IncomeTableHypothesesAndKeyManTable)
{
    ReportBench b;
    ecritEtude(b, 1, 3, 3);
    b.imprime<TIMPPERT>(kCode, "O,O,N");
    const std::string texte = b.toutLeTexte();
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(occurrences(texte, "P4-" + rowNumber(i, 4)), 1u) << i;
    EXPECT_EQ(b.ombrageDeLigne("P1-0000"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("P1-0001"), 600);
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(occurrences(texte, "Hypothèse " + rowNumber(j, 4)), 1u) << j;
    // Row 0004 was filled too, yet with a count of 3 the table ends at 0003.
    EXPECT_EQ(texte.find("Hypothèse 0004"), std::string::npos);
    // Ten years, the table's rows restarting from G90.
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(occurrences(texte, "0001-3-" + rowNumber(r)), 1u) << r;
    EXPECT_EQ(b.ombrageDeLigne("0001-1-001"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("0001-1-002"), 600);
    EXPECT_NE(texte.find("Capital à assurer : 500 000 €"), std::string::npos);

    // No row count: no body, an empty closing row.
    ReportBench sans;
    ecritEtude(sans, 0, 2, 0);
    sans.ecrit("PERCOLNB", "");
    sans.imprime<TIMPPERT>(kCode, "O,O,N");
    const std::string t = sans.toutLeTexte();
    EXPECT_EQ(t.find("P1-"), std::string::npos);
    EXPECT_NE(t.find("Hypothèse 0000"), std::string::npos);
    EXPECT_EQ(t.find("Hypothèse 0001"), std::string::npos);
}

TEST(TIMPPERT, LongTableStaysWithinThePages)
{
    TempDir dossier;
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportBench b(style2015);
        ecritEtude(b, 3, 60, 12);
        b.imprime<TIMPPERT>(kCode, "");
        EXPECT_GT(b.nombrePages(), 6u);
        const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
        EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWPIMPPERT.pdf");
        // The layout has been checked by now, so its result counts even where no text can be taken
        // from the PDF.
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        dansLOrdre(texte, {"P4-0059", "P4-0060", "Hypothèse 0012", "Capital à assurer", "Personne 0001 phrase 15.", "0001-4-010", "0003-4-010"});
    }
}

TEST(TIMPPERT, RegisteredForItsKind)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    const auto d = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    // An empty result and an object of another type both give nullptr here, so one check covers
    // both.
    EXPECT_NE(dynamic_cast<TIMPPERT*>(d.get()), nullptr);
}

} // namespace
