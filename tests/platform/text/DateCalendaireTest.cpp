/*
 * A table of year, month and day triples checks which ones DateCalendaire accepts, and a mismatch
 * prints its triple.
 */
#include "platform/text/DateCalendaire.h"

#include <gtest/gtest.h>

namespace {

TEST(DateCalendaire, TheDaysOfTheCalendar)
{
    struct Cas {
        int annee, mois, jour;
        bool date;
    };
    // The February rows pin the Gregorian leap rule: 1900, 2100 and 1800 divide by 100 but not by
    // 400, so they have no 29th, while 2000 does. Year 0 counts as a year, but -40000 and 40000
    // are refused.
    const Cas cas[] = {
        {2025, 1, 1, true},
        {2025, 1, 31, true},
        {2025, 1, 32, false},
        {2025, 4, 30, true},
        {2025, 4, 31, false},
        {2025, 6, 31, false},
        {2025, 9, 31, false},
        {2025, 11, 31, false},
        {2025, 12, 31, true},
        {2025, 2, 28, true},
        {2025, 2, 29, false},
        {2024, 2, 29, true},
        {2024, 2, 30, false},
        {2000, 2, 29, true},
        {1900, 2, 29, false},
        {2100, 2, 29, false},
        {1800, 2, 29, false},
        {1804, 2, 29, true},
        {2025, 0, 10, false},
        {2025, 13, 10, false},
        {2025, 5, 0, false},
        {2025, -1, 10, false},
        {2025, 5, -3, false},
        {2025, 300, 1, false},
        {2025, 5, 4000, false},
        {0, 1, 1, true},
        {-40000, 1, 1, false},
        {40000, 1, 1, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DateCalendaire(c.annee, c.mois, c.jour), c.date) << c.annee << "-" << c.mois << "-" << c.jour;
}

} // namespace
