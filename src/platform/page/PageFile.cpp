/*
 * Turns finished pages into bytes, gathers them in held_ and compresses them with zstd into runs
 * at the end of a temporary file. Page positions count uncompressed bytes end to end: index_
 * places each page in that stream, runs_ maps stretches of it to places in the file, and written_
 * separates what is in the file from what is still in held_. page() takes its bytes from one side
 * or the other, then rebuilds the ops in the order add() wrote them. dropLast() undoes the latest
 * add(), bringing its run back into memory if it was written.
 */
#include "platform/page/PageFile.h"

#include "platform/page/Picture.h"
#include "platform/process/FichierTemporaire.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <unistd.h>

#include <zstd.h>

namespace platform::page {

namespace {

// Lines and boxes are plain values, written as their bytes; texts and
// pictures field by field.
static_assert(std::is_trivially_copyable_v<LineOp>);
static_assert(std::is_trivially_copyable_v<RectOp>);
static_assert(std::is_trivially_copyable_v<QRectF>);

// One tag byte goes before each op and tells page() which fields follow; a new kind of op needs a
// branch in both add() and page().
enum Kind : char { kText = 'T',
                   kLine = 'L',
                   kRect = 'R',
                   kPicture = 'P' };

// Values go out in the process's own layout, without padding between them, so page() must read the
// same types in the same order as add() puts them.
template <typename T>
void put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads from a page's bytes; any read past their end throws.
class Reader {
public:
    Reader(const char* data, size_t size)
        : at_(data)
        , end_(data + size)
    {
    }
    bool done() const { return at_ == end_; }
    template <typename T>
    T get()
    {
        // Copied rather than read through a cast pointer: the fields are packed, so a double may
        // start at any address.
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }
    std::string_view bytes(size_t n) { return {take(n), n}; }

private:
    const char* take(size_t n)
    {
        // The size is compared with what is left before at_ moves, so the pointer never goes past
        // end_, even for a huge n.
        if (static_cast<size_t>(end_ - at_) < n)
            throw std::runtime_error("page illisible dans le fichier des pages");
        const char* p = at_;
        at_ += n;
        return p;
    }
    const char* at_;
    const char* end_;
};

// The compression of a run: the fastest level, which already takes a study's
// pages to about a twentieth.
constexpr int kLevel = 1;

// Writes all the bytes at `at`; false with errno (ENOSPC for a write of
// nothing) when the file cannot take them.
bool writeAll(int fd, const char* bytes, size_t size, std::uint64_t at)
{
    // One pwrite may take only part of the bytes; the loop goes on from there, and starts the call
    // again when a signal interrupts it.
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

PageFile::PageFile()
    : fd_(ouvreFichierTemporaire("pages"))
{
    if (fd_ < 0)
        throw PagesNonConservees(texteEchecTemporaire("impossible de créer le fichier des pages", errno));
    compressor_ = ZSTD_createCCtx();
    // The destructor does not run when a constructor throws, so the file is closed by hand here.
    if (!compressor_) {
        ::close(fd_);
        throw PagesNonConservees(texteEchecTemporaire("impossible de créer le fichier des pages", ENOMEM));
    }
}

PageFile::~PageFile()
{
    ZSTD_freeCCtx(compressor_);
    ::close(fd_);
}

void PageFile::add(const RecordedPage& page)
{
    Entry entry;
    entry.offset = end_;
    // The count before this page's own pictures: cutting pictures_ back to it removes exactly this
    // page's, in dropLast() and after a failed write.
    entry.pictures = static_cast<std::uint32_t>(pictures_.size());
    entry.widthMm = page.widthMm;
    entry.heightMm = page.heightMm;
    std::string& out = held_;
    const size_t start = out.size();
    for (const PageOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op)) {
            out.push_back(kText);
            put(out, t->xMm);
            put(out, t->yMm);
            put(out, t->widthMm);
            put(out, t->align);
            put(out, t->footer);
            put(out, t->cell);
            put(out, t->role);
            // The address of the font is written, not its fields; it has a meaning only within
            // this process.
            put(out, &*t->font); // a shared copy, kept for the life of the process
            put(out, static_cast<std::uint32_t>(t->text.size()));
            out.append(t->text);
        } else if (const auto* l = std::get_if<LineOp>(&op)) {
            out.push_back(kLine);
            put(out, *l);
        } else if (const auto* r = std::get_if<RectOp>(&op)) {
            out.push_back(kRect);
            put(out, *r);
        } else if (const auto* p = std::get_if<PictureOp>(&op)) {
            out.push_back(kPicture);
            put(out, p->rectMm);
            put(out, p->role);
            // The picture's place in the list of the whole file, not of the page; it must be taken
            // before the push_back.
            put(out, static_cast<std::uint32_t>(pictures_.size()));
            pictures_.push_back(p->picture);
        }
    }
    entry.bytes = static_cast<std::uint32_t>(out.size() - start);
    // The page that reaches the limit goes into the run too: with 260000 bytes held, a page of
    // 5000 makes 265000, over 262144, and all of it is written. A run therefore always ends where
    // a page ends.
    if (out.size() < kBatchBytes) {
        end_ += entry.bytes;
        index_.push_back(entry);
        return;
    }
    try {
        // end_ and index_ are brought up to date first because write() sets written_ from end_.
        end_ += entry.bytes;
        index_.push_back(entry);
        write();
    } catch (...) {
        // This page is not kept; those before it stay readable.
        index_.pop_back();
        end_ = entry.offset;
        out.resize(start);
        pictures_.resize(entry.pictures);
        throw;
    }
}

void PageFile::write()
{
    const std::string& out = held_;
    packed_.resize(ZSTD_compressBound(out.size()));
    const size_t stored = ZSTD_compressCCtx(compressor_, packed_.data(), packed_.size(), out.data(), out.size(), kLevel);
    if (ZSTD_isError(stored))
        throw PagesNonConservees(texteEchecTemporaire("impossible d'écrire le fichier des pages", ENOMEM));
    if (!writeAll(fd_, packed_.data(), stored, fileEnd_)) {
        // The pages held stay in memory, readable.
        throw PagesNonConservees(texteEchecTemporaire("impossible d'écrire le fichier des pages", errno));
    }
    // Recorded only once all the bytes are in the file: a failure above leaves runs_, fileEnd_,
    // written_ and held_ as they were, which the recovery in add() relies on.
    runs_.push_back({written_, static_cast<std::uint32_t>(out.size()), fileEnd_, static_cast<std::uint32_t>(stored)});
    fileEnd_ += stored;
    written_ = end_;
    held_.clear();
    // A page far larger than the others does not keep its room.
    if (held_.capacity() > 2 * kBatchBytes + (1u << 22))
        std::string().swap(held_);
    if (packed_.capacity() > 2 * kBatchBytes + (1u << 22))
        std::string().swap(packed_);
}

void PageFile::dropLast()
{
    if (index_.empty())
        return;
    const Entry last = index_.back();
    if (last.offset < written_) {
        // Written already, and the last: its run comes back into memory and
        // leaves the file.
        const Run run = runs_.back();
        // Read before anything changes, so that a failed read leaves the page in place.
        const std::shared_ptr<const std::string> bytes = readRun(runs_.size() - 1);
        {
            std::lock_guard lock(decodedGuard_);
            // The next run written takes the same number, and a slot left here would answer for it
            // with the old bytes. All slots are searched, since two threads may each have stored a
            // copy.
            for (Decoded& d : decoded_)
                if (d.run == runs_.size() - 1)
                    d = Decoded();
        }
        runs_.pop_back();
        // The file is not shortened; the next run is written over this one.
        fileEnd_ = run.at;
        held_.insert(0, *bytes);
        written_ = run.offset;
    }
    end_ = last.offset;
    // Only the dropped page's bytes go. For a run from 1000000 whose last page starts at 1260000,
    // held_ keeps 260000 bytes, the run's earlier pages.
    held_.resize(static_cast<size_t>(end_ - written_));
    pictures_.resize(last.pictures);
    index_.pop_back();
}

std::size_t PageFile::runAt(std::uint64_t offset) const
{
    // Finds the first run starting after the offset, then steps back one: with runs at 0, 300000
    // and 570000, offset 300000 gives run 1. The offset must be below written_; the first run
    // starts at 0, so there is always one to step back to.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                        [](std::uint64_t o, const Run& r) { return o < r.offset; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

std::shared_ptr<const std::string> PageFile::readRun(std::size_t run) const
{
    {
        std::lock_guard lock(decodedGuard_);
        for (Decoded& d : decoded_)
            if (d.run == run) {
                d.used = ++reads_;
                return d.bytes;
            }
    }
    // Reading and decompressing are done without the lock, so other threads are not held up; two
    // that miss the same run both read it.
    const Run& r = runs_[run];
    std::string packed(r.stored, '\0');
    for (size_t done = 0; done < packed.size();) {
        const ssize_t n = ::pread(fd_, packed.data() + done, packed.size() - done, static_cast<off_t>(r.at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw PagesNonConservees(texteEchecTemporaire("impossible de relire le fichier des pages", n < 0 ? errno : EIO));
        done += static_cast<size_t>(n);
    }
    auto bytes = std::make_shared<std::string>(r.bytes, '\0');
    const size_t size = ZSTD_decompress(bytes->data(), bytes->size(), packed.data(), packed.size());
    if (ZSTD_isError(size) || size != r.bytes)
        throw PagesNonConservees(texteEchecTemporaire("impossible de relire le fichier des pages", EIO));
    std::lock_guard lock(decodedGuard_);
    // Unused slots have used at 0 and are taken first, then the one read longest ago. A thread
    // still reading the replaced bytes keeps them through its shared pointer.
    Decoded* oldest = &decoded_[0];
    for (Decoded& d : decoded_)
        if (d.used < oldest->used)
            oldest = &d;
    *oldest = {run, bytes, ++reads_};
    return bytes;
}

const RecordedPage& PageFile::page(int index, RecordedPage& buffer) const
{
    const Entry& entry = index_.at(static_cast<size_t>(index));
    // Holds the decompressed run until the ops are rebuilt: bytes points into it, and another
    // thread may replace its slot meanwhile.
    std::shared_ptr<const std::string> run;
    std::string_view bytes;
    if (entry.offset >= written_) {
        // Not written yet: held in memory.
        bytes = std::string_view(held_).substr(static_cast<size_t>(entry.offset - written_), entry.bytes);
    } else {
        const std::size_t r = runAt(entry.offset);
        run = readRun(r);
        bytes = std::string_view(*run).substr(static_cast<size_t>(entry.offset - runs_[r].offset), entry.bytes);
    }
    buffer.widthMm = entry.widthMm;
    buffer.heightMm = entry.heightMm;
    // Keeps the vector's memory, so a caller passing the same buffer for page after page saves
    // allocations.
    buffer.ops.clear();
    Reader in(bytes.data(), bytes.size());
    while (!in.done()) {
        switch (in.get<char>()) {
        case kText: {
            TextOp& t = std::get<TextOp>(buffer.ops.emplace_back(std::in_place_type<TextOp>));
            t.xMm = in.get<double>();
            t.yMm = in.get<double>();
            t.widthMm = in.get<double>();
            t.align = in.get<Align>();
            t.footer = in.get<bool>();
            t.cell = in.get<bool>();
            t.role = in.get<TextRole>();
            t.font = FontRef(in.get<const FontSpec*>());
            t.text = in.bytes(in.get<std::uint32_t>());
            break;
        }
        case kLine: buffer.ops.emplace_back(in.get<LineOp>()); break;
        case kRect: buffer.ops.emplace_back(in.get<RectOp>()); break;
        case kPicture: {
            const QRectF rect = in.get<QRectF>();
            const TextRole role = in.get<TextRole>();
            buffer.ops.emplace_back(PictureOp{rect, pictures_.at(in.get<std::uint32_t>()), role});
            break;
        }
        default: throw std::runtime_error("page illisible dans le fichier des pages");
        }
    }
    return buffer;
}

RecordedDocument copyPages(const PageSource& source)
{
    RecordedDocument d;
    d.pages.resize(static_cast<size_t>(source.pageCount()));
    for (int i = 0; i < source.pageCount(); ++i) {
        RecordedPage buffer;
        const RecordedPage& p = source.page(i, buffer);
        // A source may fill the buffer or return a page of its own: the first can be moved from,
        // the second still belongs to the source and is copied.
        if (&p == &buffer)
            d.pages[static_cast<size_t>(i)] = std::move(buffer);
        else
            d.pages[static_cast<size_t>(i)] = p;
    }
    return d;
}

} // namespace platform::page
