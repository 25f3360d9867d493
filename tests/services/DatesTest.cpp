/*
 * Checks date arithmetic, formatting and timestamps against a fixed clock, so that results relying
 * on the current day are constant. A fixture resets the dossier context and the global working
 * date before each test. An empty date falls back to the working date when one is set and to the
 * clock otherwise, so tests that set DateTravail change what later calls in the same test return.
 * Dates are texts, year first or day first according to a flag.
 */
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The clock stands on Wednesday 5 March 2025, 09:05:03.007; no working date.
class Dates : public ::testing::Test {
protected:
    // DateTravail is global: a value left by another test would replace the clock's date wherever
    // an empty date is passed.
    void SetUp() override
    {
        resetDossierContext();
        DateTravail.clear();
    }
    void TearDown() override { resetDossierContext(); }
    // Year, month, day, hour, minute, second, millisecond. It is rebuilt with the fixture, so a
    // test that sets the clock doesn't affect the next.
    ScopedFixedClock horloge{{2025, 3, 5, 9, 5, 3, 7}};
};

TEST_F(Dates, DayNumbersOnThe365DayCalendar)
{
    struct Case {
        const char* name;
        const char* date;
        int32_t numero;
    };
    // The number is year * 365 plus the day of the year, with February counted as 28 days. For 29
    // February 2024: 738760 + 31 + 29 = 738820, the same as 1 March with 59 + 1. Months out of
    // range are brought back to 1 or 12.
    const Case cases[] = {
        {"29 February", "20240229", 738820},
        {"1 March is the same day", "20240301", 738820},
        {"31 December", "20251231", 739490},
        {"1 January next day", "20260101", 739491},
        {"month 13 is December", "20251301", 739460},
        {"month 00 is January", "20250001", 739126},
        {"empty is the clock's date", "", 739189},
        {"blanks are the clock's date", "        ", 739189},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JourNumeroDate(c.date), c.numero);
    }
    EXPECT_EQ(NumeroJour(1, 1, -1), 364) << "absolute value";
    EXPECT_EQ(NumeroJour(31, 12, 2025), JourNumeroDate("20251231"));
}

TEST_F(Dates, AgesAndDurations)
{
    struct Case {
        const char* name;
        const char* debut;
        const char* fin;
        int ordre;
        int32_t age;
        double annees; // in days of 1/365
        uint16_t mois;
    };
    // Durations count both end days: 15 March 1960 to 15 March 2025 is 65 * 365 + 1 = 23726. Age
    // and months count only completed ones, so a birth on 29 February turns a year older on 1
    // March. With the dates reversed the age is negative but the months stop at 0, their type
    // being unsigned.
    const Case cases[] = {
        {"day before the birthday", "19600315", "20250314", 0, 64, 23725, 779},
        {"birthday", "19600315", "20250315", 0, 65, 23726, 780},
        {"born 29 February, 28 February", "19600229", "20250228", 0, 64, 23725, 779},
        {"born 29 February, 1 March", "19600229", "20250301", 0, 65, 23726, 780},
        {"day-first order", "15031960", "15032025", 1, 65, 23726, 780},
        {"six characters, year first", "600315", "20250315", 0, 65, 23726, 780},
        {"six characters, day first", "150360", "15032025", 1, 65, 23726, 780},
        {"one calendar year", "20250101", "20251231", 0, 0, 365, 11},
        {"leap year counts 365 days", "20240101", "20241231", 0, 0, 365, 11},
        {"same day", "20250305", "20250305", 0, 0, 1, 0},
        {"end of January to end of February", "20250131", "20250228", 0, 0, 29, 0},
        {"two whole months", "20250115", "20250315", 0, 0, 60, 2},
        {"across the year, a day short", "20241215", "20250114", 0, 0, 31, 0},
        {"across the year", "20241215", "20250115", 0, 0, 32, 1},
        {"31 January to 29 February", "20240131", "20240229", 0, 0, 30, 0},
        {"second date earlier", "20250315", "19600315", 0, -65, -23724, 0},
        {"empty start is the clock's date", "", "20350305", 0, 10, 3651, 120},
        {"zero end is the clock's date", "20150305", "00000000", 0, 10, 3651, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgeEnAnnees(c.debut, c.fin, c.ordre), c.age);
        EXPECT_DOUBLE_EQ(DureeEnAnnees(c.debut, c.fin, c.ordre), c.annees / 365.0);
        EXPECT_EQ(DureeEnMois(c.debut, c.fin, c.ordre), c.mois);
    }
}

