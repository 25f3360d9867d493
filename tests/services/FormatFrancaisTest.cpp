/*
 * Compares the French wording of dates, titles, amounts and percentages with expected strings,
 * mostly through tables of cases. The amount functions read the global CodeMonnaie, which the
 * tests set themselves, so the fixture resets the context before and after each one. The plain
 * formats turn a nil figure into an empty string, while the Phrase variants write it out. The last
 * test stays outside the fixture to check the currency that a reset leaves.
 */
#include "services/ContexteDossier.h"
#include "services/FormatFrancais.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

namespace {

// The clock stands on Wednesday 5 March 2025.
class FormatFrancais : public ::testing::Test {
protected:
    // A currency code set by one test would otherwise still be there for the next.
    void SetUp() override { resetDossierContext(); }
    void TearDown() override { resetDossierContext(); }
    // Fixed because an impossible date takes its weekday from the current day.
    ScopedFixedClock horloge{{2025, 3, 5, 10, 0, 0, 0}};
};

TEST_F(FormatFrancais, DatesInWords)
{
    struct Case {
        const char* date;
        bool jourSemaine;
        bool prefixe;
        int forme;
        bool jourForce;
        const char* texte;
    };
    // Form 0 uses slashes, 1 the month's name, 2 dashes and 3 the year alone. In form 1 the day
    // carries the blank that parts it from the weekday and keeps it without one: "dimanche 22",
    // but " 15 Août" and " le  5 Mars". 1 January stands for the whole year unless jourForce is
    // set. Month 13 has no name, which leaves two blanks.
    const Case cases[] = {
        {"20250305", false, false, 2, false, " 5-03-2025"},
        {"20250305", true, true, 1, false, " le mercredi 5 Mars 2025"},
        {"20250305", false, true, 1, false, " le  5 Mars 2025"},
        {"20250305", false, true, 0, false, " le 05/03/2025"},
        {"20250305", false, false, 3, false, "2025"},
        {"20250305", true, false, 2, false, " 5-03-2025"}, // weekday only with form 1
        {"20250101", false, true, 1, false, " en 2025"},
        {"20250101", true, true, 1, false, " en 2025"},
        {"20250101", false, false, 0, false, "2025"},
        {"20250101", false, true, 1, true, " le  1 Janvier 2025"},
        {"20241222", true, false, 1, false, "dimanche 22 Décembre 2024"},
        {"20240815", false, false, 1, false, " 15 Août 2024"},
        {"20250230", true, false, 1, false, "mercredi 30 Février 2025"}, // no such day: today's weekday
        {"20251305", false, false, 1, false, " 5  2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " form " + std::to_string(c.forme));
        EXPECT_EQ(DateEnLettres(c.date, c.jourSemaine, c.prefixe, c.forme, c.jourForce), c.texte);
    }
}

TEST_F(FormatFrancais, CivilitiesAndMaritalStatus)
{
    // Blanks around the code are ignored and the second argument picks the short title. The third
    // turns the title round, 1 giving Madame and 2 Mr, while 3 stays Mademoiselle. An unknown code
    // gives nothing.
    EXPECT_EQ(Civilite(" 2 ", true, false), "Mme");
    EXPECT_EQ(Civilite("1", false, false), "Monsieur");
    EXPECT_EQ(Civilite("1", false, true), "Madame");
    EXPECT_EQ(Civilite("2", true, true), "Mr");
    EXPECT_EQ(Civilite("3", false, true), "Mademoiselle");
    EXPECT_EQ(Civilite("4", true, false), "");

    struct Case {
        const char* code;
        const char* sexe;
        const char* mot;
    };
    // Both arguments are trimmed and the code is read in either case. With P, an empty sexe gives
    // the feminine.
    const Case cases[] = {
        {"v", "2", "veuve"},
        {"V", " 1", "veuf"},
        {"X", "1", "célibataire"},
        {"C", "2", "célibataire"},
        {" m ", "2", "mariée"},
        {"P", "", "pacsée"},
        {"D", "1", "divorcé"},
        {"U", "2", "en union libre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SituationFamille(c.code, c.sexe), c.mot);
    }
    // For 2 the ending comes back with an e added; for 1 nothing comes back, not even the ending
    // passed in.
    EXPECT_EQ(AccordGenre("2", "i"), "ie");
    EXPECT_EQ(AccordGenre("2", "s"), "se");
    EXPECT_EQ(AccordGenre("1", "x"), "");
}

TEST_F(FormatFrancais, Amounts)
{
    struct Case {
        const char* name;
        const char* monnaie;
        bool avecMonnaie;
        double montant;
        const char* texte;
    };
    // Amounts are held in euros and rounded to the unit before the test for zero, so 0.4 gives
    // nothing. Any code but E or e means francs: 100 x 6.55957 = 655.957, shown as 656. 16777217
    // is 2^24 + 1, the first whole number a float cannot hold. A blank follows the minus with six
    // digits, not with seven.
    const Case cases[] = {
        {"separators and euro sign", "E", true, 1234567.4, "1 234 567 €"},
        {"rounds to the unit", "E", false, 999.5, "1 000"},
        {"zero gives empty", "E", true, 0.4, ""},
        {"small negative gives empty", "E", true, -0.4, ""},
        {"negative", "E", false, -123456, "- 123 456"},
        {"negative with seven digits", "e", false, -1234567, "-1 234 567"},
        {"above single precision", "E", false, 16777217, "16 777 217"},
        {"large liability", "E", true, 123456789012.0, "123 456 789 012 €"},
        {"francs", "", true, 100, "656 Frs"},
        {"francs for any other code", "F", false, 1000000, "6 559 570"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMonnaie = c.monnaie;
        EXPECT_EQ(FormatMontant(c.avecMonnaie, c.montant), c.texte);
    }

    CodeMonnaie = "E";
    // The text may have blanks around it and a decimal comma. One that is no number counts as zero
    // and so gives nothing.
    EXPECT_EQ(FormatMontantTexte(" 1234,6 ", true), "1 235 €");
    EXPECT_EQ(FormatMontantTexte("abc", true), "");
    // Ten characters in all, filled with zeros on the left, with two decimals after a point.
    EXPECT_EQ(MontantEnMonnaie(10, 2, 100), "0000100.00");
    EXPECT_EQ(LibelleMonnaie(true), "euros");
    // An empty code switches to francs: 655.957 is rounded to 655.96 here, not to the unit.
    CodeMonnaie.clear();
    EXPECT_EQ(MontantEnMonnaie(10, 2, 100), "0000655.96");
    EXPECT_EQ(LibelleMonnaie(true), "francs");
}

TEST_F(FormatFrancais, Percentages)
{
    // The text is a fraction, multiplied by 100: 0,055 gives 5,50 %.
    EXPECT_EQ(TextePourcentage("0,055", true, 2), "5,50 %");
    EXPECT_EQ(TextePourcentage("0,00004", true, 2), "") << "0,004 % shows as zero";
    // This one takes a figure already in percent, so 5,5 stays 5,5. A tiny negative must give
    // nothing, not a zero with a minus sign.
    EXPECT_EQ(FormatPourcentage("5,5", false, 1), "5,5");
    EXPECT_EQ(FormatPourcentage("0,00004", true, 1), "");
    EXPECT_EQ(FormatPourcentage("-0,00004", true, 1), "");
    EXPECT_EQ(FormatPourcentage("abc", true, 1), "");
    EXPECT_EQ(FormatPourcentageReel(true, 1, 12.5), "12,5 %");
    EXPECT_EQ(FormatPourcentageReel(false, 2, -3.25), "-3,25");
    // 0.0004 is 0.04 %, shown as 0,0: only an exact zero gives an empty text here, whereas
    // TextePourcentage also drops what rounds to zero.
    EXPECT_EQ(ReelEnPourcentage(false, 1, 0.0004), "0,0");
    EXPECT_EQ(ReelEnPourcentage(true, 2, 0.1234), "12,34 %");
    EXPECT_EQ(ReelEnPourcentage(true, 1, 0), "");
}

// In a sentence a nil amount or rate is named, never left a gap; elsewhere
// the same figure as the plain formats, with its decimal comma; another
// program's rate written with a point takes one too.
TEST_F(FormatFrancais, FiguresInASentence)
{
    // Must come before the table, whose calls run while it is being built and not in the loop.
    CodeMonnaie = "E";
    const std::pair<std::string, std::string> cas[] = {
        {FormatMontantPhrase(true, 0.4), "0 €"},
        {FormatMontantPhrase(false, 0), "0"},
        {FormatMontantPhrase(true, 1234.6), "1 235 €"},
        {FormatMontantTextePhrase("", true), "0 €"},
        {FormatMontantTextePhrase("1200", false), "1 200"},
        {TextePourcentagePhrase("0", true, 2), "0,00 %"},
        {TextePourcentagePhrase("0,5", true, 2), "50,00 %"},
        {ReelEnPourcentagePhrase(true, 2, 0), "0,00 %"},
        {ReelEnPourcentagePhrase(false, 2, 0.0248), "2,48"},
        {FormatPourcentagePhrase("", true, 2), "0,00 %"},
        {FormatPourcentagePhrase("abc", true, 2), "0,00 %"},
        {FormatPourcentagePhrase("2,5", true, 2), "2,50 %"},
        {FormatPourcentageReelPhrase(false, 2, 0), "0,00"},
        {FormatPourcentageReelPhrase(true, 1, 12.5), "12,5 %"},
        {PourcentageVirgule("2.50 %"), "2,50 %"},
        {PourcentageVirgule(""), ""},
    };
    for (const auto& [ecrit, attendu] : cas)
        EXPECT_EQ(ecrit, attendu);
}

// The prints' forms of a date, a count and the figures of a cell: a day
// keeps its zero, a count of months drops the zeros that end its decimals,
// an amount gets its thousands blanks, a decimal its comma; the words that
// are no number stay as they are.
TEST_F(FormatFrancais, DatesAndFiguresAsThePrintsWriteThem)
{
    // The flag of DateImprimee keeps 1 January as a day instead of the year alone. NombreImprime
    // takes the most decimals allowed: 1 / 3 with 3 gives 0,333, and -0.0001 with 2 gives 0
    // without a minus. MoisImprimes sets the star apart and drops closing zeros, which
    // ChiffresImprimes keeps: 8.50 gives 8,5 in the one, -1234.50 gives -1 234,50 in the other.
    // Pairs with a slash get commas but no thousands blanks.
    const std::pair<std::string, std::string> cas[] = {
        {DateImprimee("20260105", false), "05-01-2026"},
        {DateImprimee("20251231", false), "31-12-2025"},
        {DateImprimee("20260101", false), "2026"},
        {DateImprimee("20260101", true), "01-01-2026"},
        {DateImprimee("        ", false), ""},
        {NombreImprime(1, 3), "1"},
        {NombreImprime(1.5, 3), "1,5"},
        {NombreImprime(0.25, 3), "0,25"},
        {NombreImprime(1.0 / 3, 3), "0,333"},
        {NombreImprime(12500, 0), "12 500"},
        {NombreImprime(-0.0001, 2), "0"},
        {MoisImprimes("*13.18"), "* 13,18"},
        {MoisImprimes("  8.50"), "8,5"},
        {MoisImprimes("*  12.00"), "* 12"},
        {MoisImprimes("*"), "*"},
        {ChiffresImprimes("28900"), "28 900"},
        {ChiffresImprimes("   24281"), "24 281"},
        {ChiffresImprimes("-1234.50"), "-1 234,50"},
        {ChiffresImprimes("0.9876"), "0,9876"},
        {ChiffresImprimes("* 12.50"), "* 12,50"},
        {ChiffresImprimes("1 234,5"), "1 234,5"},
        {ChiffresImprimes("150.00 €"), "150,00 €"},
        {ChiffresImprimes("31-12-2025"), "31-12-2025"},
        {ChiffresImprimes("21.00/27.00"), "21,00/27,00"},
        {ChiffresImprimes("82221/89507"), "82221/89507"},
        {ChiffresImprimes("abc"), "abc"},
        {ChiffresImprimes(""), ""},
        {MilliersDecimalesImprimes("1234.56"), "1 234,56"},
        {MilliersDecimalesImprimes("   -4500.00"), "-4 500,00"},
        {MilliersDecimalesImprimes("0.5"), "0,5"},
        {MilliersDecimalesImprimes("1 234 567"), "1 234 567"},
        {MilliersDecimalesImprimes("Néant"), "Néant"},
    };
    for (const auto& [ecrit, attendu] : cas)
        EXPECT_EQ(ecrit, attendu);
}

} // namespace

TEST(FormatFrancaisMonnaie, EurosBeforeAnyPreview)
{
    // A preparation runs before the preview form shows for the first time.
    resetDossierContext();
    // No fixture has set anything up here, so the euro sign must come from the reset itself; an
    // empty code would give "656 Frs".
    EXPECT_EQ(FormatMontant(true, 100), "100 €");
}
