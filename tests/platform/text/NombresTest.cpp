/*
 * Tables of texts check a strict reader, which takes bare digits only, and a lenient one, which
 * also takes a sign, blanks and a comma or point before decimals. Both return an empty optional
 * for text they refuse.
 */
#include "platform/text/Nombres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

TEST(EntierDeChiffres, DigitsAloneWithinEighteen)
{
    // Any eighteen digits fit in an int64_t, whose maximum has nineteen, so the limit rules out
    // overflow.
    const struct {
        std::string texte;
        std::optional<int64_t> attendu;
    } cas[] = {
        {"0", 0},
        {"2025", 2025},
        {"000123", 123},
        {"999999999999999999", 999999999999999999},
        {"1000000000000000000", std::nullopt}, // nineteen digits
        {"", std::nullopt},
        {"-12", std::nullopt},
        {"+1", std::nullopt},
        {" 12", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(EntierDeChiffres(c.texte), c.attendu) << c.texte;
        // Digits already checked read the same without a second check.
        if (c.attendu) {
            EXPECT_TRUE(QueDesChiffres(c.texte)) << c.texte;
            EXPECT_EQ(ValeurDeChiffres(c.texte), *c.attendu) << c.texte;
        }
    }
    // The digit check alone sets no eighteen-digit limit.
    EXPECT_TRUE(QueDesChiffres("1000000000000000000"));
    // The last text is a superscript two in UTF-8, not an ASCII digit.
    for (const char* autre : {"", " 1", "1 ", "12a", "-1", "1.5", "\xC2\xB2"})
        EXPECT_FALSE(QueDesChiffres(autre)) << autre;
}

// A number typed reads as its value whatever its leading zeros or blanks;
// what is no number reads as nothing.
TEST(NombreSaisi, ReadsTheWholeNumberAsTyped)
{
    const std::string zeros37 = std::string(32, '0') + "50000";
    // The no-break space literal is split because \xA0 would otherwise take the following 234 as
    // more hex digits.
    const struct {
        std::string texte;
        std::optional<double> attendu;
    } cas[] = {
        {zeros37, 50000.0},
        {zeros37 + ",25", 50000.25},
        {"-" + zeros37, -50000.0},
        {"1 234,56", 1234.56},
        {"1\xC2\xA0"
         "234.5",
         1234.5},
        {",5", 0.5},
        {"+12", 12.0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12,3,4", std::nullopt},
        {"1e5", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(nombreSaisi(c.texte), c.attendu) << c.texte;
    // 10^400 exceeds the largest double, about 1.8 × 10^308, yet it reads as infinity, not as
    // nothing.
    const std::optional<double> immense = nombreSaisi("1" + std::string(400, '0'));
    ASSERT_TRUE(immense);
    EXPECT_TRUE(std::isinf(*immense));
}

} // namespace
