#include "platform/page/PageFile.h"

#include "platform/page/Picture.h"
#include "platform/process/TexteErreur.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

namespace platform::page {

namespace {

// Lines and boxes are plain values, written as their bytes; texts and
// pictures field by field.
static_assert(std::is_trivially_copyable_v<LineOp>);
static_assert(std::is_trivially_copyable_v<RectOp>);
static_assert(std::is_trivially_copyable_v<QRectF>);

enum Kind : char { kText = 'T',
                   kLine = 'L',
                   kRect = 'R',
                   kPicture = 'P' };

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
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }
    std::string_view bytes(size_t n) { return {take(n), n}; }

private:
    const char* take(size_t n)
    {
        if (static_cast<size_t>(end_ - at_) < n)
            throw std::runtime_error("page illisible dans le fichier des pages");
        const char* p = at_;
        at_ += n;
        return p;
    }
    const char* at_;
    const char* end_;
};

std::string systemError(const char* what, int code)
{
    return std::string(what) + " dans le dossier temporaire « " + QDir::tempPath().toStdString()
        + " » : " + texteErreurSysteme(code);
}

int temporaryFile()
{
    const QByteArray dir = QDir::tempPath().toLocal8Bit();
#ifdef O_TMPFILE
    const int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    // A named file removed at once where unnamed ones are not supported.
    std::string name = dir.toStdString() + "/ifcsocial-pages-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

PageFile::PageFile()
    : fd_(temporaryFile())
{
    if (fd_ < 0)
        throw PagesNonConservees(systemError("impossible de créer le fichier des pages", errno));
}

PageFile::~PageFile()
{
    ::close(fd_);
}

void PageFile::add(const RecordedPage& page)
{
    Entry entry;
    entry.offset = end_;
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
            put(out, static_cast<std::uint32_t>(pictures_.size()));
            pictures_.push_back(p->picture);
        }
    }
    entry.bytes = static_cast<std::uint32_t>(out.size() - start);
    if (out.size() < kBatchBytes) {
        end_ += entry.bytes;
        index_.push_back(entry);
        return;
    }
    try {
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
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::pwrite(fd_, out.data() + done, out.size() - done, static_cast<off_t>(written_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing at all: the disk is full. The pages held
            // stay in memory, readable.
            const int code = n < 0 ? errno : ENOSPC;
            throw PagesNonConservees(systemError("impossible d'écrire le fichier des pages", code));
        }
        done += static_cast<size_t>(n);
    }
    written_ = end_;
    held_.clear();
    // A page far larger than the others does not keep its room.
    if (held_.capacity() > 2 * kBatchBytes + (1u << 22))
        std::string().swap(held_);
}

void PageFile::dropLast()
{
    if (index_.empty())
        return;
    end_ = index_.back().offset;
    if (end_ >= written_)
        held_.resize(static_cast<size_t>(end_ - written_));
    else {
        // Written already, and the last: nothing is held after it.
        written_ = end_;
        held_.clear();
    }
    pictures_.resize(index_.back().pictures);
    index_.pop_back();
}

const RecordedPage& PageFile::page(int index, RecordedPage& buffer) const
{
    const Entry& entry = index_.at(static_cast<size_t>(index));
    std::string bytes;
    if (entry.offset >= written_) {
        // Not written yet: held in memory.
        bytes.assign(held_, static_cast<size_t>(entry.offset - written_), entry.bytes);
    } else
        bytes.assign(entry.bytes, '\0');
    for (size_t done = entry.offset >= written_ ? bytes.size() : 0; done < bytes.size();) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(entry.offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw PagesNonConservees(systemError("impossible de relire le fichier des pages", n < 0 ? errno : EIO));
        done += static_cast<size_t>(n);
    }
    buffer.widthMm = entry.widthMm;
    buffer.heightMm = entry.heightMm;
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
            buffer.ops.emplace_back(PictureOp{rect, pictures_.at(in.get<std::uint32_t>())});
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
        if (&p == &buffer)
            d.pages[static_cast<size_t>(i)] = std::move(buffer);
        else
            d.pages[static_cast<size_t>(i)] = p;
    }
    return d;
}

} // namespace platform::page
