/*
 * Checks writeArchive, countMembers and extractMembers against real files on disk, each test
 * working in its own TempDir. Two kinds of archive feed the extraction side: those made by
 * writeArchive, and those built directly with libzip by archiveBrute, which can hold names, links
 * and sizes that extraction has to refuse. Some archives are then altered byte by byte to look
 * encrypted or damaged. After a refusal or a failure, contenu lists what is left on disk, so the
 * tests judge the folder as well as the returned status.
 */
#include "platform/zip/ZipArchive.h"

#include "support/TestSupport.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform::zip;

namespace {

struct Membre {
    std::string nom;
    std::string octets;
    // For a link, octets holds the path it points to, since a ZIP stores a link's target as the
    // member's data.
    bool lien = false;
};

// An archive written member by member as given, names unchecked.
void archiveBrute(const fs::path& fichier, const std::vector<Membre>& membres)
{
    int erreur = 0;
    zip_t* za = zip_open(fichier.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(za, nullptr);
    for (const Membre& m : membres) {
        // The final 0 leaves the buffer with the caller: libzip keeps only a pointer and reads the
        // bytes in zip_close, so membres must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(za, m.octets.data(), m.octets.size(), 0);
        const zip_int64_t i = zip_file_add(za, m.nom.c_str(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << m.nom;
        // A ZIP made on Unix keeps the file mode in the upper 16 bits of the external attributes:
        // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000.
        if (m.lien)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // Nothing reaches the disk before this call. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(zip_close(za), 0);
}

// Lists folders as well as files, at any depth. The iterator gives no fixed order, so the names
// are sorted to compare with a literal list.
std::vector<std::string> contenu(const fs::path& dossier)
{
    std::vector<std::string> noms;
    for (const auto& e : fs::recursive_directory_iterator(dossier))
        noms.push_back(fs::relative(e.path(), dossier).string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

int commande(const std::string& texte)
{
    return std::system((texte + " >/dev/null 2>&1").c_str());
}

} // namespace

TEST(ZipArchive, WritesBareNamesThatAnyReaderGivesBackByteForByte)
{
    TempDir dir;
    fs::create_directories(dir.path() / "a" / "b");
    std::string binaire;
    // 7919 % 256 is 239, an odd number, so the bytes run through all 256 values before repeating
    // (0, 239, 222, ...), NUL and line ends included.
    for (int i = 0; i < 70000; ++i)
        binaire += static_cast<char>((i * 7919) % 256);
    writeBytes(dir.path() / "a" / "SOCIETE.EXT", binaire);
    writeBytes(dir.path() / "a" / "b" / "CLISOC.EXT", "00000689");
    const fs::path archive = dir.path() / "sortie.zip";
    std::vector<int> etapes;
    const WriteResult r = writeArchive(archive, {dir.path() / "a" / "SOCIETE.EXT", dir.path() / "a" / "b" / "CLISOC.EXT"},
                                       5, [&](int p) { etapes.push_back(p); });
    ASSERT_EQ(r.error, ZipError::None) << r.detail;
    ASSERT_FALSE(etapes.empty());
    EXPECT_EQ(etapes.back(), 100);
    // Equal neighbours pass: progress may repeat a value but not go back.
    EXPECT_TRUE(std::is_sorted(etapes.begin(), etapes.end()));

    ASSERT_EQ(commande("unzip -t " + archive.string()), 0);
    fs::create_directories(dir.path() / "u");
    ASSERT_EQ(commande("unzip -o " + archive.string() + " -d " + (dir.path() / "u").string()), 0);
    // The sources sat in a/ and a/b/. Neither folder appears here, so only the file names were
    // stored.
    EXPECT_EQ(contenu(dir.path() / "u"), (std::vector<std::string>{"CLISOC.EXT", "SOCIETE.EXT"}));
    EXPECT_EQ(readBytes(dir.path() / "u" / "SOCIETE.EXT"), binaire);

    ZipError e = ZipError::None;
    EXPECT_EQ(countMembers(archive, e), 2);
    fs::create_directories(dir.path() / "x");
    const ExtractResult x = extractMembers(archive, dir.path() / "x", {});
    ASSERT_EQ(x.status, ExtractStatus::Done) << x.detail;
    // This list follows the order given to writeArchive, while contenu above is sorted.
    EXPECT_EQ(x.written, (std::vector<std::string>{"SOCIETE.EXT", "CLISOC.EXT"}));
    EXPECT_EQ(readBytes(dir.path() / "x" / "SOCIETE.EXT"), binaire);
    EXPECT_EQ(readBytes(dir.path() / "x" / "CLISOC.EXT"), "00000689");

    // An archive without members is still a ZIP.
    ASSERT_EQ(writeArchive(dir.path() / "vide.zip", {}, 5).error, ZipError::None);
    // Zero is a valid count; a failure to read gives -1.
    EXPECT_EQ(countMembers(dir.path() / "vide.zip", e), 0);
}

TEST(ZipArchive, ReplacesAnOlderArchiveOnlyWithAWholeOne)
{
    TempDir dir;
    writeBytes(dir.path() / "A.EXT", "a");
    writeBytes(dir.path() / "B.EXT", "b");
    const fs::path archive = dir.path() / "x.zip";
    ASSERT_EQ(writeArchive(archive, {dir.path() / "A.EXT", dir.path() / "B.EXT"}, 5).error, ZipError::None);
    ASSERT_EQ(writeArchive(archive, {dir.path() / "B.EXT"}, 5).error, ZipError::None);
    ZipError e = ZipError::None;
    EXPECT_EQ(countMembers(archive, e), 1); // replaced, not extended

    // A file that cannot be read, or a folder that cannot be written: the
    // archive stays as it was and nothing else is left behind.
    const std::string avant = readBytes(archive);
    // The readable file comes first, so the failure arises with a valid member already accepted.
    WriteResult r = writeArchive(archive, {dir.path() / "A.EXT", dir.path() / "absent.EXT"}, 5);
    EXPECT_NE(r.error, ZipError::None);
    EXPECT_EQ(readBytes(archive), avant);
    r = writeArchive(dir.path() / "absent" / "y.zip", {dir.path() / "A.EXT"}, 5);
    EXPECT_EQ(r.error, ZipError::Write);
    // The listing is recursive, so it would also show a leftover temporary file or an "absent"
    // folder created on the way.
    EXPECT_EQ(contenu(dir.path()), (std::vector<std::string>{"A.EXT", "B.EXT", "x.zip"}));
}

TEST(ZipArchive, RefusesUnsafeMembersBeforeWritingAnything)
{
    TempDir dir;
    struct Cas {
        const char* nom;
        std::vector<Membre> membres;
    };
    // Several cases put a valid member before the refused one: extracting in order without looking
    // ahead would leave SOCIETE.EXT in the folder. The repeated name differs only in case, which
    // counts as the same name here.
    const std::vector<Cas> cas = {
        {"parent", {{"SOCIETE.EXT", "s"}, {"../x.EXT", "x"}}},
        {"absolute", {{"/tmp/abs/x.EXT", "x"}, {"SOCIETE.EXT", "s"}}},
        {"inner parent", {{"SOCIETE.EXT", "s"}, {"a/../../x.EXT", "x"}}},
        {"drive", {{"C:x.EXT", "x"}}},
        {"backslash parent", {{"..\\x.EXT", "x"}}},
        {"folder entry", {{"DOSSIER/", ""}, {"DOSSIER/SOCIETE.EXT", "s"}}},
        {"link", {{"SOCIETE.EXT", "/etc/passwd", true}}},
        {"same name twice", {{"SOCIETE.EXT", "s"}, {"societe.ext", "t"}}},
        {"dot dot", {{"..", "x"}}},
    };
    // The rounds share one target folder, which is empty again only because the previous refusal
    // wrote nothing; archiveBrute truncates the archive each time.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path archive = dir.path() / "piege.zip";
        archiveBrute(archive, c.membres);
        const fs::path cible = dir.path() / "cible";
        fs::create_directories(cible);
        const ExtractResult r = extractMembers(archive, cible, {});
        EXPECT_EQ(r.status, ExtractStatus::Unsafe);
        EXPECT_FALSE(r.member.empty());
        EXPECT_TRUE(contenu(cible).empty());
        // From cible, both ../x.EXT and a/../../x.EXT lead to x.EXT in this parent folder, where
        // it would show up.
        EXPECT_EQ(contenu(dir.path()), (std::vector<std::string>{"cible", "piege.zip"}));
        // The absolute name points outside the TempDir, where contenu cannot see it.
        EXPECT_FALSE(fs::exists("/tmp/abs/x.EXT"));
    }
}

TEST(ZipArchive, StopsAtTheSizeLimitsAndRemovesWhatItWrote)
{
    TempDir dir;
    const fs::path archive = dir.path() / "gros.zip";
    // Highly compressible: small archive, large output.
    archiveBrute(archive, {{"A.EXT", std::string(1000, 'a')}, {"B.EXT", std::string(300000, 'b')}});
    fs::create_directories(dir.path() / "c");
    ExtractRules regles;
    // A.EXT (1000 bytes) fits, B.EXT (300000) does not, so the refusal must name the second member
    // and leave no trace of the first.
    regles.maxMemberBytes = 100000;
    ExtractResult r = extractMembers(archive, dir.path() / "c", regles);
    EXPECT_EQ(r.status, ExtractStatus::TooLarge);
    EXPECT_EQ(r.member, "B.EXT");
    EXPECT_TRUE(contenu(dir.path() / "c").empty());

    regles.maxMemberBytes = 1 << 20;
    // Now each member fits its own limit of 1048576 bytes, but together they make 301000, above
    // 200000.
    regles.maxTotalBytes = 200000;
    r = extractMembers(archive, dir.path() / "c", regles);
    EXPECT_EQ(r.status, ExtractStatus::TooLarge);
    EXPECT_TRUE(contenu(dir.path() / "c").empty());

    // Only the accepted members are written, the others passed over.
    regles.maxTotalBytes = 1 << 20;
    regles.accept = [](std::string_view nom) { return nom == "A.EXT"; };
    r = extractMembers(archive, dir.path() / "c", regles);
    EXPECT_EQ(r.status, ExtractStatus::Done);
    EXPECT_EQ(contenu(dir.path() / "c"), std::vector<std::string>{"A.EXT"});
}

// What an archive announces is judged before anything is written: a member
// announced too large, an absurd compression ratio, an encrypted member.
TEST(ZipArchive, RefusesWhatTheArchiveAnnouncesBeforeWriting)
{
    TempDir dir;
    const fs::path archive = dir.path() / "annonce.zip";
    archiveBrute(archive, {{"A.EXT", std::string(1000, 'a')}, {"B.EXT", std::string(3 << 20, '\0')}});
    // Every bit of the general purpose flags 0 (encrypted) set, in the local
    // and the central headers of the first member.
    std::string chiffre = readBytes(archive);
    // In a local header the flags follow the 4-byte signature and a 2-byte version, hence offset
    // 6. The first member's header starts the file.
    chiffre[6] = static_cast<char>(chiffre[6] | 1);
    const size_t central = chiffre.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The central header has two version fields before the flags, hence 8 rather than 6.
    chiffre[central + 8] = static_cast<char>(chiffre[central + 8] | 1);
    writeBytes(dir.path() / "chiffre.zip", chiffre);
    fs::create_directories(dir.path() / "c");

    struct Cas {
        const char* nom;
        fs::path archive;
        uint64_t parFichier, ratio;
        ExtractStatus attendu;
        const char* membre;
    };
    // B.EXT announces 3145728 bytes, above 1 << 20 and below 16 << 20. Deflate tops out near 1032
    // to 1, so a run of zeros breaks a ratio of 100 but cannot reach 5000. The successful case
    // stays last because it fills the folder the others need empty.
    const Cas cas[] = {
        {"announced above the limit", archive, 1 << 20, 1000, ExtractStatus::TooLarge, "B.EXT"},
        {"absurd ratio", archive, 16 << 20, 100, ExtractStatus::TooLarge, "B.EXT"},
        {"encrypted", dir.path() / "chiffre.zip", 16 << 20, 1000, ExtractStatus::Encrypted, "A.EXT"},
        {"within the limits", archive, 16 << 20, 5000, ExtractStatus::Done, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ExtractRules regles;
        regles.maxMemberBytes = c.parFichier;
        regles.maxRatio = c.ratio;
        int rapports = 0;
        const ExtractResult r = extractMembers(c.archive, dir.path() / "c", regles, [&](int) { ++rapports; });
        EXPECT_EQ(r.status, c.attendu);
        EXPECT_EQ(r.member, c.membre);
        if (c.attendu != ExtractStatus::Done) {
            EXPECT_EQ(rapports, 0); // refused before reading a byte
            EXPECT_TRUE(contenu(dir.path() / "c").empty());
        }
    }
}

TEST(ZipArchive, TellsWhyAnArchiveCannotBeRead)
{
    TempDir dir;
    writeBytes(dir.path() / "texte.zip", "ceci n'est pas une archive");
    archiveBrute(dir.path() / "bon.zip", {{"A.EXT", std::string(5000, 'a')}});
    // A damaged member: a byte of its data flipped.
    std::string octets = readBytes(dir.path() / "bon.zip");
    // ZIP numbers are little-endian. The casts to uint8_t keep a byte of 0x80 or more from turning
    // negative before the two are combined.
    const auto u16 = [&](size_t i) { return static_cast<uint8_t>(octets[i]) | static_cast<uint8_t>(octets[i + 1]) << 8; };
    // With the 5-byte name A.EXT and an empty extra field, the data would start at 30 + 5 + 0 =
    // 35.
    const size_t donnees = 30 + u16(26) + u16(28); // local header, name, extra field
    // XOR with a nonzero value is certain to change the byte. The headers stay intact, so the
    // archive still opens and the damage shows only when the member is read.
    octets[donnees + 2] = static_cast<char>(octets[donnees + 2] ^ 0x55);
    writeBytes(dir.path() / "abime.zip", octets);
    fs::create_directories(dir.path() / "c");

    ZipError e = ZipError::None;
    EXPECT_EQ(countMembers(dir.path() / "absent.zip", e), -1);
    EXPECT_EQ(e, ZipError::Open);
    // Both failures return -1; only the error tells a missing file from one that is not a ZIP.
    EXPECT_EQ(countMembers(dir.path() / "texte.zip", e), -1);
    EXPECT_EQ(e, ZipError::Read);
    const ExtractResult r = extractMembers(dir.path() / "abime.zip", dir.path() / "c", {});
    EXPECT_EQ(r.status, ExtractStatus::Failed);
    EXPECT_EQ(r.error, ZipError::Read);
    EXPECT_TRUE(contenu(dir.path() / "c").empty());
    // An existing file of a member's name is never overwritten.
    writeBytes(dir.path() / "c" / "A.EXT", "ancien");
    // The undamaged archive is used, so the existing file is the only obstacle.
    EXPECT_EQ(extractMembers(dir.path() / "bon.zip", dir.path() / "c", {}).error, ZipError::Write);
    EXPECT_EQ(readBytes(dir.path() / "c" / "A.EXT"), "ancien");
}
