/*
 * Prints the study TIMPIFC from hand-written variables and checks which chapters come out, with
 * their texts, page breaks, shades, notes and totals. Helpers write the variables into a
 * ReportBench, imprime renders them under a selection string, and the assertions read back the
 * bench's titles, pages, RTF or PDF text. In a first selection, item 3 asks for the divider and
 * items 4 to 11 for one chapter each. TIMPIFC remembers a first rendering's chapters by request
 * prefix, so a test that prints a different selection under the same prefix calls VideMemoire in
 * between.
 */
#include "reports/audit/TIMPIFC.h"

#include "print/PageGarde.h"
#include "print/Tsimpression.h"
#include "reports/ReportBench.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kCode = "IWPIFC";

// Counts overlapping matches too, since the search resumes one byte after the last hit: "aa" is
// found twice in "aaa". The notes counted here cannot overlap themselves, so for them the result
// is the number of times they print.
size_t occurrences(const std::string& texte, const std::string& mot)
{
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

// Employee line r of category q: name, months, then amounts.
void ecritLigne(ReportBench& b, int q, int r, const std::string& nom, const std::string& mois = "2.50",
                const std::string& indemnite = "12000", bool rouge = false)
{
    // The key is the category digit followed by the three-digit row, so row 2 of category 1 has
    // its name in IFCINDLCOL11002. The red flag is written with a blank on each side, so the tests
    // on red lines also require a padded "O" to be accepted.
    const std::string s = std::to_string(q) + rowNumber(r);
    b.ecrit({{"IFCINDLCOL1" + s, nom}, {"IFCINDLCOL2" + s, mois}, {"IFCINDLCOL3" + s, "40000"}, {"IFCINDLCOL4" + s, indemnite}, {"IFCINDLCOL5" + s, "5000"}, {"IFCINDLCOL9" + s, "8000"}, {"IFCINDLCOL11" + s, "7500"}, {"IFCINDLCOUL" + s, rouge ? " O " : "N"}});
}

void ecritMortalite(ReportBench& b, int lignesM, int lignesF)
{
    // Both counts are stored as the number of lines plus one: three male lines give MORTNB1M =
    // "4", and a table without lines gives "1". The liability tables differ, as their
    // IFCINDQUALITE counts are the number of lines itself.
    b.ecrit({{"MORTSEXE", "TH-TF 00-02"}, {"MORTLG1", "Tables réglementaires."}, {"MORTNB1M", std::to_string(lignesM + 1)}, {"MORTNB1F", std::to_string(lignesF + 1)}});
    for (int r = 1; r <= lignesM; ++r)
        b.ecrit("MORTCOL1M" + rowNumber(r), "M" + std::to_string(r));
    for (int r = 1; r <= lignesF; ++r)
        b.ecrit("MORTCOL1F" + rowNumber(r), "F" + std::to_string(r));
}

void ecritEtude(ReportBench& b)
{
    // IFCINDQUALITE2 is left unwritten on purpose: category 2 has no employees, and the liability
    // chapter must then leave out its table. Category 1 holds one starred line and one red line,
    // while category 3 holds neither, which lets a test tell a note printed once from a note
    // printed per table.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"IFCINDLG3", "Etude des cadres et des non cadres."}, {"IFCINDQUALITE1", "2"}, {"IFCINDQUALITE3", "1"}, {"TUOVLG2", "Turn-over par âge."}, {"TUOVCOL1001", "Tranche d'âges"}, {"TUOVCOL1003", "Cadres"}, {"TUOVCOL1004", "Articles 36"}, {"TUOVCOL1005", "Non Cadres"}});
    ecritLigne(b, 1, 1, "DUPONT Jean", "* 2.50", "12000");
    ecritLigne(b, 1, 2, "MARTIN Paul", "3.00", "16777217", true);
    ecritLigne(b, 3, 1, "DURAND Luc", "1.00", "1000");
    ecritMortalite(b, 3, 3);
}

// The chapter memory outlives a document and a bench, so it is emptied on both sides of each test.
// Without this, a test's first selection would be read against chapters remembered from an earlier
// one. SetUp runs once per test, so a test that loops over several first renderings has to empty
// it again itself.
class TIMPIFCTest : public ::testing::Test {
protected:
    void SetUp() override { TIMPIFC::VideMemoire(); }
    void TearDown() override { TIMPIFC::VideMemoire(); }
};

// The study whose formula picture is missing.
class TIMPIFCSansFormule : public TIMPIFC {
public:
    using TIMPIFC::TIMPIFC;
    // Names a picture that does not exist, which makes FichierImpression give an empty path. The
    // inherited constructors let the bench build this class exactly as it builds TIMPIFC.
    std::string fichierFormule() const override { return FichierImpression("ABSENT_FORMULE.JPG"); }
};

// Labels of the chapters in the bench's titles, in printing order. An entry reads
// "label;IWPIFC;number"; the document's own "IMP_" title has no such code in it and falls out, and
// the divider is dropped by its "Entête" prefix. Only neighbouring duplicates are merged, so a
// chapter printed again after another one would still show up twice.
std::vector<std::string> chapitres(const ReportBench& b)
{
    std::vector<std::string> t;
    for (const std::string& titre : b.titres)
        if (titre.find(";IWPIFC;") != std::string::npos && titre.rfind("Entête", 0) != 0) {
            // A page break that repeats the title band repeats the entry.
            const std::string libelle = titre.substr(0, titre.find(';'));
            if (t.empty() || t.back() != libelle)
                t.push_back(libelle);
        }
    return t;
}

TEST_F(TIMPIFCTest, SelectionMemoryRemapsLaterRenderingsOntoTheFirstChapters)
{
    ReportBench b;
    ecritEtude(b);
    // Items 4, 6 and 9 are ticked, which gives the three chapters expected below. Their order is
    // what the memory keeps: in a later selection item 4 stands for Généralités, item 5 for the
    // employer's page and item 6 for the indemnities.
    TIMPIFC& d = b.imprime<TIMPIFC>(kCode, "O,O,O,O,N,O,N,N,O,N,N");
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Généralités", "Fiscalité pour l'entreprise", "Indemnités de fin de carrière"}));
    // The divider text is asked for with the first selection again, after the memory has been
    // filled. It must still list the chapters under their original items and not shift them as a
    // preview selection would.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O,N,O,N,N,O,N,N")), "ORANGE; LE PASSIF SOCIAL;SOCIETE DEMO;Généralités;Fiscalité pour "
                                                                                   "l'entreprise;Indemnités de fin de carrière;");
    // The first element of the memory reads "OK" once a rendering has been remembered and is empty
    // before that or after VideMemoire.
    EXPECT_EQ(TIMPIFC::Memoire(kPrefixeBanc)[0], "OK");

    // The preview's rebuilt selection: one item per chapter printed.
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,O,N,O");
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Généralités", "Indemnités de fin de carrière"}));
    // Fewer items than chapters remembered: the rest are not printed.
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,O");
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Généralités"}));

    // A new request starts from an empty memory.
    TIMPIFC::VideMemoire();
    b.imprime<TIMPIFC>(kCode, "O,O,O,N,O,N,N,O");
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Fiscalité pour le salarié", "Pourcentages de turn-over"}));

    // An empty selection reads "IWCODE" under the request's prefix.
    TIMPIFC::VideMemoire();
    b.ecrit("IWCODE", "O,O,N,N,N,N,O");
    b.imprime<TIMPIFC>(kCode, "");
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Table de mortalité TH-TF 00-02"}));
}

