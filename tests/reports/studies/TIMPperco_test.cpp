/*
 * Prints the PERCO study from stored variables and compares the recorded pages, titles and rich
 * text with values traced from those variables. A printing test writes the participant and the
 * study first, then its own variables, and only then prints, because the report draws what is
 * stored at that moment. The selection is a comma-separated list of O and N: its third item is the
 * divider, its fourth the plan, and the exit chapters follow. The last two tests go through the
 * dispatcher instead of the bench's direct print.
 */
#include "reports/studies/TIMPperco.h"

#include "print/ComparaisonRente.h"
#include "reports/studies/BancEtudes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace pg = platform::page;

// The end of this title comes from the PRENOM and NOM that ecritParticipant writes, so the two
// must change together. It comes first in the list of titles, with or without the divider.
const std::string kRapport = "IMP_Impression PERCO - Jean DUPONT";
// A title is the text, the print code and a number, separated by semicolons. The divider has
// number 1 and the chapters go on from 2.
const std::string kIntercalaire = "Entête de chapitre...;IWPERCO;1";

// The variables of `autres` are written after the identity, so a test that repeats one of those
// names has the last word.
void ecritParticipant(ReportBench& b, const std::map<std::string, std::string>& autres = {})
{
    b.ecrit({{"NOMSOCIETE", "ACME"}, {"CIVILITE", "M."}, {"PRENOM", "Jean"}, {"NOM", "DUPONT"}});
    b.ecrit(autres);
}

// A plan of `annees` years and annuity tables from age `debut`; every cell
// holds a text naming it.
void ecritEtude(ReportBench& b, int annees, int debut)
{
    // Rates are stored on two scales: TAUXT is already a percentage, 2.5 printing as 2,50 %, while
    // REVALO is a fraction, 0.02 printing as 2,00 %. DUREE gives the number of annuities of the
    // capital chapter.
    b.ecrit({{"NBANNEE", std::to_string(annees)}, {"DEBUT", std::to_string(debut)}, {"DUREE", "5"}, {"TOTALVERSE", "1000"}, {"TOTALABOND", "500"}, {"PLUSVALUE", "250"}, {"TAUXT", "2.5"}, {"LIBMEM3", "Note sous le graphique"}, {"REVALO", "0.02"}});
    // Year 1 is "an 2026" and the savings grow by 1000 a year, so a three-year plan ends on "an
    // 2028" with "3 000".
    for (int i = 1; i <= annees; ++i)
        b.ecrit({{"ANNEES" + std::to_string(i), "an " + std::to_string(2025 + i)}, {"AGE" + std::to_string(i), std::to_string(30 + i)}, {"VERSE" + std::to_string(i), "1000"}, {"EPARGNE" + std::to_string(i), std::to_string(1000 * i)}});
    // The ages 0 to 99 are all written whatever `debut` is, so the first row of a table depends on
    // DEBUT alone and not on which cells exist.
    for (int i = 0; i <= 99; ++i) {
        const std::string a = std::to_string(i);
        // A cell's name is its column followed directly by the age: COLREN2 at age 98 is
        // COLREN298. Low ages therefore share names with other tables: COL1 at age 1 is COL11,
        // which is also column 1, row 1 of the capital table.
        b.ecrit({{"COL1" + a, "age " + a}, {"COLREN1" + a, "r" + a}, {"COLREN2" + a, std::to_string(1000 + i)}, {"COLREN3" + a, std::to_string(1100 + 2 * i)}, {"COLCUM1" + a, "c" + a}, {"COLCUM2" + a, std::to_string(10000 + i)}, {"COLCUM3" + a, std::to_string(11000 + i)}});
    }
}

TEST(TIMPperco, StoredFlags)
{
    // The words true and false are read in any case, a number is on when it differs from zero (-2
    // is on, 0.0 is off), and surrounding blanks are ignored. A word such as "oui" counts as off
    // and raises no error.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"True", true}, {"tRUE", true}, {"FALSE", false}, {"oui", false}, {"", false}, {"-2", true}, {" 1 ", true}, {"0.0", false}};
    for (const auto& [texte, attendu] : cases)
        EXPECT_EQ(TIMPperco::booleen(texte), attendu) << texte;
}

