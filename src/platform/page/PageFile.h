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

// Finished pages kept out of memory: each page added is written at the end
// of an unnamed temporary file (gone with the object, or with the process)
// and read back when asked for, so a rendering of any length holds one page
// in memory. Fonts are kept as their shared copies and pictures as shared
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

    // Throws PagesNonConservees when the page cannot be written.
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

    int fd_ = -1;
    std::uint64_t end_ = 0;
    std::vector<Entry> index_;
    std::vector<std::shared_ptr<const Picture>> pictures_;
    std::string bytes_; // the page being written, reused
};

} // namespace platform::page
