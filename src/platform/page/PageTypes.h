#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QSizeF>

namespace platform::page {

class Picture;
class PageFile;

enum class Align { Left,
                   Right,
                   Center,
                   Justify };

// A font as reports name it ("Arial", "Calibri"...); the face is mapped to an
// installed metric-compatible font when measured or drawn.
struct FontSpec {
    std::string face = "Arial";
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec&) const = default;
};

// A recorded text's font: one shared copy of each distinct font, kept for
// the life of the process (a document uses a few dozen), so that each text
// holds a pointer instead of a whole font. Equal fonts give the same pointer.
class FontRef {
public:
    FontRef(); // the default font
    FontRef(const FontSpec& font); // NOLINT: a font stands for its reference
    const FontSpec& operator*() const { return *spec_; }
    const FontSpec* operator->() const { return spec_; }
    operator const FontSpec&() const { return *spec_; } // NOLINT
    bool operator==(const FontRef& other) const { return spec_ == other.spec_; }

private:
    friend class PageFile; // reads back the pointers it wrote
    explicit FontRef(const FontSpec* interned)
        : spec_(interned)
    {
    }
    const FontSpec* spec_;
};

enum class PenStyle { Solid,
                      Dash,
                      Dot,
                      DashDot,
                      DashDotDot,
                      None };

struct Pen {
    QColor color = Qt::black;
    PenStyle style = PenStyle::Solid;
    double widthMm = 0.25;
};

struct Brush {
    QColor color = Qt::white;
    bool filled = true;
};

// What a text or picture is to its reader, for the layout check: a heading
// belongs with what follows it, a legend with the chart above it; the title
// band tops every page of a chapter (a page without one is a cover or a
// divider) and is no part of its body.
enum class TextRole : std::uint8_t { Body,
                                     Heading,
                                     Legend,
                                     Band };

// Text drawn on a page. Its place is an anchor: x is the left edge, the
// right edge or the centre by alignment (for Justify, the left edge of a
// line widthMm wide), y the baseline. Texts holding the page-count mark are
// laid out when the page count is known.
struct TextOp {
    double xMm = 0;
    double yMm = 0;
    Align align = Align::Left;
    double widthMm = 0;
    std::string text;
    FontRef font;
    bool footer = false; // part of the page footer
    bool cell = false; // in a table cell, at the size its row asks for
    TextRole role = TextRole::Body;
};

struct LineOp {
    double x1Mm = 0, y1Mm = 0, x2Mm = 0, y2Mm = 0;
    Pen pen;
};

struct RectOp {
    QRectF rectMm;
    Pen pen;
    Brush brush;
};

struct PictureOp {
    QRectF rectMm;
    std::shared_ptr<const Picture> picture;
    TextRole role = TextRole::Body;
};

using PageOp = std::variant<TextOp, LineOp, RectOp, PictureOp>;

struct RecordedPage {
    double widthMm = 210;
    double heightMm = 297;
    std::vector<PageOp> ops;
};

// Where replays take the pages of a rendering from: the pages in memory, or
// a page file. Pages may be read from several threads at once.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pageSizeMm(int index) const = 0;
    // About how much drawing the page holds, to share pages out evenly.
    virtual size_t pageWeight(int index) const = 0;
    // The page at index (from 0, in range); `buffer` holds it when it has to
    // be read back, so the reference lives as long as the buffer and the source.
    virtual const RecordedPage& page(int index, RecordedPage& buffer) const = 0;
};

// The in-memory snapshot of a rendering: every page with its display list.
struct RecordedDocument final : PageSource {
    std::vector<RecordedPage> pages;
    QDate jobDate;

    int pageCount() const override { return static_cast<int>(pages.size()); }
    QSizeF pageSizeMm(int index) const override { return {pages[index].widthMm, pages[index].heightMm}; }
    size_t pageWeight(int index) const override { return pages[index].ops.size() + 1; }
    const RecordedPage& page(int index, RecordedPage&) const override { return pages[index]; }
};

// Every page of a source in memory (small documents and tests).
RecordedDocument copyPages(const PageSource& source);

// The room kept between a page's body and the top of its footer texts, the
// same on every page (8.5 pt).
inline constexpr double kFooterClearanceMm = 3;

// Stands in a recorded text for the page count, known only at the end.
inline constexpr const char* kPageCountMark = "\xEE\x80\x80"; // U+E000

} // namespace platform::page
