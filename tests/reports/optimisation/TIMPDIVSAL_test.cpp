/*
 * Prints the two split documents, the director's and the manager's, from generated scenario tables
 * whose values reveal their own column and line. Most tests fill a ReportBench, print one document
 * with a selection and search the recorded text, fonts, positions or RTF. Two tests instead queue
 * both documents and draw them through TRenduImpressions into a PageRecorder, to check numbering,
 * layout and the full wording. Variables have to be stored before the print, and the numbering
 * type is set outside the bench.
 */
#include "reports/optimisation/TIMPDIVSAL.h"
#include "reports/optimisation/TIMPGDIVSAL.h"

#include "platform/page/LayoutCheck.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieDecochee.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

using namespace platform::page;

namespace {

const std::string kSalaire = "Répartition salaire / dividendes";
const std::string kRemuneration = "Répartition rémunération / dividendes";

// `lignes` scenario lines in every table of the split documents: value
// column c of line r of table P holds P + "-" + c + "-" + r when c is 1 or 2,
// and 1000 * r + c otherwise (printed grouped).
void ecritScenarios(ReportBench& b, int lignes)
{
    // Tests that need other amounts store the same names again after this call, and the later
    // value is the one printed.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"NBLIGNE", std::to_string(lignes)}, {"SALBRUT", "1234.56"}, {"CHARGEPAT", "-2500"}, {"NOMCLI", "DUPONT Jean"}, {"SEXE", "1"}, {"KGPERCO", "la marge"}});
    for (const char* p : {"TAB02", "TAB01", "MTAB02", "MTAB01", "TAB1", "MTAB1", "TAB2", "TAB21", "TAB22", "TAB3", "TAB4"})
        for (int r = 1; r <= lignes; ++r)
            for (int c = 1; c <= 10; ++c)
                b.ecrit(std::string(p) + std::to_string(c) + std::to_string(r),
                        c <= 2 ? std::string(p) + "-" + std::to_string(c) + "-" + std::to_string(r)
                               : std::to_string(1000 * r + c));
}

std::vector<std::string> texteDesPages(const ReportBench& b)
{
    // Footers are left out, so a title repeated in a footer cannot satisfy a search of the body
    // text.
    std::vector<std::string> t;
    for (size_t p = 0; p < b.nombrePages(); ++p)
        for (const TextOp* op : b.textes(p))
            if (!op->footer)
                t.push_back(op->text);
    return t;
}

// Compares whole text pieces, not substrings: leading blanks, as in " -  Impôt forfaitaire", have
// to be given exactly.
bool contient(const ReportBench& b, const std::string& texte)
{
    const std::vector<std::string> t = texteDesPages(b);
    return std::find(t.begin(), t.end(), texte) != t.end();
}

// The op of a text on any page.
const TextOp* trouve(const ReportBench& b, const std::string& texte)
{
    // The first page holding the text wins; the result is null when no page has it.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        if (const TextOp* t = b.texte(p, texte))
            return t;
    return nullptr;
}

TEST(TIMPDIVSAL, SelectionDividerAndChapterNumbers)
{
    const std::string imp = "IMP_" + kSalaire;
    const std::string garde = "Page de garde;IWIMPDIVSAL;1";
    const std::string parametres = "Paramètres de la répartition;IWIMPDIVSAL;2";
    struct Case {
        const char* selection;
        std::vector<std::string> titres; // repeated entries (title reprints) left out
        bool intercalaire;
    };
    // Chapter numbers are fixed, not counted from what is selected: the sixth flag alone still
    // yields number 4. The third flag brings the divider, and flags 4 to 6 bring chapters 2 to 4.
    const Case cases[] = {
        {"O,O,O,N,N,N,N,N,N,N", {imp, garde}, true},
        {"O,O,N,O,O,O", {imp, parametres, "Répartition du bénéfice;IWIMPDIVSAL;3", "Incidence sur l'I.R;IWIMPDIVSAL;4"}, false},
        {"N,N,N,N,N,O", {imp, "Incidence sur l'I.R;IWIMPDIVSAL;4"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritScenarios(b, 2);
        TIMPDIVSAL& d = b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", c.selection);
        std::vector<std::string> titres = b.titres;
        // std::unique drops adjacent repeats only, so a heading that came back after another one
        // would still fail the comparison.
        titres.erase(std::unique(titres.begin(), titres.end()), titres.end());
        EXPECT_EQ(titres, c.titres);
        // The capitalised title is accepted with or without its accent.
        EXPECT_EQ(b.texteDePage(0).find("RÉPARTITION SALAIRE / DIVIDENDES") != std::string::npos
                      || b.texteDePage(0).find("REPARTITION SALAIRE / DIVIDENDES") != std::string::npos,
                  true)
            << b.texteDePage(0);
        // In the divider-only case no chapter flag is set, so the divider text ends after the
        // blank field.
        if (c.intercalaire) {
            EXPECT_EQ(b.nombrePages(), 1u);
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection)), "ORANGE; " + kSalaire + "; ;");
        }
    }
    ReportBench b;
    TIMPDIVSAL& d = b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "N,N,N");
    // The divider has its own wording for chapters: "Répartition du bénéfice distribuable" here,
    // against "Répartition du bénéfice" in the headings.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O,O,O")),
              "ORANGE; " + kSalaire
                  + "; ;Paramètres de la répartition;Répartition du bénéfice distribuable;Incidence sur l'I.R ;");
}

