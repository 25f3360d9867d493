/*
 * Checks that a colour survives the trip between its text, its WindowsColor value and QColor, and
 * that a value with a known name is written under that name, whichever form was read.
 */
#include "print/Couleurs.h"

#include <gtest/gtest.h>

TEST(Couleurs, ColourTextsRoundTrip)
{
    struct Case {
        const char* texte;
        WindowsColor valeur;
        const char* ecrit;
    };
    const Case cases[] = {
        {"clRed", 0x0000FF, "clRed"},
        {"CLRED", 0x0000FF, "clRed"},
        {"$000066FF", 0x0066FF, "$000066FF"},
        {"$00ff0000", 0xFF0000, "clBlue"},
        {"33023", 0x0080FF, "$000080FF"},
        {"clBtnFace", 0xFF00000F, "clBtnFace"},
        {"$5700B9", 0x5700B9, "$005700B9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texte);
        WindowsColor v = 1;
        ASSERT_TRUE(parseColorText(c.texte, v));
        EXPECT_EQ(v, c.valeur);
        EXPECT_EQ(colorText(v), c.ecrit);
        WindowsColor relu = 0;
        ASSERT_TRUE(parseColorText(colorText(v), relu));
        EXPECT_EQ(relu, v);
    }
    for (const char* mauvais : {"", "rouge", "$", "$1234567890", "12x", "$GG0000"}) {
        SCOPED_TRACE(mauvais);
        // Starts at 7 so that a refused text which still wrote a value would show.
        WindowsColor v = 7;
        EXPECT_FALSE(parseColorText(mauvais, v));
        EXPECT_EQ(v, 7u);
    }
}

TEST(Couleurs, BlueInTheHighByte)
{
    // Red 185 is 0xB9 in the lowest byte and blue 87 is 0x57 in the third, hence 0x5700B9.
    const WindowsColor c = windowsRgb(185, 0, 87);
    EXPECT_EQ(c, 0x5700B9u);
    EXPECT_EQ(toQColor(c), QColor(185, 0, 87));
    EXPECT_EQ(fromQColor(QColor(0x17, 0x17, 0xFF)), 0xFF1717u);
}
