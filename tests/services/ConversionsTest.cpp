/*
 * Pins the results of the number, text, list and array conversions with fixed inputs. Each table
 * row holds an input and its expected result, and a loop runs it through one function, or through
 * two side by side where they agree or differ in known ways. Malformed, empty or out-of-range
 * input is checked as a returned value such as 0 or "", not as an error. Accented text is passed
 * as UTF-8 bytes, and lengths and positions are expected in characters. The tests share only two
 * constant strings, so they can run in any order.
 */
#include "services/Conversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// U+00A0 as its two UTF-8 bytes. ChaineEnReel drops it between digits, while ChaineVersReel gives
// 0 for a text that holds it.
const std::string kNbsp = "\xC2\xA0";
const std::string k255 = "\xC3\xBF"; // ÿ, a blank for the trimming modes

TEST(Conversions, ReadsNumbersLeniently)
{
    // One text with the result expected from ChaineEnReel (enReel) and from ChaineVersReel
    // (versReel). They differ on two rows: the non-breaking spaces, and the trailing NUL, which
    // only ChaineVersReel accepts.
    struct Cas {
        std::string texte;
        double enReel;
        double versReel;
    };
    // Comma and point both serve as decimal mark, so "1,234.5" holds two of them and gives 0. A
    // text that is a number only at its start, such as "1e", also gives 0 instead of 1, and so
    // does a value too large for a double. The NUL row is built with an explicit length because a
    // plain literal would end before it.
    const std::vector<Cas> cas = {
        {"1 234,50", 1234.5, 1234.5},
        {" 12,5 ", 12.5, 12.5},
        // Every inner blank goes, the non-breaking ones of formatted amounts too.
        {"1 234 567,89", 1234567.89, 1234567.89},
        {"1" + kNbsp + "234" + kNbsp + "567,89", 1234567.89, 0},
        {"1,234.5", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-3.5e2", -350, -350},
        {"+7", 7, 7},
        {"12" + std::string(1, '\0'), 0, 12},
        {"1e999", 0, 0},
        {"1.", 1, 1},
        {".5", 0.5, 0.5},
        {"-", 0, 0},
        {"1e", 0, 0},
        {k255 + "42" + k255, 42, 42},
        // Only the first 30 characters count.
        {"123456789012345678901234567890"
         "12345",
         123456789012345678901234567890.0,
         123456789012345678901234567890.0},
    };
    for (const Cas& c : cas) {
        EXPECT_DOUBLE_EQ(ChaineEnReel(c.texte), c.enReel) << c.texte;
        EXPECT_DOUBLE_EQ(ChaineVersReel(c.texte), c.versReel) << c.texte;
    }
}

TEST(Conversions, ReadsIntegers)
{
    // enEntier is for ChaineEnEntier, which refuses decimals, and versEntier for ChaineVersEntier,
    // which cuts them towards zero: "-3,5" gives 0 and -3.
    struct Cas {
        std::string texte;
        int32_t enEntier;
        int32_t versEntier;
    };
    // Unlike the readers of reals, these refuse an inner blank ("4 2" gives 0). A "$" starts a
    // hexadecimal number: "$1F" is 1 * 16 + 15 = 31. One past either end of the 32-bit range is
    // not clamped: 2147483648 gives 0, so a caller can't tell it from a real zero.
    const std::vector<Cas> cas = {
        {" 42 ", 42, 42},
        {"4 2", 0, 0},
        {"12.5", 0, 12},
        {"12,9", 0, 12},
        {"-3,5", 0, -3},
        {"-7", -7, -7},
        {"0", 0, 0},
        {"0042", 42, 42},
        {"999999999", 999999999, 999999999},
        {"1234567890", 1234567890, 1234567890},
        {"$1F", 31, 31},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483648, -2147483648},
        {"2147483648", 0, 0},
        {"99999999999999999999", 0, 0},
        {"", 0, 0},
        {"x1", 0, 0},
        {"1" + kNbsp, 0, 0},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(ChaineEnEntier(c.texte), c.enEntier) << c.texte;
        EXPECT_EQ(ChaineVersEntier(c.texte), c.versEntier) << c.texte;
    }
    EXPECT_EQ(PartieEntiere("12.75"), 12);
    EXPECT_EQ(PartieEntiere("-4"), -4);
}

