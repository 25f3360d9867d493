/*
 * Checks the Madelin report by writing study variables to a bench, printing a chosen set of
 * chapters and reading back the recorded texts, heights, shadings and pictures. ecritEtude fills
 * the variables with amounts that encode their own table, column and row, so an expected text
 * tells which cell must have produced it. ligneDe and contient then isolate one printed line and
 * look for a whole text in it. The last test queues two reports instead, renders them together
 * through TRenduImpressions and also reads the text of the resulting PDF. Variables have to be
 * written before the print that reads them.
 */
#include "reports/optimisation/TIMPMadelin.h"

#include "platform/page/LayoutCheck.h"
#include "print/ComparaisonRente.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieDecochee.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace platform::page;

namespace {

// The report's own title, expected ahead of the chapter titles. It ends with the PRENOM and NOM
// that ecritEtude writes, so the two must change together.
const std::string kRapport = "IMP_Impression Madelin - Jean DUPONT";
// The key under which the report is printed and queued. It is also the second field of each
// chapter title, as in "Paramètres;IWIMPSIMMAD;2".
const std::string kK = "IWIMPSIMMAD";

std::string n(int i)
{
    return std::to_string(i);
}

// The parameters, and `fin1` / `fin2` rows in every table: column 1 holds
// "a" + row, the other columns amounts naming their cell.
void ecritEtude(ReportBench& b, int fin1, int fin2, const std::map<std::string, std::string>& autres = {})
{
    // Rates are stored as fractions and amounts without grouping: 0.035 has to print as 3,50 % and
    // 80000 as 80 000 €. MARGE equals MARGEMAX less COTUTIL here, 12500 - 2500 = 10000, but it is
    // a variable of its own that a test can override alone.
    b.ecrit({{"NOMSOCIETE", "ACME"}, {"CIVILITE", "M."}, {"PRENOM", "Jean"}, {"NOM", "DUPONT"}, {"COTISATION", "5000"}, {"REND", "0.035"}, {"FRAISCOT", "0.045"}, {"TXREVALO", "0.015"}, {"TXTEC", "0.025"}, {"REVERSION", "0.6"}, {"TMI", "0.3"}, {"REMUNERATION", "80000"}, {"PSS", "46368"}, {"MARGEMAX", "12500"}, {"COTUTIL", "2500"}, {"MARGE", "10000"}, {"FIN1", n(fin1)}, {"FIN2", n(fin2)}});
    // All four tables get rows up to the larger count. With 12 and 3, rows 4 to 12 are stored even
    // for a table that must stop at 3, so a report that ignored its row count would print them and
    // be caught.
    for (int i = 1; i <= std::max(fin1, fin2); ++i)
        for (int t = 1; t <= 4; ++t) {
            // A key is the table, a one-digit column and the row with no separator: TAB01210 is
            // table 1, column 2, row 10, and holds 1 * 100000 + 2 * 1000 + 10 = 102010.
            const std::string table = "TAB0" + n(t);
            b.ecrit(table + "1" + n(i), "a" + n(i));
            for (int c = 2; c <= 8; ++c)
                b.ecrit(table + n(c) + n(i), n(t * 100000 + c * 1000 + i));
        }
    // Written last so that a test's own values replace the defaults under the same key, FIN1 and
    // FIN2 included.
    b.ecrit(autres);
}

// The texts on the line of the text `libelle` (same page, same height).
std::vector<std::string> ligneDe(const ReportBench& b, const std::string& libelle)
{
    // The first page carrying the label wins, so a label repeated on a later page is not looked
    // at. The result includes the label itself and any empty cell text; it is empty when no page
    // has the label.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        if (const TextOp* l = b.texte(p, libelle)) {
            std::vector<std::string> r;
            for (const TextOp* t : b.textes(p))
                if (std::abs(t->yMm - l->yMm) < 0.5)
                    r.push_back(t->text);
            return r;
        }
    return {};
}