// The chapters printed and listed by the flags and the items; the capital
// chapter moves the annuity chapters one item further.
TEST(TIMPperco, ChaptersByFlagsAndItems)
{
    const std::string plan = "Évolution du plan", capital = "Sortie en capital, sous forme d'annuités",
                      rente = "Évolution de la rente",
                      annuels = "Comparaison avec une rente à taux zéro (arrérages annuels)",
                      cumules = "Comparaison avec une rente à taux zéro (arrérages cumulés)",
                      article = "Texte de l'article 158.6 du CGI";
    struct Case {
        const char* name;
        // `capital` and `rente` are the raw texts of SORTIEENCAPITAL and TOUTENRENTE, spelled
        // differently from case to case so that the flag reading is covered through the whole
        // print.
        std::string selection, capital, rente;
        std::vector<std::string> chapitres; // in order, with their numbers
    };
    // Exit chapters are numbered from 3 even when the plan is not printed, and a chapter that is
    // off leaves no gap: with the capital item off, the annuity follows as 3 although its item is
    // the sixth. The article prints from its second item alone, which is the ninth, or the tenth
    // when the capital flag shifts it.
    const std::vector<Case> cases = {
        {"default, capital", "", "1", "0", {plan + ";IWPERCO;2", capital + ";IWPERCO;3"}},
        {"annuity without plan", "O,O,O,N,O,O,O,O,O,O", "False", "True", {rente + ";IWPERCO;3", annuels + ";IWPERCO;4", cumules + ";IWPERCO;5", article + ";IWPERCO;6"}},
        {"capital moves the annuity", "", "True", "true", {plan + ";IWPERCO;2", capital + ";IWPERCO;3", rente + ";IWPERCO;4", annuels + ";IWPERCO;5", cumules + ";IWPERCO;6", article + ";IWPERCO;7"}},
        {"capital item off", "O,O,O,O,N,O,N,N,N,N", "1", "1", {plan + ";IWPERCO;2", rente + ";IWPERCO;3"}},
        {"article by its second item", "O,O,O,N,N,N,N,N,O", "", "1", {article + ";IWPERCO;3"}},
        {"article by its second item, capital", "O,O,O,N,N,N,N,N,N,O", "1", "1", {article + ";IWPERCO;3"}},
        {"annuity flag not a flag", "", "", "oui", {plan + ";IWPERCO;2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritParticipant(b, {{"SORTIEENCAPITAL", c.capital}, {"TOUTENRENTE", c.rente}});
        ecritEtude(b, 3, 98);
        TIMPperco& d = b.imprime<TIMPperco>("IWPERCO", c.selection);
        std::vector<std::string> attendu = {kRapport, kIntercalaire};
        attendu.insert(attendu.end(), c.chapitres.begin(), c.chapitres.end());
        EXPECT_EQ(b.titres, attendu);
        std::string liste = "ORANGE; PERCO ;ACME - M. Jean DUPONT;";
        // Cutting at the first semicolon drops the code and the number, since the divider lists
        // only the chapters' texts.
        for (const std::string& ch : c.chapitres)
            liste += ch.substr(0, ch.find(';')) + ";";
        // dividerText takes parsed items, not the selection string, so the default selection has
        // to be named here for the cases that rely on it.
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection.empty() ? ReportFrame::Selection20 : c.selection)),
                  liste);
        // Three years and two ages, 98 and 99, keep each chapter on one page; the extra page is
        // the divider. A longer study would make this count wrong.
        EXPECT_EQ(b.nombrePages(), c.chapitres.size() + 1);
        EXPECT_FALSE(d.blocColonnes());
    }
    // No divider: its heading still; the chapters by their own items.
    ReportBench b;
    ecritParticipant(b, {{"SORTIEENCAPITAL", "1"}});
    b.imprime<TIMPperco>("IWPERCO", "O,O,N,N,O");
    EXPECT_EQ(b.titres, (std::vector<std::string>{kRapport, capital + ";IWPERCO;3"}));
}