// Two requests of one kind in a run, under their own prefixes: each later
// rendering maps onto its own request's first chapters.
TEST_F(TIMPIFCTest, TwoRequestsOfOneKindKeepTheirOwnMemory)
{
    const std::string premier = "20251231PIFC01", second = "20251231PIFC02";
    ReportBench b;
    // Each request reads its variables under its own prefix, so the company name is written twice,
    // once per prefix.
    for (const std::string& prefixe : {premier, second})
        EcritVariable(prefixe, "NOMSOCIETE", "SOCIETE " + prefixe);
    b.imprime<TIMPIFC>(kCode, "O,O,O,O,N,O,N,N,O,N,N", premier);
    // Ticks items 5 and 11, so the second request remembers two chapters where the first remembers
    // three. The same preview item therefore means different chapters: item 5 is the employer's
    // page for the first request and the summary for the second.
    b.imprime<TIMPIFC>(kCode, "O,O,O,N,O,N,N,N,N,N,O", second);
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Fiscalité pour le salarié", "Récapitulatif"}));
    EXPECT_EQ(TIMPIFC::Memoire(premier)[0], "OK");
    // The bench's default prefix was never printed under, so its memory must still be empty: a
    // rendering fills only the entry of its own request.
    EXPECT_EQ(TIMPIFC::Memoire(kPrefixeBanc)[0], "");

    // The preview unticks the second page group of each.
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,O,N,O", premier);
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Généralités", "Indemnités de fin de carrière"}));
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,N,O", second);
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Récapitulatif"}));
    // The preview rebuilds from the first rendering's outline: a page
    // ticked again prints again.
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,O,O,O", premier);
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Généralités", "Fiscalité pour l'entreprise", "Indemnités de fin de carrière"}));
    b.imprime<TIMPIFC>(kCode, "IWPIFC,1,O,N,O", second);
    EXPECT_EQ(chapitres(b), (std::vector<std::string>{"Récapitulatif"}));

    TIMPIFC::VideMemoire();
    EXPECT_EQ(TIMPIFC::Memoire(premier)[0], "");
    EXPECT_EQ(TIMPIFC::Memoire(second)[0], "");
}

