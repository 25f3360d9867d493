#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(IniFile, ReadsWindowsFilesAndWritesBack)
{
    TempDir dir;
    const auto path = dir.path() / "PARAM.DTA";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[COMPOSANTS]\r\nREPERTOIREF=..\\Donn\xE9"
               "es\r\nUSER = 01\r\n";
    }
    IniFile ini(path);
    EXPECT_EQ(ini.lit("composants", "repertoiref"), "..\\Donn\xC3\xA9"
                                                    "es");
    EXPECT_EQ(ini.litEntier("COMPOSANTS", "USER", -1), 1);
    EXPECT_EQ(ini.lit("COMPOSANTS", "ABSENT", "x"), "x");
    ASSERT_TRUE(ini.ecrit("Impression", "Couleur", "$00FF0000"));
    ASSERT_TRUE(ini.ecrit("COMPOSANTS", "USER", "02"));
    IniFile relu(path);
    EXPECT_EQ(relu.lit("COMPOSANTS", "REPERTOIREF"), "..\\Donn\xC3\xA9"
                                                     "es");
    EXPECT_EQ(relu.lit("COMPOSANTS", "USER"), "02");
    EXPECT_EQ(relu.sections(), (std::vector<std::string>{"COMPOSANTS", "Impression"}));
    EXPECT_FALSE(IniFile(dir.path() / "absent.ini").sectionExiste("X"));
}

// The settings file of the print options: a rewrite changes only the keys it
// sets, whatever else the file holds.
TEST(IniFile, ARewriteChangesOnlyTheKeysItSets)
{
    TempDir dir;
    const auto path = dir.path() / "sys.vek";
    const std::string avant = "; r\xE9glages de l'impression\n[Impression]\nnote libre\nCouleur=1\r\n"
                              "[Vieux]\nA=1\nB=2\n\n[Fin]\nZ=\xE9";
    writeBytes(path, avant);
    IniFile ini(path);
    ASSERT_TRUE(ini.ecrit("IMPRESSION", "couleur", "2"));
    ASSERT_TRUE(ini.effaceCle("Vieux", "A"));
    EXPECT_EQ(readBytes(path), "; r\xE9glages de l'impression\n[Impression]\nnote libre\nCouleur=2\r\n"
                               "[Vieux]\nB=2\n\n[Fin]\nZ=\xE9");
    ASSERT_TRUE(ini.effaceSection("vieux"));
    ASSERT_TRUE(ini.ecrit("Fin", "Y", "\xC3\xA0"));
    EXPECT_EQ(readBytes(path), "; r\xE9glages de l'impression\n[Impression]\nnote libre\nCouleur=2\r\n"
                               "[Fin]\nZ=\xE9\nY=\xE0\n");
}