TEST(Conversions, WritesNumbers)
{
    // largeur is a minimum width that counts sign and point, and a longer number is never cut.
    // Positive pads with zeros, negative with blanks. A negative decimales drops the trailing
    // zeros of the decimals.
    struct Cas {
        int largeur;
        int decimales;
        double valeur;
        std::string attendu;
    };
    // Width 8 with 2 decimals turns -12.5 into "-0012.50", the zeros going after the sign; width
    // -8 gives "  -12.50", the blanks going before it. With a negative width a zero value is left
    // entirely blank, and infinity is written as zero.
    const std::vector<Cas> cas = {
        {1, 0, 1234.56, "1235"},
        {0, 2, 5, "5.00"},
        {-6, 2, 0, "      "},
        {6, 2, 0, "000.00"},
        {0, -4, 2.5, "2.5"},
        {0, -2, 3, "3"},
        {3, 2, 1234.5, "1234.50"},
        {8, 2, -12.5, "-0012.50"},
        {-8, 2, -12.5, "  -12.50"},
        {-5, -2, 0, "     "},
        {0, 2, std::numeric_limits<double>::infinity(), "0.00"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(ReelEnChaine(c.largeur, c.decimales, c.valeur), c.attendu)
            << c.largeur << " " << c.decimales << " " << c.valeur;
        // The same texts are expected after narrowing to float, so a new row needs a value whose
        // rounding survives single precision.
        EXPECT_EQ(ReelVersChaine(c.largeur, c.decimales, static_cast<float>(c.valeur)), c.attendu);
    }
    EXPECT_EQ(ReelDeuxDecimales(-0.5), "-0.50");

    // The width includes the minus sign: -5 in 3 characters is "-05". A number wider than asked is
    // written whole.
    EXPECT_EQ(EntierEnChaine(7, 2), "07");
    EXPECT_EQ(EntierEnChaine(-5, 3), "-05");
    EXPECT_EQ(EntierEnChaine(-42, 5), "-0042");
    EXPECT_EQ(EntierEnChaine(123, 2), "123");
    EXPECT_EQ(EntierVersChaine(42, 0), "42");
    EXPECT_EQ(EntierEnTexte(-12), "-12");
    EXPECT_EQ(EntierEnTexte1(-12), "-12");
    // The counter is passed by reference: the text shows its value before the step, 9 in 3
    // characters, and then 2 is added to it, giving 11.
    int32_t compteur = 9;
    EXPECT_EQ(EntierEnChaineSigne(compteur, 3, 2), "009");
    EXPECT_EQ(compteur, 11);

    EXPECT_EQ(ReelEnTexte(1234.5), "1234,5");
    // The sum is 0.30000000000000004 as a double, so the text must be rounded to fewer than 17
    // significant digits to read "0,3".
    EXPECT_EQ(ReelEnTexte(0.1 + 0.2), "0,3");
    EXPECT_EQ(ReelEnTexte(-2), "-2");
    EXPECT_EQ(ReelEnTexte(1e20), "1E20");

    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A result too large for 32
    // bits is clamped to the maximum, where the text readers above give 0.
    EXPECT_EQ(Arrondi(2.5), 2);
    EXPECT_EQ(Arrondi(3.5), 4);
    EXPECT_EQ(Arrondi(-2.5), -2);
    EXPECT_EQ(Arrondi(2.6), 3);
    EXPECT_EQ(Arrondi(1e12), 2147483647);

    EXPECT_EQ(EspacesInsecables(2), kNbsp + kNbsp);
    EXPECT_EQ(EspacesInsecables(-1), "");
}

TEST(Conversions, GroupsThousands)
{
    // Groups are counted from the right over all characters, the sign included. "-123456" has
    // seven, so the sign forms a group of its own and gets a space after it, while in "-1234567"
    // it shares the first group with the 1.
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"1234567", "1 234 567"},
        {"123456", "123 456"},
        {"-1234567", "-1 234 567"},
        {"-123456", "- 123 456"},
        {"999", "999"},
        {"1000", "1 000"},
        {"", ""},
        // Kept to 30 characters: what the spaces push out is lost.
        {"123456789012345678901234567", "123 456 789 012 345 678 901 2"},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(FormatMilliers(texte), attendu) << texte;
}

// The integer digits only are grouped; the sign stays on its number.
TEST(Conversions, GroupsThousandsOfANumberWithDecimals)
{
    // Leading blanks are dropped before grouping, as in the "-4500.00" row. A text that is already
    // grouped comes back unchanged, so formatting twice does no harm.
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"", ""},
        {"12", "12"},
        {"1234", "1 234"},
        {"123456", "123 456"},
        {"-200", "-200"},
        {"-123456", "-123 456"},
        {"-1234567", "-1 234 567"},
        {"1234.56", "1 234.56"},
        {"-1234.56", "-1 234.56"},
        {"0.5", "0.5"},
        {"123456.789", "123 456.789"},
        {"   -4500.00", "-4 500.00"},
        // Not a plain number: never grouped twice nor cut into.
        {"1 234 567", "1 234 567"},
        {"Néant", "Néant"},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(FormatMilliersDecimales(texte), attendu) << texte;
}

