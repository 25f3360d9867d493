/*
 * Packs files into a ZIP through libzip, counts an archive's members and extracts them into a
 * folder. Writing builds a temporary archive beside the target and renames it into place as the
 * last step, so a failure leaves the target as it was. Extraction runs in two passes: the first
 * goes over names, types and announced sizes and collects the accepted members, the second streams
 * them to disk while counting the real bytes. Once files exist, a failure goes through one undo
 * step that removes them. Both directions report progress through a shared relay that swallows the
 * callback's exceptions.
 */
#include "platform/zip/ZipArchive.h"

#include <zip.h>

#include "platform/process/NativePath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::zip {

namespace fs = std::filesystem;

namespace {

// Reports a percentage only when it changes, and never lets an exception of
// the caller's routine cross the library's C callback.
class ProgressRelay {
public:
    // Keeps only a reference, so the caller's callback must outlive the relay.
    explicit ProgressRelay(const Progress& progress)
        : progress_(progress)
    {
    }
    void report(double fraction)
    {
        // Calling an empty std::function would throw, so an absent callback ends here.
        if (!progress_)
            return;
        // The tiny addition makes up for binary rounding: 0.29 * 100.0 gives 28.999999999999996,
        // which the cast would cut to 28 instead of 29. The clamp keeps the result in range even
        // if the fraction strays slightly outside 0 to 1.
        const int percent = std::clamp(static_cast<int>(fraction * 100.0 + 1e-9), 0, 100);
        if (percent == last_)
            return;
        // Stored before the call, so a callback that throws is not called again for the same
        // percentage.
        last_ = percent;
        try {
            progress_(percent);
        } catch (...) {
        }
    }

private:
    const Progress& progress_;
    // Starts outside 0 to 100 so that a first report of 0 gets through.
    int last_ = -1;
};

// `state` must be the ProgressRelay registered with the archive, still alive while the library
// packs.
extern "C" void relayProgress(zip_t*, double fraction, void* state)
{
    static_cast<ProgressRelay*>(state)->report(fraction);
}

std::string libraryText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

std::string libraryText(zip_t* za)
{
    const char* text = zip_strerror(za);
    return text ? text : "";
}

// Sorts the code zip_open gave: a path problem is Open, bad or unsupported content is Read, and
// the rest, such as a lack of memory, falls to Extract.
ZipError openErrorKind(int code)
{
    switch (code) {
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return ZipError::Open;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ZLIB:
        return ZipError::Read;
    default:
        return ZipError::Extract;
    }
}

// A name next to `target` that no file has yet.
fs::path temporaryName(const fs::path& target)
{
    // The process number separates processes and the atomic counter separates threads and
    // successive calls. For a target a.zip, process 42 and counter 0 the name is .a.zip.42.0.tmp,
    // in the target's own folder so that the later rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const fs::path candidate = target.parent_path()
            / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
               + std::to_string(counter++) + ".tmp");
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

// An archive without members: the end-of-central-directory record alone
// (the library removes an archive that it closes empty).
bool writeEmptyArchive(const fs::path& file)
{
    // The record is 22 bytes when it has no comment. After the four signature bytes everything
    // stays zero, which reads as zero members and a zero-sized directory.
    std::array<char, 22> eocd{};
    eocd[0] = 'P';
    eocd[1] = 'K';
    eocd[2] = 5;
    eocd[3] = 6;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(eocd.data(), eocd.size());
    // Flushing here brings a failed disk write into the result; left to the destructor, it would
    // go unnoticed.
    return static_cast<bool>(out.flush());
}

// Takes the error code overload so that a missing file or a refusal neither throws nor hides the
// failure being reported.
void removeQuietly(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

// Owns an open archive and drops it without writing changes. After a successful zip_close the
// handle is already freed, so `za` must be set to null or it would be released twice.
struct Archive {
    zip_t* za = nullptr;
    ~Archive()
    {
        if (za)
            zip_discard(za);
    }
};

// Opens for reading; the failure kind and text on error.
zip_t* openForReading(const fs::path& archive, ZipError& error, std::string& detail)
{
    // `error` and `detail` are touched only on failure; the caller owns the returned handle and
    // must discard or close it.
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        error = openErrorKind(code);
        detail = libraryText(code);
    }
    return za;
}

bool isLinkOrSpecial(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    // Archives made on Unix keep the file mode in the upper 16 bits. For 0xA1FF0000 the mode is
    // 0xA1FF and its type 0xA000, a symbolic link, so the answer is true; 0x81A40000 gives 0x8000,
    // a regular file, so false. A type of 0 means none was recorded and is accepted.
    const mode_t mode = static_cast<mode_t>(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    return type != 0 && type != S_IFREG;
}

} // namespace

bool isPlainMemberName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

WriteResult writeArchive(const fs::path& archive, const std::vector<fs::path>& files, int level,
                         const Progress& progress)
{
    WriteResult result;
    const fs::path temporary = temporaryName(archive);
    // Each failure after this point returns through here, so the temporary file goes away. The
    // detail argument is built before the call, while the archive handle is still open.
    auto fail = [&](ZipError error, std::string detail, int systemError = 0) {
        removeQuietly(temporary);
        result.error = error;
        result.detail = std::move(detail);
        result.systemError = systemError;
        return result;
    };

    if (files.empty()) {
        if (!writeEmptyArchive(temporary)) {
            const int code = errno;
            return fail(ZipError::Write, std::strerror(code), code);
        }
    } else {
        int code = 0;
        Archive a;
        // ZIP_EXCL makes the open fail if the name has been taken since temporaryName looked.
        a.za = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
        if (!a.za)
            return fail(ZipError::Write, libraryText(code));
        for (const fs::path& file : files) {
            zip_error_t e;
            zip_error_init(&e);
            // Start 0 and length -1 take the whole file. The contents are read during zip_close,
            // so the files must stay in place until then.
            zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &e);
            if (!source) {
                std::string text = file.filename().string() + " : " + zip_error_strerror(&e);
                zip_error_fini(&e);
                return fail(ZipError::Read, text);
            }
            zip_error_fini(&e);
            const std::string name = file.filename().string();
            // On success the archive owns the source; on failure it stays ours and must be freed.
            // Two files from different folders with the same bare name make the second add fail,
            // and the whole write with it.
            const zip_int64_t index = zip_file_add(a.za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                return fail(ZipError::Extract, libraryText(a.za));
            }
            if (zip_set_file_compression(a.za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                         static_cast<zip_uint32_t>(std::clamp(level, 0, 9)))
                != 0)
                return fail(ZipError::Extract, libraryText(a.za));
        }
        ProgressRelay relay(progress);
        // The packing happens inside zip_close, so the relay is registered before it. The 0.01
        // step asks for calls about one percent apart.
        zip_register_progress_callback_with_state(a.za, 0.01, relayProgress, nullptr, &relay);
        if (zip_close(a.za) != 0) {
            const zip_error_t* e = zip_get_error(a.za);
            // Only a system-type error carries an errno; for the library's own errors the number
            // stays 0.
            const int code = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
            return fail(ZipError::Write, libraryText(a.za), code);
        }
        // zip_close has freed the handle, so the destructor must not discard it.
        a.za = nullptr;
    }

