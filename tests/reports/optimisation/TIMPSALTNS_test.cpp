/*
 * Renders the report on a move from salaried to T.N.S. status and checks its divider, comparison
 * tables, complement texts and cost table. ecritEtude stores a usable study and then the values
 * special to a case, imprime builds the pages, and lit looks for a sentence in them. lit and
 * phrases work as a pair: both reduce runs of blanks in the same way, so wrapped lines and doubled
 * blanks do not matter. The last test takes the path of the preview instead, from a queued request
 * to the text of the PDF.
 */
#include "reports/optimisation/TIMPSALTNS.h"

#include "platform/page/LayoutCheck.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieDecochee.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace platform::page;

namespace {

const std::string kRapport = "IMP_Transformation du salarié en TNS";

// Every text of the pages but the footers, joined by single blanks, so that
// a sentence wrapped over several lines reads whole.
std::string phrases(const ReportBench& b)
{
    // Footers are left out because a page's footer could otherwise fall in the middle of a
    // sentence that runs on to the next page.
    std::string s;
    for (size_t p = 0; p < b.nombrePages(); ++p)
        for (const TextOp* t : b.textes(p))
            if (!t->footer)
                s += " " + t->text;
    std::string r;
    // A blank is dropped when the result already ends with one. This concerns the ordinary blank
    // alone, so a no-break space in an expected text has to match as written.
    for (char c : s)
        if (c != ' ' || r.empty() || r.back() != ' ')
            r += c;
    return r;
}

bool lit(const ReportBench& b, const std::string& texte)
{
    // The expected text is reduced like the pages; without this the doubled blank in "est : -  100
    // 000 €" could never be found.
    std::string t;
    for (char c : texte)
        if (c != ' ' || t.empty() || t.back() != ' ')
            t += c;
    return phrases(b).find(t) != std::string::npos;
}

void ecritEtude(ReportBench& b, const std::map<std::string, std::string>& autres = {})
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"Nomcli", "M. DUPONT"}, {"REMUN1", "45000"}, {"REMUN2", "52000"}, {"REMUN3", "-7000"}, {"COUT3", "1234.5"}, {"RetSouh", "1 500"}, {"CoutRet", "2400"}, {"TxTec", "2"}, {"RevaloRte", "2.5"}, {"Revers", "60"}, {"Ageret", "62"}, {"Dispo1", "8000"}, {"Limite1", "-300"}});
    // Written last, so that a case's value replaces the default stored under the same key.
    b.ecrit(autres);
}

TEST(TIMPSALTNS, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
        const char* intercalaire;
    };
    // Items 3 to 6 stand for the divider, the comparison, the complements and the cost. A list
    // that ends early, as "O,O,N,O" does, leaves the later items out, while an empty one takes
    // them all. A null intercalaire marks the case without a divider.
    const Case cases[] = {
        {"N,N,O,N,O,N", {kRapport, "Page de garde;IWIMPSALTNS;1", "Complément;IWIMPSALTNS;3"}, "ORANGE; Transformation du statut de salarié en TNS; ;Compléments;"},
        {"O,O,N,O", {kRapport, "Comparaison;IWIMPSALTNS;2"}, nullptr},
        {"", {kRapport, "Page de garde;IWIMPSALTNS;1", "Comparaison;IWIMPSALTNS;2", "Complément;IWIMPSALTNS;3", "Coût;IWIMPSALTNS;4"}, "ORANGE; Transformation du statut de salarié en TNS; ;Comparaison;Compléments;Coût;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritEtude(b);
        TIMPSALTNS& d = b.imprime<TIMPSALTNS>("IWIMPSALTNS", c.selection);
        std::vector<std::string> titres = b.titres;
        // Consecutive repeats of a title are folded into one; a chapter out of order would still
        // show.
        titres.erase(std::unique(titres.begin(), titres.end()), titres.end());
        EXPECT_EQ(titres, c.titres);
        if (c.intercalaire) {
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection[0] ? c.selection : ReportFrame::Selection20)),
                      c.intercalaire);
        } else {
            // The first chapter on the first page.
            EXPECT_NE(b.texte(0, "Comparaison des coûts"), nullptr) << b.texteDePage(0);
        }
    }
}

