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
        out << "[COMPOSANTS]\r\nREPERTOIREF=..\\Donn\xE9" "es\r\nUSER = 01\r\n";
    }
    IniFile ini(path);
    EXPECT_EQ(ini.lit("composants", "repertoiref"), "..\\Donn\xC3\xA9" "es");
    EXPECT_EQ(ini.litEntier("COMPOSANTS", "USER", -1), 1);
    EXPECT_EQ(ini.lit("COMPOSANTS", "ABSENT", "x"), "x");
    ASSERT_TRUE(ini.ecrit("Impression", "Couleur", "$00FF0000"));
    ASSERT_TRUE(ini.ecrit("COMPOSANTS", "USER", "02"));
    IniFile relu(path);
    EXPECT_EQ(relu.lit("COMPOSANTS", "REPERTOIREF"), "..\\Donn\xC3\xA9" "es");
    EXPECT_EQ(relu.lit("COMPOSANTS", "USER"), "02");
    EXPECT_EQ(relu.sections(), (std::vector<std::string>{"COMPOSANTS", "Impression"}));
    EXPECT_FALSE(IniFile(dir.path() / "absent.ini").sectionExiste("X"));
}
