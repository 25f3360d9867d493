// qpdf without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include "platform/page/PdfJoin.h"

#include "platform/process/TexteErreur.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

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
        struct stat st { };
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

bool joinPdfFilesInOneDocument(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target,
                               int& pageCount, std::string& error)
{
    pageCount = 0;
    size_t firstPages = 0;
    if (parts.empty()) {
        error = "aucune partie à joindre";
        return false;
    }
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

namespace {

// The joined file cannot be made or written: the system's error.
struct OutputError {
    int code;
};

// The joined file as it is written: a buffer on the file and the offset of
// every object, in its number's place.
class PdfOutput {
public:
    explicit PdfOutput(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
        if (fd_ < 0)
            throw OutputError{errno};
    }
    ~PdfOutput()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    void put(std::string_view bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kFlushBytes)
            flush();
    }
    uint64_t offset() const { return written_ + buffer_.size(); }

    // A number for an object still to be written.
    int reserve()
    {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void begin(int id)
    {
        offsets_[static_cast<size_t>(id) - 1] = offset();
        put(std::to_string(id));
        put(" 0 obj\n");
    }

    // The cross-reference table and the trailer; the file closed.
    void finish(const std::string& trailerEntries)
    {
        const uint64_t xref = offset();
        put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        char entry[32];
        for (const uint64_t at : offsets_) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
            put(entry);
        }
        put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + trailerEntries + " >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n");
        flush();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw OutputError{errno};
    }

private:
    static constexpr size_t kFlushBytes = size_t{1} << 20;

    void flush()
    {
        const char* at = buffer_.data();
        size_t left = buffer_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw OutputError{n < 0 ? errno : EIO};
            at += n;
            left -= static_cast<size_t>(n);
        }
        written_ += buffer_.size();
        buffer_.clear();
    }

    int fd_;
    std::string buffer_;
    uint64_t written_ = 0;
    std::vector<uint64_t> offsets_; // of object n at n - 1
};

// What the join keeps from one part to the next: the file, the pages in
// order, the images already written.
struct Joined {
    explicit Joined(const std::filesystem::path& file)
        : out(file)
    {
    }
    PdfOutput out;
    int catalog = out.reserve();
    int pageTree = out.reserve();
    std::vector<int> pages;
    std::map<QByteArray, int> images; // digest of an image -> its object
    std::string info; // the trailer's /Info entry
    std::string id; // and its /ID
};

// A PDF name as written in a file.
void putName(const std::string& name, std::string& to)
{
    for (size_t i = 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '+') {
            to += QPDFObjectHandle::newName(name).unparse();
            return;
        }
    }
    to += name;
}

// Copies one part's pages, and every object they reach, into the joined
// file. An object is written as soon as it is reached from one written
// before (its references given the numbers of the joined file), then
// qpdf's copy of it is dropped: the part's document holds no more than
// what is still to be written.
class PartCopy {
public:
    PartCopy(QPDF& pdf, Joined& joined, bool first)
        : pdf_(pdf)
        , joined_(joined)
        , first_(first)
    {
    }