TEST(TIMPDIVSAL, ParametersChapter)
{
    struct Case {
        const char* base;
        bool gerant;
        const char* reference;
    };
    // BASE is matched with its case: "aujourdhui" falls back to the sentence on current pay. Both
    // documents share the "AUJOURDHUI" sentence but word the fallback differently.
    const Case cases[] = {
        {"AUJOURDHUI", false, "L'hypothèse de référence est celle dont les prestations sociales maximales sont"},
        {"aujourdhui", false, "Le référentiel est le salaire actuel"},
        {"AUJOURDHUI", true, "L'hypothèse de référence est celle dont les prestations sociales maximales sont"},
        {"", true, "Le référentiel de référence est la rémunération actuelle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + (c.gerant ? " gérant" : " dirigeant"));
        ReportBench b;
        ecritScenarios(b, 1);
        // ACTIONPART is a prefix printed in front of "Participations détenues", hence the trailing
        // dash and blank.
        b.ecrit({{"BASE", c.base}, {"PARTSOC", "60"}, {"ACTIONPART", "Actions - "}, {"MASSE", "-123456"}});
        if (c.gerant)
            b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,O");
        else
            b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "O,O,N,O");
        const std::string texte = b.toutLeTexte();
        EXPECT_NE(texte.find(c.reference), std::string::npos) << texte;
        // Amounts are grouped by thousands and keep decimals only when they have some: 1234.56
        // gives "1 234,56 €." and -2500 gives "-2 500 €.".
        for (const char* attendu : {"1 234,56 €.", "-2 500 €.", "-123 456 €", "60 %.", "Mr DUPONT Jean",
                                    " -  Actions - Participations détenues", "____________"})
            EXPECT_TRUE(contient(b, attendu)) << attendu << "\n"
                                              << texte;
        // The company's part starts a new page under the title again.
        const TextOp* entreprise = trouve(b, "Informations relatives à l'entreprise");
        ASSERT_NE(entreprise, nullptr);
        // Found somewhere but not on page 0, so the heading must be on a later page.
        EXPECT_EQ(b.texte(0, "Informations relatives à l'entreprise"), nullptr);
        // CHARGESAL is not stored by this test, and the name itself must not show up in the text.
        EXPECT_EQ(texte.find("CHARGESAL") == std::string::npos, true);
        EXPECT_EQ(contient(b, " -  Charges salariales actuelles"), !c.gerant);
        EXPECT_EQ(contient(b, " -  Impôt forfaitaire"), c.gerant);
        EXPECT_EQ(texte.find("le but recherché") != std::string::npos, !c.gerant);
    }
}