TEST(Conversions, TrimsByMode)
{
    // As the rows show, mode 0 trims the start, 2 the end, 1 shortens runs of blanks, and 3 does
    // all of these. Mode 4 moves a leading bracketed part to the end and mode 5 removes it.
    struct Cas {
        std::string texte;
        int mode;
        std::string attendu;
    };
    // In mode 4 the moved part runs one character past the bracket: "(SA)ATELIERS" becomes
    // "ATELIERS", a blank, then "(SA)A". With no closing bracket the whole text stays and its
    // first character is appended, hence "(SA (".
    const std::vector<Cas> cas = {
        {"  a   b  ", 3, "a b"},
        {"  a   b  ", 0, "a   b  "},
        {"  a   b  ", 2, "  a   b"},
        {"   a  b", 1, "  a b"},
        {"ab " + k255, 2, "ab"},
        {"a " + k255 + " b", 1, "a b"},
        {"(SA) ATELIERS", 4, " ATELIERS (SA) "},
        {"  (SA)ATELIERS", 4, "ATELIERS (SA)A"},
        {"(SA", 4, "(SA ("},
        {"(SA) ATELIERS", 5, " ATELIERS"},
        {"SANS", 5, "SANS"},
        {"\xC3\xA9t\xC3\xA9  \xC3\xA9t\xC3\xA9 ", 3, "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9"},
        // Trimmed already but for a blank U+00FF, or a stray byte read as a
        // Windows-1252 character: the text changes.
        {"\xC3\xA9t\xC3\xA9 " + k255, 3, "\xC3\xA9t\xC3\xA9"},
        {"\xC3\xA9 \xFF", 2, "\xC3\xA9"},
        {"\xC3\xA9t\xE9", 3, "\xC3\xA9t\xC3\xA9"},
        {"\xC3\xA9t\xE2\x82", 0, "\xC3\xA9t\xC3\xA2\xE2\x80\x9A"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(NettoieChaine(c.texte, c.mode), c.attendu) << c.texte << " mode " << c.mode;
        EXPECT_EQ(NettoieTexte(c.texte, c.mode), c.attendu);
    }
    EXPECT_TRUE(EstVide(" " + k255 + "  "));
    EXPECT_FALSE(EstVide(" x "));
}

// Every arrangement of spaces and letters up to 7 characters: an ASCII text
// is trimmed as the same text with its letters accented (worked on as code
// points) is.
TEST(Conversions, TrimsAsciiAsCodePoints)
{
    const std::string e = "\xC3\xA9"; // é
    for (int longueur = 0; longueur <= 7; ++longueur)
        for (int motif = 0; motif < (1 << longueur); ++motif) {
            // Bit i of motif set means a space at position i: motif 5 at length 4 gives " a a".
            // Lengths 0 to 7 make 255 patterns, each tried in six modes.
            std::string ascii, accentue;
            for (int i = 0; i < longueur; ++i) {
                const bool espace = (motif >> i) & 1;
                ascii += espace ? " " : "a";
                accentue += espace ? " " : e;
            }
            for (int mode = 0; mode <= 5; ++mode) {
                std::string attendu = NettoieChaine(accentue, mode);
                // Turns the accented result back into plain letters for the comparison. Searching
                // again from the start ends because the replacement never contains the accented
                // letter.
                for (size_t p = attendu.find(e); p != std::string::npos; p = attendu.find(e))
                    attendu.replace(p, e.size(), "a");
                EXPECT_EQ(NettoieChaine(ascii, mode), attendu) << '"' << ascii << "\" mode " << mode;
            }
        }
}

TEST(Conversions, TextTools)
{
    // The explicit lengths keep the NUL bytes inside the strings; both functions must remove them
    // along with the blanks.
    EXPECT_EQ(SupprimeEspaces(std::string("A B\0", 4)), "AB");
    EXPECT_EQ(SupprimeBlancs(std::string(" \0x", 3)), "x");

    // Lengths count characters, not bytes.
    EXPECT_EQ(CompleteChaine("\xC3\xA9t\xC3\xA9", 5), "\xC3\xA9t\xC3\xA9  ");
    EXPECT_EQ(CompleteChaine("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(AjusteLongueur("abc", 0), "");
    EXPECT_EQ(Gauche("\xC3\xA9l\xC3\xA8ve", 3), "\xC3\xA9l\xC3\xA8");
    EXPECT_EQ(FinChaine("\xC3\xA9l\xC3\xA8ve", 3), "\xC3\xA8ve");
    EXPECT_EQ(FinChaine("abc", 4), "");
    // Positions start at 1. A count past the end is cut to what is left, and a start past the end
    // gives an empty text.
    EXPECT_EQ(Milieu("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Milieu("abc", 2, 10), "bc");
    EXPECT_EQ(Milieu("abc", 9, 1), "");

    // The second argument is a set of characters, compared whole and not byte by byte.
    EXPECT_EQ(SupprimeCaractere("\xC3\xA9t\xC3\xA9", "\xC3\xA9x"), "t");
    EXPECT_EQ(SupprimeCaractere("abc", ""), "abc");
    EXPECT_EQ(RemplaceCaractere("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(RemplaceCaractere("caf\xC3\xA9", "\xC3\xA9", "e"), "cafe");
    // Pairs apply one after the other, so "a" becomes "b" and then "c". The last argument is the
    // first position converted, counted from 1: from 3, the first two letters stay.
    EXPECT_EQ(ConvertitCaracteres("aaxa", "ab", "bc", 1), "ccxc");
    EXPECT_EQ(ConvertitCaracteres("aaxa", "ab", "bc", 3), "aaxc");

    EXPECT_EQ(PremiereMajuscule("  jean"), "  Jean");
    EXPECT_EQ(PremiereMajuscule("\xC3\xA9mile"), "\xC3\x89mile");
    EXPECT_EQ(PremiereMajuscule(""), "");

    // The literal is split before "cole" because "c" is a hexadecimal digit and would be read as
    // part of the escape.
    EXPECT_EQ(MajusculeSansAccent("\xC3\xA9l\xC3\xA8ve \xC3\xA0 l'\xC3\xA9"
                                  "cole"),
              "ELEVE A L'ECOLE");
    // Only lower-case letters lose their accent here; capitals that already carry one keep it.
    // SupprimeAccents below also strips capitals, and returns lower case.
    EXPECT_EQ(MajusculeSansAccent("\xC3\x89T\xC3\x89"), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(MajusculeSansAccent("\xC3\xB3"), "\xC3\x93"); // not in the accent table: upper-cased
    EXPECT_EQ(SupprimeAccents("\xC3\x84\xC3\x85\xC3\x87\xC3\x96\xC3\x9C\xC3\xBB"), "aacouu");
}

// Upper and lower case cover the accented letters of Windows-1252, both
// ways, in UTF-8 and in Windows-1252 bytes; MajusculeAscii (stored digests)
// folds "a" to "z" only.
TEST(Conversions, UpperCasesShownTextsWithTheirAccents)
{
    // The signs "÷" and "×" lie 0x20 apart in Latin-1, just like the letter pairs around them, so
    // a plain offset would wrongly swap them. The same offset would turn "ß" into "ÿ".
    const std::pair<std::string, std::string> cas[] = {
        {"Médailles du travail", "MÉDAILLES DU TRAVAIL"},
        {"Complément DADS", "COMPLÉMENT DADS"},
        {"àâäçèéêëîïôöùûüæœšž øåñ", "ÀÂÄÇÈÉÊËÎÏÔÖÙÛÜÆŒŠŽ ØÅÑ"},
        {"déjà MIS", "DÉJÀ MIS"},
        {"x ÷ 2, straße", "X ÷ 2, STRAßE"},
        {"fin" + k255, "FIN" + k255}, // "ÿ" is a blank
        {"", ""},
        {"\xE9t\xE9 \x9C", "\xC9T\xC9 \x8C"}, // Windows-1252 bytes stay so
    };
    for (const auto& [texte, attendu] : cas) {
        EXPECT_EQ(Majuscule(texte), attendu) << texte;
        EXPECT_EQ(MajusculeAffichage(texte), attendu) << texte;
    }
    EXPECT_EQ(MajusculeAscii("Médailles"), "MéDAILLES");

    const std::pair<std::string, std::string> minuscules[] = {
        {"LEFÈVRE", "lefèvre"},
        {"CÉLINE", "céline"},
        {"ÀÂÄÇÈÉÊËÎÏÔÖÙÛÜÆŒŠŽ ØÅÑ", "àâäçèéêëîïôöùûüæœšž øåñ"},
        {"X × 2, Ÿ", "x × 2, Ÿ"}, // "ÿ" is a blank: "Ÿ" keeps its case
        {"\xC9T\xC9 \x8C", "\xE9t\xE9 \x9C"}, // Windows-1252 bytes
    };
    for (const auto& [texte, attendu] : minuscules)
        EXPECT_EQ(Minuscule(texte), attendu) << texte;
    // Round trips of a name and a first name as the imports write them.
    EXPECT_EQ(Majuscule("Lefèvre"), "LEFÈVRE");
    EXPECT_EQ(Majuscule(Minuscule("LEFÈVRE")), "LEFÈVRE");
    EXPECT_EQ(PremiereMajuscule(Minuscule("CÉLINE")), "Céline");
    EXPECT_EQ(Minuscule(Majuscule("Céline")), "céline");
    // What was stored with the former upper case is found again by a
    // comparison that upper-cases both sides.
    EXPECT_EQ(Majuscule("LEFèVRE"), Majuscule("Lefèvre"));
}

TEST(Conversions, SplitsLists)
{
    // Items overwrite the slots from the first on, and DecoupeVirgule leaves the slots it doesn't
    // reach as they were ("z"). A trailing comma adds no empty item, yet an empty text still
    // writes one.
    std::vector<std::string> t = {"w", "x", "y", "z"};
    DecoupeVirgule("a,,b", t, 4);
    EXPECT_EQ(t, (std::vector<std::string>{"a", "", "b", "z"}));

    t = {"w", "x", "y", "z"};
    DecoupeVirgule("a,b,", t, 4);
    EXPECT_EQ(t, (std::vector<std::string>{"a", "b", "y", "z"}));

    t = {"w", "x"};
    DecoupeVirgule("", t, 2);
    EXPECT_EQ(t, (std::vector<std::string>{"", "x"}));

    // DecoupeChaineVirgule differs in blanking the slots left over.
    t = {"w", "x", "y", "z"};
    DecoupeChaineVirgule("a,,b", t, 4);
    EXPECT_EQ(t, (std::vector<std::string>{"a", "", "b", ""}));

    // An empty vector grows to the items found, up to the limit: the fourth is dropped.
    t.clear();
    DecoupePointVirgule("1;2;3;4", t, 3);
    EXPECT_EQ(t, (std::vector<std::string>{"1", "2", "3"}));

    t = {"", "", ""};
    DecoupeCaractere("x\ty", t, "\t", -1);
    EXPECT_EQ(t, (std::vector<std::string>{"x", "y", ""}));

    t.clear();
    DecoupeSeparateur("\xC3\xA9|\xC3\xA8", t, 2, "|");
    EXPECT_EQ(t, (std::vector<std::string>{"\xC3\xA9", "\xC3\xA8"}));
}

TEST(Conversions, SortsAndSumsArrays)
{
    // Sorting from index 1 leaves "zz" in place, and -1 means up to the end. Case and accents
    // don't count, since byte order would put "Alice" before "aa" and "É" after "zz".
    std::vector<std::string> t = {"zz", "\xC3\x89mile", "bob", "Alice", "edgar", "aa"};
    TriTableau(t, 1, -1);
    EXPECT_EQ(t, (std::vector<std::string>{"zz", "aa", "Alice", "bob", "edgar", "\xC3\x89mile"}));
    TriTableau(t, 0, 5);
    EXPECT_EQ(t.front(), "aa");
    EXPECT_EQ(t.back(), "zz");

    const std::vector<float> v = {1.5f, 2.0f, 4.0f};
    // Both bounds are included: indices 1 to 2 add 2 and 4. Reversed bounds give 0.
    EXPECT_FLOAT_EQ(SommeTableau(v, -1, -1), 7.5f);
    EXPECT_FLOAT_EQ(SommeTableau(v, 1, 2), 6.0f);
    EXPECT_FLOAT_EQ(SommeTableau(v, 2, 1), 0.0f);
    // Added one by one in single precision.
    const std::vector<float> petits(3, 1.0f);
    // 16777216 is 2^24, beyond which floats are 2 apart, so adding 1 rounds back to the same value
    // each time.
    std::vector<float> grands = {16777216.0f};
    grands.insert(grands.end(), petits.begin(), petits.end());
    EXPECT_FLOAT_EQ(SommeTableau(grands, -1, -1), 16777216.0f);

    // Raises the first argument to the fraction of the other two. A negative base works with an
    // odd root, a zero denominator counts as 1, and a zero base gives 1. For the last row, (-4)^2
    // is 16, whose fourth root is 2.
    EXPECT_DOUBLE_EQ(Puissance(-8, 1, 3), -2);
    EXPECT_DOUBLE_EQ(Puissance(0, 5, 2), 1);
    EXPECT_DOUBLE_EQ(Puissance(2, 3, 0), 8);
    EXPECT_DOUBLE_EQ(Puissance(-4, 2, 4), 2);
}

} // namespace
