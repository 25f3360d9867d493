#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ZIP archives (PKWARE format) of flat files: writing a set of files under
// their bare names, counting members, extracting members into one folder.
// Nothing here throws or asks anything; progress and failures come back
// through the callbacks and the results.
namespace platform::zip {

// Failure kinds, numbered as the exchange layer's messages know them.
enum class ZipError : int {
    None = 0,
    Open = 2, // the archive cannot be opened (missing, not allowed)
    Read = 3, // the archive cannot be read (not a ZIP, damaged, CRC)
    Write = 4, // a file cannot be written
    Extract = 11, // any other failure
};

// Called with a percentage (0 to 100), only when it changes.
using Progress = std::function<void(int percent)>;

struct WriteResult {
    ZipError error = ZipError::None;
    std::string detail; // the library's or the system's text, for messages
    int systemError = 0; // the system's error number of a write that failed, 0 when none is known
};

// Writes a fresh archive holding `files`, each under its bare file name,
// deflated at `level` (0 to 9). The archive is packed into a temporary file
// in the target's folder and renamed over `archive` only once complete: on
// any failure no file is left under either name and an older archive of
// that name is kept as it was.
WriteResult writeArchive(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files,
                         int level, const Progress& progress = {});

// Number of members; -1 with `error` set when the archive cannot be opened
// or read.
int64_t countMembers(const std::filesystem::path& archive, ZipError& error);

// What extraction refuses and how far it goes.
struct ExtractRules {
    // Members whose name this accepts are extracted; the others are passed
    // over. Empty: every member.
    std::function<bool(std::string_view name)> accept;
    // Checked on the sizes the archive announces before anything is written,
    // then on the bytes written (a member never gives more than it announced).
    uint64_t maxMemberBytes = uint64_t{256} << 20;
    uint64_t maxTotalBytes = uint64_t{1} << 30;
    // Checked too on the sum announced, before anything is written: the free
    // room of the folder's disk, less this margin.
    bool checkRoom = true;
    uint64_t roomMargin = uint64_t{16} << 20;
    // Announced size over compressed size, for members above a mebibyte:
    // deflate gives at most about 1,030 even on zeros.
    uint64_t maxRatio = 1000;
    // The caller's checks of each member's content, so that a member it
    // refuses stops the extraction before the next is written: `checkHead`
    // sees the first `headBytes` bytes (all of a shorter member) before any
    // is written, `checkWritten` the member's file once written whole. A
    // false answer refuses the archive (Refused).
    size_t headBytes = 0;
    std::function<bool(std::string_view name, std::string_view head)> checkHead;
    std::function<bool(std::string_view name, const std::filesystem::path& file)> checkWritten;
};

enum class ExtractStatus {
    Done,
    Failed, // `error` says how
    Unsafe, // a member is not a plain file name (folder part, "..", ":", absolute path,
            // link, device) or repeats another's name: nothing was written
    TooLarge, // a member or the whole passes the limits (announced or written), or its
              // compression ratio: what was written is removed
    NoRoom, // the members announce more bytes than the folder's disk has free: nothing
            // was written
    Encrypted, // a member is encrypted: nothing was written
    Refused, // a check of the caller refused `member`: what was written is removed
};

struct ExtractResult {
    ExtractStatus status = ExtractStatus::Done;
    ZipError error = ZipError::None;
    std::string member; // the member in question, for messages
    std::string detail; // the library's or the system's text
    int systemError = 0; // errno of a file that could not be written (Write)
    bool wholeTooLarge = false; // TooLarge: by the sum announced, not by `member` alone
    uint64_t announced = 0, available = 0; // NoRoom: bytes announced, bytes free
    std::vector<std::string> written; // names written into the folder, in archive order
};

// True when `name` is a plain file name that may be written into a folder:
// not empty, no "/", "\" or ":", no control character, not "." or "..".
bool isPlainMemberName(std::string_view name);

// Extracts the accepted members of `archive` straight into `folder`, which
// must exist. Every member name is checked first: one that is not a plain
// file name, a link or another special file, or a name met twice (without
// regard to case) refuses the whole archive before anything is written.
// Files are created new (an existing file or link of that name is never
// followed or overwritten: the member then fails with Write). On a failure
// after writing began, the files written by this call are removed.
ExtractResult extractMembers(const std::filesystem::path& archive, const std::filesystem::path& folder,
                             const ExtractRules& rules, const Progress& progress = {});

} // namespace platform::zip
