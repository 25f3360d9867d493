/*
 * Checks the rules that decide where a printed text may be cut, from the word up to the page.
 * longueurMot measures the piece at the start of a text that must stay on one line, and
 * espacesInsecables turns the blanks inside such pieces into no-break spaces. lignesAvantSaut
 * shares a paragraph between two pages, and blocsDeCalcul finds the rows of a calculation that
 * belong together. Except for the no-break spaces, the cases sit in tables whose names state the
 * rule and show up in a failure's trace.
 */
#include "print/Coupures.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Coupures, WordsHoldTheMarksNoLineStartsWith)
{
    struct Cas {
        const char* nom;
        std::string_view texte;
        // The piece keeps the blank that follows it, so the next piece starts right after: "et
        // vaut 0." gives "et " first, then "vaut 0." whole, because a figure that closes the text
        // with its full stop never stands alone.
        std::string_view mot;
    };
    const Cas cas[] = {
        {"a word and its blank", "engagements de", "engagements "},
        {"the last word", "engagements", "engagements"},
        {"a colon goes with the word before it", "suivants : montant", "suivants : "},
        {"so does a semicolon", "PERCO ; ou", "PERCO ; "},
        {"a question mark", "ou ? non", "ou ? "},
        {"an exclamation mark", "non ! fin", "non ! "},
        {"and a closing guillemet", "« Madelin » contrat", "« "},
        {"after an opening one", "Madelin » contrat", "Madelin » "},
        {"blanks before a colon hold as one", "suivants   : montant", "suivants   : "},
        {"a mark ending the text", "suivants :", "suivants :"},
        {"a mark without a blank before it is a word's", "taux:3 fin", "taux:3 "},
        {"a rate's sign stays with its figure", "de 2,50 % par an", "de "},
        {"after the figure", "2,50 % par an", "2,50 % "},
        {"so does the euro sign, with the whole amount", "783 183 € soit", "783 183 € "},
        {"after the amount", "183 € soit", "183 € "},
        {"a grouped figure stays whole with its unit", "1 500 € par an.", "1 500 € "},
        {"every group of a large figure", "12 345 678,90 € de", "12 345 678,90 € "},
        {"a figure closing the text", "235 500", "235 500"},
        {"a group before a full stop", "soit 1 500. Fin", "soit "},
        {"the figure of that sentence", "1 500. Fin", "1 500. "},
        {"a lone sign", "- 123 456 € dus", "- 123 456 € "},
        {"a figure ending the text with its full stop goes with the word before", "et vaut 0.", "et "},
        {"that word and the figure", "vaut 0.", "vaut 0."},
        {"so does an amount and its unit", "vaut 12 500 €.", "vaut 12 500 €."},
        {"or a rate, a blank after it", "de 2,5 %. ", "de 2,5 %. "},
        {"a figure and full stop before more words stay apart", "vaut 0. Ensuite", "vaut "},
        {"a figure without its full stop", "vaut 0", "vaut "},
        {"a word with figures", "code A12.", "code "},
        {"months", "13,18 mois de salaire", "13,18 mois "},
        {"years", "62 ans et plus", "62 ans "},
        {"one year", "1 an.", "1 an."},
        {"francs", "6 559 Frs soit", "6 559 Frs "},
        {"a word that only starts like a unit", "3 anciens", "3 "},
        {"a unit after a word", "les mois de", "les "},
        {"a year is no group", "2025 150 salariés", "2025 "},
        {"nor is a group of four", "12 3456", "12 "},
        {"nor the figures after a decimal comma", "2,50 500", "2,50 "},
        {"nor those ending a word", "A12 500", "A12 "},
        {"two blanks part two figures", "12  500", "12 "},
        {"a dash before a word", "- Reversion", "- "},
        {"blanks only", "  ", " "},
        {"a text starting with a blank", " suite", " "},
        {"empty", "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The length counts bytes, not characters: "183 € " is 8, since the euro sign takes three
        // in UTF-8. A count that stopped inside a sign would fail the comparison.
        EXPECT_EQ(c.texte.substr(0, longueurMot(c.texte)), c.mot);
    }
}

TEST(Coupures, TheBlanksThatHoldBecomeNoBreakSpaces)
{
    // The two UTF-8 bytes of U+00A0, written as escapes because the character itself looks like an
    // ordinary blank in the source.
    const std::string nbsp = "\xC2\xA0";
    // Only the blank before a mark holds. Those after the colon and after the opening guillemet
    // stay ordinary, so the line can still break there.
    EXPECT_EQ(espacesInsecables("paramètres suivants : montant ; frais ? oui ! « PERCO »"),
              "paramètres suivants" + nbsp + ": montant" + nbsp + "; frais" + nbsp + "? oui" + nbsp + "! « PERCO"
                  + nbsp + "»");
    // Each blank of the run is replaced by one no-break space; the run is not shortened.
    EXPECT_EQ(espacesInsecables("a  : b"), "a" + nbsp + nbsp + ": b");
    EXPECT_EQ(espacesInsecables("sans marque, ni blanc final "), "sans marque, ni blanc final ");
    EXPECT_EQ(espacesInsecables("2,50 % et 300 €"), "2,50" + nbsp + "% et 300" + nbsp + "€");
    // The sign, the groups of three, the decimals and the unit hold as one amount. "par an" keeps
    // its ordinary blank, because the unit there follows a word and not a figure.
    EXPECT_EQ(espacesInsecables("retraite de 1 500 € par an, soit - 12 345,50 euros en 12 mois"),
              "retraite de 1" + nbsp + "500" + nbsp + "€ par an, soit -" + nbsp + "12" + nbsp + "345,50" + nbsp
                  + "euros en 12" + nbsp + "mois");
    // 2025 has four figures and cannot open a grouped number, so 150 may go to the next line,
    // while "62 ans" holds.
    EXPECT_EQ(espacesInsecables("en 2025 150 salariés de 62 ans"), "en 2025 150 salariés de 62" + nbsp + "ans");
}

TEST(Coupures, AParagraphNeverLeavesALineAlone)
{
    // With 5 lines left and room for 4, filling the page would send one line on alone, so 3 stay
    // and 2 go. With 3 left and room for 2, either cut leaves a line alone, so all 3 go.
    struct Cas {
        const char* nom;
        int restantes, tiennent;
        // On an empty page the result is at least 1 while lines remain, even when none fits: 0
        // would place nothing and leave the next page with the same lines.
        bool pageVide;
        int avant;
    };
    const Cas cas[] = {
        {"all fit", 4, 10, false, 4},
        {"exactly fit", 4, 4, false, 4},
        {"one line would go on alone: two go", 5, 4, false, 3},
        {"a long paragraph breaks where the page is full", 20, 12, false, 12},
        {"one line would stay alone: all go", 5, 1, false, 0},
        {"three lines, two fit: all go", 3, 2, false, 0},
        {"two lines, one fits: both go", 2, 1, false, 0},
        {"one line that does not fit goes", 1, 0, false, 0},
        {"nothing fits", 6, 0, false, 0},
        // A frame too short for two lines: the lines move on one by one.
        {"an empty page takes a line even alone", 3, 1, true, 1},
        {"an empty page that holds none still takes one", 3, 0, true, 1},
        {"an empty page keeps two for the next when it can", 5, 4, true, 3},
        {"no line left", 0, 5, false, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(lignesAvantSaut(c.restantes, c.tiennent, c.pageVide), c.avant);
    }
}

// Rows: "-" empty, "_" a rule alone, "t" any text.
std::vector<ContenuRangee> rangees(std::string_view r)
{
    // One row per character, so a position in the string is also the row index used in the
    // expected blocks.
    std::vector<ContenuRangee> v;
    for (const char c : r)
        v.push_back(c == '-' ? ContenuRangee::Vide : c == '_' ? ContenuRangee::Regle
                                                              : ContenuRangee::Texte);
    return v;
}

TEST(Coupures, ACalculationHoldsItsTermsRuleAndResult)
{
    struct Cas {
        const char* nom;
        std::string_view rangees;
        // First and last row of each block, both included and counted from 0. In "tt--tt-_-t" the
        // two empty rows cut off rows 0 and 1, and the block runs from the term in row 4 to the
        // result in row 9. In the long sum it runs from 5 to 16: ten terms, the rule and the
        // result.
        std::vector<BlocCalcul> blocs;
    };
    const Cas cas[] = {
        {"the margin's subtraction: terms, empty rows around the rule, result", "tttt-_-t", {{0, 7}}},
        {"a total under its lines", "ttt_t", {{0, 4}}},
        {"two empty rows part the terms from the list above", "tt--tt-_-t", {{4, 9}}},
        {"leading empty rows are no terms", "--tt_t", {{2, 5}}},
        {"rows after the result are not held", "tt_tttt", {{0, 3}}},
        {"a second calculation starts after the first's result", "tt_t-tt_t", {{0, 3}, {5, 8}}},
        {"two rules back to back: the second has no terms", "tt__t", {{0, 2}, {3, 4}}},
        {"a rule with no result holds its terms", "tt_--", {{0, 2}}},
        {"a rule alone", "_", {{0, 0}}},
        {"a long sum keeps its last terms", "ttttttttttttttt_t", {{5, 16}}},
        {"no rule, no calculation", "tt-ttt--t", {}},
        {"no row", "", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(blocsDeCalcul(rangees(c.rangees)), c.blocs);
    }
}

} // namespace