TEST(TIMPSALTNS, ComparisonTables)
{
    ReportBench b;
    // IncTmpSouh at 1 does not count as a wish, so the sentence on provident cover names the death
    // capital and "en IJ." stays out.
    ecritEtude(b, {{"CCI", "1"}, {"CotiComp", "1500.50"}, {"ClasseCoti", "B"}, {"A82Acquis", "2000"}, {"CapDCSouh", "100000"}, {"IncTmpSouh", "1"}});
    b.imprime<TIMPSALTNS>("IWIMPSALTNS", "O,O,N,O");
    for (const char* attendu : {"45 000", "52 000", "-7 000", "1 234,5", "Salarié", "T.N.S.", "Écart", "Coût global",
                                "Total des régimes", "Incapacité temporaire"})
        EXPECT_TRUE(lit(b, attendu)) << attendu;
    EXPECT_TRUE(lit(b, "On a retenu la classe B du régime facultatif (ORGANIC)."));
    EXPECT_TRUE(lit(b, "Vous souhaitez compléter votre retraite de 1 500 € par an."));
    // The narrow column breaks that sentence; the amount stays whole on one
    // line, in the pages and in the Word document.
    bool montantEntier = false;
    // Each text is searched by itself, as lit would join the lines and hide an amount cut in two.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        for (const TextOp* t : b.textes(p))
            montantEntier = montantEntier || t->text.find("1 500 € par an.") != std::string::npos;
    EXPECT_TRUE(montantEntier) << b.texteDePage(0);
    // In RTF \~ is a no-break space and \'80 the euro sign of Windows-1252, so this string shows
    // the amount held together in the Word document.
    EXPECT_TRUE(b.rtfContient("1\\~500\\~\\'80 par an.")) << b.rtfEntier();
    EXPECT_TRUE(lit(b, "dans le cadre de l'article 82 du CGI."));
    EXPECT_TRUE(lit(b, "Le complément de prévoyance souhaité est : -  100 000 € en capital décès."));
    EXPECT_FALSE(lit(b, "en IJ."));
    EXPECT_TRUE(lit(b, "on suppose que M. DUPONT abandonne"));
    // The remarks stand in the right-hand column, beside the table.
    const TextOp* remarques = b.texte(0, "Remarques : ");
    ASSERT_NE(remarques, nullptr) << b.texteDePage(0);
    EXPECT_GT(remarques->xMm, 130);
}

TEST(TIMPSALTNS, ComplementsWanted)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> valeurs;
        bool marges, retraite, prevoyance;
    };
    // A figure of 1 means nothing wanted and 2 is already a wish, as the first and last cases
    // show. The margins appear as soon as either complement is wanted, while the retirement and
    // provident blocks each follow their own figures.
    const std::vector<Case> cases = {
        {"nothing wanted", {{"RetSouh", "1"}}, false, false, false},
        {"retirement", {{"RetSouh", "1 500"}}, true, true, false},
        {"provident without retirement", {{"RetSouh", ""}, {"RteInvSouh", "12000"}}, true, false, true},
        {"both", {{"RetSouh", "1500.50"}, {"CapDCSouh", "2"}}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritEtude(b, c.valeurs);
        b.imprime<TIMPSALTNS>("IWIMPSALTNS", "O,O,N,N,O");
        EXPECT_EQ(lit(b, "MARGES DISPONIBLES «\u00A0MADELIN\u00A0»"), c.marges);
        EXPECT_EQ(lit(b, "auxquels s'ajoutent 15 %"), c.marges);
        EXPECT_EQ(lit(b, "COMPLÉMENT RETRAITE"), c.retraite);
        EXPECT_EQ(lit(b, "COMPLÉMENT PRÉVOYANCE"), c.prevoyance);
        EXPECT_EQ(lit(b, "Complémentaire maladie"), c.prevoyance);
        EXPECT_EQ(lit(b, "sous réserve d'acceptation technique et médicale."), c.prevoyance);
        if (c.marges) {
            // Limite1 is -300 in the default study: a negative margin prints with its sign and is
            // not brought up to 0.
            EXPECT_TRUE(lit(b, "-300")) << phrases(b);
            EXPECT_TRUE(lit(b, "après «\u00A0Madelin\u00A0»"));
        }
    }
}