// The recommended line (TAB40 + r "OK") is bold in the older styles and
// framed by blank rows in both.
TEST(TIMPDIVSAL, ScenarioRowsAndTheRecommendedLine)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        // Prints three lines and hands back their heights on the page. When a line is missing the
        // heights stay at 0, and the gap comparisons below then fail as well.
        auto ecart = [&](bool recommandee, float& y1, float& y2, float& y3) {
            ReportBench b(jeu2015);
            ecritScenarios(b, 3);
            if (recommandee)
                b.ecrit("TAB402", "OK");
            b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "O,O,N,N,O");
            const TextOp* l1 = b.texte(0, "TAB02-1-1");
            const TextOp* l2 = b.texte(0, "TAB02-1-2");
            const TextOp* l3 = b.texte(0, "TAB02-1-3");
            EXPECT_TRUE(l1 && l2 && l3) << b.texteDePage(0);
            if (!(l1 && l2 && l3))
                return;
            y1 = static_cast<float>(l1->yMm);
            y2 = static_cast<float>(l2->yMm);
            y3 = static_cast<float>(l3->yMm);
            EXPECT_EQ(l2->font->bold, recommandee && !jeu2015);
            EXPECT_FALSE(l1->font->bold);
            if (!jeu2015) {
                EXPECT_EQ(b.ombrageDeLigne("TAB02-1-1"), 1000);
                EXPECT_EQ(b.ombrageDeLigne("TAB02-1-2"), 600);
                EXPECT_EQ(b.ombrageDeLigne("TAB02-1-3"), 1000);
            }
        };
        float a1 = 0, a2 = 0, a3 = 0, s1 = 0, s2 = 0, s3 = 0;
        ecart(true, a1, a2, a3);
        ecart(false, s1, s2, s3);
        EXPECT_GT(a2 - a1, s2 - s1 + 1);
        EXPECT_GT(a3 - a2, s3 - s2 + 1);
    }
}

TEST(TIMPDIVSAL, CellsAreNamedByPlainColumnAndRow)
{
    ReportBench b;
    // Twelve lines give names in which both the column and the line have two digits.
    ecritScenarios(b, 12);
    // The adjacent literals form one name, TAB0510. This one and TAB0560 are expected in print,
    // while TAB051 is not.
    b.ecrit("TAB05"
            "10",
            "100000");
    b.ecrit("TAB05"
            "60",
            "-600");
    b.ecrit("TAB05"
            "1",
            "999");
    // cellule is called here outside a print, so the variables are sorted and the current code is
    // set by hand first.
    TrieVariables();
    FixeCodeCourant(kPrefixeBanc);
    // cellule returns the stored text ungrouped: 1000 * 12 + 10 is "12010" here and "12 010" once
    // printed.
    EXPECT_EQ(TIMPRepartition::cellule("TAB02", 10, 12), "12010");
    EXPECT_EQ(TIMPRepartition::cellule("TAB02", 3, 1), "1003");

    b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "O,O,N,N,O,O");
    EXPECT_TRUE(contient(b, "12 010")); // column 10 of line 12
    EXPECT_TRUE(contient(b, "TAB02-2-12"));
    EXPECT_TRUE(contient(b, "100 000"));
    EXPECT_TRUE(contient(b, "-600"));
    EXPECT_FALSE(contient(b, "999"));
}

// Ten columns for the director, nine for the manager; the manager's tables
// are the same whatever the print-style switch, the director's gain a
// header row under the newer styles.
TEST(TIMPDIVSAL, ColumnsAndStylesOfTheSplitTable)
{
    // Returns the number of table rows in the RTF, where each row definition opens with \trowd,
    // and passes the page texts back through `textes`.
    auto rangees = [](bool gerant, bool jeu2015, std::vector<std::string>& textes) {
        ReportBench b(jeu2015);
        ecritScenarios(b, 2);
        if (gerant)
            b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,N,O");
        else
            b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "O,O,N,N,O");
        textes = texteDesPages(b);
        const std::string rtf = b.rtfEntier();
        size_t n = 0;
        for (size_t p = rtf.find("\\trowd"); p != std::string::npos; p = rtf.find("\\trowd", p + 1))
            ++n;
        return n;
    };
    std::vector<std::string> t1, t2, t3, t4;
    const size_t dirigeant = rangees(false, false, t1), dirigeant2015 = rangees(false, true, t2);
    const size_t gerant = rangees(true, false, t3), gerant2015 = rangees(true, true, t4);
    EXPECT_EQ(dirigeant2015, dirigeant + 1);
    EXPECT_EQ(gerant2015, gerant);
    EXPECT_NE(std::find(t1.begin(), t1.end(), "2 010"), t1.end());
    EXPECT_EQ(std::find(t3.begin(), t3.end(), "2 010"), t3.end());
    EXPECT_NE(std::find(t3.begin(), t3.end(), "2 009"), t3.end());
    EXPECT_NE(std::find(t3.begin(), t3.end(), "Masse pour la rémunération"), t3.end());
    EXPECT_NE(std::find(t1.begin(), t1.end(), "Masse pour le salaire"), t1.end());
}

