#pragma once

#include <filesystem>

// The mark of a folder that a run of the program made for itself (its work
// folder, a data folder being built): a file inside it, locked by the run
// that owns the folder for as long as it lives. The lock is an open file
// description lock, so it goes with the process, even when it is killed: a
// mark that nobody holds says that the owner is gone, whatever the folder is
// named. Only such folders are removed as left behind.
class FolderOwner {
public:
    // The mark's file name.
    static const char* const kMark;

    FolderOwner() = default;
    ~FolderOwner();
    FolderOwner(FolderOwner&& other) noexcept;
    FolderOwner& operator=(FolderOwner&& other) noexcept;
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    // Marks `folder` (one this run has just made) and holds the mark. The
    // mark appears under its name already locked, so that no other run can
    // take it for a dead one's. False when it cannot be written or locked.
    bool take(const std::filesystem::path& folder);
    // Takes the mark of a folder whose owner is gone: true when `folder`
    // holds a mark that no running process holds; this object then holds it
    // until released. False for a folder without a mark, a live owner's, or a
    // mark that is not a plain file.
    bool takeOver(const std::filesystem::path& folder);
    // Lets the mark go (the folder then reads as left behind).
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