// Compares whole texts, not fragments, so the spacing and the unit of an expected amount have to
// match exactly.
bool contient(const std::vector<std::string>& textes, const std::string& t)
{
    return std::find(textes.begin(), textes.end(), t) != textes.end();
}

// The fixed lines expected before the values in a chart's description. There are ten of them, so
// the values of the first row start at index 10; the cumulative chart's check below counts on
// that.
const std::vector<std::string> kDebutGraphe = {"INIT=!",
                                               "#PARAMETRES=IMPRIMESANSVOIR=1",
                                               "#PARAMETRES=DIMENSION=3",
                                               "#PARAMETRES=TYPEGRAPHE=3",
                                               "#PARAMETRES=STYLEGRAPHE=5",
                                               "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                               "#PARAMETRES=COLONNEGRILLE=1",
                                               "#PARAMETRES=COLONNEGRADUATIONS=1",
                                               "#PARAMETRES=LIGNEGRADUATIONS=1",
                                               "#POLICES=FONT=Arial Narrow"};
// The fixed lines expected after the values. The numbers #1 and #2 are those of the two series in
// the #VALEURS lines. With no row at all, the description is kDebutGraphe followed directly by
// this list.
const std::vector<std::string> kFinGraphe = {"#COULEURS=#1 12",
                                             "#COULEURS=#2 10",
                                             "#SYMBOLE=#1 3",
                                             "#SYMBOLE=#2 7",
                                             "#LARGEURLIGNE=#1 5",
                                             "#LARGEURLIGNE=#2 5",
                                             "#PARAMETRES=DIMENSIONXY=150+90+4",
                                             "#POLICES=TAILLEXY=13+13",
                                             "#POLICES=ANGLEXY=0+0",
                                             "FIN=!"};

TEST(TIMPMadelin, SelectionNumbersAndDivider)
{
    const std::string arrerages = "Comparaison des arrérages de rente avec un taux tech. de 0 %;IWIMPSIMMAD;5";
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
        const char* intercalaire; // null: no divider, the first chapter on page 1
        const char* premier; // a text of the first chapter
    };
    // Counting from 1, items 3 to 8 of a selection tick the titles numbered 1 to 6, so an O in
    // seventh place gives the title ending in ";5". Items left off the end count as unticked, as
    // the first case shows with its missing eighth, whereas an empty selection prints everything.
    const Case cases[] = {
        {"N,N,N,N,N,N,O", {kRapport, arrerages}, nullptr, "Hypothèse de revalorisation du fonds : 1,50 %"},
        {"N,N,N,O,N,N,N,O",
         {kRapport, "Paramètres;IWIMPSIMMAD;2", "Comparaison du cumul avec un taux tech. de 0 %;IWIMPSIMMAD;6"},
         nullptr,
         "Paramètres"},
        {"N,N,O,N,O,N,O",
         {kRapport, "Entête de chapitre...;IWIMPSIMMAD;1", "Évolution du contrat Madelin;IWIMPSIMMAD;3", arrerages},
         "ORANGE; Madelin ;ACME - M. Jean DUPONT;Évolution du contrat Madelin;Comparaison des arrérages de rente "
         "avec un taux technique à 0 %;",
         nullptr},
        {"",
         {kRapport, "Entête de chapitre...;IWIMPSIMMAD;1", "Paramètres;IWIMPSIMMAD;2",
          "Évolution du contrat Madelin;IWIMPSIMMAD;3", "Évolution des rentes;IWIMPSIMMAD;4", arrerages,
          "Comparaison du cumul avec un taux tech. de 0 %;IWIMPSIMMAD;6"},
         "ORANGE; Madelin ;ACME - M. Jean DUPONT;Paramètres et marge disponible;Évolution du contrat Madelin;"
         "Évolution des rentes;Comparaison des arrérages de rente avec un taux technique à 0 %;Comparaison du cumul "
         "des arrérages avec un taux technique à 0 %;",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritEtude(b, 3, 3);
        TIMPMadelin& d = b.imprime<TIMPMadelin>(kK, c.selection);
        std::vector<std::string> titres = b.titres;
        // Collapses consecutive repeats of a title, so the comparison is about which chapters come
        // and in what order, not how many times in a row each title was recorded.
        titres.erase(std::unique(titres.begin(), titres.end()), titres.end());
        EXPECT_EQ(titres, c.titres);
        if (c.intercalaire) {
            // An empty selection has no items to pass on, so the full list Selection20 stands in
            // for it. The expected text then names all the chapters in printing order.
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection[0] ? c.selection : ReportFrame::Selection20)),
                      c.intercalaire);
        } else {
            // Without a divider, the first ticked chapter must open on page 0 rather than after a
            // blank page.
            EXPECT_NE(b.texte(0, c.premier), nullptr) << b.texteDePage(0);
        }
    }
}

