#include "platform/ini/IniFile.h"
#include "platform/ini/IniTexte.h"
#include "platform/process/FichierOrdinaire.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A missing file is an empty one: a write creates it (Windows line ends). A
// folder in its place cannot be read: the write fails and leaves it.
TEST(IniFile, AMissingFileIsEmptyAFolderCannotBeRead)
{
    TempDir dir;
    const auto absent = dir.path() / "NEUF.DTA";
    IniFile neuf(absent);
    EXPECT_TRUE(neuf.sections().empty());
    ASSERT_TRUE(neuf.ecrit("A", "B", "1"));
    EXPECT_EQ(readBytes(absent), "[A]\r\nB=1\r\n");

    const auto dossier = dir.path() / "PARAM.DTA";
    std::filesystem::create_directory(dossier);
    IniFile ini(dossier);
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(ini.ecrit("A", "B", "1"));
    EXPECT_FALSE(ini.effaceSection("A"));
    EXPECT_TRUE(std::filesystem::is_directory(dossier));

    // A file larger than one read, with a mark and Windows line ends.
    std::string grand = "\xEF\xBB\xBF[S]\r\n";
    for (int i = 0; i < 3000; ++i)
        grand += "CLE" + std::to_string(i) + "=valeur " + std::to_string(i) + "\r\n";
    const auto chemin = dir.path() / "grand.ini";
    writeBytes(chemin, grand);
    IniFile g(chemin);
    EXPECT_EQ(g.lit("S", "CLE2999"), "valeur 2999");

    // The bytes read: missing (even its folder) is empty, a folder is unread.
    writeBytes(dir.path() / "vide.ini", "");
    EXPECT_EQ(litFichierIni(chemin), std::optional<std::string>(grand));
    EXPECT_EQ(litFichierIni(dir.path() / "vide.ini"), std::optional<std::string>(""));
    EXPECT_EQ(litFichierIni(absent.string() + "x"), std::optional<std::string>(""));
    EXPECT_EQ(litFichierIni(dir.path() / "nulle" / "part.ini"), std::optional<std::string>(""));
    EXPECT_EQ(litFichierIni(dossier), std::nullopt);
    ASSERT_TRUE(g.ecrit("S", "CLE0", "autre"));
    std::string attendu = grand;
    attendu.replace(attendu.find("CLE0=valeur 0"), 13, "CLE0=autre");
    EXPECT_EQ(readBytes(chemin), attendu);
}

// A settings file is read as an import reads its file: a pipe with no writer,
// a device that never ends and a file past the bound are not read (nothing
// waits, nothing grows without end), and a write leaves them as they are.
TEST(IniFile, APipeADeviceOrAHugeFileIsNoSettingsFile)
{
    TempDir dir;
    const auto tube = dir.path() / "sys.vek";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const auto zeros = dir.path() / "PARAM.DTA";
    std::filesystem::create_symlink("/dev/zero", zeros);
    const auto enorme = dir.path() / "NETWORK.DTA";
    {
        std::ofstream f(enorme, std::ios::binary);
        f << "[S]\r\nCLE=1\r\n";
    }
    std::filesystem::resize_file(enorme, kTailleFichierProgrammeMax + 1);
    for (const auto& chemin : {tube, zeros, enorme}) {
        SCOPED_TRACE(chemin.filename().string());
        EXPECT_EQ(litFichierIni(chemin), std::nullopt);
        IniFile ini(chemin);
        EXPECT_EQ(ini.lit("S", "CLE", "défaut"), "défaut");
        EXPECT_FALSE(ini.ecrit("S", "CLE", "2"));
    }
    EXPECT_EQ(std::filesystem::status(tube).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::file_size(enorme), kTailleFichierProgrammeMax + 1);
}
