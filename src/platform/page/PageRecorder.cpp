#include "platform/page/PageCanvas.h"
#include "platform/page/PageFile.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace platform::page {

namespace {

// Share of a line's height above its baseline: the cell boxes of tab stops
// and the first line of a section are placed with it.
constexpr double kAscentShare = 0.79;

QColor shaded(const QColor& color, int percent)
{
    const double p = std::clamp(percent, 0, 100) / 100.0;
    auto mix = [p](int c) { return static_cast<int>(255 + (c - 255) * p + 0.5); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// Whether a tab stop draws its cell: filled other than white, or bordered.
bool drawsCell(const TabStop& c)
{
    return (c.shadePercent > 0 && shaded(c.shadeColor, c.shadePercent) != QColor(Qt::white))
        || (c.pen.style != PenStyle::None && c.borders);
}

std::string withCountSample(std::string_view text)
{
    std::string s(text);
    const std::string mark = kPageCountMark;
    for (size_t pos = 0; (pos = s.find(mark, pos)) != std::string::npos;)
        s.replace(pos, mark.size(), "00");
    return s;
}

struct FontHash {
    size_t operator()(const FontSpec& f) const
    {
        size_t h = std::hash<std::string>()(f.face);
        const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>()(f.sizePt));
        mix(static_cast<size_t>(f.bold) | static_cast<size_t>(f.italic) << 1 | static_cast<size_t>(f.underline) << 2);
        mix(static_cast<size_t>(f.color.rgba64()));
        return h;
    }
};

const FontSpec* intern(const FontSpec& font)
{
    // Never freed: texts of any document may point into it until the end.
    static std::mutex* guard = new std::mutex;
    static auto* fonts = new std::unordered_set<FontSpec, FontHash>;
    std::lock_guard lock(*guard);
    return &*fonts->insert(font).first;
}

} // namespace

FontRef::FontRef()
{
    static const FontSpec* const defaultFont = intern(FontSpec{});
    spec_ = defaultFont;
}

FontRef::FontRef(const FontSpec& font)
    : spec_(intern(font))
{
}

PageRecorder::PageRecorder(Keep keep)
    : keep_(keep)
{
    clear();
}

PageRecorder::~PageRecorder() = default;
PageRecorder::PageRecorder(PageRecorder&&) noexcept = default;
PageRecorder& PageRecorder::operator=(PageRecorder&&) noexcept = default;

void PageRecorder::clear()
{
    if (keep_ == Keep::File) {
        file_.reset(); // the previous job's file goes first
        file_ = std::make_unique<PageFile>();
    }
    filed_ = 0;
    currentFiled_ = false;
    document_ = RecordedDocument{};
    document_.jobDate = QDate::currentDate();
    orientation_ = 0;
    document_.pages.push_back(RecordedPage{});
    cellFillAt_ = 0;
    fills_.clear();
    cells_.clear();
    savedFonts_.clear();
    footerTop_ = kNoFooter;
    marginLeft_ = marginTop_ = marginRight_ = marginBottom_ = 0;
    resetState();
    resetSection();
    home();
}

const PageSource& PageRecorder::pages() const
{
    placeFills();
    if (keep_ == Keep::Memory)
        return document_;
    if (!currentFiled_) {
        file_->add(document_.pages.back());
        currentFiled_ = true;
    }
    return *file_;
}

const RecordedDocument& PageRecorder::document() const
{
    if (keep_ != Keep::Memory)
        throw std::logic_error("PageRecorder::document: the pages are in a file");
    placeFills();
    return document_;
}

RecordedDocument PageRecorder::takeDocument()
{
    RecordedDocument d = std::move(const_cast<RecordedDocument&>(document()));
    clear();
    return d;
}

RecordedPage& PageRecorder::page()
{
    // The current page changes: its copy in the file is taken back.
    if (currentFiled_) {
        file_->dropLast();
        currentFiled_ = false;
    }
    return document_.pages.back();
}

template <typename Op>
void PageRecorder::add(Op&& op)
{
    placeFills();
    page().ops.emplace_back(std::forward<Op>(op));
    cellFillAt_ = page().ops.size();
}

template <typename Op>
void PageRecorder::addCell(Op&& op)
{
    // Behind pending backgrounds, a cell op waits with them: it would
    // otherwise be moved up when they go in before it.
    if (fills_.empty())
        page().ops.emplace_back(std::forward<Op>(op));
    else
        cells_.emplace_back(std::forward<Op>(op));
}

void PageRecorder::addCellFill(PageOp op)
{
    // Cell backgrounds of a run of table rows go beneath every border and
    // text of the run: a row's fill then never covers the rule that the row
    // above draws along their common edge.
    if (fills_.empty())
        cellFillAt_ = std::min(cellFillAt_, page().ops.size());
    fills_.push_back(std::move(op));
}

void PageRecorder::placeFills() const
{
    if (fills_.empty())
        return;
    std::vector<PageOp>& ops = document_.pages.back().ops;
    // Grown to the exact size: an insertion past the capacity would take
    // twice the room and move every op twice.
    if (ops.capacity() < ops.size() + fills_.size() + cells_.size())
        ops.reserve(ops.size() + fills_.size() + cells_.size());
    // Only the cell ops recorded before the first background (none in most
    // runs) move up; those recorded after it follow the backgrounds.
    ops.insert(ops.begin() + static_cast<std::ptrdiff_t>(cellFillAt_), std::make_move_iterator(fills_.begin()),
               std::make_move_iterator(fills_.end()));
    cellFillAt_ += fills_.size();
    fills_.clear();
    ops.insert(ops.end(), std::make_move_iterator(cells_.begin()), std::make_move_iterator(cells_.end()));
    cells_.clear();
}

void PageRecorder::setOrientation(int orientation)
{
    orientation_ = orientation == 0 ? 0 : 1;
}

void PageRecorder::restartJob(int orientation)
{
    // Never a new page: the current one takes the orientation, whatever it holds.
    setOrientation(orientation);
    page().widthMm = orientation_ == 0 ? 210 : 297;
    page().heightMm = orientation_ == 0 ? 297 : 210;
    footerTop_ = kNoFooter;
    home();
}

void PageRecorder::resetState()
{
    font_ = FontSpec{};
    pen_ = Pen{};
    brush_ = Brush{};
    tabShade_ = Qt::white;
    role_ = TextRole::Body;
    clearTabs();
}

void PageRecorder::newPage()
{
    placeFills();
    const double width = orientation_ == 0 ? 210 : 297;
    const double height = orientation_ == 0 ? 297 : 210;
    RecordedPage& current = document_.pages.back();
    if (keep_ == Keep::File) {
        // The finished page goes to the file (unless it is there as it is);
        // the next one is drawn in its room.
        if (!currentFiled_)
            file_->add(current);
        currentFiled_ = false;
        ++filed_;
        current.ops.clear();
        current.widthMm = width;
        current.heightMm = height;
    } else {
        RecordedPage p;
        p.widthMm = width;
        p.heightMm = height;
        // Pages of a report hold about as many ops as the one before: room for
        // them at once (and an eighth more, never touched when not used) instead
        // of the doublings of a growing list.
        p.ops.reserve(current.ops.size() + current.ops.size() / 8);
        document_.pages.push_back(std::move(p));
    }
    cellFillAt_ = 0;
    footerTop_ = kNoFooter;
    home();
}

bool PageRecorder::dropBlankLastPage()
{
    if (currentPage() < 2 || !pageIsBlank())
        return false;
    if (keep_ == Keep::File) {
        // The blank page leaves the file if it was put there; the page before
        // comes back from the file as the current one, in the same room.
        if (currentFiled_) {
            file_->dropLast();
            currentFiled_ = false;
        }
        RecordedPage& current = document_.pages.back();
        RecordedPage previous;
        file_->page(filed_ - 1, previous);
        file_->dropLast();
        --filed_;
        current = std::move(previous);
    } else {
        document_.pages.pop_back();
    }
    // The page before is the current one again; its ops are complete.
    cellFillAt_ = page().ops.size();
    setOrientation(page().widthMm > page().heightMm ? 1 : 0);
    footerTop_ = kNoFooter;
    return true;
}

double PageRecorder::pageWidthMm() const
{
    return document_.pages.back().widthMm;
}

double PageRecorder::pageHeightMm() const
{
    return document_.pages.back().heightMm;
}

std::string PageRecorder::jobDateText() const
{
    return document_.jobDate.toString(QStringLiteral("dd/MM/yy")).toStdString();
}

void PageRecorder::setMargins(double leftMm, double topMm, double rightMm, double bottomMm)
{
    marginLeft_ = leftMm;
    marginTop_ = topMm;
    marginRight_ = rightMm;
    marginBottom_ = bottomMm;
}

void PageRecorder::setSection(double leftMm, double rightMm, double topMm, double bottomMm)
{
    sectionLeft_ = leftMm;
    sectionRight_ = rightMm;
    sectionTop_ = topMm;
    sectionBottom_ = bottomMm;
}

void PageRecorder::resetSection()
{
    setSection(marginLeft_, pageWidthMm() - marginRight_, marginTop_, pageHeightMm() - marginBottom_);
}

void PageRecorder::gotoXY(double xMm, double yMm)
{
    x_ = xMm;
    y_ = yMm;
}

void PageRecorder::newLine()
{
    lineHeight_ = TextMetrics::lineSpacingMm(font_);
    y_ += lineHeight_;
    x_ = sectionLeft_;
    nextTab_ = 0;
}

void PageRecorder::adjustLine()
{
    // The baseline moves down by the growth, so the line's box still starts
    // where the previous line's box ended.
    const double h = TextMetrics::lineSpacingMm(font_);
    if (h > lineHeight_) {
        y_ += h - lineHeight_;
        lineHeight_ = h;
    }
}

void PageRecorder::home()
{
    lineHeight_ = TextMetrics::lineSpacingMm(font_);
    y_ = sectionTop_ + lineHeight_ * kAscentShare;
    x_ = sectionLeft_;
    nextTab_ = 0;
}

void PageRecorder::gotoHeader()
{
    lineHeight_ = TextMetrics::lineSpacingMm(font_);
    y_ = marginTop_ + lineHeight_ * kAscentShare;
    x_ = marginLeft_;
    nextTab_ = 0;
}

void PageRecorder::gotoFooter()
{
    lineHeight_ = TextMetrics::lineSpacingMm(font_);
    y_ = pageHeightMm() - marginBottom_ - lineHeight_ * (1 - kAscentShare);
    x_ = marginLeft_;
    nextTab_ = 0;
}

double PageRecorder::lineTop() const
{
    return y_ - lineHeight_ * kAscentShare;
}

double PageRecorder::textWidthMm(std::string_view text) const
{
    if (text.find(kPageCountMark) == std::string_view::npos)
        return TextMetrics::widthMm(font_, text);
    return TextMetrics::widthMm(font_, withCountSample(text));
}

void PageRecorder::recordText(std::string_view s, double xMm, Align align, double widthMm, bool cell, bool footer)
{
    if (s.empty())
        return;
    // The font is looked up again only when it changed since the last text.
    if (!(*fontRef_ == font_))
        fontRef_ = FontRef(font_);
    TextOp op{xMm, y_, align, widthMm, std::string(s), fontRef_, footer, cell, footer ? TextRole::Body : role_};
    cell ? addCell(std::move(op)) : add(std::move(op));
    if (footer)
        footerTop_ = std::min(footerTop_, y_ - TextMetrics::ascentMm(font_));
}

void PageRecorder::text(std::string_view s, double xMm, Align align, double widthMm, bool cell, bool footer)
{
    const double w = textWidthMm(s);
    recordText(s, xMm, align, widthMm, cell, footer);
    switch (align) {
    case Align::Left: x_ = xMm + w; break;
    case Align::Right: x_ = xMm; break;
    case Align::Center: x_ = xMm + w / 2; break;
    case Align::Justify: x_ = xMm + widthMm; break;
    }
}

void PageRecorder::print(std::string_view s)
{
    text(s, x_, Align::Left);
}

void PageRecorder::printLeft(std::string_view s, double xMm)
{
    text(s, xMm, Align::Left);
}

void PageRecorder::printRight(std::string_view s, double xMm)
{
    text(s, xMm, Align::Right);
}

void PageRecorder::printCenter(std::string_view s, double xMm)
{
    text(s, xMm, Align::Center);
}

void PageRecorder::printJustify(std::string_view s, double xMm, double widthMm)
{
    text(s, xMm, Align::Justify, widthMm);
}

void PageRecorder::printHeader(std::string_view s, Align align)
{
    const double left = marginLeft_, right = pageWidthMm() - marginRight_;
    switch (align) {
    case Align::Right: text(s, right, Align::Right); break;
    case Align::Center: text(s, (left + right) / 2, Align::Center); break;
    default: text(s, left, Align::Left); break;
    }
}

void PageRecorder::printFooter(std::string_view s, Align align)
{
    const double left = marginLeft_, right = pageWidthMm() - marginRight_;
    switch (align) {
    case Align::Right: text(s, right, Align::Right, 0, false, true); break;
    case Align::Center: text(s, (left + right) / 2, Align::Center, 0, false, true); break;
    default: text(s, left, Align::Left, 0, false, true); break;
    }
}

double PageRecorder::bodyBottomMm() const
{
    return std::min(footerTop_ - kFooterClearanceMm, sectionBottom_);
}

void PageRecorder::setFont(const std::string& face, double sizePt)
{
    font_.face = face;
    font_.sizePt = sizePt;
}

void PageRecorder::setFontSize(double sizePt)
{
    font_.sizePt = sizePt;
}

void PageRecorder::setBold(bool on)
{
    font_.bold = on;
}

void PageRecorder::setItalic(bool on)
{
    font_.italic = on;
}

void PageRecorder::setUnderline(bool on)
{
    font_.underline = on;
}

void PageRecorder::setFontColor(const QColor& color)
{
    font_.color = color;
}

void PageRecorder::saveFont(int number)
{
    savedFonts_[number] = font_;
}

bool PageRecorder::restoreFont(int number)
{
    const auto it = savedFonts_.find(number);
    if (it == savedFonts_.end())
        return false;
    font_ = it->second;
    return true;
}

void PageRecorder::setTab(std::optional<double> posMm, Align align, double widthMm, double marginMm, int borders,
                          int shadePercent)
{
    TabStop t;
    if (posMm)
        t.posMm = *posMm;
    else
        t.posMm = tabs_.empty() ? sectionLeft_ : tabs_.back().posMm + tabs_.back().widthMm;
    t.align = align;
    t.widthMm = widthMm;
    t.marginMm = marginMm;
    t.borders = borders;
    t.shadePercent = shadePercent;
    t.shadeColor = tabShade_;
    t.pen = pen_;
    tabs_.push_back(t);
    if (drawsCell(t)) {
        drawnLeftMm_ = tabsDrawn_ ? std::min(drawnLeftMm_, t.posMm) : t.posMm;
        drawnRightMm_ = tabsDrawn_ ? std::max(drawnRightMm_, t.posMm + t.widthMm) : t.posMm + t.widthMm;
        tabsDrawn_ = true;
    }
}

void PageRecorder::clearTabs()
{
    tabs_.clear();
    tabsDrawn_ = false;
    nextTab_ = 0;
}

void PageRecorder::printTab(std::string_view s)
{
    printTab(s, -1, -1);
}

void PageRecorder::printTab(std::string_view s, int before, int after)
{
    if (nextTab_ >= tabs_.size()) {
        print(s);
        return;
    }
    const size_t tab = nextTab_++;
    const TabStop& t = tabs_[tab];
    const double top = lineTop(), bottom = top + lineHeight_;
    const double left = t.posMm, right = t.posMm + t.widthMm;
    if (t.shadePercent > 0)
        addCellFill(RectOp{QRectF(QPointF(left, top), QPointF(right, bottom)), Pen{Qt::black, PenStyle::None, 0},
                           Brush{shaded(t.shadeColor, t.shadePercent), true}});
    if (t.pen.style != PenStyle::None) {
        if (t.borders & 1)
            addCell(LineOp{left, top, left, bottom, t.pen});
        if (t.borders & 2)
            addCell(LineOp{right, top, right, bottom, t.pen});
        if (t.borders & 4)
            addCell(LineOp{left, top, right, top, t.pen});
        if (t.borders & 8)
            addCell(LineOp{left, bottom, right, bottom, t.pen});
    }
    // A text may run into the next cells, never out of the table's drawn
    // cells (a blank cell placing the table on the page is not part of it),
    // nor past the cells it is given: one that would is drawn smaller, to the
    // width it has up to that edge. A table that draws no cell and a text
    // given no cells have no edge to keep to.
    double anchor = left + t.marginMm;
    if (t.align == Align::Right)
        anchor = right - t.marginMm;
    else if (t.align == Align::Center)
        anchor = (left + right) / 2;
    // Only the size may change for the cell.
    const double keptSizePt = font_.sizePt;
    const bool bounded = before >= 0 || after >= 0;
    if (tabsDrawn_ || bounded) {
        double leftEdge = tabsDrawn_ ? drawnLeftMm_ : -std::numeric_limits<double>::infinity();
        double rightEdge = tabsDrawn_ ? drawnRightMm_ : std::numeric_limits<double>::infinity();
        if (before >= 0) {
            const TabStop& first = tabs_[tab - std::min(tab, static_cast<size_t>(before))];
            leftEdge = std::max(leftEdge, first.posMm);
        }
        if (after >= 0) {
            const TabStop& last = tabs_[std::min(tabs_.size() - 1, tab + static_cast<size_t>(after))];
            rightEdge = std::min(rightEdge, last.posMm + last.widthMm);
        }
        // Rounding keeps order: the least of the edges plus the margin is the
        // least of each edge plus the margin.
        const double tableLeft = leftEdge + t.marginMm;
        const double tableRight = rightEdge - t.marginMm;
        const double room = t.align == Align::Right ? anchor - tableLeft
            : t.align == Align::Center              ? 2 * std::min(anchor - tableLeft, tableRight - anchor)
                                                    : tableRight - anchor;
        const double width = textWidthMm(s);
        if (room > 0 && width > room) {
            font_.sizePt = keptSizePt * room / width;
            while (font_.sizePt > 0.5 && textWidthMm(s) > room)
                font_.sizePt *= 0.99;
        }
    }
    // The pen goes to the cell's right edge, wherever the text ends.
    recordText(s, anchor, t.align == Align::Right || t.align == Align::Center ? t.align : Align::Left, 0, true, false);
    font_.sizePt = keptSizePt;
    x_ = right;
}

size_t PageRecorder::opCount() const
{
    placeFills();
    return document_.pages.back().ops.size();
}

std::vector<PageOp> PageRecorder::takeOps(size_t from)
{
    placeFills();
    std::vector<PageOp>& ops = page().ops;
    from = std::min(from, ops.size());
    std::vector<PageOp> taken(std::make_move_iterator(ops.begin() + static_cast<std::ptrdiff_t>(from)),
                              std::make_move_iterator(ops.end()));
    ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(from), ops.end());
    cellFillAt_ = ops.size();
    return taken;
}