TEST(TIMPMadelin, ParametersAndMargin)
{
    struct Case {
        std::map<std::string, std::string> valeurs;
        std::vector<std::string> rendement; // the "Rendement annuel net moyen" line
    };
    // A stored zero and a blank rate must both print as 0,00 %: the line never loses its value.
    const Case cases[] = {
        {{}, {"Rendement annuel net moyen", ":", "3,50 %"}},
        {{{"REND", "0"}}, {"Rendement annuel net moyen", ":", "0,00 %"}},
        {{{"REND", ""}}, {"Rendement annuel net moyen", ":", "0,00 %"}},
    };
    for (const Case& c : cases) {
        ReportBench b;
        // With no yearly rows, only the parameters chapter has anything to show, and it is the
        // only one ticked (item 4).
        ecritEtude(b, 0, 0, c.valeurs);
        b.imprime<TIMPMadelin>(kK, "N,N,N,O");
        std::vector<std::string> rendement = ligneDe(b, "Rendement annuel net moyen");
        // Empty texts sharing the line are dropped, so that only the label, the colon and the rate
        // are compared.
        rendement.erase(std::remove(rendement.begin(), rendement.end(), ""), rendement.end());
        EXPECT_EQ(rendement, c.rendement);
    }

    ReportBench b;
    // The stored margin is -250 although 12500 - 2500 is 10000. Finding "- 250 €" below proves
    // that the report prints MARGE as given and does not recompute it.
    ecritEtude(b, 0, 0, {{"MARGE", "-250"}});
    b.imprime<TIMPMadelin>(kK, "N,N,N,O");
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"M. Jean DUPONT", "Calcul de la marge disponible", "_________________"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    const std::map<std::string, std::string> lignes = {
        {"Cotisation Madelin souhaitée", "5 000 €"},
        {"Frais sur cotisation", "4,50 %"},
        {"Taux de revalorisation des rentes", "1,50 %"},
        {"Taux technique des rentes", "2,50 %"},
        {"Taux de réversion", "60,00 %"},
        {"Tranche marginale d'imposition à la retraite", "30,00 %"},
        {"Rémunération", "80 000 €"},
        {"Plafond Sécurité sociale", "46 368 €"},
        {"Marge maximale", "   12 500 €"},
        {"Cotisations existantes", "-  2 500 €"},
        {"Marge disponible", "- 250 €"},
    };
    for (const auto& [libelle, valeur] : lignes) {
        const std::vector<std::string> l = ligneDe(b, libelle);
        // Accepts the value with or without its leading padding: "   12 500 €" also matches "12
        // 500 €". The minus of "-  2 500 €" is no padding and must be there.
        EXPECT_TRUE(contient(l, valeur) || contient(l, valeur.substr(valeur.find_first_not_of(' '))))
            << libelle << " : " << ::testing::PrintToString(l);
        EXPECT_TRUE(contient(l, ":")) << libelle;
    }
    // The title band, then the texts below it.
    const TextOp* parametres = b.texte(0, "Paramètres");
    const TextOp* marge = b.texte(0, "Calcul de la marge disponible");
    // Stops here if either heading is missing, since both pointers are dereferenced next. Heights
    // grow downwards, so a smaller yMm means higher on the page.
    ASSERT_TRUE(parametres && marge);
    EXPECT_LT(parametres->yMm, b.texte(0, "Cotisation Madelin souhaitée")->yMm);
    EXPECT_LT(b.texte(0, "Tranche marginale d'imposition à la retraite")->yMm, marge->yMm);
    EXPECT_LT(marge->yMm, b.texte(0, "Rémunération")->yMm);
}