TEST_F(TIMPIFCTest, FemaleTableStartsANewPageOnlyBelow200mm)
{
    // Three male lines leave enough height for the female table on the same page, while forty push
    // it past the limit and onto a second page.
    for (const auto& [lignesM, pages] : {std::pair{3, size_t{1}}, std::pair{40, size_t{2}}}) {
        SCOPED_TRACE(lignesM);
        ReportBench b;
        ecritMortalite(b, lignesM, 3);
        b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,O");
        // Emptied inside the loop because the next pass prints the same selection under the same
        // prefix. Read against the remembered chapters, its item 4 is an N, and the mortality
        // chapter would not be asked for.
        TIMPIFC::VideMemoire();
        ASSERT_EQ(b.nombrePages(), pages);
        const std::string derniere = b.texteDePage(pages - 1);
        EXPECT_NE(derniere.find("Table féminine"), std::string::npos);
        EXPECT_NE(derniere.find("F3"), std::string::npos);
        EXPECT_EQ(b.texteDePage(0).find("Table masculine") != std::string::npos, true);
    }
}

TEST_F(TIMPIFCTest, ActuarialTablesShadeRowsOnlyWithTheSwitchOff)
{
    ReportBench b;
    ecritMortalite(b, 2, 0);
    b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,O");
    // In the older style the first body row has shade 600 and the second 1000. The female table is
    // empty here, so these are rows of the male table alone.
    EXPECT_EQ(b.ombrageDeLigne("M1"), 600);
    EXPECT_EQ(b.ombrageDeLigne("M2"), 1000);

    TIMPIFC::VideMemoire();
    ReportBench b2015(true);
    ecritEtude(b2015);
    // Item 8 is the turn-over chapter. With the 2015 switch on, its row must not get the 600 that
    // a first row has in the older style; the text check proves that the table was printed at all.
    b2015.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,O");
    EXPECT_NE(b2015.ombrageDeLigne("Cadres"), 600);
    EXPECT_NE(b2015.toutLeTexte().find("Non Cadres"), std::string::npos);
}

TEST_F(TIMPIFCTest, LiabilityTablesNotesAndTotalsPerCategory)
{
    ReportBench b;
    ecritEtude(b);
    // Item 9 alone is ticked, so the whole text belongs to the liability chapter and the notes can
    // be counted over the full document.
    b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,N,O");
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("Les cadres"), std::string::npos);
    EXPECT_EQ(texte.find("Les articles 36"), std::string::npos);
    EXPECT_NE(texte.find("Les non cadres"), std::string::npos);
    // Category 1 has both kinds of lines, category 3 none: each note once.
    EXPECT_EQ(occurrences(texte, "(*) Le minimum légal est plus favorable."), 1u);
    EXPECT_EQ(occurrences(texte, "Une ligne rouge indique"), 1u);
    // Summed in double: 12000 + 16777217 keeps its last unit.
    EXPECT_NE(texte.find("16 789 217"), std::string::npos) << texte;
    // Each line has a salary of 40000, so the two lines of category 1 add up to 80 000. Category 3
    // has a single line and cannot produce this figure.
    EXPECT_NE(texte.find("80 000"), std::string::npos); // salaries at term
    // The formula is embedded in the RTF as a picture, so the \pict group shows that the picture
    // was found. The test with the missing picture relies on the opposite.
    EXPECT_NE(b.rtfEntier().find("\\pict"), std::string::npos);
}

