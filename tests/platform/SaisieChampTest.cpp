/*
 * Checks how verifieSaisie judges what is typed into a window field, for dates, numbers and text.
 * Each test builds a bare field with champ, lists inputs with their expected verdicts as Cas rows,
 * and passes both to verifie, which calls verifieSaisie once per row and compares the result. The
 * tests share no fixture, so a row depends only on its field and its reading of eight-digit dates.
 */
#include "platform/windows/SaisieChamp.h"
#include "platform/windows/WindowDescription.h"

#include <gtest/gtest.h>

namespace {

// Limits left out stay empty optionals, which is not the same as a limit of 0.
WindowField champ(const char* kind, std::optional<double> minimum = {}, std::optional<double> maximum = {})
{
    WindowField f;
    f.name = "CHAMP";
    f.kind = kind;
    // The literal is cut after \xA9 because a hex escape takes in each hex digit that follows: the
    // final "e" would become part of it.
    f.label = "Date d'entr\xC3\xA9"
              "e";
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

struct Cas {
    const char* saisie;
    bool acceptee;
    const char* valeur; // kept value when accepted, a piece of the message otherwise
};

// huit only matters for dates typed as eight bare digits. Year first, 20240315 is 15 March 2024;
// day first, it is day 20 of month 24 and is refused.
void verifie(const WindowField& f, const std::vector<Cas>& cas, ChiffresDate huit = ChiffresDate::AnneeMoisJour)
{
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(f.kind) + " \"" + c.saisie + "\"");
        const SaisieChamp s = verifieSaisie(f, c.saisie, huit);
        EXPECT_EQ(s.acceptee, c.acceptee) << s.message;
        // An accepted row compares the whole stored value, a refused one only looks for a piece of
        // the message. That piece must not be empty, since find would then always succeed.
        if (c.acceptee)
            EXPECT_EQ(s.valeur, c.valeur);
        else
            EXPECT_NE(s.message.find(c.valeur), std::string::npos) << s.message;
    }
}

TEST(SaisieChamp, ADateIsACalendarDateOrEmpty)
{
    // Leap years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900
    // divides by 100 only and has none. A well-formed but impossible date and a wrong format get
    // different messages. The "demain" row expects the label set in champ, so the two change
    // together.
    verifie(champ("date"), {
                               {"", true, ""},
                               {"  ", true, ""},
                               {"15/03/2024", true, "20240315"},
                               {"1/2/1991", true, "19910201"},
                               {"29/02/2024", true, "20240229"},
                               {"29/02/2000", true, "20000229"},
                               {"19910101", true, "19910101"}, // the stored form window scripts give
                               {"31/02/2024", false, "n'existe pas"},
                               {"29/02/2023", false, "n'existe pas"},
                               {"29/02/1900", false, "n'existe pas"},
                               {"00/00/0000", false, "n'existe pas"},
                               {"31/04/2024", false, "n'existe pas"},
                               {"99999999", false, "n'existe pas"},
                               {"15/13/2024", false, "n'existe pas"},
                               {"15/03/24", false, "jj/mm/aaaa"},
                               {"15-03-2024", false, "jj/mm/aaaa"},
                               {"15/03/2024/1", false, "jj/mm/aaaa"},
                               {"demain", false, "« Date d'entr\xC3\xA9"
                                                 "e »"},
                           });
    // On screen, eight digits read as a day, a month and a year.
    verifie(champ("date"), {{"15032024", true, "20240315"}, {"20240315", false, "n'existe pas"}},
            ChiffresDate::JourMoisAnnee);
}

TEST(SaisieChamp, ANumberIsWrittenInFrenchOrPointNotationWithinItsRange)
{
    // An accepted number is kept as typed, spaces and comma included. Without limits of its own
    // the field still stops at 10^12: 999999999999 passes, 1000000000001 does not.
    verifie(champ("number"), {
                                 {"", true, ""},
                                 {"1 234,56", true, "1 234,56"},
                                 {"1\xC2\xA0"
                                  "234,56",
                                  true, "1\xC2\xA0"
                                        "234,56"},
                                 {"-12.5", true, "-12.5"},
                                 {"+3", true, "+3"},
                                 {",5", true, ",5"},
                                 {"12,", true, "12,"},
                                 {"999999999999", true, "999999999999"},
                                 {"12,5abc", false, "n'en est pas un"},
                                 {"1e308", false, "n'en est pas un"},
                                 {"1,2,3", false, "n'en est pas un"},
                                 {"--1", false, "n'en est pas un"},
                                 {"-", false, "n'en est pas un"},
                                 {"0x10", false, "n'en est pas un"},
                                 {"1000000000001", false, "entre -1 000 000 000 000 et 1 000 000 000 000"},
                                 {"99999999999999999999999999999999999999", false, "n'y est pas"},
                             });
    // Both limits are inclusive: 0 and 100,00 pass, 100,01 does not.
    verifie(champ("number", 0, 100), {
                                         {"0", true, "0"},
                                         {"100,00", true, "100,00"},
                                         {"100,01", false, "entre 0 et 100"},
                                         {"-0,5", false, "entre 0 et 100"},
                                     });
    // The message writes the limits with a decimal comma, so -2.5 shows as -2,5.
    verifie(champ("number", -2.5, 2.5), {{"2,6", false, "entre -2,5 et 2,5"}});
}

TEST(SaisieChamp, TextHoldsOnlyWhatWindows1252Stores)
{
    for (const char* kind : {"text", "memo", "password"}) {
        // Windows-1252 has œ and €, but neither ā nor the emoji. A lone \xE9 is not valid UTF-8
        // and gets its own message. Tab and newline pass where \x01 is refused.
        verifie(champ(kind), {
                                 {"SARL Dupont & Fils", true, "SARL Dupont & Fils"},
                                 {"\xC5\x93uvre \xE2\x82\xAC \xC3\xA9t\xC3\xA9 ?", true, "\xC5\x93uvre \xE2\x82\xAC \xC3\xA9t\xC3\xA9 ?"},
                                 {"ligne 1\nligne 2\tfin", true, "ligne 1\nligne 2\tfin"},
                                 {"Dupont \xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80"},
                                 {"\xC4\x81", false, "ne peut pas enregistrer"},
                                 {"caf\xE9", false, "ne forment pas un texte"},
                                 {"a\x01"
                                  "b",
                                  false, "contr\xC3\xB4le"},
                             });
    }
    // Kinds that are not typed take anything.
    verifie(champ("hidden"), {{"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"}});
}

} // namespace