    void copy()
    {
        pdf_.pushInheritedAttributesToPage();
        const std::vector<QPDFObjectHandle> pages = pdf_.getAllPages();
        QPDFObjectHandle root = pdf_.getRoot();
        ids_.emplace(root.getObjGen(), joined_.catalog);
        QPDFObjectHandle tree = root.getKey("/Pages");
        if (tree.isIndirect())
            ids_.emplace(tree.getObjGen(), joined_.pageTree);
        // Numbered first: other objects may point to a page (links).
        std::vector<int> numbers;
        for (const QPDFObjectHandle& page : pages) {
            const int id = joined_.out.reserve();
            ids_.emplace(page.getObjGen(), id);
            joined_.pages.push_back(id);
            numbers.push_back(id);
        }
        if (first_) {
            // The first part's catalog and document information.
            pending_.push_back(root);
            drain();
            QPDFObjectHandle trailer = pdf_.getTrailer();
            QPDFObjectHandle info = trailer.getKey("/Info");
            if (info.isIndirect() || info.isDictionary()) {
                joined_.info = " /Info ";
                value(info, joined_.info);
            }
            QPDFObjectHandle id = trailer.getKey("/ID");
            if (id.isArray()) {
                joined_.id = " /ID ";
                value(id, joined_.id);
            }
            drain();
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle page = pages[i];
            if (!first_) {
                std::vector<QPDFObjectHandle> found;
                QPDFPageObjectHelper helper(page);
                descriptors(helper, found);
                for (QPDFObjectHandle& d : found)
                    if (d.isIndirect())
                        renamed_.insert(d.getObjGen());
            }
            write(page, numbers[i], true);
            drain();
        }
    }

private:
    // The number in the joined file of the object `ref` points to; an
    // object not yet met is numbered and written after the current one.
    int idOf(QPDFObjectHandle& ref)
    {
        const QPDFObjGen og = ref.getObjGen();
        if (const auto known = ids_.find(og); known != ids_.end())
            return known->second;
        // An image the same as one already written is drawn from that one.
        QByteArray digest;
        if (ref.isStream()) {
            QPDFObjectHandle dict = ref.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (subtype.isName() && subtype.getName() == "/Image") {
                ids_.emplace(og, 0); // an image that holds itself is not followed again
                std::string content;
                Overrides lengthLeftOut;
                lengthLeftOut.length = 0;
                dictionary(dict, content, lengthLeftOut);
                const std::shared_ptr<Buffer> data = ref.getRawStreamData();
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(QByteArrayView(content.data(), static_cast<qsizetype>(content.size())));
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(data->getSize())));
                digest = hash.result();
                ids_.erase(og);
                if (const auto kept = joined_.images.find(digest); kept != joined_.images.end()) {
                    ids_.emplace(og, kept->second);
                    release(og);
                    return kept->second;
                }
            }
        }
        const int id = joined_.out.reserve();
        ids_.emplace(og, id);
        if (!digest.isEmpty())
            joined_.images.emplace(digest, id);
        pending_.push_back(ref);
        return id;
    }

    void drain()
    {
        while (!pending_.empty()) {
            QPDFObjectHandle next = std::move(pending_.back());
            pending_.pop_back();
            write(next, ids_.at(next.getObjGen()), false);
        }
    }

    struct Overrides {
        int parent = 0; // a page's /Parent
        int64_t length = -1; // a stream's /Length
        std::string fontName; // a descriptor's /FontName
    };

    void write(QPDFObjectHandle& object, int id, bool page)
    {
        text_.clear();
        Overrides overrides;
        if (page)
            overrides.parent = joined_.pageTree;
        const QPDFObjGen og = object.getObjGen();
        if (object.isStream()) {
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            overrides.length = static_cast<int64_t>(data->getSize());
            QPDFObjectHandle dict = object.getDict();
            dictionary(dict, text_, overrides);
            text_ += "\nstream\n";
            joined_.out.begin(id);
            joined_.out.put(text_);
            joined_.out.put(std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
            joined_.out.put("\nendstream\nendobj\n");
        } else {
            if (renamed_.count(og) && object.isDictionary()) {
                QPDFObjectHandle name = object.getKey("/FontName");
                if (name.isName() && subsetName(name.getName()))
                    overrides.fontName = "/" + tagOf(id) + name.getName().substr(7);
            }
            if (object.isDictionary())
                dictionary(object, text_, overrides);
            else
                direct(object, text_);
            text_ += "\nendobj\n";
            joined_.out.begin(id);
            joined_.out.put(text_);
        }
        release(og);
    }

    // qpdf's copy of an object written is replaced by a number: not by null,
    // which would take its key out of the dictionaries still to be written
    // that point to it.
    void release(const QPDFObjGen& og) { pdf_.replaceObject(og, QPDFObjectHandle::newInteger(0)); }

    void value(QPDFObjectHandle& object, std::string& to)
    {
        if (object.isIndirect()) {
            to += std::to_string(idOf(object));
            to += " 0 R";
        } else {
            direct(object, to);
        }
    }

    void direct(QPDFObjectHandle& object, std::string& to)
    {
        if (object.isArray()) {
            to += '[';
            bool space = false;
            for (QPDFObjectHandle& item : object.aitems()) {
                if (space)
                    to += ' ';
                space = true;
                value(item, to);
            }
            to += ']';
        } else if (object.isDictionary()) {
            dictionary(object, to, Overrides{});
        } else {
            to += object.unparse();
        }
    }

    void dictionary(QPDFObjectHandle& dict, std::string& to, const Overrides& overrides)
    {
        to += "<<";
        for (auto& [key, item] : dict.ditems()) {
            if ((key == "/Length" && overrides.length >= 0) || (key == "/Parent" && overrides.parent)
                || (key == "/FontName" && !overrides.fontName.empty()))
                continue;
            to += ' ';
            putName(key, to);
            to += ' ';
            value(item, to);
        }
        if (overrides.length >= 0)
            to += " /Length " + std::to_string(overrides.length);
        if (overrides.parent)
            to += " /Parent " + std::to_string(overrides.parent) + " 0 R";
        if (!overrides.fontName.empty()) {
            to += " /FontName ";
            putName(overrides.fontName, to);
        }
        to += " >>";
    }

    QPDF& pdf_;
    Joined& joined_;
    const bool first_;
    std::map<QPDFObjGen, int> ids_; // part's object -> joined file's
    std::vector<QPDFObjectHandle> pending_; // numbered, not yet written
    std::set<QPDFObjGen> renamed_; // descriptors of subsets to rename
    std::string text_;
};