// The margin's calculation, whatever its figures, prints on one page in both
// style sets: its terms, the rule and the available margin (the 2015 style
// ended a page on « Marge maximale »), and its heading stays above it.
TEST(TIMPMadelin, TheMarginsCalculationStaysOnItsPage)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015 style" : "older style");
        ReportBench b(jeu2015);
        ecritEtude(b, 0, 0);
        b.imprime<TIMPMadelin>(kK, "N,N,N,O");
        // Gives the first page where some text contains the words, or -1. The search respects
        // case, so "Marge disponible" does not match the heading "Calcul de la marge disponible"
        // and really locates the result line.
        const auto page = [&](const std::string& texte) {
            for (size_t p = 0; p < b.nombrePages(); ++p)
                for (const TextOp* t : b.textes(p))
                    if (t->text.find(texte) != std::string::npos)
                        return static_cast<int>(p);
            return -1;
        };
        const int marge = page("Marge disponible");
        // Once this page is known to exist, a term that is missing altogether gives -1 and fails
        // the comparison below just like one on another page.
        ASSERT_GE(marge, 0);
        for (const char* texte : {"Calcul de la marge disponible", "Rémunération", "Plafond Sécurité sociale",
                                  "Marge maximale", "Cotisations existantes", "_________________"})
            EXPECT_EQ(page(texte), marge) << texte;
    }
}

// The yearly tables: column c, row i under the table + c + i; the rows
// shaded G90 then G94 under both style sets.
TEST(TIMPMadelin, YearlyTables)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        // TAB01210 is table 1, column 2, row 10, expected as "7 777". TAB0282 is table 2, column
        // 8, row 2, where -1234.6 has to be rounded to "-1 235". FIN1 = 12 bounds the first table
        // and FIN2 = 3 the second.
        ecritEtude(b, 12, 3, {{"TAB01210", "7777"}, {"TAB0282", "-1234.6"}});
        b.imprime<TIMPMadelin>(kK, "N,N,N,N,O,O");
        const std::vector<std::string> contrat = ligneDe(b, "a10");
        EXPECT_TRUE(contient(contrat, "7 777")) << ::testing::PrintToString(contrat);
        // 106 010 is table 1, column 6, row 10. Its neighbour 107 010 is stored too, so its
        // absence shows that the table stops at six columns.
        EXPECT_TRUE(contient(contrat, "106 010")) << "column 6";
        EXPECT_FALSE(contient(contrat, "107 010")) << "six columns";
        EXPECT_NE(b.texte(0, "a12"), nullptr);
        EXPECT_EQ(b.texte(0, "a13"), nullptr);
        const std::vector<std::string> rentes = ligneDe(b, "Réversion");
        EXPECT_TRUE(contient(rentes, "Âge") && contient(rentes, "généré")) << ::testing::PrintToString(rentes);
        size_t page = 0;
        // Finds the page of the second table by a word of its header, because "a" labels occur in
        // both tables and only that page must be free of row 4.
        while (page < b.nombrePages() && !b.texte(page, "Réversion"))
            ++page;
        ASSERT_LT(page, b.nombrePages());
        const std::string rentesTexte = b.texteDePage(page);
        // The line breaks around the text make it match as a whole: "a4" would otherwise be found
        // inside a longer label such as "a40".
        EXPECT_NE(rentesTexte.find("\n-1 235\n"), std::string::npos) << rentesTexte;
        EXPECT_NE(rentesTexte.find("\n208 003\n"), std::string::npos) << "column 8";
        EXPECT_EQ(rentesTexte.find("\na4\n"), std::string::npos);
        for (const char* t : {"Cotisations", "Frais sur", "en compte", "Arrérages", "Impôt ", "arrérages"})
            EXPECT_NE(b.toutLeTexte().find(std::string("\n") + t + "\n"), std::string::npos) << t;
        // Shading alternates by row parity. Row 11, odd like row 1, shows that the alternation
        // still holds further down.
        EXPECT_EQ(b.ombrageDeLigne("a1"), 1000);
        EXPECT_EQ(b.ombrageDeLigne("a2"), 600);
        EXPECT_EQ(b.ombrageDeLigne("a11"), 1000);
    }
    // No number of rows: header and footer only.
    for (const char* fin : {"", "abc", "-2", "0"}) {
        SCOPED_TRACE(fin);
        ReportBench b;
        ecritEtude(b, 3, 3, {{"FIN1", fin}});
        b.imprime<TIMPMadelin>(kK, "N,N,N,N,O");
        EXPECT_NE(b.texte(0, "en compte"), nullptr);
        EXPECT_EQ(b.texte(0, "a1"), nullptr);
    }
}