TEST(TIMPSALTNS, RetirementComplementTexts)
{
    struct Case {
        std::map<std::string, std::string> valeurs;
        std::vector<std::string> presents, absents;
    };
    // The default RevaloRte of 2.5 and TxTec of 2 give the gap of 0,5 %; with RevaloRte at 2 the
    // gap is 0 and the clause with "soit" is dropped. A delta is rounded before it is counted: 0.4
    // becomes 0 and is ignored, so beside -1200 it leaves one element. The sign chooses
    // "majoration" or "minoration", and the amount prints without it.
    const std::vector<Case> cases = {
        {{{"Revers", "0"}}, {"Cette rente est non réversible en cas de décès.", "soit 0,5 %."}, {"réversible à"}},
        {{{"Revers", "60"}, {"RevaloRte", "2"}}, {"réversible à 60 % en cas de décès de l'assuré."}, {"soit", "majorés"}},
        {{{"UnitCpte", "1"}}, {"libellé en unités de compte. Il bénéficie", "(2,5 %) et le taux technique (2 %), soit 0,5 %."}, {", ."}},
        {{{"UnitCpte", "0"}}, {"libellé en euros. Il bénéficie d'un rendement"}, {", ."}},
        // No impact, one rounding to 0, two.
        {{}, {}, {"impacte"}},
        {{{"DeltaRetBase", "0.4"}}, {}, {"impacte", "retraite de base"}},
        {{{"DeltaRetBase", "0.4"}, {"DeltaCapDC", "-1200"}},
         {"impacte un élément :", "- minoration du capital décès de 1 200 €"},
         {"plusieurs", "retraite de base"}},
        {{{"DeltaChargeTNS", "350"}, {"DeltaIncTmp", "-2"}},
         {"impacte plusieurs éléments :", "- majoration des charges de 350 €",
          "- minoration de l'incapacité temporaire de 2 €"},
         {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ReportBench b;
        ecritEtude(b, cases[i].valeurs);
        b.imprime<TIMPSALTNS>("IWIMPSALTNS", "O,O,N,N,O");
        EXPECT_TRUE(lit(b, "Le montant de la première cotisation à investir est de 2 400 €."));
        for (const std::string& t : cases[i].presents)
            EXPECT_TRUE(lit(b, t)) << t << "\n"
                                   << phrases(b);
        for (const std::string& t : cases[i].absents)
            EXPECT_FALSE(lit(b, t)) << t;
    }
}

// The figures the other program left unwritten print 0 in the complement's
// sentences, never "de  %" or "à partir de  ans"; an unwritten reversion is
// none.
TEST(TIMPSALTNS, UnwrittenFiguresOfTheComplementPrintZero)
{
    ReportBench b;
    // A single blank counts as empty, like "". RevaloRte keeps its default 2.5, so with TxTec read
    // as 0 the gap becomes 2,5 %.
    ecritEtude(b, {{"CoutRet", ""}, {"TxTec", " "}, {"Ageret", ""}, {"Revers", ""}});
    b.imprime<TIMPSALTNS>("IWIMPSALTNS", "O,O,N,N,O");
    for (const char* t : {"Il bénéficie d'un rendement annuel de 0 % et d'une indexation annuelle des cotisations de 0 %.",
                          "Les frais sur cotisations versées ont été fixés à 0 %.",
                          "servie à partir de 0 ans intègre un taux technique de 0 %. Cette rente est non réversible",
                          "(2,5 %) et le taux technique (0 %), soit 2,5 %.",
                          "Le montant de la première cotisation à investir est de 0 €."})
        EXPECT_TRUE(lit(b, t)) << t << "\n"
                               << phrases(b);
    // As lit reduces blanks, a figure missing between two blanks would read "de %", which is the
    // form searched for.
    for (const char* trou : {"de %", "à %", "de ans", "( %)", "de €"})
        EXPECT_FALSE(lit(b, trou)) << trou;
}

TEST(TIMPSALTNS, CostTable)
{
    // Zero, a negative number and a text that is no number all give a table without year rows, and
    // the total still prints.
    for (const char* n : {"0", "-2", "abc", "3"}) {
        SCOPED_TRACE(n);
        ReportBench b;
        ecritEtude(b, {{"NBAnEVOL", n}, {"TotSolde", "-98765"}});
        // Four rows are stored whatever the count, so with 3 the fourth, "4 001" at age 54, has to
        // be left out by the report itself.
        for (int i = 1; i <= 4; ++i)
            b.ecrit({{"TAGE" + std::to_string(i), std::to_string(50 + i)},
                     {"TSolde" + std::to_string(i), std::to_string(1000 * i + 1)}});
        b.imprime<TIMPSALTNS>("IWIMPSALTNS", "O,O,N,N,N,O");
        EXPECT_TRUE(lit(b, "-98 765"));
        EXPECT_TRUE(lit(b, "compléments)"));
        const int lignes = std::string(n) == "3" ? 3 : 0;
        for (int i = 1; i <= 4; ++i) {
            // 1001 becomes "1 001" by a blank inserted after its first digit, the grouping the
            // report prints.
            EXPECT_EQ(b.texte(0, std::to_string(1000 * i + 1).insert(1, " ")) != nullptr, i <= lignes) << i;
            EXPECT_EQ(b.texte(0, std::to_string(50 + i)) != nullptr, i <= lignes) << i;
        }
    }
}

TEST(TIMPSALTNS, ThroughTheDispatcherWithFortyYears)
{
    InstalleImpressionsOptimisation();
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritEtude(b, {{"NBAnEVOL", "40"}, {"CapDCSouh", "100000"}, {"DeltaRetBase", "120"}, {"DeltaCapDC", "-5"}});
        // Ages run from 41 to 80, so the "80" looked for in the PDF is the age of the fortieth and
        // last year.
        for (int i = 1; i <= 40; ++i)
            b.ecrit({{"TAGE" + std::to_string(i), std::to_string(40 + i)}, {"TSolde" + std::to_string(i), "12345"}});
        // The order matters: figures and request go into the store, then TrieVariables runs, then
        // ConstruitListePages renders.
        AjouteImpression("IWIMPSALTNS", kPrefixeBanc, "");
        TrieVariables();
        TRenduImpressions rendu(b.rtf);
        PageRecorder flux;
        rendu.ConstruitListePages(flux);
        // One pass unticks the odd chapters and the other the even ones; an empty string means no
        // difference was found.
        for (bool premier : {true, false})
            EXPECT_EQ(differenceUnSurDeux(rendu, flux.document(), premier), "")
                << (premier ? "odd" : "even") << " chapters unticked";
        ASSERT_EQ(rendu.ListeDocuments.size(), 1u);
        EXPECT_NE(dynamic_cast<TIMPSALTNS*>(rendu.ListeDocuments[0].Document.get()), nullptr);
        const std::vector<LayoutFault> fautes = layoutFaults(flux.document());
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);

        TempDir dossier;
        const std::string pdf = texteDuPdf(flux.document(), dossier.path() / (jeu2015 ? "saltns-2015.pdf" : "saltns.pdf"));
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        for (const char* attendu : {"COMPLÉMENT PRÉVOYANCE", "ÉVOLUTION DES CO", "80", "12 345"})
            EXPECT_NE(pdf.find(attendu), std::string::npos) << attendu;
    }
}

} // namespace
