#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Record locks shared by every process working on one data folder: open-file
// description locks on one byte per record of a lock file beside the
// database, released by the system when the holding process ends, even by a
// crash. A process never conflicts with itself.

namespace platform::hf {

class RecordLocks {
public:
    explicit RecordLocks(const std::filesystem::path& lockFile);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    bool usable() const { return fd_ >= 0; }
    // Why the lock file cannot serve (a folder or a device of that name, no
    // room, no right), in French; "" when it can.
    const std::string& problem() const { return problem_; }
    // False when another process holds the record, or when the lock file
    // cannot serve: without it no record can be held apart from the others.
    bool tryLock(std::string_view table, int64_t number);
    void unlock(std::string_view table, int64_t number);

    // The byte of the lock file that stands for a record.
    static int64_t slot(std::string_view table, int64_t number);

private:
    int fd_ = -1;
    std::string problem_;
};

} // namespace platform::hf