TEST(TIMPMadelin, ComparisonTablesAndCharts)
{
    ReportBench b;
    // Column 1 of tables 3 and 4 is the row label, columns 2 and 3 the two amounts compared. Cells
    // not overridden keep their coded values, which is why row 2 of table 3 gives 302002 and
    // 303002.
    ecritEtude(b, 0, 2, {{"TAB0311", "65"}, {"TAB0321", "12345.5"}, {"TAB0331", "13000"}, {"TAB0312", "66"}, {"TAB0412", "66"}, {"TAB0432", "26000"}});
    TIMPMadelin& d = b.imprime<TIMPMadelin>(kK, "N,N,N,N,N,N,O,O");
    std::vector<std::string> attendu = kDebutGraphe;
    for (const char* l : {"#VALEURS=#1 12345.5", "#VALEURS=#2 13000", "#ETIQUETTES=65", "#VALEURS=#1 302002",
                          "#VALEURS=#2 303002", "#ETIQUETTES=66"})
        attendu.emplace_back(l);
    attendu.insert(attendu.end(), kFinGraphe.begin(), kFinGraphe.end());
    // pageComparaison(false) reads table 3 and pageComparaison(true) table 4. Both descriptions
    // have the same shape: fixed start, three lines per row, fixed end.
    EXPECT_EQ(DescripteurComparaisonRente(d.pageComparaison(false).lignes), attendu);
    const std::vector<std::string> cumul = DescripteurComparaisonRente(d.pageComparaison(true).lignes);
    ASSERT_EQ(cumul.size(), attendu.size());
    // Ten fixed lines plus three for row 1 put row 2 at index 13, so index 14 is its second
    // series: TAB0432, table 4, column 3, row 2. The size check above it keeps the index in range.
    EXPECT_EQ(cumul[14], "#VALEURS=#2 26000");

    // The table grouped, the chart raw; both pages with their chart.
    EXPECT_TRUE(contient(ligneDe(b, "65"), "12 345,5")) << ::testing::PrintToString(ligneDe(b, "65"));
    EXPECT_TRUE(contient(ligneDe(b, "65"), "13 000"));
    const std::string texte = b.toutLeTexte();
    // Case and the trailing space matter: "taux 0,00 %" and "Taux 0,00 % " are separate texts, and
    // only the second, with its capital, is looked up as the chart's legend below.
    for (const char* t : {"taux 0,00 %", "taux 2,50 %", "Taux 2,50 %", "Taux 0,00 % ", "26 000",
                          "Hypothèse de revalorisation du fonds : 1,50 %"})
        EXPECT_NE(texte.find(std::string("\n") + t + "\n"), std::string::npos) << t;
    EXPECT_EQ(b.ombrageDeLigne("13 000"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("303 002"), 600);
    int images = 0;
    for (size_t p = 0; p < b.nombrePages(); ++p)
        for (const PageOp& op : b.pages().pages[p].ops)
            if (const auto* image = std::get_if<PictureOp>(&op)) {
                ++images;
                EXPECT_GE(image->rectMm.left(), 20 + 70 - 0.01) << "in the second column";
                EXPECT_NEAR(image->rectMm.height(), 50, 0.01);
                const TextOp* legende = b.texte(p, "Taux 0,00 % ");
                ASSERT_NE(legende, nullptr);
                // The legend has to start below the chart's lower edge; a greater yMm is further
                // down the page.
                EXPECT_GT(legende->yMm, image->rectMm.bottom());
                // The technical rate in the zero rate's form.
                std::vector<std::string> taux;
                // Collects the rate legends in recorded order. Exactly two are allowed, the
                // technical rate from TXTEC = 0.025 first and the zero rate second.
                for (const TextOp* t : b.textes(p))
                    if (t->role == TextRole::Legend && t->text.rfind("Taux", 0) == 0)
                        taux.push_back(t->text);
                EXPECT_EQ(taux, (std::vector<std::string>{"Taux 2,50 %", "Taux 0,00 % "}));
            }
    // Counted because the checks inside the loop would pass unnoticed if no picture were drawn.
    // One chart is expected for each of the two comparison chapters.
    EXPECT_EQ(images, 2);
    EXPECT_FALSE(d.blocColonnes());
    const std::vector<LayoutFault> fautes = layoutFaults(b.pages());
    EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);

    // No row: no body row and no value line.
    for (const char* fin : {"0", "", "x"}) {
        SCOPED_TRACE(fin);
        ReportBench s;
        // Two rows are stored in each case, so an unusable FIN2 alone must empty both the table
        // body and the chart's values. The column heading "taux 0,00 %" still prints.
        ecritEtude(s, 0, 2, {{"FIN2", fin}});
        TIMPMadelin& sans = s.imprime<TIMPMadelin>(kK, "N,N,N,N,N,N,O");
        attendu = kDebutGraphe;
        attendu.insert(attendu.end(), kFinGraphe.begin(), kFinGraphe.end());
        EXPECT_EQ(DescripteurComparaisonRente(sans.pageComparaison(false).lignes), attendu);
        EXPECT_EQ(s.toutLeTexte().find("\na1\n"), std::string::npos);
        EXPECT_NE(s.toutLeTexte().find("\ntaux 0,00 %\n"), std::string::npos);
        EXPECT_TRUE(layoutFaults(s.pages()).empty());
    }
}

