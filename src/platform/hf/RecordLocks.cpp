#include "platform/hf/RecordLocks.h"

#include "platform/process/TexteErreur.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::hf {

RecordLocks::RecordLocks(const std::filesystem::path& lockFile)
{
    // Beside the database, and as private as it is; a pipe of that name is
    // not waited on, and only a plain file serves.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st { };
    if (fd_ < 0) {
        problem_ = texteErreurSysteme(errno);
    } else if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = "ce n'est pas un fichier";
        ::close(fd_);
        fd_ = -1;
    }
    if (!problem_.empty())
        problem_ = "le fichier de verrous " + lockFile.string() + " ne peut pas servir : " + problem_;
}

RecordLocks::~RecordLocks()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t RecordLocks::slot(std::string_view table, int64_t number)
{
    // FNV-1a of the table name in the high bits, the record number below.
    uint32_t h = 2166136261u;
    for (char c : table) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return (static_cast<int64_t>(h & 0x3FFFFFFF) << 32) | (number & 0xFFFFFFFF);
}

namespace {

bool setLock(int fd, short type, int64_t at)
{
    struct flock fl { };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool RecordLocks::tryLock(std::string_view table, int64_t number)
{
    if (fd_ < 0)
        return false;
    return setLock(fd_, F_WRLCK, slot(table, number));
}

void RecordLocks::unlock(std::string_view table, int64_t number)
{
    if (fd_ >= 0)
        setLock(fd_, F_UNLCK, slot(table, number));
}

} // namespace platform::hf
