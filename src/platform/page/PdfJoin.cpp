// qpdf without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include "platform/page/PdfJoin.h"

#include "platform/process/TexteErreur.h"

#include <cerrno>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

namespace platform::page {

namespace {

// A part read through a read-only mapping of its file: qpdf reads its input
// in many small pieces at scattered places, each a seek and a read on a file.
// The mapped pages count in the process's resident memory, though the file
// is in the page cache: once reads have touched a few megabytes of the file
// (a fault maps its neighbours too: counted by 64 KiB windows), they are let
// go, and come back from the cache when read again.
class MappedPart {
public:
    explicit MappedPart(const std::filesystem::path& file)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), file.string());
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            size_ = static_cast<size_t>(st.st_size);
            void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            addr_ = at == MAP_FAILED ? nullptr : at;
        }
        const int error = errno;
        ::close(fd);
        if (!addr_)
            throw std::system_error(size_ ? error : EINVAL, std::generic_category(), file.string() + " (vide ou illisible)");
        buffer_ = std::make_unique<Buffer>(static_cast<unsigned char*>(addr_), size_);
    }
    ~MappedPart()
    {
        if (addr_)
            ::munmap(addr_, size_);
    }
    MappedPart(const MappedPart&) = delete;
    MappedPart& operator=(const MappedPart&) = delete;

    std::shared_ptr<InputSource> source(const std::string& name)
    {
        return std::make_shared<Source>(name, *this);
    }

private:
    static constexpr unsigned kWindowBits = 16;
    static constexpr size_t kKeptWindows = (size_t{8} << 20) >> kWindowBits;

    class Source : public BufferInputSource {
    public:
        Source(const std::string& name, MappedPart& part)
            : BufferInputSource(name, part.buffer_.get(), false)
            , part_(part)
        {
        }
        size_t read(char* buffer, size_t length) override
        {
            const qpdf_offset_t at = tell();
            const size_t n = BufferInputSource::read(buffer, length);
            if (n > 0 && at >= 0)
                part_.touched(static_cast<size_t>(at), n);
            return n;
        }

    private:
        MappedPart& part_;
    };

    void touched(size_t at, size_t bytes)
    {
        const size_t first = at >> kWindowBits, last = (at + bytes - 1) >> kWindowBits;
        windows_ += last - first + (first == lastWindow_ ? 0 : 1);
        lastWindow_ = last;
        if (windows_ < kKeptWindows)
            return;
        windows_ = 0;
        // Nothing points into the mapping between two reads.
        ::madvise(addr_, size_, MADV_DONTNEED);
    }

    void* addr_ = nullptr;
    size_t size_ = 0;
    size_t windows_ = 0; // touched since the pages were let go
    size_t lastWindow_ = SIZE_MAX;
    std::unique_ptr<Buffer> buffer_; // over the mapping, which it does not own
};

// A subset font's name: six capitals, "+", the font's name.
bool subsetName(const std::string& name)
{
    // Names are held with their leading "/".
    if (name.size() < 8 || name[0] != '/' || name[7] != '+')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

// Six capitals made from a number, unique for each number below 26^5; the
// first letter keeps them apart from the tags the writer makes ("Q...").
std::string tagOf(int number)
{
    std::string tag = "J";
    for (int i = 0; i < 5; ++i) {
        tag.insert(tag.begin() + 1, static_cast<char>('A' + number % 26));
        number /= 26;
    }
    return tag;
}

// The descriptors of the fonts a page uses: of simple fonts, and of the
// descendants of composite ones.
void descriptors(QPDFPageObjectHelper& page, std::vector<QPDFObjectHandle>& out)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary())
        return;
    for (auto& [name, font] : fonts.ditems()) {
        if (!font.isDictionary())
            continue;
        if (font.getKey("/FontDescriptor").isDictionary())
            out.push_back(font.getKey("/FontDescriptor"));
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (descendants.isArray())
            for (QPDFObjectHandle& d : descendants.aitems())
                if (d.isDictionary() && d.getKey("/FontDescriptor").isDictionary())
                    out.push_back(d.getKey("/FontDescriptor"));
    }
}

