#include "platform/process/FichierOrdinaire.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string motif(size_t taille)
{
    std::string s(taille, '\0');
    for (size_t i = 0; i < taille; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

} // namespace

// The whole file is read whatever its size against the read buffers and the
// maximum; one byte over the maximum is refused and nothing is kept.
TEST(FichierOrdinaire, WholeFileUpToTheMaximum)
{
    const TempDir dir;
    struct Cas {
        size_t taille;
        uint64_t maximum;
        LectureFichier attendu;
    };
    const Cas cas[] = {
        {0, 10, LectureFichier::Lu},
        {1, 10, LectureFichier::Lu},
        {10, 10, LectureFichier::Lu},
        {11, 10, LectureFichier::TropGros},
        {4096, 1 << 20, LectureFichier::Lu},
        {4097, 1 << 20, LectureFichier::Lu},
        {65536 + 4097, 1 << 20, LectureFichier::Lu},
        {65536 + 4097, 65536 + 4096, LectureFichier::TropGros},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.taille) + " bytes, at most " + std::to_string(c.maximum));
        const auto chemin = dir.path() / "f.txt";
        const std::string contenu = motif(c.taille);
        std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
        std::string octets = "avant";
        EXPECT_EQ(litFichierOrdinaire(chemin, c.maximum, octets), c.attendu);
        EXPECT_EQ(octets, c.attendu == LectureFichier::Lu ? contenu : std::string());
    }
}

// The size a file announces is a hint: a file announcing none still gives
// its bytes, and more than the maximum of them is refused.
TEST(FichierOrdinaire, AnnouncedSizeIsOnlyAHint)
{
    const std::filesystem::path status = "/proc/self/status";
    struct stat etat { };
    if (::stat(status.c_str(), &etat) != 0 || etat.st_size != 0)
        GTEST_SKIP() << "no file announcing a size of zero here";
    std::string octets;
    ASSERT_EQ(litFichierOrdinaire(status, 1 << 20, octets), LectureFichier::Lu);
    EXPECT_EQ(octets.rfind("Name:", 0), 0u);
    EXPECT_NE(octets.find("\nPid:"), std::string::npos);
    EXPECT_EQ(litFichierOrdinaire(status, 8, octets), LectureFichier::TropGros);
    EXPECT_TRUE(octets.empty());
}

TEST(FichierOrdinaire, WhatIsNotAPlainFileIsRefused)
{
    const TempDir dir;
    std::string octets = "avant";
    EXPECT_EQ(litFichierOrdinaire(dir.path(), 100, octets), LectureFichier::PasUnFichier);
    EXPECT_TRUE(octets.empty());
    EXPECT_EQ(litFichierOrdinaire(dir.path() / "absent", 100, octets), LectureFichier::Introuvable);
}
