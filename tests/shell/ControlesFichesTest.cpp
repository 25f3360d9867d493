#include "shell/ControlesFiches.h"

#include <gtest/gtest.h>

TEST(ControlesFiches, ACompanyNeedsAName)
{
    EXPECT_EQ(RefusFicheSociete(""), "La raison sociale est obligatoire : saisissez le nom de l'entreprise.");
    EXPECT_EQ(RefusFicheSociete("   "), RefusFicheSociete(""));
    EXPECT_EQ(RefusFicheSociete("MENUISERIE DURAND"), "");
}