// What makes an image the same as another: its dictionary, its length
// left out, and its data as stored; nullopt for anything but an image.
std::optional<std::string> imageContent(QPDFObjectHandle& x)
{
    if (!x.isStream())
        return std::nullopt;
    QPDFObjectHandle dict = x.getDict();
    QPDFObjectHandle subtype = dict.getKey("/Subtype");
    if (!subtype.isName() || subtype.getName() != "/Image")
        return std::nullopt;
    std::string content;
    for (auto& [key, value] : dict.ditems())
        if (key != "/Length")
            content += key + " " + value.unparse() + "\n";
    const std::shared_ptr<Buffer> data = x.getRawStreamData();
    content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    return content;
}

// Each part embeds the pictures its pages draw: a picture of every page (a
// logo) is in every part. The pages draw the first one met, so the file holds
// it once.
void shareImages(std::vector<QPDFPageObjectHelper>& pages)
{
    std::map<std::string, QPDFObjectHandle> byContent;
    std::map<QPDFObjGen, QPDFObjectHandle> drawnAs; // image -> the one kept
    for (QPDFPageObjectHelper& page : pages) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (!resources.isDictionary())
            continue;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            continue;
        std::vector<std::pair<std::string, QPDFObjectHandle>> changes;
        for (auto& [name, x] : xobjects.ditems()) {
            if (!x.isIndirect())
                continue;
            auto known = drawnAs.find(x.getObjGen());
            if (known == drawnAs.end()) {
                QPDFObjectHandle kept = x;
                if (std::optional<std::string> content = imageContent(x))
                    kept = byContent.try_emplace(std::move(*content), x).first->second;
                known = drawnAs.emplace(x.getObjGen(), kept).first;
            }
            if (known->second.getObjGen() != x.getObjGen())
                changes.emplace_back(name, known->second);
        }
        for (auto& [name, kept] : changes)
            xobjects.replaceKey(name, kept);
    }
}

} // namespace

bool joinPdfFiles(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target,
                  int& pageCount, std::string& error)
{
    pageCount = 0;
    size_t firstPages = 0;
    if (parts.empty()) {
        error = "aucune partie à joindre";
        return false;
    }
#if defined(__GLIBC__)
    // What the parts' writers freed (in their threads' heaps, kept for reuse)
    // goes back to the system before the join takes its own.
    ::malloc_trim(0);
#endif
    // Every part's file stays mapped until the joined file is written: the
    // pages' streams are read from them then. A later part's document goes
    // once its pages are copied (the copies read their streams from the
    // file, not from it).
    std::vector<std::unique_ptr<MappedPart>> mapped;
    std::unique_ptr<QPDF> first;
    size_t part = 0;
    try {
        const auto open = [&](size_t p) {
            mapped.push_back(std::make_unique<MappedPart>(parts[p]));
            auto pdf = std::make_unique<QPDF>();
            pdf->setSuppressWarnings(true);
            pdf->setAttemptRecovery(false);
            pdf->processInputSource(mapped.back()->source(parts[p].string()));
            return pdf;
        };
        first = open(0);
        QPDFPageDocumentHelper pages(*first);
        firstPages = pages.getAllPages().size();
        for (part = 1; part < parts.size(); ++part) {
            std::unique_ptr<QPDF> later = open(part);
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*later).getAllPages())
                pages.addPage(page, false);
        }
    } catch (const std::exception& e) {
        error = "partie " + std::to_string(part + 1) + " : " + e.what();
        return false;
    }

    try {
        QPDF& joined = *first;
        QPDFPageDocumentHelper pages(joined);
        // Subsets of the later parts: a tag of their own, from the
        // descriptor's number in the joined document.
        std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> found;
        for (size_t i = 0; i < all.size(); ++i) {
            found.clear();
            descriptors(all[i], found);
            for (QPDFObjectHandle& d : found) {
                if (!seen.insert(d.getObjGen()).second || i < firstPages)
                    continue;
                QPDFObjectHandle name = d.getKey("/FontName");
                if (!name.isName() || !subsetName(name.getName()))
                    continue;
                d.replaceKey("/FontName",
                             QPDFObjectHandle::newName("/" + tagOf(d.getObjectID()) + name.getName().substr(7)));
            }
        }

        shareImages(all);

        QPDFWriter writer(joined, target.c_str());
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false); // streams already compressed stay as they are
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
        pageCount = static_cast<int>(all.size());
        return true;
    } catch (const QPDFSystemError& e) {
        error = texteErreurSysteme(e.getErrno()); // the file cannot be made or written
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::error_code ignore;
    std::filesystem::remove(target, ignore);
    return false;
}

int pdfPageCount(const std::filesystem::path& file)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processFile(file.c_str());
        return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace platform::page
