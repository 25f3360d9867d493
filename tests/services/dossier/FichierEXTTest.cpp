/*
 * Checks the fixed-length record file format on both sides, with the expected bytes written out by
 * hand. A file is an eight-digit decimal record length followed by the records with nothing
 * between them. The first test writes through EcrivainEXT, looks at the raw bytes, then reads the
 * same file through LecteurEXT. The second feeds the reader handmade headers and broken records.
 * One writer and one reader are reopened several times within a test, so each successful ouvre has
 * to start from a clean state.
 */
#include "services/dossier/FichierEXT.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string contenu(const std::filesystem::path& fichier)
{
    // Binary mode keeps the bytes as stored, so padding zeros and lengths can be compared exactly.
    std::ifstream f(fichier, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<uint8_t> octets(const std::string& texte)
{
    return {texte.begin(), texte.end()};
}

TEST(FichierEXT, WritesAndReadsBothRecordKinds)
{
    TempDir dir;
    const auto fichier = dir.path() / "T.EXT";

    // Plain records: cut or zero-filled to the length, back to back.
    EcrivainEXT e;
    ASSERT_TRUE(e.ouvre(fichier, 4));
    EXPECT_TRUE(e.ecrit(octets("ABCDEF")));
    EXPECT_TRUE(e.ecrit(octets("x")));
    ASSERT_TRUE(e.ferme());
    // 8 header digits plus 2 records of 4 make 16 bytes. The explicit count is needed because a
    // string built from the bare literal would stop at the first zero byte.
    EXPECT_EQ(contenu(fichier), std::string("00000004ABCDx\0\0\0", 16));
    LecteurEXT l;
    ASSERT_TRUE(l.ouvre(fichier, 4));
    std::vector<uint8_t> r;
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, octets("ABCD"));
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, octets(std::string("x\0\0\0", 4)));
    EXPECT_FALSE(l.suivant(r));
    EXPECT_FALSE(l.tronque());

    // Dossier records: a blank, then L - 1 bytes of data.
    ASSERT_TRUE(e.ouvre(fichier, 4, true));
    e.ecrit(octets("ABCDEF"));
    ASSERT_TRUE(e.ferme());
    EXPECT_EQ(contenu(fichier), "00000004 ABC");
    // An expected length of 0 accepts the one in the header. longueur() gives 4, which counts the
    // leading blank, while suivant hands back only the 3 data bytes.
    ASSERT_TRUE(l.ouvre(fichier, 0, true));
    EXPECT_EQ(l.longueur(), 4);
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, octets("ABC"));
    EXPECT_FALSE(l.suivant(r));

    // A header alone: no record.
    ASSERT_TRUE(e.ouvre(fichier, 350));
    ASSERT_TRUE(e.ferme());
    EXPECT_EQ(contenu(fichier), "00000350");
    ASSERT_TRUE(l.ouvre(fichier, 350));
    EXPECT_FALSE(l.suivant(r));
}

TEST(FichierEXT, RejectsBadHeadersAndNeverReturnsAShortRecord)
{
    TempDir dir;
    const auto fichier = dir.path() / "CCN.EXT";
    struct Cas {
        std::string octets;
        int32_t attendue;
        bool accepte;
    };
    const std::vector<Cas> cas = {
        {"00000350", 350, true},
        {"00000351", 350, false}, // not the length asked for
        {"0000035", 350, false}, // header cut short
        {"", 0, false},
        {"0000035x", 0, false},
        {" 0000350", 0, false},
        {"99999999", 0, false}, // a length no table has
        {"00000000", 0, false},
    };
    LecteurEXT l;
    for (const Cas& c : cas) {
        std::ofstream(fichier, std::ios::binary | std::ios::trunc) << c.octets;
        EXPECT_EQ(l.ouvre(fichier, c.attendue), c.accepte) << c.octets;
        if (!c.accepte) {
            EXPECT_NE(l.erreur().find("CCN.EXT"), std::string::npos) << l.erreur();
        }
    }
    EXPECT_FALSE(l.ouvre(dir.path() / "absent.EXT"));
    EXPECT_NE(l.erreur().find("introuvable"), std::string::npos);

    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "00000003abcdefgh";
    ASSERT_TRUE(l.ouvre(fichier, 3));
    std::vector<uint8_t> r;
    ASSERT_TRUE(l.suivant(r));
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, octets("def"));
    // After the header, 8 bytes at length 3 give "abc" and "def" and leave 2 over. The failed read
    // sets tronque() and keeps the previous record in r.
    EXPECT_FALSE(l.suivant(r)); // "gh" is left
    EXPECT_TRUE(l.tronque());
    EXPECT_EQ(r, octets("def"));

    // In the dossier kind, a record must start with its blank.
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "00000003 abXcd";
    ASSERT_TRUE(l.ouvre(fichier, 3, true));
    ASSERT_TRUE(l.suivant(r));
    // The body splits into " ab" and "Xcd"; the second begins with X where the blank belongs.
    EXPECT_FALSE(l.suivant(r));
    EXPECT_NE(l.erreur().find("mal formé"), std::string::npos);

    EcrivainEXT e;
    EXPECT_FALSE(e.ouvre(dir.path() / "absent" / "X.EXT", 10));
    EXPECT_FALSE(e.erreur().empty());
    EXPECT_FALSE(e.ouvre(fichier, 0));
}

} // namespace
