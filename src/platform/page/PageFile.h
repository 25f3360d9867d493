#pragma once

#include "platform/page/PageTypes.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::page {

// The pages of a rendering could not be kept (no temporary file, or the
// temporary folder full): the rendering cannot go on and its output cannot
// be made. The text is French, for the person.
class PagesNonConservees : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finished pages kept out of memory: each page added goes at the end of an
// unnamed temporary file (gone with the object, or with the process) and is
// read back when asked for. Pages are written a run of them at a time, past
// kBatchBytes, and the pages not yet written are read from memory: a
// rendering of any length holds about that much and one page. Fonts are kept as their shared copies and pictures as shared
// objects in memory; everything else of a page is in the file. Reads may run
// in several threads at once; adding is for one thread, with no read at the
// same time.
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

private:
    struct Entry {
        std::uint64_t offset = 0;
        std::uint32_t bytes = 0;
        std::uint32_t pictures = 0; // pictures_ before the page's own
        double widthMm = 0;
        double heightMm = 0;
    };

    // Writes the pages held, from offset written_.
    void write();

    int fd_ = -1;
    std::uint64_t end_ = 0;
    std::uint64_t written_ = 0; // the pages before it are in the file, the others in held_
    std::vector<Entry> index_;
    std::vector<std::shared_ptr<const Picture>> pictures_;
    std::string held_; // the bytes of the pages from written_ to end_
};

} // namespace platform::page