    std::error_code ec;
    // The rename replaces an older archive in one step; until here that archive has not been
    // touched.
    fs::rename(temporary, archive, ec);
    if (ec)
        return fail(ZipError::Write, ec.message(), ec.value());
    return result;
}

int64_t countMembers(const fs::path& archive, ZipError& error)
{
    // Cleared first, so a value left from an earlier call cannot be taken for this one's failure.
    error = ZipError::None;
    std::string detail;
    Archive a;
    a.za = openForReading(archive, error, detail);
    if (!a.za)
        return -1;
    const zip_int64_t n = zip_get_num_entries(a.za, 0);
    if (n < 0) {
        error = ZipError::Read;
        return -1;
    }
    return n;
}

ExtractResult extractMembers(const fs::path& archive, const fs::path& folder, const ExtractRules& rules,
                             const Progress& progress)
{
    ExtractResult result;
    Archive a;
    a.za = openForReading(archive, result.error, result.detail);
    if (!a.za) {
        result.status = ExtractStatus::Failed;
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(a.za, 0);
    if (count < 0) {
        result.status = ExtractStatus::Failed;
        result.error = ZipError::Read;
        return result;
    }

    // Every name is checked before anything is written.
    struct Member {
        zip_uint64_t index;
        std::string name;
        uint64_t declared; // the most it may give
    };
    std::vector<Member> members;
    uint64_t declaredTotal = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        // A name the library cannot give becomes empty, which isPlainMemberName refuses. This test
        // comes before `accept`, so even a member the caller would skip can refuse the archive.
        const char* raw = zip_get_name(a.za, i, 0);
        const std::string name = raw ? raw : "";
        if (!isPlainMemberName(name) || isLinkOrSpecial(a.za, i)) {
            result.status = ExtractStatus::Unsafe;
            result.member = name;
            return result;
        }
        // Skipped members take no part in the duplicate, encryption and size checks below.
        if (rules.accept && !rules.accept(name))
            continue;
        for (const Member& m : members) {
            if (sameNameIgnoringCase(m.name, name)) {
                result.status = ExtractStatus::Unsafe;
                result.member = name;
                return result;
            }
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Each field of `st` counts only if its bit is set in `valid`, hence the separate tests
        // below.
        const bool known = zip_stat_index(a.za, i, 0, &st) == 0;
        if (known && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result.status = ExtractStatus::Encrypted;
            result.member = name;
            return result;
        }
        const uint64_t declared = known && (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        const uint64_t packed = known && (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        declaredTotal += declared;
        // With a limit of 1000, a member announcing 2097152 bytes from 2000 packed ones gives 1048
        // and is refused. The max avoids dividing by zero when the packed size is 0 or not known.
        const bool absurd = declared > (uint64_t{1} << 20) && declared / std::max<uint64_t>(packed, 1) > rules.maxRatio;
        if (declared > rules.maxMemberBytes || declaredTotal > rules.maxTotalBytes || absurd) {
            result.status = ExtractStatus::TooLarge;
            result.member = name;
            // True only when this member passes its own limits and the running sum is what went
            // over.
            result.wholeTooLarge = declared <= rules.maxMemberBytes && !absurd;
            return result;
        }
        // A member never gives more than it announced.
        members.push_back({i, name, known && (st.valid & ZIP_STAT_SIZE) ? declared : rules.maxMemberBytes});
    }

    // New files are created, and removed by undo, relative to this descriptor, so they stay in the
    // same directory even if the path is renamed meanwhile.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        result.status = ExtractStatus::Failed;
        result.error = ZipError::Write;
        result.systemError = errno;
        result.detail = std::strerror(errno);
        return result;
    }
    // A member without an announced size may give up to the member limit.
    uint64_t announced = 0;
    // Differs from declaredTotal, which counts 0 for an unannounced size. With the default limits,
    // one member of 5 MiB and one without a size need 261 MiB here.
    for (const Member& m : members)
        announced += m.declared;
    struct statvfs disk { };
    // If the system cannot tell the free room, the check is passed over and a full disk shows up
    // as a write failure.
    if (rules.checkRoom && !members.empty() && ::fstatvfs(dir, &disk) == 0) {
        const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
        // With 100 MiB announced, a 16 MiB margin and 110 MiB free, 116 exceeds 110 and the
        // extraction stops.
        if (announced + rules.roomMargin > free) {
            ::close(dir);
            result.status = ExtractStatus::NoRoom;
            result.announced = announced;
            result.available = free;
            return result;
        }
    }
    // Closes `dir`, so the caller must return at once. It does not close the current member's two
    // handles, which must be closed first, and it leaves systemError as the caller set it.
    auto undo = [&](ExtractStatus status, ZipError error, const std::string& member, std::string detail) {
        for (const std::string& name : result.written)
            ::unlinkat(dir, name.c_str(), 0);
        ::close(dir);
        result.written.clear();
        result.status = status;
        result.error = error;
        result.member = member;
        result.detail = std::move(detail);
        return result;
    };

    ProgressRelay relay(progress);
    relay.report(0.0);
    uint64_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (const Member& m : members) {
        zip_file_t* in = zip_fopen_index(a.za, m.index, 0);
        if (!in)
            return undo(ExtractStatus::Failed, ZipError::Read, m.name, libraryText(a.za));
        const int out = ::openat(dir, m.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0) {
            // errno is saved before zip_fclose, which may change it.
            result.systemError = errno;
            const std::string text = std::strerror(errno);
            zip_fclose(in);
            return undo(ExtractStatus::Failed, ZipError::Write, m.name, text);
        }
        // Recorded only once the file has been created by this call, so undo never removes a file
        // that was there before.
        result.written.push_back(m.name);
        uint64_t size = 0;
        // The member's first bytes, held until the caller has seen them.
        std::string head;
        bool headChecked = !rules.checkHead;
        // A write may take only part of the bytes: of 65536, 40000 may go first and 25536 on the
        // next turn. An interrupted call is retried, and a write of 0 bytes is reported as a full
        // disk rather than looping for ever.
        const auto writeOut = [&](const char* bytes, size_t count) {
            for (size_t done = 0; done < count;) {
                const ssize_t w = ::write(out, bytes + done, count - done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    result.systemError = w < 0 ? errno : ENOSPC;
                    return false;
                }
                done += static_cast<size_t>(w);
            }
            return true;
        };
        // Refused when the caller refuses the head, Failed when it cannot be
        // written; otherwise the head is written.
        std::optional<ExtractStatus> headFailure;
        const auto releaseHead = [&] {
            // Set first so that the head is released once per member, whatever the outcome.
            headChecked = true;
            if (!rules.checkHead(m.name, head))
                headFailure = ExtractStatus::Refused;
            else if (!writeOut(head.data(), head.size()))
                headFailure = ExtractStatus::Failed;
            std::string().swap(head);
        };
        for (;;) {
            const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
            if (n < 0) {
                // The text is copied before zip_fclose frees the handle it belongs to.
                const std::string text = zip_file_strerror(in);
                zip_fclose(in);
                ::close(out);
                return undo(ExtractStatus::Failed, ZipError::Read, m.name, text);
            }
            if (n == 0)
                break;
            size += static_cast<uint64_t>(n);
            total += static_cast<uint64_t>(n);
            // Tested before the chunk is written, so bytes beyond a limit never reach the disk.
            // This catches a member that unpacks to more than its announced size.
            if (size > rules.maxMemberBytes || total > rules.maxTotalBytes || size > m.declared) {
                zip_fclose(in);
                ::close(out);
                return undo(ExtractStatus::TooLarge, ZipError::Extract, m.name, {});
            }
            bool written = true;
            if (!headChecked) {
                // With headBytes at 512 and a first chunk of 65536, 512 bytes go to the head and
                // the other 65024 are written right after it is released. If the chunk is too
                // short to fill the head, nothing is left over and writeOut gets 0 bytes.
                const size_t taken = std::min(static_cast<size_t>(n), rules.headBytes - head.size());
                head.append(buffer.data(), taken);
                if (head.size() >= rules.headBytes)
                    releaseHead();
                written = !headFailure && writeOut(buffer.data() + taken, static_cast<size_t>(n) - taken);
            } else {
                written = writeOut(buffer.data(), static_cast<size_t>(n));
            }
            if (headFailure == ExtractStatus::Refused) {
                zip_fclose(in);
                ::close(out);
                return undo(ExtractStatus::Refused, ZipError::Extract, m.name, {});
            }
            if (!written) {
                const std::string text = std::strerror(result.systemError);
                zip_fclose(in);
                ::close(out);
                return undo(ExtractStatus::Failed, ZipError::Write, m.name, text);
            }
            // Members without an announced size add to `total` but not to declaredTotal, so the
            // quotient can pass 1 and is capped. With nothing announced there is no division and
            // no step between 0 and 100.
            if (declaredTotal > 0)
                relay.report(std::min(1.0, static_cast<double>(total) / static_cast<double>(declaredTotal)));
        }
        // An empty member comes here too, so checkHead sees an empty head.
        if (!headChecked)
            releaseHead(); // a member shorter than the head
        // The CRC is checked once the member is read to its end.
        const int closed = zip_fclose(in);
        const bool outClosed = ::close(out) == 0;
        // close can report a late write error. Its errno is kept unless writing the head already
        // failed, whose number is the first cause.
        if (!outClosed && headFailure != ExtractStatus::Failed)
            result.systemError = errno;
        // A refusal by the caller takes precedence over a close or CRC error on the same member.
        if (headFailure == ExtractStatus::Refused)
            return undo(ExtractStatus::Refused, ZipError::Extract, m.name, {});
        if (!outClosed || headFailure == ExtractStatus::Failed)
            return undo(ExtractStatus::Failed, ZipError::Write, m.name, std::strerror(result.systemError));
        if (closed != 0)
            return undo(ExtractStatus::Failed, ZipError::Read, m.name, libraryText(closed));
        // Called after the file is closed and its CRC verified, so the caller can open it and find
        // its full content.
        if (rules.checkWritten && !rules.checkWritten(m.name, folder / m.name))
            return undo(ExtractStatus::Refused, ZipError::Extract, m.name, {});
    }
    ::close(dir);
    relay.report(1.0);
    return result;
}

} // namespace platform::zip