TEST_F(TIMPIFCTest, MissingFormulaLeavesABlankAndTheChapterGoesOn)
{
    ReportBench b;
    ecritEtude(b);
    // The overridden path comes back empty, and the chapter must still run to its last table:
    // DURAND Luc is the only employee of category 3, printed after category 1.
    EXPECT_EQ(b.imprime<TIMPIFCSansFormule>(kCode, "O,O,N,N,N,N,N,N,O").fichierFormule(), "");
    EXPECT_EQ(b.rtfEntier().find("\\pict"), std::string::npos);
    EXPECT_NE(b.toutLeTexte().find("DURAND Luc"), std::string::npos);
}

TEST_F(TIMPIFCTest, TableStartingBelow110mmGoesToTheNextPage)
{
    ReportBench b;
    ecritEtude(b);
    for (int r = 3; r <= 12; ++r)
        ecritLigne(b, 1, r, "SALARIE " + std::to_string(r));
    b.ecrit("IFCINDQUALITE1", "12");
    b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,N,O");
    ASSERT_GE(b.nombrePages(), 2u);
    EXPECT_NE(b.texteDePage(0).find("Les cadres"), std::string::npos);
    EXPECT_EQ(b.texteDePage(0).find("Les non cadres"), std::string::npos);
    EXPECT_NE(b.texteDePage(b.nombrePages() - 1).find("Les non cadres"), std::string::npos);
}

TEST_F(TIMPIFCTest, FiveCeilingsFollowTheWorkingYear)
{
    ReportBench b;
    b.imprime<TIMPIFC>(kCode, "O,O,N,N,O");
    const std::string texte = b.toutLeTexte();
    // Five times the 2025 ceiling of 47 100 gives 235 500. The bench's working date supplies the
    // year, as the test writes no variable at all.
    EXPECT_NE(texte.find("235 500 € en 2025"), std::string::npos) << texte;
    EXPECT_NE(texte.find("Les médailles du travail"), std::string::npos);
}

// The employer's page states the contribution on a retirement by the
// employer period by period, today's rate and its source included, in both
// styles.
TEST_F(TIMPIFCTest, EmployerContributionRatesByPeriodWithTheirSource)
{
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        // The second style is a new first rendering under the same prefix, so the memory of the
        // first pass must go.
        TIMPIFC::VideMemoire();
        ReportBench b(style2015);
        b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,O");
        // Read across line ends, blanks left out.
        std::string texte;
        // A sentence is cut into several texts where the page wraps it, and the cuts differ
        // between the two styles. Dropping blanks and line ends from the page text, and blanks
        // from the expected strings, makes the comparison independent of the wrapping.
        for (const char c : b.toutLeTexte())
            if (c != ' ' && c != '\n')
                texte += c;
        const auto sansBlancs = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        for (const char* attendu :
             {"article L137-12 du Code de la sécurité sociale",
              "- 25 % pour les indemnités versées du 11 octobre 2007 au 31 décembre 2008,",
              "- 50 % pour les indemnités versées du 1er janvier 2009 au 31 août 2023,",
              "- 30 % pour les indemnités versées du 1er septembre 2023 au 30 décembre 2025 (loi n° 2023-270 du 14 "
              "avril 2023, article 4),",
              "- 40 % pour les indemnités versées à compter du 31 décembre 2025 (loi n° 2025-1403 du 30 décembre "
              "2025, article 15).",
              // Its base: the exempt part, within 2 ceilings of the year (47,100 in 2025).
              "elle porte sur la part de l'indemnité exclue de l'assiette des cotisations de Sécurité Sociale, dans la "
              "limite de 2 PASS (94 200 € en 2025) ; au-delà, l'indemnité est soumise aux cotisations patronales "
              "comme un salaire, et en totalité au-delà de 10 PASS (471 000 €).",
              // Before the full-rate age, a dismissal: no contribution.
              "Lorsque le salarié n'a pas atteint l'âge du taux plein, sa mise à la retraite par l'employeur constitue "
              "un licenciement (article L1237-8 du Code du travail) : l'indemnité, calculée alors sur la base d'une "
              "indemnité de licenciement, n'est pas soumise à cette contribution ; la part qui dépasse 2 PASS est "
              "soumise aux cotisations patronales comme un salaire."})
            EXPECT_NE(texte.find(sansBlancs(attendu)), std::string::npos) << attendu << "\n"
                                                                          << b.toutLeTexte();
        // The 50 % rate ended on 31 August 2023, so no sentence may present 1 January 2009 as the
        // start of a rate that still runs.
        EXPECT_EQ(texte.find(sansBlancs("à compter du 1er janvier 2009")), std::string::npos);
    }
}

