/*
 * Prints a holder's plan through TIMPPERE and checks which savings and annuity chapters come out,
 * with their rows, shading, footer and page layout. ecritPlan fills the bench's store first,
 * imprime then renders the document, and the checks read the recorded titles and pages. Cell texts
 * carry their table, column and row, so finding one in the output tells which stored cell was
 * printed. Every rendering has a fresh bench, so nothing from one case reaches the next.
 */
#include "reports/optimisation/TIMPPERE.h"

#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kCode = "IWIMPPERE";

// Holder n's plan: `epargne` savings years, `rentes` annuity years, every
// table filled (cell k of row i as "Tt-k-iiii").
void ecritPlan(ReportBench& b, const std::string& n, const std::string& variante, int epargne = 3, int rentes = 3)
{
    // PERENO names the current holder, and the other keys bear that number as a prefix: for holder
    // 2 the variant is under 2PERECAS.
    b.ecrit({{"PERENO", n}, {n + "PERECAS", variante}, {n + "PERENOM", "Monsieur DUPONT Jean"}, {n + "NOMSOCIETE", "SOCIETE DU PLAN"}, {n + "PERELIGNE1", "Ligne du plan."}, {n + "PEREPHRASE1", "Phrase du plan."}, {n + "PEREFINLIGNE1", "Fin du plan."}, {n + "PEREDUREE", std::to_string(epargne)}, {n + "PERERDUREE", std::to_string(rentes)}, {n + "PEREREVOLRENTE", "1,50 %"}, {n + "PERERCOUTGLOBAL", "12 000 €"}});
    const auto table = [&](const std::string& nom, const std::string& marque, int colonnes, int lignes) {
        // Row 0 and one row past the last year are written as well: 3 years give rows 0000 to
        // 0004. When one of these is missing from the print, the report left it out; the store had
        // it.
        for (int i = 0; i <= lignes + 1; ++i)
            for (int k = 1; k <= colonnes; ++k)
                b.ecrit(n + nom + std::to_string(k) + rowNumber(i, 4),
                        marque + "-" + std::to_string(k) + "-" + rowNumber(i, 4));
    };
    table("PERETAB1COL", "E1", 8, epargne);
    table("PERETAB2COL", "E2", 11, epargne);
    table("PERERTAB1COL", "R1", 7, rentes);
    table("PERERTAB2COL", "R2", 10, rentes);
    table("PERERTAB3COL", "R3", 13, rentes);
}

TEST(TIMPPERE, VariantAndItemsChooseTheChapters)
{
    struct Case {
        const char* variante;
        const char* selection;
        std::vector<std::string> tables; // the first cell of each table printed
        std::vector<std::string> chapitres;
        std::string lignes; // of the divider, "-" none
    };
    // The chapter number completes these titles and is fixed: savings stays 2 and annuity 3 even
    // where the divider, number 1, is unticked.
    const std::string epargne = "Phase d'épargne;IWIMPPERE;", restitution = "Phase de restitution;IWIMPPERE;";
    // Items 3, 4 and 5 of the selection stand for the divider, the savings chapter and the annuity
    // chapter; an empty selection ticks all three. Variants 9 and empty have no table, yet the
    // divider still lists the ticked chapters, since it follows the items alone.
    const std::vector<Case> cases = {
        {"1", "", {"E1-1-0001", "R1-1-0001"}, {epargne + "2", restitution + "3"}, "Phase d'épargne;Phase de restitution;"},
        {"2", "", {"E2-1-0001", "R2-1-0001"}, {epargne + "2", restitution + "3"}, "Phase d'épargne;Phase de restitution;"},
        {"3", "", {"E2-1-0001", "R3-1-0001"}, {epargne + "2", restitution + "3"}, "Phase d'épargne;Phase de restitution;"},
        {"3", "O,O,N,O,N", {"E2-1-0001"}, {epargne + "2"}, "-"},
        {"1", "O,O,N,O,O", {"E1-1-0001", "R1-1-0001"}, {epargne + "2", restitution + "3"}, "-"},
        {"9", "O,O,O,N,O", {}, {}, "Phase de restitution;"},
        {"", "", {}, {}, "Phase d'épargne;Phase de restitution;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variante) + " " + c.selection);
        ReportBench b;
        ecritPlan(b, "1", c.variante);
        TIMPPERE& d = b.imprime<TIMPPERE>(kCode, c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), "IMP_PERE - Monsieur DUPONT Jean");
        EXPECT_EQ(chapitresDuSommaire(b.titres), c.chapitres);
        const std::string texte = b.toutLeTexte();
        // All five first cells are tried in every case, so a table of another variant fails the
        // test just as a missing one does.
        for (const char* premiere : {"E1-1-0001", "E2-1-0001", "R1-1-0001", "R2-1-0001", "R3-1-0001"}) {
            const bool attendu = std::find(c.tables.begin(), c.tables.end(), premiere) != c.tables.end();
            EXPECT_EQ(texte.find(premiere) != std::string::npos, attendu) << premiere;
        }
        const bool divider = c.lignes != "-";
        EXPECT_EQ(b.titres.size() > 1 && b.titres[1] == "Entête de chapitre...;IWIMPPERE;1", divider);
        if (divider) {
            EXPECT_EQ(d.dividerText(d.items()), "ORANGE; PERE;SOCIETE DU PLAN - Monsieur DUPONT Jean;" + c.lignes);
        }
    }
}

