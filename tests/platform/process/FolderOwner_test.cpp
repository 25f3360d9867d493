#include "platform/process/FolderOwner.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A folder is left behind when its mark is there and nobody holds it: not by
// its name, not while its owner lives, and not without a mark.
TEST(FolderOwner, AFolderIsLeftBehindOnlyOnceItsOwnerIsGone)
{
    TempDir t;
    const fs::path vivant = t.path() / "vivant";
    const fs::path sansMarque = t.path() / "sans-marque";
    const fs::path lien = t.path() / "lien";
    for (const fs::path& d : {vivant, sansMarque, lien})
        fs::create_directories(d);

    FolderOwner proprietaire;
    ASSERT_TRUE(proprietaire.take(vivant));
    // Only the mark, under its own name.
    ASSERT_EQ(std::distance(fs::directory_iterator(vivant), fs::directory_iterator()), 1);
    EXPECT_FALSE(FolderOwner().takeOver(vivant));
    EXPECT_FALSE(FolderOwner().takeOver(sansMarque));
    // A mark that is a link is nobody's.
    fs::create_symlink(vivant / FolderOwner::kMark, lien / FolderOwner::kMark);
    EXPECT_FALSE(FolderOwner().takeOver(lien));

    proprietaire.release();
    FolderOwner repreneur;
    EXPECT_TRUE(repreneur.takeOver(vivant));
    // Held again: a second cleaner leaves it to the first.
    EXPECT_FALSE(FolderOwner().takeOver(vivant));
}

TEST(FolderOwner, TheMarkOfAProcessGoesWithIt)
{
    TempDir t;
    const fs::path dossier = t.path() / "travail";
    fs::create_directories(dossier);
    int versParent[2], versEnfant[2];
    ASSERT_EQ(pipe(versParent), 0);
    ASSERT_EQ(pipe(versEnfant), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        FolderOwner p;
        const char ok = p.take(dossier) ? '1' : '0';
        (void)!write(versParent[1], &ok, 1);
        char fin;
        (void)!read(versEnfant[0], &fin, 1); // until the parent has looked
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(versParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_FALSE(FolderOwner().takeOver(dossier));
    (void)!write(versEnfant[1], "x", 1);
    int etat = 0;
    waitpid(pid, &etat, 0);
    for (int fd : {versParent[0], versParent[1], versEnfant[0], versEnfant[1]})
        close(fd);
    EXPECT_TRUE(FolderOwner().takeOver(dossier));
}
