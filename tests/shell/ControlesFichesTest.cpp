/*
 * Checks the refusal text RefusFicheSociete gives for a company name and SIRET, where an empty
 * string means the form can be saved. The name is judged before the SIRET, so only one refusal
 * comes back at a time.
 */
#include "shell/ControlesFiches.h"

#include <gtest/gtest.h>

TEST(ControlesFiches, ACompanyNeedsAName)
{
    EXPECT_EQ(RefusFicheSociete("", ""), "La raison sociale est obligatoire : saisissez le nom de l'entreprise.");
    // A name made of blanks counts as missing.
    EXPECT_EQ(RefusFicheSociete("   ", ""), RefusFicheSociete("", ""));
    EXPECT_EQ(RefusFicheSociete("MENUISERIE DURAND", ""), "");
}

// A SIRET is its digits, blanks ignored: 14, or the SIREN alone (9), or none.
TEST(ControlesFiches, ACompanySiretIsFourteenDigitsOrTheSirenAlone)
{
    struct Cas {
        const char* siret;
        const char* refus; // "" when saved
    };
    // The literal with the special spaces is split because a hex escape takes in each hex digit
    // that follows: a "0" right after \xA0 would become part of the escape. "ABCDEFGHI00017" has
    // the right length, 14, and is still refused for its letters, so the digits are checked before
    // the count. A wrong count is quoted in the message, with the singular for one digit.
    const Cas cas[] = {
        {"", ""},
        {"   ", ""},
        {"90000000100017", ""},
        {"900 000 001 00017", ""},
        {"900\xC2\xA0"
         "000\xE2\x80\xAF"
         "001\t00017",
         ""},
        {"900 000 001", ""},
        {"ABCDEFGHI00017", "Le SIRET « ABCDEFGHI00017 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN "
                           "seul). Corrigez-le ou laissez-le vide."},
        {"9O0OOOOO1", "Le SIRET « 9O0OOOOO1 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN seul). "
                      "Corrigez-le ou laissez-le vide."},
        {"900-000-001", "Le SIRET « 900-000-001 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN "
                        "seul). Corrigez-le ou laissez-le vide."},
        {"9000000010001", "Le SIRET « 9000000010001 » n'est pas valide : il compte 13 chiffres au lieu de 14 (ou 9, le SIREN "
                          "seul). Corrigez-le ou laissez-le vide."},
        {"900000001000170", "Le SIRET « 900000001000170 » n'est pas valide : il compte 15 chiffres au lieu de 14 (ou 9, le "
                            "SIREN seul). Corrigez-le ou laissez-le vide."},
        {"7", "Le SIRET « 7 » n'est pas valide : il compte 1 chiffre au lieu de 14 (ou 9, le SIREN seul). Corrigez-le ou "
              "laissez-le vide."},
    };
    for (const Cas& c : cas) {
        // Names the SIRET in a failure message, since the cases share one assertion.
        SCOPED_TRACE(c.siret);
        EXPECT_EQ(RefusFicheSociete("MENUISERIE DURAND", c.siret), c.refus);
    }
    // The name is asked for first.
    EXPECT_EQ(RefusFicheSociete("", "ABC"), RefusFicheSociete("", ""));
}