TEST(TIMPPERE, SavingsRowsTotalsAndHolderNumber)
{
    ReportBench b;
    ecritPlan(b, "2", "1", 3, 2);
    TIMPPERE& d = b.imprime<TIMPPERE>(kCode, "O,O,N,O,O");
    EXPECT_EQ(d.NumeroPERE, "2");
    const std::string texte = b.toutLeTexte();
    // Three years give four printed rows: 0001 to 0003 for the years and 0004 for the totals, each
    // exactly once.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(occurrences(texte, "E1-8-" + rowNumber(i, 4)), 1u) << i;
    EXPECT_EQ(texte.find("E1-1-0000"), std::string::npos);
    EXPECT_EQ(texte.find("E1-1-0005"), std::string::npos);
    EXPECT_EQ(b.ombrageDeLigne("E1-1-0001"), 600);
    EXPECT_EQ(b.ombrageDeLigne("E1-1-0002"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("E1-1-0003"), 600);
    // No total row in the annuity chapters.
    EXPECT_NE(texte.find("R1-7-0002"), std::string::npos);
    // There are 2 annuity years here and ecritPlan also stored row 0003, so its absence shows that
    // the table stops at the last year.
    EXPECT_EQ(texte.find("R1-7-0003"), std::string::npos);
    for (const char* s : {"Les rentes sont revalorisées annuellement de : 1,50 %",
                          "Le coût de revient de l'investissement s'élève à : 12 000 €", "Pour mémoire"})
        EXPECT_NE(texte.find(s), std::string::npos) << s;

    // No savings years: the totals read under row 0000.
    ReportBench vide;
    // With 0 years the store holds rows 0000 and 0001. The savings table prints row 0000 and the
    // annuity table does not.
    ecritPlan(vide, "1", "1", 0, 0);
    vide.imprime<TIMPPERE>(kCode, "O,O,N,O,O");
    const std::string t = vide.toutLeTexte();
    EXPECT_NE(t.find("E1-1-0000"), std::string::npos);
    EXPECT_EQ(t.find("E1-1-0001"), std::string::npos);
    EXPECT_EQ(t.find("R1-1-0000"), std::string::npos);
}

// The fiscal annuity chapter keeps the older header blocks and shaded rows
// under the newer styles, with no band row, at the left margin.
TEST(TIMPPERE, FiscalChapterUnderTheNewerStyles)
{
    ReportBench b(true);
    ecritPlan(b, "1", "3");
    b.imprime<TIMPPERE>(kCode, "O,O,N,N,O");
    EXPECT_EQ(b.ombrageDeLigne("R3-1-0001"), 600);
    EXPECT_EQ(b.ombrageDeLigne("R3-1-0002"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("Contrat d'assurance vie"), 1000);
    // Placed at the left margin: the year column starts left of the
    // centred compared chapter's.
    const auto x = [](const ReportBench& r, const std::string& s) {
        // Gives the left position of the first match, or -1 when the text is absent. An absent
        // centred cell fails the comparison below by itself, as no positive position lies left of
        // -1.
        for (size_t p = 0; p < r.nombrePages(); ++p)
            if (const auto* t = r.texte(p, s))
                return t->xMm;
        return -1.0;
    };
    ReportBench centre(true);
    ecritPlan(centre, "1", "2");
    centre.imprime<TIMPPERE>(kCode, "O,O,N,N,O");
    EXPECT_GT(x(b, "R3-1-0001"), 0);
    EXPECT_LT(x(b, "R3-1-0001"), x(centre, "R2-1-0001"));
    // Under the newer styles the other chapters use plain rows.
    EXPECT_NE(centre.ombrageDeLigne("R2-1-0001"), 600);
}

TEST(TIMPPERE, FooterNamesTheHolderCompanyWhenThePlainOneIsAbsent)
{
    // ecritPlan writes the prefixed key, 1NOMSOCIETE. The second pass adds the plain NOMSOCIETE,
    // which must then win over it.
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple);
        ReportBench b;
        ecritPlan(b, "1", "1");
        if (simple)
            b.ecrit("NOMSOCIETE", "SOCIETE DEMO");
        b.imprime<TIMPPERE>(kCode, "O,O,N,O,N");
        bool trouve = false;
        for (const auto& op : b.pages().pages.at(0).ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                trouve = trouve || (t->footer && t->text == (simple ? "SOCIETE DEMO" : "SOCIETE DU PLAN"));
        EXPECT_TRUE(trouve);
    }
}

TEST(TIMPPERE, LongTablesStayWithinThePages)
{
    TempDir dossier;
    for (const char* variante : {"1", "2", "3"})
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(std::string(variante) + (style2015 ? " 2015" : ""));
            ReportBench b(style2015);
            ecritPlan(b, "1", variante, 35, 35);
            b.imprime<TIMPPERE>(kCode, "");
            EXPECT_GT(b.nombrePages(), 3u);
            const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
            EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
            const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWIMPPERE.pdf");
            // GTEST_SKIP leaves the whole test, so the variants and styles still to come are not
            // run either.
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            const std::string e = std::string(variante) == "1" ? "E1" : "E2";
            const std::string r = std::string("R") + variante;
            // The savings totals, row 0036, must follow the last savings year and precede the
            // annuity rows even across page breaks. Variants 2 and 3 share E2, while the annuity
            // mark follows the variant number.
            dansLOrdre(texte, {std::string("PERE"), e + "-1-0035", e + "-1-0036", r + "-1-0035"});
        }
}

TEST(TIMPPERE, TheStartUpRegistrationReachesTheDispatcher)
{
    // Registration comes before creation, since the dispatcher is given nothing but the code to
    // choose the class by.
    InstalleImpressionsOptimisation();
    ReportBench b;
    const auto d = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPPERE*>(d.get()), nullptr);
}

} // namespace