TEST(TIMPperco, PlanTableAndTexts)
{
    struct Case {
        const char* name;
        bool jeu2015;
        const char* transfert;
        bool lignesTransfert;
    };
    // The two sentences about the transfer depend on the amount in VERSEINI: with 0 neither is
    // printed, with 12000 both are, after the sentence on the employer's contribution.
    const Case cases[] = {{"older styles, no transfer", false, "0", false},
                          {"older styles, transfer", false, "12000", true},
                          {"2015 styles", true, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b(c.jeu2015);
        // ABONDGENE is a fraction, 0.5 printing as 50,00 %, but FRAISVERSE is already a
        // percentage, 1.5 printing as 1,50 %.
        ecritParticipant(b, {{"VERSEINI", c.transfert}, {"ABONDGENE", "0.5"}, {"FRAISVERSE", "1.5"}});
        ecritEtude(b, 3, 98);
        b.imprime<TIMPperco>("IWPERCO", "O,O,N,O");
        const std::string texte = b.toutLeTexte();
        const size_t abondement = texte.find("l'abondement majore le versement du participant de 50,00 %");
        // Stops the test here, because the position found is compared with that of the transfer
        // below and would mean nothing if the sentence were absent.
        ASSERT_NE(abondement, std::string::npos) << texte;
        EXPECT_NE(texte.find(", avec des frais sur versement portés à 1,50 %."), std::string::npos);
        const size_t transfert = texte.find("Les sommes provenant d'un PEE/PEI/PPESV versées au PERCO s'élèvent à 12 000");
        EXPECT_EQ(transfert != std::string::npos, c.lignesTransfert);
        EXPECT_EQ(texte.find("Le montant de ce transfert") != std::string::npos, c.lignesTransfert);
        if (c.lignesTransfert) {
            EXPECT_LT(abondement, transfert);
        }
        // "1 500" is TOTALVERSE 1000 plus TOTALABOND 500, and "250" is PLUSVALUE.
        for (const char* attendu : {"an 2026", "an 2028", "3 000", "Versements + abondements", "1 500", "réalisée", "250",
                                    "Les revenus réalisés à l'intérieur du plan sont totalement exonérés"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        // Row shading alternates, starting at 600 in this table, whereas the capital and annuity
        // tables start at 1000. It is checked for the older styles only.
        if (!c.jeu2015) {
            EXPECT_EQ(b.ombrageDeLigne("an 2026"), 600);
            EXPECT_EQ(b.ombrageDeLigne("an 2027"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("an 2028"), 600);
        }
        // The exit summary belongs to the capital chapter, whose item is not selected here, so
        // none of it may appear with the plan.
        EXPECT_EQ(texte.find("Plus-value globale"), std::string::npos);
    }
}

// A plan table ending past 180 mm sends the texts after it to a new page
// with the title; one ending above stays.
TEST(TIMPperco, TextsAfterALowPlanTableOnANewPage)
{
    for (const int annees : {3, 28}) {
        SCOPED_TRACE(annees);
        ReportBench b;
        ecritParticipant(b);
        ecritEtude(b, annees, 98);
        b.imprime<TIMPperco>("IWPERCO", "O,O,N,O");
        size_t pageTotal = 0, pageTexte = 0;
        double yTotal = 0;
        for (size_t p = 0; p < b.nombrePages(); ++p) {
            // `texte` gives a null pointer for a page without the text, so the pages are tried in
            // turn. The height of this total row stands for the end of the table.
            if (const auto* t = b.texte(p, "Versements + abondements")) {
                pageTotal = p;
                yTotal = t->yMm;
            }
            if (b.texteDePage(p).find("Les revenus réalisés") != std::string::npos)
                pageTexte = p;
        }
        // The expected page follows from the measured height and not from the number of years, so
        // the 180 mm limit itself is what gets checked.
        EXPECT_EQ(pageTexte, yTotal > 180 ? pageTotal + 1 : pageTotal) << yTotal;
        // Keeps the long case meaningful: if rows became shorter and the table ended above the
        // limit, the page break would no longer be covered.
        if (annees == 28) {
            EXPECT_GT(yTotal, 180);
            EXPECT_NE(b.texteDePage(pageTexte).find("Évolution du plan"), std::string::npos) << b.texteDePage(pageTexte);
        }
    }
}

TEST(TIMPperco, ExitSummaryAndCapitalTable)
{
    ReportBench b;
    // The amounts agree with each other: 5000 at 0.172 gives 860, and 20000 less 860 leaves 19140.
    // TAUXAFF is a fraction, while TAUX is already a percentage.
    ecritParticipant(b, {{"SORTIEENCAPITAL", "1"}, {"SORTIEENRETRAIT", "TRUE"}, {"EPARGNEENCOMPTE", "20000"}, {"SOMMESVERSEES", "15 000"}, {"PRELEVEMENT", "5000"}, {"TAUXAFF", "0.172"}, {"PRELEVEMENT2", "860"}, {"CAPITALDISPO2", "19140"}, {"TAUX", "3"}});
    ecritEtude(b, 3, 98);
    // Must come after ecritEtude, which writes COL11 to COL15 as the ages 1 to 5. Each cell holds
    // 100 times its column plus its row, so "905" is column 9, row 5, the last of the five
    // annuities.
    for (int i = 1; i <= 5; ++i)
        for (int c = 1; c <= 9; ++c)
            b.ecrit("COL" + std::to_string(c) + std::to_string(i), std::to_string(100 * c + i));
    b.imprime<TIMPperco>("IWPERCO", "O,O,N,O,O");
    const std::string texte = b.toutLeTexte();
    // The 250 closing the taxable gain line is the stored PLUSVALUE, printed as it stands and not
    // worked out from the two amounts before it.
    for (const char* attendu : {"Plus-value globale :  20 000", "Plus-value taxable :  20 000  -  15 000  =  250",
                                "Prélèvements sociaux :  5 000  X  17,20 %  =  860",
                                "Capital disponible après imposition :  19 140", "Nombre d'annuités :  5",
                                "Taux de rendement de l'épargne en compte :  3,00 %", "105", "905", "Cumul retrait",
                                "La plus-value est exonérée d'IR mais passible des seuls prélèvements sociaux"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    // The withdrawals from G90.
    EXPECT_EQ(b.ombrageDeLigne("901"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("902"), 600);
}

TEST(TIMPperco, AnnuityRowsEmphasised)
{
    struct Case {
        const char* souligne1;
        const char* souligne2;
        std::vector<int> gras; // ages
    };
    // SOULIGNE1 and SOULIGNE2 are row ranks counted from 1, not ages: from age 60, rank 6 is 60 +
    // 6 - 1 = 65 and rank 40 is 99. A rank of 0 or a text that is no number emphasises nothing.
    const Case cases[] = {{"6", "11", {65, 70}}, {"1", "", {60}}, {"", "0", {}}, {"x", "40", {99}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.souligne1) + "/" + c.souligne2);
        ReportBench b;
        ecritParticipant(b, {{"TOUTENRENTE", "1"}, {"SOULIGNE1", c.souligne1}, {"SOULIGNE2", c.souligne2}});
        ecritEtude(b, 3, 60);
        b.imprime<TIMPperco>("IWPERCO", "O,O,N,N,O");
        for (int age = 60; age <= 99; ++age) {
            const pg::TextOp* t = nullptr;
            // Forty rows may run over several pages, so the search goes on until a page holds the
            // row.
            for (size_t p = 0; p < b.nombrePages() && !t; ++p)
                t = b.texte(p, "age " + std::to_string(age));
            ASSERT_NE(t, nullptr) << age;
            const bool gras = std::find(c.gras.begin(), c.gras.end(), age) != c.gras.end();
            EXPECT_EQ(t->font->bold, gras) << age;
        }
        EXPECT_EQ(b.ombrageDeLigne("age 60"), 1000);
        EXPECT_EQ(b.ombrageDeLigne("age 61"), 600);
    }
}

TEST(TIMPperco, ChartDescriptor)
{
    ReportBench b;
    ecritParticipant(b, {{"TOUTENRENTE", "1"}});
    // Column 2 or 3, then the age: "COLREN2" of age 98.
    b.ecrit({{"DEBUT", "98"}, {"COLREN298", "1200"}, {"COLREN398", "1300"}, {"COLREN299", "1210"}, {"COLREN399", "1320"}});
    // With the divider and the plan off and no exit item given, the print serves only to obtain
    // the document; pageComparaison then gives the descriptor lines on request.
    TIMPperco& d = b.imprime<TIMPperco>("IWPERCO", "O,O,N,N");
    const std::vector<std::string> debut = {"INIT=!",
                                            "#PARAMETRES=IMPRIMESANSVOIR=1",
                                            "#PARAMETRES=DIMENSION=3",
                                            "#PARAMETRES=TYPEGRAPHE=3",
                                            "#PARAMETRES=STYLEGRAPHE=5",
                                            "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                            "#PARAMETRES=COLONNEGRILLE=1",
                                            "#PARAMETRES=COLONNEGRADUATIONS=1",
                                            "#PARAMETRES=LIGNEGRADUATIONS=1",
                                            "#POLICES=FONT=Arial Narrow"};
    const std::vector<std::string> fin = {"#COULEURS=#1 12", "#COULEURS=#2 10", "#SYMBOLE=#1 3", "#SYMBOLE=#2 7",
                                          "#LARGEURLIGNE=#1 5", "#LARGEURLIGNE=#2 5",
                                          "#PARAMETRES=DIMENSIONXY=150+90+4", "#POLICES=TAILLEXY=13+13",
                                          "#POLICES=ANGLEXY=0+0", "FIN=!"};
    std::vector<std::string> attendu = debut;
    // For each age the order is series 1 from COLREN2, series 2 from COLREN3, then the age as
    // label.
    for (const char* l : {"#VALEURS=#1 1200", "#VALEURS=#2 1300", "#ETIQUETTES=98", "#VALEURS=#1 1210",
                          "#VALEURS=#2 1320", "#ETIQUETTES=99"})
        attendu.emplace_back(l);
    attendu.insert(attendu.end(), fin.begin(), fin.end());
    EXPECT_EQ(DescripteurComparaisonRente(d.pageComparaison(false).lignes), attendu);

    // Ages stop at 99, so a start of 100 leaves no row and the closing lines directly follow the
    // opening ones.
    b.ecrit("DEBUT", "100");
    TIMPperco& sans = b.imprime<TIMPperco>("IWPERCO", "O,O,N,N");
    attendu = debut;
    attendu.insert(attendu.end(), fin.begin(), fin.end());
    EXPECT_EQ(DescripteurComparaisonRente(sans.pageComparaison(true).lignes), attendu);
}

// The technical rate in one form where a person reads it: the annuity
// chapter's parameter list, the comparison table's heading and its legend,
// two decimals and a decimal comma.
TEST(TIMPperco, TheTechnicalRateInOneForm)
{
    ReportBench b;
    // TXTEC is a percentage and TXREVALO a fraction, so 2.5 and 0.015 must come out as 2,50 % and
    // 1,50 %.
    ecritParticipant(b, {{"TOUTENRENTE", "1"}, {"TXTEC", "2.5"}, {"TXREVALO", "0.015"}});
    ecritEtude(b, 3, 90);
    b.imprime<TIMPperco>("IWPERCO", "O,O,N,N,O,O,N");
    const std::string texte = b.toutLeTexte();
    // The line breaks around each text make the match cover a whole printed text, and the capital
    // T tells the legend from the table's heading.
    for (const char* attendu : {"\nTaux technique de la rente\n:\n2,50 %\n", "\nTaux de revalorisation\n:\n1,50 %\n",
                                "\ntaux 0,00 %\ntaux 2,50 %\n", "\nTaux 2,50 %\n"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << texte;
}

// The comparison chapters: a short table beside its chart, a long one
// across the page with the chart after it; the chart inside the page and
// its column, the block closed after each chapter.
TEST(TIMPperco, ComparisonPagesLayout)
{
    // The starts give tables of 10, 40, 0 and 100 rows. At 100 there is no row at all, yet both
    // charts are still expected.
    for (const bool jeu2015 : {false, true})
        for (const int debut : {90, 60, 100, 0}) {
            SCOPED_TRACE(debut);
            SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
            ReportBench b(jeu2015);
            ecritParticipant(b, {{"TOUTENRENTE", "1"}});
            ecritEtude(b, 3, debut);
            TIMPperco& d = b.imprime<TIMPperco>("IWPERCO", "O,O,N,N,N,O,O");
            EXPECT_FALSE(d.blocColonnes());
            // The frame's left edge must be back at the margin, or whatever is drawn next would
            // start in the second column.
            EXPECT_EQ(d.cadreGauche(), d.margeGauche());
            const std::string texte = b.toutLeTexte();
            for (int age = debut; age <= 99; ++age) {
                EXPECT_NE(texte.find("\nr" + std::to_string(age) + "\n"), std::string::npos) << age;
                EXPECT_NE(texte.find("\nc" + std::to_string(age) + "\n"), std::string::npos) << age;
            }
            EXPECT_NE(texte.find("Hypothèse de revalorisation du fonds : 2,00 %"), std::string::npos);
            EXPECT_NE(texte.find("\ntaux 2,50 %\n"), std::string::npos);
            int images = 0;
            for (size_t p = 0; p < b.nombrePages(); ++p) {
                const pg::RecordedPage& page = b.pages().pages[p];
                for (const pg::PageOp& op : page.ops) {
                    const auto* image = std::get_if<pg::PictureOp>(&op);
                    if (!image)
                        continue;
                    ++images;
                    const QRectF r = image->rectMm;
                    // The chart keeps 20 mm free on the left and 10 mm on the right; the 0.01
                    // absorbs rounding.
                    EXPECT_GE(r.left(), 20 - 0.01);
                    EXPECT_LE(r.right(), page.widthMm - 10 + 0.01);
                    // The 2015 set's taller lines leave no room for the two
                    // columns there.
                    if (debut == 90 && !jeu2015) {
                        EXPECT_GE(r.left(), 20 + 70 - 0.01) << "in the second column";
                    }
                    // The legend under the chart, on its page, its two rates
                    // with a decimal comma.
                    const pg::TextOp* legende = b.texte(p, "Taux 0,00 % ");
                    ASSERT_NE(legende, nullptr);
                    EXPECT_GT(legende->yMm, r.bottom());
                    std::vector<std::string> taux;
                    for (const pg::TextOp* t : b.textes(p))
                        if (t->role == pg::TextRole::Legend && t->text.rfind("Taux", 0) == 0)
                            taux.push_back(t->text);
                    // Exactly two entries are expected, so a page with a chart carries the legend
                    // of that chart alone.
                    EXPECT_EQ(taux, (std::vector<std::string>{"Taux 2,50 %", "Taux 0,00 % "}));
                }
            }
            EXPECT_EQ(images, 2);
            EXPECT_EQ(b.rtfEntier().find("{\\pict") != std::string::npos, true);
            // This search starts one character after the first picture, so it succeeds only when
            // the rich text holds a second one.
            EXPECT_NE(b.rtfEntier().find("{\\pict", b.rtfEntier().find("{\\pict") + 1), std::string::npos);
            EXPECT_NE(texte.find("Note sous le graphique"), std::string::npos);
            sansFauteDeMiseEnPage(b.pages());
            TempDir dossier;
            texteDuPdf(b.pages(), dossier.path() / ("comparaison" + std::to_string(debut) + ".pdf"));
        }
}

// A chapter that fails reaches the dispatcher, which prints its error page.
class PercoEnEchec : public TIMPperco {
public:
    using TIMPperco::TIMPperco;

protected:
    Settings settings() override
    {
        Settings s = TIMPperco::settings();
        // Only the last chapter's drawing is replaced, the other settings being those of the real
        // study. `back()` needs at least one chapter in the list.
        s.chapters.back().draw = [] { throw std::runtime_error("chapitre en échec"); };
        return s;
    }
};

TEST(TIMPperco, AFailingChapterGivesTheErrorPage)
{
    ReportBench b;
    ecritParticipant(b, {{"SORTIEENCAPITAL", "1"}});
    ecritEtude(b, 3, 98);
    AjouteImpression("IWPERCO", kPrefixeBanc, "");
    InstalleImpressionsEtudes();
    TrieVariables();
    TRenduImpressions rendu(b.rtf);
    // The factory has to be replaced before ConstruitListePages, which creates the document
    // through it. The arguments are passed on unchanged to the constructor inherited from
    // TIMPperco.
    rendu.Fabrique = [](const std::string& code, pg::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich,
                        std::vector<std::string>& titres, const std::string& texte, const std::string& prefixe) {
        return std::unique_ptr<Timp_rtf_document>(
            std::make_unique<PercoEnEchec>(code, canevas, rtf, rich, titres, texte, prefixe));
    };
    pg::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    ASSERT_EQ(rendu.ListeDocuments.size(), 1u);
    EXPECT_EQ(rendu.ListeDocuments[0].Erreur, "chapitre en échec");
    // The error page adds a title of its own, numbered 0, after those already listed.
    EXPECT_EQ(rendu.ListeTitres.back(), "Erreur d'impression;IWPERCO;0");
}

TEST(TIMPperco, WholeStudyThroughTheDispatcher)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritParticipant(b, {{"SORTIEENCAPITAL", "1"}, {"TOUTENRENTE", "1"}, {"SORTIEENRETRAIT", "1"}});
        // Forty years and forty ages make the tables long; their last entries, "an 2065" (2025 +
        // 40) and age 99, show that no row is lost at the end.
        ecritEtude(b, 40, 60);
        AjouteImpression("IWPERCO", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        ASSERT_NE(r.rendu.ListeDocuments[0].Document, nullptr) << "registered";
        EXPECT_TRUE(r.rendu.ListeDocuments[0].Erreur.empty()) << r.rendu.ListeDocuments[0].Erreur;
        const std::string texte = r.toutLeTexte();
        for (const char* attendu : {"an 2065", "age 99", "r99", "c99", "Extrait de l'article 158.6 du CGI",
                                    "Les rentes viagères constituées à titre onéreux ne sont"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "perco.pdf");
        // Without the extraction tool the test is skipped, unless the tools are required: an empty
        // text then goes on to the two searches below and fails them.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("PERCO"), std::string::npos);
        EXPECT_NE(pdf.find("an 2065"), std::string::npos);
    }
}

} // namespace