TEST(TIMPGDIVSAL, MadelinChaptersReadTheirOwnTables)
{
    ReportBench b;
    ecritScenarios(b, 2);
    // Stored as a trap: the Madelin chapters must not print this value, which would appear as "4
    // 321".
    b.ecrit({{"TAB05"
              "10",
              "4321"}});
    // Flags 10 and 11 select the chapters numbered 9 and 10.
    TIMPGDIVSAL& d = b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,N,N,N,N,N,N,O,O");
    std::vector<std::string> titres = b.titres;
    EXPECT_EQ(titres, (std::vector<std::string>{"IMP_" + kRemuneration, "Répartition du bénéfice après Madelin;IWIMPGDIVSAL;9", "Incidence sur l'I.R après Madelin;IWIMPGDIVSAL;10"}));
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("MTAB02-1-2"), std::string::npos);
    // The plain name is contained in the Madelin one, so its first occurrence must be one
    // character into "MTAB02-1-2". If neither were printed the equality would fail too, as npos +
    // 1 wraps to 0.
    EXPECT_EQ(texte.find("TAB02-1-2\n"), texte.find("MTAB02-1-2\n") + 1);
    EXPECT_EQ(texte.find("4 321"), std::string::npos);
    EXPECT_NE(texte.find("MTAB01-1-1"), std::string::npos);
    EXPECT_NE(texte.find("la ventilation entre dividendes et rémunération."), std::string::npos);
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N,N,N,N,N,N,O,O")),
              "ORANGE; " + kRemuneration + "; ;Répartition du bénéfice (Madelin);Incidence sur l'I.R (Madelin);");

    // Only the plain tables stored: the Madelin tables are empty.
    ReportBench seul;
    seul.ecrit({{"NBLIGNE", "2"}, {"TAB0231", "1234"}, {"TAB0131", "5678"}});
    seul.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,N,N,N,N,N,N,O,O");
    EXPECT_EQ(seul.toutLeTexte().find("1 234"), std::string::npos);
    EXPECT_EQ(seul.toutLeTexte().find("5 678"), std::string::npos);
}

// A split document after another one in the same run numbers its pages
// from 1; thirty lines lay out inside the pages.
// Both documents queued, then drawn through the dispatcher into `flux`, as
// the print's preview builds its pages.
std::unique_ptr<TRenduImpressions> rendDeuxDocuments(ReportBench& b, PageRecorder& flux)
{
    // This option and the print queue live outside the bench. Both are filled, and the variables
    // sorted, before ConstruitListePages draws the pages. The caller receives the renderer so that
    // it can inspect the documents it holds.
    OptionsNumerotation.TypeNumerotation = 7;
    AjouteImpression("IWIMPDIVSAL", kPrefixeBanc, "");
    AjouteImpression("IWIMPGDIVSAL", kPrefixeBanc, "");
    TrieVariables();
    auto rendu = std::make_unique<TRenduImpressions>(b.rtf);
    rendu->ConstruitListePages(flux);
    return rendu;
}

TEST(TIMPDIVSAL, BothDocumentsThroughTheDispatcher)
{
    InstalleImpressionsOptimisation();
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritScenarios(b, 30);
        b.ecrit("TAB4015", "OK");
        PageRecorder flux;
        const std::unique_ptr<TRenduImpressions> rendu = rendDeuxDocuments(b, flux);
        // An empty string means no difference was found; any other result is shown as the failure.
        for (bool premier : {true, false})
            EXPECT_EQ(differenceUnSurDeux(*rendu, flux.document(), premier), "")
                << (premier ? "odd" : "even") << " chapters unticked";
        // Stops the test before the two entries are indexed. The documents keep the order in which
        // they were queued.
        ASSERT_EQ(rendu->ListeDocuments.size(), 2u);
        EXPECT_NE(dynamic_cast<TIMPDIVSAL*>(rendu->ListeDocuments[0].Document.get()), nullptr);
        EXPECT_NE(dynamic_cast<TIMPGDIVSAL*>(rendu->ListeDocuments[1].Document.get()), nullptr);
        const RecordedDocument& d = flux.document();
        const std::vector<LayoutFault> fautes = layoutFaults(d);
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);

        // Each document's pages are numbered from 1 after its divider.
        std::vector<std::string> numeros;
        // Collects the footers that begin with either document's name; rfind at position 0 serves
        // as a prefix test.
        for (const RecordedPage& page : d.pages)
            for (const PageOp& op : page.ops)
                if (const auto* t = std::get_if<TextOp>(&op);
                    t && t->footer && (t->text.rfind(kSalaire, 0) == 0 || t->text.rfind(kRemuneration, 0) == 0))
                    numeros.push_back(t->text);
        ASSERT_GE(numeros.size(), 4u);
        EXPECT_EQ(numeros.front(), kSalaire + " - 1");
        EXPECT_NE(std::find(numeros.begin(), numeros.end(), kRemuneration + " - 1"), numeros.end());
        // If the second document carried on the first one's count, its last footer would bear the
        // total: with 4 and 4 footers, "- 8". That number must be absent.
        EXPECT_EQ(std::find(numeros.begin(), numeros.end(), kRemuneration + " - " + std::to_string(numeros.size())),
                  numeros.end());
        TempDir dossier;
        const std::string pdf = texteDuPdf(d, dossier.path() / "repartition.pdf");
        // Without extracted text the test is skipped, unless the PDF tools are required; in that
        // case the checks below run and fail.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        for (const char* attendu : {"Paramètres de la répartition", "30 010", "30 009", "par le TNS"})
            EXPECT_NE(pdf.find(attendu), std::string::npos) << attendu;
    }
}

