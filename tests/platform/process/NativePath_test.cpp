/*
 * Checks how Windows-style paths become native ones on a disk where case matters. The fixture
 * builds a small installation tree and makes it the root, so relative paths start from its PROG
 * folder. The tests then compare resolved paths with the spelling really on disk, check that an
 * existing path taken directly gives the same answer as the step-by-step search, and change the
 * current folder for a while. The mask and name comparisons at the end work on text alone and need
 * no tree.
 */
#include "platform/process/NativePath.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class NativePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "PROG");
        fs::create_directories(dir.path() / "Fic01");
        std::ofstream(dir.path() / "Fic01" / "Param.dta") << "x";
        // The root is set through a free function, not held by the fixture, so TearDown has to
        // undo it or later tests would still resolve under this folder.
        setInstallationRoot(dir.path());
    }
    void TearDown() override { resetInstallationRoot(); }
    TempDir dir;
};

} // namespace

TEST_F(NativePathTest, WindowsPathsResolveUnderTheRootWhateverTheCaseOnDisk)
{
    EXPECT_EQ(programFolder(), dir.path() / "PROG");
    EXPECT_EQ(currentFolder(), dir.path() / "PROG");
    struct Case {
        const char* name;
        const char* path;
        fs::path expected;
    };
    // Paths start at PROG: in "..\FIC01\NOUVEAU.DTA" the ".." climbs to the root, FIC01 is matched
    // to Fic01, and NOUVEAU.DTA, matching nothing, stays as typed.
    const Case cases[] = {
        {"existing file found by case", "..\\FIC01\\PARAM.DTA", dir.path() / "Fic01" / "Param.dta"},
        {"forward slashes", "../fic01/param.DTA", dir.path() / "Fic01" / "Param.dta"},
        {"new file keeps its spelling", "..\\FIC01\\NOUVEAU.DTA", dir.path() / "Fic01" / "NOUVEAU.DTA"},
        {"missing folder keeps the rest", "..\\TEMP\\Sub\\A.txt", dir.path() / "TEMP" / "Sub" / "A.txt"},
        {"dot components", ".\\.\\x\\..\\y", dir.path() / "PROG" / "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nativePath(c.path), c.expected);
    }
    // The drive letter is dropped and the rest starts at "/", not at the installation root.
    EXPECT_EQ(nativePath("C:\\tmp"), fs::path("/tmp"));
    // Climbing above "/" stays at "/".
    EXPECT_EQ(nativePath("..", "/"), fs::path("/"));
    // The text form keeps the trailing separator, turned into "/".
    EXPECT_EQ(nativePathText("..\\TEMP\\"), (dir.path() / "TEMP").string() + "/");
}

// A path that exists as written is taken in one look-up; the result must be
// the component-by-component search's.
TEST_F(NativePathTest, APathThatExistsAsWrittenResolvesAsTheSearchDoes)
{
    fs::create_directory_symlink(dir.path() / "Fic01", dir.path() / "Lien");
    fs::create_symlink(dir.path() / "absent", dir.path() / "Fic01" / "Mort");
    struct Case {
        const char* name;
        const char* path;
        fs::path expected;
    };
    const Case cases[] = {
        {"as written, through ..", "..\\Fic01\\Param.dta", dir.path() / "Fic01" / "Param.dta"},
        {"through a linked folder, the link kept", "../Lien/Param.dta", dir.path() / "Lien" / "Param.dta"},
        {"the link found by case", "..\\LIEN\\param.DTA", dir.path() / "Lien" / "Param.dta"},
        {"a dangling link exists", "..\\Fic01\\Mort", dir.path() / "Fic01" / "Mort"},
        {"back out of a missing folder", "..\\FIC01\\Absent\\..\\Param.dta", dir.path() / "Fic01" / "Param.dta"},
        // After a missing component the spelling given is kept, even where
        // the lexical path would find the file by case.
        {"no search after a missing folder", "..\\Fic01\\Absent\\..\\PARAM.DTA", dir.path() / "Fic01" / "PARAM.DTA"},
        {"under a file", "..\\Fic01\\Param.dta\\x", dir.path() / "Fic01" / "Param.dta" / "x"},
        {"the folder itself", ".", dir.path() / "PROG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nativePath(c.path), c.expected);
    }

    // An absolute path written plainly is taken as it is when it exists;
    // the same text relative to "/" always goes through the walk.
    const std::string root = dir.path().string();
    // Among these, "..." and ".Param.dta" start with a dot but are ordinary names, not steps to be
    // folded away.
    const std::string absolus[] = {
        root + "/Fic01/Param.dta",
        root + "/FIC01/PARAM.DTA",
        root + "/Lien/Param.dta",
        root + "/LIEN/param.DTA",
        root + "/Fic01/Mort",
        root + "/Fic01/Absent",
        root + "/Fic01/Param.dta/x",
        root + "/Fic01",
        root + "/Fic01/",
        root + "//Fic01//Param.dta",
        root + "/./Fic01/Param.dta",
        root + "/PROG/../Fic01/Param.dta",
        root + "/Fic01/.",
        root + "/Fic01/..",
        root + "/Fic01\\Param.dta",
        root + "/Fic01/...",
        root + "/Fic01/.Param.dta",
        "/",
        "/.",
    };
    for (const std::string& a : absolus) {
        SCOPED_TRACE(a);
        // Compared as strings because fs::path equality works by components and would accept a
        // doubled slash as equal. Dropping the first character leaves an empty path for "/" and
        // "." for "/.".
        EXPECT_EQ(nativePath(a).string(), nativePath(std::string_view(a).substr(1), "/").string());
    }
}

TEST_F(NativePathTest, CurrentFolderGuardPutsTheFolderBack)
{
    {
        CurrentFolderGuard guard(dir.path().string() + "\\FIC01");
        EXPECT_EQ(currentFolder(), dir.path() / "Fic01");
        // A bare name is searched in the guarded folder, not in PROG.
        EXPECT_EQ(nativePath("param.dta"), dir.path() / "Fic01" / "Param.dta");
    }
    EXPECT_EQ(currentFolder(), dir.path() / "PROG");
}

TEST(NativePath, MasksAndNamesCompareWithoutCase)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "*.*" matches README although it has no dot, while "*.txt" must reach the end of the name,
    // so "a.txt.bak" fails. The "Été.doc" row needs case folding beyond ASCII.
    const Case cases[] = {
        {"README", "*.*", true},
        {"a.TXT", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"test.tst", "t??t.*", true},
        {"Été.doc", "été*", true},
        {"abc", "a*c*d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.mask);
        EXPECT_EQ(matchesMask(c.name, c.mask), c.matches);
    }
    EXPECT_TRUE(sameNameIgnoringCase("Éric.JPG", "éric.jpg"));
    EXPECT_FALSE(sameNameIgnoringCase("a.jpg", "a.jpeg"));
}
