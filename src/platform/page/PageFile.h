#pragma once

#include "platform/page/PageTypes.h"
#include "platform/process/FichierTemporaire.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ZSTD_CCtx_s;

namespace platform::page {

// The pages of a rendering could not be kept (no temporary file, or the
// temporary folder full): the rendering cannot go on and its output cannot
// be made. The text is French, for the person.
class PagesNonConservees : public EchecFichierTemporaire {
public:
    using EchecFichierTemporaire::EchecFichierTemporaire;
};

// Finished pages kept out of memory: each page added goes at the end of an
// unnamed temporary file (gone with the object, or with the process) and is
// read back when asked for. Pages are held in memory up to kBatchBytes, then
// written as one compressed run (a study's pages, mostly the same places,
// pens and fonts, take about a twentieth of their size): a rendering of any
// length holds about that much and one page. Fonts are kept as their shared
// copies and pictures as shared objects in memory; everything else of a page
// is in the file. Reads may run in several threads at once; adding is for
// one thread, with no read at the same time.
class PageFile final : public PageSource {
public:
    // Throws PagesNonConservees when no temporary file can be made.
    PageFile();
    ~PageFile() override;
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The bytes of the pages held before they are written.
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 18;

    // Throws PagesNonConservees when the pages held cannot be written
    // (they stay readable).
    void add(const RecordedPage& page);
    // The last page added taken back (it is about to be added again).
    void dropLast();

    int pageCount() const override { return static_cast<int>(index_.size()); }
    QSizeF pageSizeMm(int index) const override { return {index_[index].widthMm, index_[index].heightMm}; }
    size_t pageWeight(int index) const override { return index_[index].bytes; }
    const RecordedPage& page(int index, RecordedPage& buffer) const override;

    // Bytes of the temporary file (the compressed runs).
    std::uint64_t fileBytes() const { return fileEnd_; }

private:
    struct Entry {
        std::uint64_t offset = 0; // in the pages' bytes end to end, before compression
        std::uint32_t bytes = 0;
        std::uint32_t pictures = 0; // pictures_ before the page's own
        double widthMm = 0;
        double heightMm = 0;
    };
    // A run of pages written: their bytes from `offset` (before compression)
    // are `bytes` long, stored compressed at `at` in the file.
    struct Run {
        std::uint64_t offset = 0;
        std::uint32_t bytes = 0;
        std::uint64_t at = 0;
        std::uint32_t stored = 0;
    };
    // Runs read back lately, shared by the reading threads: each replays its
    // pages in order, so the run of its next page is mostly there already.
    struct Decoded {
        std::size_t run = SIZE_MAX;
        std::shared_ptr<const std::string> bytes;
        std::uint64_t used = 0;
    };

    // Writes the pages held as one run.
    void write();
    // The run's bytes, decompressed.
    std::shared_ptr<const std::string> readRun(std::size_t run) const;
    // The written run that holds the pages' bytes at `offset`.
    std::size_t runAt(std::uint64_t offset) const;

    int fd_ = -1;
    ZSTD_CCtx_s* compressor_ = nullptr;
    std::uint64_t end_ = 0;
    std::uint64_t written_ = 0; // the pages before it are in the file, the others in held_
    std::uint64_t fileEnd_ = 0;
    std::vector<Entry> index_;
    std::vector<Run> runs_;
    std::vector<std::shared_ptr<const Picture>> pictures_;
    std::string held_; // the bytes of the pages from written_ to end_
    std::string packed_; // a run being compressed, its memory kept from run to run
    static constexpr std::size_t kDecoded = 16;
    mutable std::mutex decodedGuard_;
    mutable Decoded decoded_[kDecoded];
    mutable std::uint64_t reads_ = 0;
};

} // namespace platform::page