// The texts of the line of `libelle` on the page, left to right, blanks
// around them trimmed; empty texts left out.
std::vector<std::string> ligne(const ReportBench& b, size_t page, const std::string& libelle)
{
    // A missing label gives an empty list, so a comparison with expected cells fails without a
    // null pointer being read.
    const TextOp* l = b.texte(page, libelle);
    if (!l)
        return {};
    std::vector<const TextOp*> ops;
    // Pieces belong to the same line when their heights differ by less than 0.01 mm. Blank pieces
    // are dropped here, so the trimming below always finds a character.
    for (const TextOp* t : b.textes(page))
        if (std::abs(t->yMm - l->yMm) < 0.01 && t->text.find_first_not_of(' ') != std::string::npos)
            ops.push_back(t);
    // Sorting by horizontal position makes the result independent of the order in which the cells
    // were drawn.
    std::sort(ops.begin(), ops.end(), [](const TextOp* a, const TextOp* c) { return a->xMm < c->xMm; });
    std::vector<std::string> s;
    for (const TextOp* t : ops) {
        const size_t debut = t->text.find_first_not_of(' ');
        s.push_back(t->text.substr(debut, t->text.find_last_not_of(' ') - debut + 1));
    }
    return s;
}

TEST(TIMPDIVSAL, WholeDocumentsChapterNumbers)
{
    struct Case {
        bool gerant;
        std::vector<int> numeros;
    };
    // The director's chapters run from 1 to 9 without a gap; the manager's skip 5 and go up to 14.
    const Case cases[] = {{false, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {true, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gerant);
        ReportBench b;
        ecritScenarios(b, 3);
        if (c.gerant)
            b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "");
        else
            b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "");
        std::vector<int> numeros;
        for (const std::string& t : b.titres)
            if (t.rfind("IMP_", 0) != 0) {
                // The number follows the last semicolon: "Page de garde;IWIMPDIVSAL;1" gives 1.
                // Entries starting with IMP_ are passed over because they carry none.
                const int n = std::stoi(t.substr(t.rfind(';') + 1));
                // A title reprinted on a following page repeats its number, which is counted once.
                if (numeros.empty() || numeros.back() != n)
                    numeros.push_back(n);
            }
        EXPECT_EQ(numeros, c.numeros);
        const std::string texte = b.toutLeTexte();
        for (const char* attendu : {"Le revenu optimisé", "Masse financière utilisée"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        EXPECT_NE(texte.find(c.gerant ? "Incidence budgétaire" : "D'un point de vue budgétaire"), std::string::npos);
    }
}

// The manager's acquired annuity: value column 6 minus column 5, each read
// as a number, grouped.
TEST(TIMPGDIVSAL, AcquiredAnnuity)
{
    struct Case {
        const char* colonne6;
        const char* colonne5;
        const char* rente;
    };
    // Blanks inside a number are ignored, empty or non-numeric text counts as 0, and the result is
    // rounded: 1200.6 minus 0 prints "1 201", and nothing minus 200 prints "-200".
    const Case cases[] = {
        {"1200", "200", "1 000"},
        {"1 200", "200", "1 000"},
        {"", "200", "-200"},
        {"1200.6", "0", "1 201"},
        {"abc", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colonne6) + " - " + c.colonne5);
        ReportBench b;
        ecritScenarios(b, 1);
        b.ecrit({{"TAB2161", c.colonne6}, {"TAB2151", c.colonne5}, {"TAB2171", "3500"}});
        b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,N,N,N,N,O");
        const std::vector<std::string> l = ligne(b, 0, "TAB21-1-1");
        // Columns 5 and 6 are not printed themselves; their difference stands between column 4 (1
        // 004) and column 7 (3 500).
        EXPECT_EQ(l, (std::vector<std::string>{"TAB21-1-1", "TAB21-2-1", "1 003", "1 004", c.rente, "3 500"}))
            << b.texteDePage(0);
    }
}

