/*
 * Checks, under a fixed clock, the time texts, the 14-character keys built from them and the
 * stepping of a key's counter. CleSimulation builds a key from the date, the time and, for a print
 * code, its place in ListeOrdreImpression; IncrementeCle then advances that key in place and
 * returns it. When the counter would leave its five digits, a new key is taken from the clock
 * instead, so the length stays at 14.
 */
#include "services/CleSimulation.h"
#include "services/Horloge.h"
#include "services/OrdreImpression.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// 5 March 2025, 14:30:12.045.
const ClockReading quatorzeHeures{2025, 3, 5, 14, 30, 12, 45};

ClockReading avecHeure(int h, int m, int s, int ms)
{
    ClockReading r = quatorzeHeures;
    r.heure = h;
    r.minute = m;
    r.seconde = s;
    r.milliseconde = ms;
    return r;
}

TEST(CleSimulation, TimeTexts)
{
    struct Cas {
        ClockReading heure;
        bool secondes, millisecondes;
        const char* attendu;
    };
    // The last two digits are the first two of the milliseconds padded to at least two, not
    // hundredths: 45 gives 45, 5 gives 05, 123 gives 12. Without seconds the milliseconds are
    // dropped too.
    const Cas cas[] = {
        {quatorzeHeures, true, true, "14301245"},
        {avecHeure(14, 30, 12, 5), true, true, "14301205"},
        {avecHeure(14, 30, 12, 123), true, true, "14301212"},
        {quatorzeHeures, true, false, "143012"},
        {quatorzeHeures, false, true, "1430"},
        {avecHeure(9, 5, 3, 7), true, true, "09050307"},
        {avecHeure(0, 0, 0, 0), true, false, "000000"},
    };
    for (const Cas& c : cas) {
        ScopedFixedClock horloge(c.heure);
        EXPECT_EQ(HeureTexte(c.secondes, c.millisecondes), c.attendu) << c.attendu;
    }
}

TEST(CleSimulation, KeysFromTheClock)
{
    // The order matters: a code's place, counted from 0, opens its long key. IMPRETRA is at 3,
    // hence 03 + 202503 + 143012, with the day left out.
    ListeOrdreImpression = {"IMPGENE", "IMPPAT", "IMPFLUX", "IMPRETRA", "IMPISF", "SIMULATION"};
    struct Cas {
        const char* code;
        bool dateCourte;
        const char* attendu;
    };
    const Cas cas[] = {
        {"", false, "20250305143012"},
        {"", true, "25030514301245"},
        {"IMPRETRA", false, "03202503143012"},
        {"impretra", false, "03202503143012"},
        {"IMPRETRA", true, "20250314301245"},
        {"INCONNU", false, "05202503143012"},
    };
    ScopedFixedClock horloge(quatorzeHeures);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.code) + (c.dateCourte ? " short" : ""));
        EXPECT_EQ(CleSimulation(c.code, c.dateCourte), c.attendu);
    }
    // The list is global, so it is emptied for the tests that follow.
    ListeOrdreImpression.clear();
}

TEST(CleSimulation, IncrementsTheCounterOfAKey)
{
    struct Cas {
        const char* cle;
        int pas;
        const char* attendu;
    };
    // The counter is the last five characters; the nine before it stay fixed. 202503051 + 00000
    // stepped by 56988 gives 202503051 + 56988.
    const Cas cas[] = {
        {"20250305143012", 1, "20250305143013"},
        {"20250305143012", 0, "20250305143012"},
        {"20250305100009", 1, "20250305100010"},
        {"20250305199998", 1, "20250305199999"},
        {"20250305100000", 56988, "20250305156988"},
        // A counter that is not a number counts as 0.
        {"2025030510X000", 1, "20250305100001"},
    };
    ScopedFixedClock horloge(quatorzeHeures);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.cle) + " + " + std::to_string(c.pas));
        std::string cle = c.cle;
        EXPECT_EQ(IncrementeCle(cle, c.pas), c.attendu);
        EXPECT_EQ(cle, c.attendu);
    }
}

TEST(CleSimulation, TakesAFreshKeyRatherThanALongerOne)
{
    // Keys of a print run are document prefixes, which are cut to 14 characters.
    for (int pas : {60000, 1, -10000}) {
        SCOPED_TRACE(pas);
        ScopedFixedClock horloge(quatorzeHeures);
        // Each start is chosen so that its step leaves 0 to 99999: 43012 + 60000 = 103012, 99999 +
        // 1 = 100000, 0 - 10000 = -10000.
        std::string cle = pas == 1 ? "20250305199999" : pas < 0 ? "20250305100000"
                                                                : "20250305143012";
        const std::string nouvelle = IncrementeCle(cle, pas);
        EXPECT_EQ(nouvelle, "20250305143013"); // the clock one second later
        EXPECT_EQ(cle, nouvelle);
        // The fresh key has replaced cle, so an ordinary step counts on from it.
        EXPECT_EQ(IncrementeCle(cle, 1), "20250305143014");
    }
}

TEST(CleSimulation, SuccessiveKeysOfOneRunAreDistinctPrefixes)
{
    // The counter starts at 95958, so the fifth step of 1000 already overflows (99958 + 1000). The
    // clock stands still, so fresh keys must differ without time passing.
    ScopedFixedClock horloge(avecHeure(19, 59, 58, 0));
    std::string cle = CleSimulation();
    ASSERT_EQ(cle, "20250305195958");
    std::set<std::string> prefixes;
    for (int i = 0; i < 50; ++i) {
        const std::string prefixe = IncrementeCle(cle, 1000);
        ASSERT_EQ(prefixe.size(), 14u) << prefixe;
        prefixes.insert(prefixe);
    }
    // The set drops duplicates, so 50 entries mean that no call repeated a key.
    EXPECT_EQ(prefixes.size(), 50u);
}

} // namespace
