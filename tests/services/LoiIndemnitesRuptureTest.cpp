/*
 * Checks the contribution table built into the program against the reference CSV, then the lookup
 * of a rate by date, the exempt part of an indemnity and dates written in words. The CSV is read
 * row by row in step with the table, so order and count must match too.
 */
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/LoiIndemnitesRupture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The contribution's rows are those of the reference file, each with its
// source, in date order.
TEST(LoiIndemnitesRupture, TheContributionRowsAreTheReferenceRows)
{
    std::ifstream fichier(DossierDonneesReference() / "ifc" / "contribution-mise-a-la-retraite.csv");
    ASSERT_TRUE(fichier.good());
    std::string ligne;
    std::getline(fichier, ligne);
    EXPECT_EQ(ligne, "from;rate;base;source");
    const auto lignes = ContributionsMiseRetraite();
    size_t n = 0;
    while (std::getline(fichier, ligne)) {
        if (ligne.empty())
            continue;
        std::vector<std::string> champs;
        // The header names four fields but five are asked for, so that a surplus one shows up in
        // champs[4], which must stay empty.
        DecoupePointVirgule(ligne, champs, 5);
        SCOPED_TRACE(champs[0]);
        // Stops the test before the index runs past a table shorter than the file; the final count
        // catches a longer one.
        ASSERT_LT(n, lignes.size());
        const ContributionMiseRetraite& c = lignes[n++];
        std::string date = champs[0];
        // The table holds dates without dashes: 2023-09-01 in the file is compared as 20230901.
        date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
        EXPECT_EQ(c.depuis, date);
        EXPECT_EQ(static_cast<double>(c.taux), std::stod(champs[1]));
        EXPECT_EQ(c.surPartExoneree, champs[2] == "exempt");
        EXPECT_TRUE(champs[2] == "exempt" || champs[2] == "whole") << champs[2];
        EXPECT_FALSE(champs[3].empty());
        EXPECT_TRUE(champs[4].empty()) << "a fifth field: " << ligne;
    }
    EXPECT_EQ(n, lignes.size());
}

TEST(LoiIndemnitesRupture, TheRateOfADateAndTheExemptPart)
{
    // Dates sit on both sides of each change: 20230831 still has 0.5, 20230901 has 0.3. Before the
    // first row there is no rate, and the last one has no end.
    const struct {
        const char* date;
        double taux; // -1: none
    } cas[] = {{"20071010", -1}, {"20071011", 0.25}, {"20081231", 0.25}, {"20090101", 0.5}, {"20230831", 0.5}, {"20230901", 0.3}, {"20251230", 0.3}, {"20251231", 0.4}, {"20391231", 0.4}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.date);
        const ContributionMiseRetraite* r = ContributionMiseRetraiteAu(c.date);
        if (c.taux < 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(static_cast<double>(r->taux), c.taux);
        }
    }
    // 2 ceilings of 48,060 exempt; nothing above 10.
    EXPECT_EQ(PartExonereeIndemniteRupture(50000, 48060), 50000);
    EXPECT_EQ(PartExonereeIndemniteRupture(150000, 48060), 96120);
    // 480600 is exactly 10 x 48060 and keeps the exemption of 96120; one more loses all of it.
    EXPECT_EQ(PartExonereeIndemniteRupture(480600, 48060), 96120);
    EXPECT_EQ(PartExonereeIndemniteRupture(480601, 48060), 0);
    EXPECT_EQ(PartExonereeIndemniteRupture(0, 48060), 0);

    EXPECT_EQ(DateEnToutesLettres("20230901"), "1er septembre 2023");
    EXPECT_EQ(DateEnToutesLettres("20251231"), "31 décembre 2025");
    EXPECT_EQ(DateEnToutesLettres("20080215"), "15 février 2008");
}

} // namespace
