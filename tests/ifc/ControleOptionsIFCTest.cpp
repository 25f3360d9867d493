/*
 * Runs RefusOptionsIFC over a table of departure choices with both ages as typed, expecting an
 * empty string where the entry is accepted and the whole message where it is refused.
 */
#include "ifc/ControleOptionsIFC.h"

#include <gtest/gtest.h>

TEST(ControleOptionsIFC, TheAgeTheChoiceUsesLiesFrom45To70)
{
    // Choice 2 reads the second age and choice 4 the first, hence two beginnings. A blank entry
    // adds the request to type it; another refused entry is quoted as typed, so 44 and 71 appear
    // in their messages.
    const std::string miseRetraite = "L'âge de mise à la retraite doit être un nombre entier d'années de 45 à 70 ans";
    const std::string volontaire = "L'âge de départ volontaire doit être un nombre entier d'années de 45 à 70 ans";
    struct Cas {
        const char *choix, *age1, *age2;
        std::string refus;
    };
    const Cas cas[] = {
        {"2", "", "67", ""},
        {"2", "30", "45", ""}, // age 1 is not used by choice 2
        {"2", "", " 70 ", ""},
        {"2", "", "30", miseRetraite + " : « 30 » ne convient pas."},
        {"2", "", "71", miseRetraite + " : « 71 » ne convient pas."},
        {"2", "67", "", miseRetraite + " : saisissez-le."},
        {"2", "", "6 7", miseRetraite + " : « 6 7 » ne convient pas."},
        {"2", "", "67,5", miseRetraite + " : « 67,5 » ne convient pas."},
        {"4", "45", "", ""},
        {"4", "44", "67", volontaire + " : « 44 » ne convient pas."},
        {"4", "  ", "67", volontaire + " : saisissez-le."},
        // The full-pension choices use neither age.
        {"1", "", "30", ""},
        {"3", "99", "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.choix) + " [" + c.age1 + "] [" + c.age2 + "]");
        EXPECT_EQ(RefusOptionsIFC(c.choix, c.age1, c.age2), c.refus);
    }
}