// A part opened through a mapping of its file, nothing repaired.
std::unique_ptr<QPDF> openPart(MappedPart& mapped, const std::filesystem::path& file)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->setAttemptRecovery(false);
    pdf->processInputSource(mapped.source(file.string()));
    return pdf;
}

} // namespace

bool joinPdfFiles(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target,
                  int& pageCount, std::string& error)
{
    pageCount = 0;
    if (parts.empty()) {
        error = "aucune partie à joindre";
        return false;
    }
    // Every part is read as it stands before the file is touched; the
    // highest version of the parts is the file's.
    size_t part = 0;
    std::string version = "1.0";
    try {
        for (part = 0; part < parts.size(); ++part) {
            MappedPart mapped(parts[part]);
            const std::unique_ptr<QPDF> pdf = openPart(mapped, parts[part]);
            pdf->getRoot();
            const std::string v = pdf->getPDFVersion();
            if (std::make_pair(std::stoi(v), std::stoi(v.substr(v.find('.') + 1)))
                > std::make_pair(std::stoi(version), std::stoi(version.substr(version.find('.') + 1))))
                version = v;
        }
    } catch (const std::exception& e) {
        error = "partie " + std::to_string(part + 1) + " : " + e.what();
        return false;
    }

    bool opened = false;
    try {
        Joined joined(target);
        opened = true;
        joined.out.put("%PDF-" + version + "\n%\xe2\xe3\xcf\xd3\n");
        for (part = 0; part < parts.size(); ++part) {
            MappedPart mapped(parts[part]);
            const std::unique_ptr<QPDF> pdf = openPart(mapped, parts[part]);
            PartCopy(*pdf, joined, part == 0).copy();
        }
        joined.out.begin(joined.pageTree);
        std::string tree = "<< /Type /Pages /Count " + std::to_string(joined.pages.size()) + " /Kids [";
        for (size_t i = 0; i < joined.pages.size(); ++i) {
            tree += i ? " " : "";
            tree += std::to_string(joined.pages[i]) + " 0 R";
            if (tree.size() >= 4096) {
                joined.out.put(tree);
                tree.clear();
            }
        }
        joined.out.put(tree + "] >>\nendobj\n");
        joined.out.finish(" /Root " + std::to_string(joined.catalog) + " 0 R" + joined.info + joined.id);
        pageCount = static_cast<int>(joined.pages.size());
        return true;
    } catch (const OutputError& e) {
        error = texteErreurSysteme(e.code);
    } catch (const std::exception& e) {
        error = "partie " + std::to_string(part + 1) + " : " + e.what();
    }
    if (opened) {
        std::error_code ignore;
        std::filesystem::remove(target, ignore);
    }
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
