/*
 * Holds a folder's mark file open under a write lock, the open descriptor standing for the
 * ownership. Both ways of getting a mark, making one or adopting one that nobody has locked, first
 * let go of the mark already held, so a failed attempt leaves the object holding nothing.
 */
#include "platform/process/FolderOwner.h"

#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const FolderOwner::kMark = ".proprietaire";

namespace {

// The whole file, for writing; fails at once when another description holds it.
bool lock(int fd)
{
    struct flock fl { };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // A length of 0 reaches to the end of the file, however long it is.
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

FolderOwner::~FolderOwner()
{
    release();
}

// The source is left at -1, so its destructor cannot drop the lock just handed over.
FolderOwner::FolderOwner(FolderOwner&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FolderOwner& FolderOwner::operator=(FolderOwner&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FolderOwner::take(const fs::path& folder)
{
    release();
    // Locked under a name of its own, then renamed: the mark is never seen
    // unlocked.
    const fs::path provisoire = folder / (std::string(kMark) + "." + std::to_string(::getpid()));
    const fs::path mark = folder / kMark;
    const int fd = ::open(provisoire.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The lock belongs to the open file, not to its name, so it holds across the rename.
    if (!lock(fd) || ::rename(provisoire.c_str(), mark.c_str()) != 0) {
        ::unlink(provisoire.c_str());
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool FolderOwner::takeOver(const fs::path& folder)
{
    release();
    const fs::path mark = folder / kMark;
    const int fd = ::open(mark.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lock(fd)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderOwner::release()
{
    // Closing drops the lock; the mark file itself stays in the folder.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