TEST(TIMPGDIVSAL, NetIncomeLeavesOutValueColumnsFourAndFive)
{
    ReportBench b;
    ecritScenarios(b, 1);
    b.ecrit({{"TAB141", "QUATRE"}, {"TAB151", "CINQ"}, {"TAB161", "SIX"}});
    b.imprime<TIMPGDIVSAL>("IWIMPGDIVSAL", "O,O,N,N,N,N,O");
    EXPECT_EQ(ligne(b, 0, "TAB1-1-1"),
              (std::vector<std::string>{"TAB1-1-1", "TAB1-2-1", "1 003", "SIX", "1 007", "1 008", "1 009"}))
        << b.texteDePage(0);
}

TEST(TIMPDIVSAL, RetirementContractParameters)
{
    ReportBench b;
    ecritScenarios(b, 1);
    // The two contracts are printed side by side, with the article 83 rate on the left and the
    // life insurance rate on the right.
    b.ecrit({{"ASSFRAISCOT83", "3"}, {"ASSFRAISCOT", "4,5"}});
    b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "O,O,N,N,N,N,N,O");
    EXPECT_EQ(ligne(b, 0, "Paramétrage article 83"),
              (std::vector<std::string>{"Paramétrage article 83", "Paramétrage assurance-vie"}));
    EXPECT_EQ(ligne(b, 0, " -  Frais sur cotisation"),
              (std::vector<std::string>{"-  Frais sur cotisation", "3 %", "-  Frais sur cotisation", "4,5 %"}));
    // No technical rate is stored, so the unit is printed alone on both sides.
    EXPECT_EQ(ligne(b, 0, " -  Taux technique"),
              (std::vector<std::string>{"-  Taux technique", "%", "-  Taux technique", "%"}));
    EXPECT_EQ(ligne(b, 0, "TAB2-1-1").size(), 9u);
}