TEST_F(Dates, AnEmptyDateIsTheWorkingDateInEitherOrder)
{
    DateTravail = "20250315";
    EXPECT_EQ(AgeEnAnnees("", "20350315", 0), 10);
    // The working date is stored year first even when the caller's dates are
    // day first.
    EXPECT_EQ(AgeEnAnnees("", "15032035", 1), 10);
    // From 15 January to the working date, 15 March, is 2 months; the clock's 5 March would give
    // 1.
    EXPECT_EQ(DureeEnMois("15012025", "", 1), 2);
}

TEST_F(Dates, WorkingDateAndClockDate)
{
    EXPECT_EQ(DateDuJour(0), "20250305");
    EXPECT_EQ(DateDuJour(1), "05032025");
    DateTravail = "20250315";
    // With a working date set, the order argument has no effect.
    EXPECT_EQ(DateDuJour(1), "20250315") << "the working date as stored";
    EXPECT_EQ(DateSysteme(), "20250305");
    EXPECT_EQ(DateTravail, "20250315");
    DateTravail = "        ";
    EXPECT_EQ(DateDuJour(0), "20250305");

    int16_t a, m, j, semaine;
    DateCourante(a, m, j, semaine);
    // The weekday counts from Monday as 0, so Wednesday is 2.
    EXPECT_EQ(std::vector<int>({a, m, j, semaine}), std::vector<int>({2025, 3, 5, 2}));
}

TEST_F(Dates, TimestampsHave17DigitsAndFollowEachOther)
{
    EXPECT_EQ(Horodatage(), "20250305090503007");
    // Nothing here moves the clock between the calls, yet the second stamp is 5 ms later, which
    // keeps the two distinct. Below, 998 + 5 ms carries through every field into the next year.
    EXPECT_EQ(Horodatage(), "20250305090503012");
    horloge.fixed().set({2025, 12, 31, 23, 59, 59, 998});
    EXPECT_EQ(Horodatage(), "20251231235959998");
    EXPECT_EQ(Horodatage(), "20260101000000003");
}

TEST_F(Dates, NumericFormatsAndReorderings)
{
    // The length decides the year's width: six characters give two digits. Blank or all-NUL dates
    // give an empty text.
    EXPECT_EQ(DateFormatee("20250305", false), "05/03/2025");
    EXPECT_EQ(DateFormatee("250305", false), "05/03/25");
    EXPECT_EQ(DateFormatee("        ", true), "");
    EXPECT_EQ(DateFormatee(std::string(8, '\0'), false), "");
    EXPECT_EQ(DateAvecSeparateur("20250305", ".", false), "05.03.2025");
    EXPECT_EQ(DateAvecSeparateur("20250305", "/", true), "05/03/25");
    EXPECT_EQ(DateAvecSeparateur("  ", "/", true), "");
    EXPECT_EQ(DateJJMMAAAA("20250305"), "05/03/2025");
    EXPECT_EQ(DateJJMMAAAA("250305"), "05/03/25");
    // Mode 0 turns day first into year first, and mode 1 does the reverse.
    EXPECT_EQ(InverseDate("05032025", 0), "20250305");
    EXPECT_EQ(InverseDate("20250305", 1), "05032025");
}

TEST_F(Dates, TypedDatesToYearMonthDay)
{
    struct Case {
        const char* saisie;
        char separateur;
        const char* date;
    };
    // Two-digit years up to 29 fall in the 2000s and from 30 in the 1900s. Single digits are
    // padded, and a three-digit year is returned as typed.
    const Case cases[] = {
        {"05/03/25", '/', "20250305"},
        {"05/03/85", '/', "19850305"},
        {"05/03/29", '/', "20290305"},
        {"05/03/30", '/', "19300305"},
        {"5/3/2025", '/', "20250305"},
        {"29.2.2024", '.', "20240229"},
        {"20250305", '/', "20250305"},
        {"5/3/202", '/', "5/3/202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie);
        EXPECT_EQ(DateEnAAAAMMJJ(c.saisie, c.separateur), c.date);
    }
}

} // namespace