// Both fiscal pages tell a dismissal by one test, the full-rate age the
// valuation uses; a study year without rules of its own says which year's
// amounts it prints.
TEST_F(TIMPIFCTest, TheFiscalPagesTellADismissalByTheFullRateAgeAndNameTheRulesApplied)
{
    for (const char* date : {"20251231", "20271231"}) {
        SCOPED_TRACE(date);
        TIMPIFC::VideMemoire();
        ReportBench b;
        DateTravail = date; // the bench's own date put back when it ends
        b.imprime<TIMPIFC>(kCode, "O,O,N,N,O,O");
        std::string texte;
        for (const char c : b.toutLeTexte())
            if (c != ' ' && c != '\n')
                texte += c;
        // Items 5 and 6 print the employee's page and the employer's page, so two occurrences mean
        // one on each. The apostrophes stay, as only blanks and line ends were removed.
        EXPECT_EQ(occurrences(texte, "n'apasatteintl'âgedutauxplein"), 2u) << b.toutLeTexte();
        EXPECT_EQ(texte.find("nepeutpasbénéficierd'unepensionàtauxplein"), std::string::npos);
        // The year is the first four digits of the date: 2025 has rules of its own and gives an
        // empty mention, while 2027 gives a text naming the rules used instead.
        const std::string mention = MentionReglesAppliquees(std::stoi(std::string(date).substr(0, 4)));
        if (std::string(date) == "20251231") {
            EXPECT_TRUE(mention.empty());
            EXPECT_EQ(texte.find("appliquées"), std::string::npos);
        } else {
            ASSERT_FALSE(mention.empty());
            // The mention must follow the year directly, so the year and its comma are searched
            // together with it. A mention printed elsewhere on the page would not be counted.
            std::string sansBlancs = "en2027," + mention;
            sansBlancs.erase(std::remove(sansBlancs.begin(), sansBlancs.end(), ' '), sansBlancs.end());
            // On the employee's ceilings and the employer's.
            EXPECT_EQ(occurrences(texte, sansBlancs), 2u) << b.toutLeTexte();
        }
    }
}

TEST_F(TIMPIFCTest, SummaryChapterHasItsOwnBandNumberAndLimit)
{
    ReportBench b;
    b.ecrit({{"EMEDRECAPIFCI_Passif", "1"}, {"EMEDRECAPIFCCOL10001", "DUPONT Jean"}, {"EMEDRECAPIFCCOL70001", "9 999"}, {"EMEDRECAPIFCTOTAL0006", "19 999"}});
    b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,N,N,N,O");
    // The number in the title follows the item: item 11 gives chapter 8, as item 10 gives chapter
    // 7 for the medals.
    EXPECT_EQ(b.titres.back(), "Récapitulatif;IWPIFC;8");
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"DUPONT Jean", "9 999", "19 999", "Récapitulatif"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
}