// Only the last flag: the synthesis, then the synthesis of benefits on a
// page of its own, both with the footer and the page number.
TEST(TIMPDIVSAL, SynthesesOfTheLastFlag)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritScenarios(b, 3);
        // Set before the print, so that the footers carry the "Page " text looked for below.
        OptionsNumerotation.TypeNumerotation = 4;
        b.ecrit({{"PRIME_2", "15000"}, {"SALBRUT", "40000"}, {"PRIME_1", "1"}, {"PRIME_3", "3"}});
        // The tenth flag alone brings two chapters, 8 and 9, under the same title.
        b.imprime<TIMPDIVSAL>("IWIMPDIVSAL", "N,N,N,N,N,N,N,N,N,O");
        std::vector<std::string> titres = b.titres;
        titres.erase(std::unique(titres.begin(), titres.end()), titres.end());
        EXPECT_EQ(titres, (std::vector<std::string>{"IMP_" + kSalaire, "Synthèse de la répartition;IWIMPDIVSAL;8", "Synthèse de la répartition;IWIMPDIVSAL;9"}));
        ASSERT_GE(b.nombrePages(), 2u);
        // Starts at the page count, which is no valid index, so that ASSERT_LT catches a text that
        // was never found.
        size_t prestations = b.nombrePages();
        for (size_t p = 0; p < b.nombrePages(); ++p)
            if (b.texte(p, "D'un point de vue prestations"))
                prestations = p;
        ASSERT_LT(prestations, b.nombrePages());
        EXPECT_GT(prestations, 0u);
        EXPECT_EQ(b.texte(prestations, "Le revenu optimisé"), nullptr);
        for (size_t p : {size_t{0}, prestations}) {
            EXPECT_NE(b.texte(p, ReportFrame::Disclaimer), nullptr) << p;
            bool numero = false;
            for (const TextOp* t : b.textes(p))
                numero = numero || (t->footer && t->text.rfind("Page ", 0) == 0);
            EXPECT_TRUE(numero) << p;
        }
        // No line marked "OK": nothing bold in the scenario rows; the optimised
        // mass still printed.
        for (int r = 1; r <= 3; ++r) {
            const TextOp* t = b.texte(0, "TAB4-1-" + std::to_string(r));
            ASSERT_NE(t, nullptr);
            EXPECT_FALSE(t->font->bold);
        }
        // The optimised mass shows PRIME_2, not PRIME_1 or PRIME_3. If the label were missing,
        // at(1) would throw.
        EXPECT_EQ(ligne(b, 0, "Complément salaire").at(1), "15 000 €");
        // The table may run over several pages, so a label is searched from the benefits page on.
        // When it is not found that page is returned, and the row comparison then fails.
        auto page = [&](const std::string& texte) {
            for (size_t p = prestations; p < b.nombrePages(); ++p)
                if (b.texte(p, texte))
                    return p;
            return prestations;
        };
        // The three leading blanks are part of the printed label and needed to find it; ligne
        // trims them from its result. The gross salary is the same in the three columns.
        EXPECT_EQ(ligne(b, page("   Salaire brut"), "   Salaire brut"),
                  (std::vector<std::string>{"Salaire brut", "40 000 €", "40 000 €", "40 000 €"}));
        // Here each column has its own amount: PRIME_1, PRIME_2 and PRIME_3 in that order.
        EXPECT_EQ(ligne(b, prestations, "Complément de salaire"),
                  (std::vector<std::string>{"Complément de salaire", "1 €", "15 000 €", "3 €"}));
        EXPECT_EQ(ligne(b, page("Taux d'efficacité"), "Taux d'efficacité"),
                  (std::vector<std::string>{"Taux d'efficacité", "%"}));
        EXPECT_NE(b.texteDePage(prestations).find("aucune prestation, il s'agit des garanties actuelles."),
                  std::string::npos);
    }
}

// The words of the two split documents, in both style sets, for three
// scenarios and a recommended one: the fixture holds the texts they print
// (footers left out), line by line, compared as words, so that a line or a
// page broken elsewhere changes nothing.
TEST(TIMPDIVSAL, BothDocumentsPrintTheRecordedText)
{
    // Splits on white space, so a grouped amount such as "1 003" counts as two words.
    const auto mots = [](std::istream& texte) {
        std::vector<std::string> m;
        for (std::string mot; texte >> mot;)
            m.push_back(mot);
        return m;
    };
    InstalleImpressionsOptimisation();
    // Collects both style sets in one stream, older styles first. The "#" marker lines are
    // compared as words too, so the fixture has to contain them in the same order.
    std::stringstream imprime;
    for (bool jeu2015 : {false, true}) {
        ReportBench b(jeu2015);
        ecritScenarios(b, 3);
        b.ecrit("TAB402", "OK");
        PageRecorder flux;
        // The returned renderer is dropped at once; only the pages recorded in `flux` are read
        // afterwards.
        rendDeuxDocuments(b, flux);
        imprime << (jeu2015 ? "# 2015\n" : "# ancien\n");
        for (const RecordedPage& page : flux.document().pages)
            for (const PageOp& op : page.ops)
                if (const auto* t = std::get_if<TextOp>(&op); t && !t->footer)
                    imprime << t->text << '\n';
    }
    std::ifstream attendu(std::filesystem::path(IFC_TEST_FIXTURES) / "reports" / "optimisation" / "repartition-textes.txt");
    ASSERT_TRUE(attendu);
    const std::vector<std::string> a = mots(attendu), i = mots(imprime);
    // This form of std::mismatch stops at the end of the shorter list, so both iterators must have
    // reached their end. A text that merely breaks off early therefore fails.
    const auto ecart = std::mismatch(a.begin(), a.end(), i.begin(), i.end());
    EXPECT_TRUE(ecart.first == a.end() && ecart.second == i.end())
        << "word " << (ecart.first - a.begin()) << ": " << (ecart.first == a.end() ? "(end)" : *ecart.first)
        << " expected, " << (ecart.second == i.end() ? "(end)" : *ecart.second) << " printed";
    // Two empty lists would compare equal; the minimum size rules out a fixture that is empty or
    // cut short.
    EXPECT_GT(a.size(), 1000u);
}

} // namespace