// One run of two documents: the transformation study with a 40-year cost
// table, then the Madelin report with 40 rows and both charts.
TEST(TIMPMadelin, ThroughTheDispatcherAfterTheTransformationStudy)
{
    // Makes the reports known to the dispatcher, which is given only their keys. The dynamic_cast
    // below checks that the Madelin key leads to the right class.
    InstalleImpressionsOptimisation();
    const std::string prefixeTNS = "20251231TESTTN";
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritEtude(b, 40, 40);
        // The transformation study has its own prefix, apart from the one the bench writes under,
        // so each report reads its own variables even where a name such as NOMSOCIETE occurs in
        // both.
        for (const auto& [nom, valeur] : std::map<std::string, std::string>{
                 {"NOMSOCIETE", "ACME"}, {"Nomcli", "M. DUPONT"}, {"RetSouh", "1 500"}, {"CapDCSouh", "100000"}, {"NBAnEVOL", "40"}})
            EcritVariable(prefixeTNS, nom, valeur);
        for (int i = 1; i <= 40; ++i) {
            EcritVariable(prefixeTNS, "TAGE" + n(i), n(40 + i));
            EcritVariable(prefixeTNS, "TSolde" + n(i), "12345");
        }
        // Queueing order decides document order: the Madelin report is expected at index 1 of
        // ListeDocuments and after the other study in the PDF. All variables are written before
        // the sort, and the rendering comes last.
        AjouteImpression("IWIMPSALTNS", prefixeTNS, "");
        AjouteImpression(kK, kPrefixeBanc, "");
        TrieVariables();
        TRenduImpressions rendu(b.rtf);
        PageRecorder flux;
        rendu.ConstruitListePages(flux);
        // Runs once with the odd and once with the even chapters unticked. An empty string means
        // no difference was found; otherwise the text itself describes it in the failure.
        for (bool premier : {true, false})
            EXPECT_EQ(differenceUnSurDeux(rendu, flux.document(), premier), "")
                << (premier ? "odd" : "even") << " chapters unticked";
        ASSERT_EQ(rendu.ListeDocuments.size(), 2u);
        EXPECT_NE(dynamic_cast<TIMPMadelin*>(rendu.ListeDocuments[1].Document.get()), nullptr) << "registered";
        for (const auto& d : rendu.ListeDocuments)
            EXPECT_TRUE(d.Erreur.empty()) << d.Erreur;
        EXPECT_NE(std::find(rendu.ListeTitres.begin(), rendu.ListeTitres.end(), kRapport), rendu.ListeTitres.end());
        const RecordedDocument& pages = flux.document();
        const std::vector<LayoutFault> fautes = layoutFaults(pages);
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
        int images = 0;
        for (const RecordedPage& page : pages.pages)
            for (const PageOp& op : page.ops)
                if (const auto* image = std::get_if<PictureOp>(&op)) {
                    // The charts (a divider page has a picture of its own).
                    if (std::abs(image->rectMm.height() - 50) < 0.01)
                        ++images;
                    EXPECT_GE(image->rectMm.left(), 0);
                    EXPECT_LE(image->rectMm.right(), page.widthMm - 10 + 0.01);
                    EXPECT_LE(image->rectMm.bottom(), page.heightMm);
                }
        EXPECT_EQ(images, 2);

        TempDir dossier;
        const std::string pdf
            = texteDuPdf(pages, dossier.path() / (std::string("madelin") + (jeu2015 ? "2015" : "") + ".pdf"));
        // An empty text skips the rest only when the PDF tools are not required. Where they are,
        // the searches below run on the empty text and fail.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // 106 040, 208 040 and 303 040 are the last cells checked of tables 1, 2 and 3 at row 40,
        // so finding them shows that long tables continue to their final row.
        for (const char* attendu : {"ÉVOLUTION DES CO", "12 345", "Cotisation Madelin souhaitée", "Marge disponible",
                                    "a40", "106 040", "208 040", "303 040", "Taux 0,00 %"})
            EXPECT_NE(pdf.find(attendu), std::string::npos) << attendu;
        // The transformation study first.
        EXPECT_LT(pdf.find("12 345"), pdf.find("Cotisation Madelin souhaitée"));
        // Its narrow column breaks the sentence of the wanted amount, never
        // inside the amount.
        const size_t phrase = pdf.find("Vous souhaitez compléter votre retraite de");
        ASSERT_NE(phrase, std::string::npos) << pdf;
        // Cuts out the sentence up to "par an." and looks for the amount in one piece. A line
        // break elsewhere in the sentence is accepted, but one between "1 500" and "€" would break
        // the match.
        EXPECT_NE(pdf.substr(phrase, pdf.find("par an.", phrase) - phrase).find("1 500 €"), std::string::npos)
            << pdf.substr(phrase, 400);
    }
}

} // namespace
