#include "platform/process/Ressources.h"

#include <gtest/gtest.h>

#include <filesystem>

// The shipped folders are found wherever the build folder is; a folder that
// exists nowhere falls back to the source tree the program was built from.
TEST(CheminRessource, FindsShippedFoldersAndFallsBackToTheSourceTree)
{
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_regular_file(CheminRessource("data", "README.md") / "README.md"));
    EXPECT_TRUE(fs::is_directory(CheminRessource(fs::path("resources") / "windows")));
    EXPECT_EQ(CheminRessource("absent-partout"), (fs::path(IFC_SOURCE_DIR) / "absent-partout").lexically_normal());
}