void PageRecorder::putOps(std::vector<PageOp> ops, double dyMm)
{
    for (PageOp& op : ops) {
        if (auto* t = std::get_if<TextOp>(&op)) {
            t->yMm += dyMm;
        } else if (auto* l = std::get_if<LineOp>(&op)) {
            l->y1Mm += dyMm;
            l->y2Mm += dyMm;
        } else if (auto* r = std::get_if<RectOp>(&op)) {
            r->rectMm.translate(0, dyMm);
        } else {
            std::get<PictureOp>(op).rectMm.translate(0, dyMm);
        }
        add(std::move(op));
    }
}

void PageRecorder::setPen(const QColor& color, PenStyle style, double widthMm)
{
    pen_ = Pen{color, style, widthMm};
}

void PageRecorder::setBrush(const QColor& color, bool filled)
{
    brush_ = Brush{color, filled};
}

void PageRecorder::line(double x1Mm, double y1Mm, double x2Mm, double y2Mm)
{
    add(LineOp{x1Mm, y1Mm, x2Mm, y2Mm, pen_});
}

void PageRecorder::rectangle(double x1Mm, double y1Mm, double x2Mm, double y2Mm)
{
    add(RectOp{QRectF(QPointF(x1Mm, y1Mm), QPointF(x2Mm, y2Mm)).normalized(), pen_, brush_});
}

void PageRecorder::drawPicture(const Picture& picture, double x1Mm, double y1Mm, double x2Mm, double y2Mm)
{
    if (picture.isNull())
        return;
    add(PictureOp{QRectF(QPointF(x1Mm, y1Mm), QPointF(x2Mm, y2Mm)).normalized(), std::make_shared<Picture>(picture),
                  role_});
}

} // namespace platform::page