TEST_F(TIMPIFCTest, MedalChapterIsTheStudyVariant)
{
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        TIMPIFC::VideMemoire();
        ReportBench b(style2015);
        // A medal line's key is the category digit, the four-digit employee and the four-digit
        // medal line: "1" + "0001" + "0001".
        const std::string cle = "1" + rowNumber(1, 4) + rowNumber(1, 4);
        b.ecrit({{"MEDNbCliMed", "1"}, {"MEDPremMED1" + rowNumber(1, 4), "1"}, {"MEDDernMED1" + rowNumber(1, 4), "1"}, {"MEDCOL1" + cle, "DUPONT Jean"}, {"MEDCOL2" + cle, "ARGENT"}, {"MEDTOTAL11", "1 500"}, {"MEDTOTAL12", "450"}, {"MEDTOTAL13", "1 200"}});
        // Categories 2 and 3 need explicit zeros to be left out. A total that was never written is
        // not "0", and its category would print.
        for (const char* t : {"MEDTOTAL21", "MEDTOTAL22", "MEDTOTAL23", "MEDTOTAL31", "MEDTOTAL32", "MEDTOTAL33"})
            b.ecrit(t, "0");
        b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,N,N,O");
        EXPECT_EQ(b.titres.back(), "Médaille du travail;IWPIFC;7");
        const std::string texte = b.toutLeTexte();
        for (const char* attendu : {"DUPONT Jean", "ARGENT", "Les cadres", "1 200", "(Soit gratification forfaitaire)"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        EXPECT_EQ(texte.find("Les non cadres"), std::string::npos);
        const std::vector<platform::page::LayoutFault> chevauchements = platform::page::cellOverlaps(b.pages());
        EXPECT_TRUE(chevauchements.empty()) << platform::page::describeFaults(chevauchements);
    }
}

TEST_F(TIMPIFCTest, PdfOfEveryChapter)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritEtude(b);
        // Every item is ticked, so the second pass asks for the same chapters even though the
        // memory of the first is still filled.
        b.imprime<TIMPIFC>(kCode, "O,O,O,O,O,O,O,O,O,O,O");
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWPIFC.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // Each search starts at the previous title found, which checks the order as well as the
        // presence. A missing title leaves the position alone, so it does not make the following
        // ones fail too.
        size_t p = 0;
        for (const char* titre : {"LE PASSIF SOCIAL", "Généralités", "Fiscalité pour le salarié",
                                  "Fiscalité pour l'entreprise", "Table masculine", "Turn-over par âge", "Les cadres", "16 789 217", "Récapitulatif"}) {
            const size_t q = texte.find(titre, p);
            EXPECT_NE(q, std::string::npos) << titre << "\n"
                                            << texte;
            if (q != std::string::npos)
                p = q;
        }
    }
}

} // namespace

// However many lines, and wherever the marked lines are, a table's note of
// the legal minimum prints on each page that holds a mark and on no other;
// the red lines' note under the table's end, in both styles.
TEST_F(TIMPIFCTest, TheNoteOfTheLegalMinimumPrintsOnThePagesOfItsMarks)
{
    const std::string note = "(*) Le minimum légal est plus favorable.";
    // Tells whether a page holds a starred months cell. The note itself starts with "(*)" and is
    // therefore not taken for a mark.
    const auto marque = [](const ReportBench& b, size_t page) {
        for (const auto* t : b.textes(page))
            if (t->text.rfind("* ", 0) == 0)
                return true;
        return false;
    };
    // Runs 200 renderings, so that the table's end falls at many heights on the page, including
    // those where the last row or the notes just fail to fit.
    for (const bool jeu2015 : {false, true})
        for (const bool premiere : {false, true})
            for (int lignes = 1; lignes <= 50; ++lignes) {
                SCOPED_TRACE(std::to_string(lignes) + (premiere ? " first marked" : " last marked") + (jeu2015 ? " 2015" : ""));
                TIMPIFC::VideMemoire();
                ReportBench b(jeu2015);
                b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"IFCINDQUALITE1", std::to_string(lignes)}});
                const int marquee = premiere ? 1 : lignes;
                for (int r = 1; r <= lignes; ++r)
                    ecritLigne(b, 1, r, "SALARIE" + std::to_string(r), r == marquee ? "* 2.50" : "2.50", "12000", r == lignes);
                b.imprime<TIMPIFC>(kCode, "O,O,N,N,N,N,N,N,O");
                size_t notes = 0;
                for (size_t p = 0; p < b.nombrePages(); ++p) {
                    EXPECT_EQ(b.texte(p, note) != nullptr, marque(b, p)) << "page " << p + 1 << "\n"
                                                                         << b.texteDePage(p);
                    notes += b.texte(p, note) != nullptr;
                }
                // One mark in the table means one page with the note, which rules out a repeat on
                // each continuation page.
                EXPECT_EQ(notes, 1u);
                const size_t derniere = b.nombrePages() - 1;
                EXPECT_NE(b.texte(derniere, "SALARIE" + std::to_string(lignes)), nullptr);
                EXPECT_NE(b.texte(derniere, "Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de licenciement."), nullptr);
            }
}
