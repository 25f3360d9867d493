/*
 * Checks recorded pages for drawing operations that a reader would find misplaced, working only
 * from their boxes in millimetres and their roles. layoutFaults first tests each operation alone
 * against the page edges and the footer, then runs the checks that need the whole page: overlaps,
 * reading order and nearly empty chapter pages. cellOverlaps is a separate pass over table lines.
 * Each check appends to a list of faults, which describeFaults turns into French text. The pages
 * are only read, and pointers to their operations are held no longer than one check, so nothing
 * carries over from page to page.
 */
#include "platform/page/LayoutCheck.h"

#include "platform/page/TextMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace platform::page {

namespace {

// Slack for rounding and for rules drawn along an edge; it is applied on the lenient side of each
// comparison.
constexpr double kTolerance = 0.05; // mm
// Points to millimetres, at 72 points to the inch: 6 pt is about 2.12 mm.
constexpr double kLeastFooterGapMm = kLeastFooterGapPt * 25.4 / 72;

std::string sampleText(const std::string& text)
{
    // The page count is not known here: two digits stand for it.
    std::string s = text;
    const std::string mark = kPageCountMark;
    for (size_t pos = 0; (pos = s.find(mark, pos)) != std::string::npos;)
        s.replace(pos, mark.size(), "00");
    return s;
}

QRectF textBounds(const TextOp& t)
{
    const FontSpec& font = *t.font;
    // A justified text fills the width it was given, so that width is used; the others are
    // measured with the page count already replaced, as the mark itself would have another width.
    const double width = t.align == Align::Justify ? t.widthMm : TextMetrics::widthMm(font, sampleText(t.text));
    double left = t.xMm;
    // xMm is the left edge, the right edge or the middle, depending on the alignment. With x = 100
    // and a width of 30, the box starts at 100, 70 or 85.
    if (t.align == Align::Right)
        left = t.xMm - width;
    else if (t.align == Align::Center)
        left = t.xMm - width / 2;
    // yMm is the baseline, so the box rises above it by the ascent and goes below it by the
    // descent.
    const double top = t.yMm - TextMetrics::ascentMm(font);
    return QRectF(left, top, width, TextMetrics::ascentMm(font) + TextMetrics::descentMm(font));
}

std::string whatOf(const PageOp& op)
{
    if (const auto* t = std::get_if<TextOp>(&op)) {
        std::string s = sampleText(t->text);
        if (s.size() > 60)
            s = s.substr(0, 57) + "...";
        return "texte « " + s + " »";
    }
    if (std::holds_alternative<LineOp>(op))
        return "trait";
    if (std::holds_alternative<RectOp>(op))
        return "cadre";
    // What is neither text, line nor rectangle is called an image. describeFaults looks for this
    // very word at the start to choose the gender of its wording.
    return "image";
}

bool isFooterText(const PageOp& op)
{
    const auto* t = std::get_if<TextOp>(&op);
    return t && t->footer;
}

// Blanks and no-break spaces only.
bool isBlank(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        // A no-break space takes two bytes in UTF-8, so the second is stepped over here as well.
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool isBlankText(const PageOp& op)
{
    const auto* t = std::get_if<TextOp>(&op);
    return t && isBlank(t->text);
}

// A text of the body that shows something (not the title band's).
const TextOp* bodyText(const PageOp& op)
{
    const auto* t = std::get_if<TextOp>(&op);
    return t && !t->footer && t->role != TextRole::Band && !isBlank(t->text) ? t : nullptr;
}

// A picture of the body: a chart or a legend, not the band's logo.
const PictureOp* bodyPicture(const PageOp& op)
{
    const auto* p = std::get_if<PictureOp>(&op);
    return p && p->role != TextRole::Band ? p : nullptr;
}

bool isBand(const PageOp& op)
{
    if (const auto* t = std::get_if<TextOp>(&op))
        return t->role == TextRole::Band && !isBlank(t->text);
    const auto* p = std::get_if<PictureOp>(&op);
    return p && p->role == TextRole::Band;
}

// The bytes of the blanks (no-break spaces too) at the start of `text`.
size_t leadingBlanks(std::string_view text)
{
    size_t n = 0;
    while (n < text.size()) {
        if (text[n] == ' ')
            ++n;
        else if (text.compare(n, 2, "\xC2\xA0") == 0)
            n += 2;
        else
            break;
    }
    return n;
}

// The bytes of the blanks at the end of `text`.
size_t trailingBlanks(std::string_view text)
{
    size_t n = 0;
    while (n < text.size()) {
        if (text[text.size() - 1 - n] == ' ')
            ++n;
        else if (n + 2 <= text.size() && text.compare(text.size() - 2 - n, 2, "\xC2\xA0") == 0)
            n += 2;
        else
            break;
    }
    return n;
}

// A text's box without the blanks at either end: what its ink covers.
QRectF inkBounds(const TextOp& t)
{
    const QRectF box = textBounds(t);
    if (t.align == Align::Justify)
        return box;
    const std::string s = sampleText(t.text);
    const size_t before = leadingBlanks(s);
    // In a text of blanks only, both counts cover the whole of it: two blanks give before = 2 and
    // after = min(2, 0) = 0. Without the limit, the unsigned length below would wrap round.
    const size_t after = std::min(trailingBlanks(s), s.size() - before);
    const FontSpec& font = *t.font;
    const double left = box.left() + TextMetrics::widthMm(font, s.substr(0, before));
    const double width = TextMetrics::widthMm(font, s.substr(before, s.size() - before - after));
    return QRectF(left, box.top(), width, box.height());
}

double area(const QRectF& r)
{
    // Boxes that do not meet intersect in an empty rectangle, which counts as 0 here.
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// The heading with nothing under it, and the legends with no chart above
// them.
void readingFaults(const RecordedPage& page, int pageNumber, std::vector<LayoutFault>& faults)
{
    // Ops starting within this of one another are on one line.
    constexpr double kSameLine = 0.5; // mm
    // Operations come in drawing order, not from top to bottom, so the lowest one is tracked
    // through the whole page.
    double lowest = -1; // top of the lowest text or picture
    bool lowestIsHeading = false;
    const PageOp* lowestHeading = nullptr;
    std::optional<double> firstChart; // top of the highest chart
    for (const PageOp& op : page.ops) {
        const TextOp* t = bodyText(op);
        const PictureOp* p = bodyPicture(op);
        if (!t && !p)
            continue;
        const double top = opBoundsMm(op).top();
        // Legends are left out, or a legend drawn as a picture would pass for its own chart.
        if (p && p->role != TextRole::Legend)
            firstChart = std::min(firstChart.value_or(top), top);
        const bool heading = t && t->role == TextRole::Heading;
        // More than 0.5 mm further down starts a new lowest line; within 0.5 mm either way, the
        // operation shares that line, which stays a heading only if all on it are. With a heading
        // at 200, a plain text at 200.3 clears the flag and one at 200.6 replaces the heading.
        if (top > lowest + kSameLine) {
            lowest = top;
            lowestIsHeading = heading;
            lowestHeading = heading ? &op : nullptr;
        } else if (top > lowest - kSameLine) {
            lowestIsHeading = lowestIsHeading && heading;
        }
    }
    // At the foot: in the lower half of the page (one in the upper half
    // that nothing follows is a short chapter's last line).
    if (lowestIsHeading && lowestHeading && opBoundsMm(*lowestHeading).top() > page.heightMm / 2)
        faults.push_back({pageNumber, LayoutFault::Kind::HeadingLast, opBoundsMm(*lowestHeading), whatOf(*lowestHeading)});
    // A second pass, because a chart may be drawn after its legend: firstChart is only final once
    // every operation has been seen.
    for (const PageOp& op : page.ops) {
        const TextOp* t = bodyText(op);
        const PictureOp* p = bodyPicture(op);
        if (!(t && t->role == TextRole::Legend) && !(p && p->role == TextRole::Legend))
            continue;
        const QRectF b = opBoundsMm(op);
        // A chart starting at the same height as the legend is accepted, so a legend beside its
        // chart is no fault.
        if (!firstChart || *firstChart > b.top()) {
            faults.push_back({pageNumber, LayoutFault::Kind::LegendApart, b, whatOf(op)});
            // One fault a page is enough, even when a legend is made of several texts.
            break;
        }
    }
}

// The texts whose ink covers a quarter of another's (the later one drawn is
// named, once), and the texts a quarter inside a picture.
void overlapFaults(const RecordedPage& page, int pageNumber, std::vector<LayoutFault>& faults)
{
    constexpr double kShare = 0.25;
    constexpr double kSameBaseline = 0.1; // mm
    struct Ink {
        QRectF box;
        const TextOp* text;
        size_t order; // drawing order
        const PageOp* op;
    };
    std::vector<Ink> inks;
    std::vector<QRectF> pictures;
    for (const PageOp& op : page.ops) {
        if (const TextOp* t = bodyText(op)) {
            const QRectF box = inkBounds(*t);
            // order is the text's index at the time it is added. It survives the sort by position
            // below, so it still tells which text was drawn later.
            if (area(box) > 0)
                inks.push_back({box, t, inks.size(), &op});
        } else if (const PictureOp* p = bodyPicture(op)) {
            // A rectangle given with a negative width or height is turned round first, so that its
            // area and intersections come out right.
            pictures.push_back(p->rectMm.normalized());
        }
    }
    for (const Ink& ink : inks) {
        for (const QRectF& picture : pictures) {
            // The share is that of the text's area, not the picture's: a small label inside a
            // large chart is reported.
            if (area(ink.box.intersected(picture)) > kShare * area(ink.box)) {
                faults.push_back({pageNumber, LayoutFault::Kind::TextInPicture, ink.box, whatOf(*ink.op)});
                break;
            }
        }
    }
    // Indexed by order, not by place in the sorted list, so that a text lying over several others
    // is reported once.
    std::vector<bool> named(inks.size(), false);
    std::sort(inks.begin(), inks.end(), [](const Ink& a, const Ink& b) { return a.box.left() < b.box.left(); });
    for (size_t i = 0; i < inks.size(); ++i) {
        // As the boxes are sorted by left edge, the first one starting at or past the right edge
        // of box i ends the search: no later one can reach it.
        for (size_t j = i + 1; j < inks.size() && inks[j].box.left() < inks[i].box.right(); ++j) {
            const Ink& a = inks[i];
            const Ink& b = inks[j];
            // Two cells of one table line: cellOverlaps' concern.
            if (a.text->cell && b.text->cell && std::abs(a.text->yMm - b.text->yMm) < kSameBaseline)
                continue;
            // Measured against the smaller box. For 10 x 4 mm against 40 x 4 mm the limit is 10
            // mm²: a 3 x 4 overlap (12) is a fault, a 2 x 4 one (8) is not.
            if (area(a.box.intersected(b.box)) <= kShare * std::min(area(a.box), area(b.box)))
                continue;
            const Ink& later = a.order > b.order ? a : b;
            if (!named[later.order]) {
                named[later.order] = true;
                faults.push_back({pageNumber, LayoutFault::Kind::TextOverText, later.box, whatOf(*later.op)});
            }
        }
    }
}

// The words of a text: its runs between blanks that hold a letter or a
// digit.
int wordCount(const std::string& text)
{
    int n = 0;
    bool shows = false;
    // The loop goes one step past the last byte, so that the end of the text closes the last word
    // as a blank would. "Total : 12" gives 2, since ':' alone holds no letter or digit.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text.compare(i, 2, "\xC2\xA0") == 0) {
            n += shows ? 1 : 0;
            shows = false;
            continue;
        }
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // beyond ASCII.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shows = shows || std::isalnum(c) || c >= 0x80;
    }
    return n;
}

// A chapter page (one with a title band) whose body is one or two words and
// no picture.
void loneWordFaults(const RecordedPage& page, int pageNumber, std::vector<LayoutFault>& faults)
{
    if (std::none_of(page.ops.begin(), page.ops.end(), isBand))
        return;
    int words = 0;
    QRectF bounds;
    std::string shown;
    for (const PageOp& op : page.ops) {
        // A single picture in the body is content enough, whatever the number of words.
        if (bodyPicture(op))
            return;
        const TextOp* t = bodyText(op);
        const int n = t ? wordCount(t->text) : 0;
        // A text without any word, such as a lone dash "-", neither counts nor widens the reported
        // box.
        if (n == 0)
            continue;
        words += n;
        // The count runs over all the body's texts together, so two texts of one word each are
        // still a fault and a third word clears the page.
        if (words > 2)
            return;
        bounds = bounds.isNull() ? opBoundsMm(op) : bounds.united(opBoundsMm(op));
        shown += (shown.empty() ? "" : " ") + sampleText(t->text);
    }
    if (words > 0)
        faults.push_back({pageNumber, LayoutFault::Kind::LoneWords, bounds, "texte « " + shown + " »"});
}

// The faults `check` finds on each page, in page order.
template <class Check>
std::vector<LayoutFault> onEveryPage(const RecordedDocument& document, Check check)
{
    std::vector<LayoutFault> faults;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        // Pages are numbered from 1 in faults, but indexed from 0 here.
        std::vector<LayoutFault> f = check(document.pages[i], static_cast<int>(i) + 1);
        faults.insert(faults.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
    }
    return faults;
}

} // namespace

QRectF opBoundsMm(const PageOp& op)
{
    if (const auto* t = std::get_if<TextOp>(&op))
        return textBounds(*t);
    if (const auto* l = std::get_if<LineOp>(&op))
        return QRectF(QPointF(std::min(l->x1Mm, l->x2Mm), std::min(l->y1Mm, l->y2Mm)),
                      QPointF(std::max(l->x1Mm, l->x2Mm), std::max(l->y1Mm, l->y2Mm)));
    if (const auto* r = std::get_if<RectOp>(&op))
        return r->rectMm.normalized();
    // std::get throws if the operation holds another type, so a new kind of operation needs its
    // own case above this line.
    return std::get<PictureOp>(op).rectMm.normalized();
}

std::vector<LayoutFault> layoutFaults(const RecordedPage& page, int pageNumber)
{
    // Only the vertical extent matters: an operation at footer height is a fault even when it
    // stands beside the footer's texts.
    std::optional<std::pair<double, double>> band; // top and bottom of the footer's texts
    for (const PageOp& op : page.ops) {
        if (!isFooterText(op))
            continue;
        const QRectF b = opBoundsMm(op);
        band = band ? std::make_pair(std::min(band->first, b.top()), std::max(band->second, b.bottom()))
                    : std::make_pair(b.top(), b.bottom());
    }
    std::vector<LayoutFault> faults;
    for (const PageOp& op : page.ops) {
        const QRectF b = opBoundsMm(op);
        if (b.left() < -kTolerance || b.top() < -kTolerance || b.right() > page.widthMm + kTolerance
            || b.bottom() > page.heightMm + kTolerance) {
            faults.push_back({pageNumber, LayoutFault::Kind::OffPage, b, whatOf(op)});
            // An operation off the page is reported for that alone here; the whole-page checks
            // below still take it into account.
            continue;
        }
        // With footer texts from 280 to 284 mm, an operation starting higher up and ending at 281
        // is over the footer, one ending at 278.5 is too near (the limit is about 277.93) and one
        // ending at 277.9 is fine. What starts below the footer is neither.
        if (band && !isFooterText(op) && b.top() < band->second - kTolerance) {
            if (b.bottom() > band->first + kTolerance)
                faults.push_back({pageNumber, LayoutFault::Kind::OverFooter, b, whatOf(op)});
            else if (b.bottom() > band->first - kLeastFooterGapMm + kTolerance && !isBlankText(op))
                faults.push_back({pageNumber, LayoutFault::Kind::NearFooter, b, whatOf(op)});
        }
        // bodyText already leaves out the footer, the title band and blank texts, so small print
        // there is not reported.
        if (const TextOp* t = bodyText(op); t && !t->cell && t->font->sizePt < kSmallestTextPt)
            faults.push_back({pageNumber, LayoutFault::Kind::TinyText, b, whatOf(op)});
    }
    overlapFaults(page, pageNumber, faults);
    readingFaults(page, pageNumber, faults);
    loneWordFaults(page, pageNumber, faults);
    return faults;
}

std::vector<LayoutFault> layoutFaults(const RecordedDocument& document)
{
    // The lambda picks the overload for one page: the bare name layoutFaults stands for two
    // functions, and the template could not tell which is meant.
    return onEveryPage(document, [](const RecordedPage& page, int n) { return layoutFaults(page, n); });
}

std::vector<LayoutFault> cellOverlaps(const RecordedPage& page, int pageNumber)
{
    struct Cell {
        double baseline;
        QRectF bounds;
        const PageOp* op;
    };
    std::vector<Cell> cells;
    for (const PageOp& op : page.ops)
        if (const TextOp* t = bodyText(op); t && t->cell)
            cells.push_back({t->yMm, opBoundsMm(op), &op});
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.baseline < b.baseline; });
    std::vector<LayoutFault> faults;
    constexpr double kSameBaseline = 0.1; // mm
    for (size_t line = 0; line < cells.size();) {
        size_t end = line + 1;
        // The distance is taken from the first cell of the line, not from the previous one, so
        // small steps do not add up: baselines 50, 50.06 and 50.12 give a line of two cells, then
        // a new one.
        while (end < cells.size() && cells[end].baseline - cells[line].baseline < kSameBaseline)
            ++end;
        std::sort(cells.begin() + static_cast<std::ptrdiff_t>(line), cells.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const Cell& a, const Cell& b) { return a.bounds.left() < b.bounds.left(); });
        // The furthest right edge is kept, not just the neighbour's. With cells over 10-60, 20-30
        // and 50-70, the third clears the second but still runs into the first, and is reported.
        double right = -1; // the furthest right of the texts to the left
        for (size_t i = line; i < end; ++i) {
            if (i > line && cells[i].bounds.left() < right - kTolerance)
                faults.push_back({pageNumber, LayoutFault::Kind::CellsOverlap, cells[i].bounds, whatOf(*cells[i].op)});
            right = std::max(right, cells[i].bounds.right());
        }
        // The next line starts at the first cell outside this one; end is at least line + 1, so
        // the loop moves on each time.
        line = end;
    }
    return faults;
}

std::vector<LayoutFault> cellOverlaps(const RecordedDocument& document)
{
    return onEveryPage(document, [](const RecordedPage& page, int n) { return cellOverlaps(page, n); });
}

std::string describeFaults(const std::vector<LayoutFault>& faults)
{
    std::string s;
    for (const LayoutFault& f : faults) {
        char place[96];
        // The size bound cuts an overlong text instead of writing past the buffer.
        std::snprintf(place, sizeof place, " (x %.1f-%.1f, y %.1f-%.1f)", f.boundsMm.left(), f.boundsMm.right(),
                      f.boundsMm.top(), f.boundsMm.bottom());
        const char* faute = "";
        // There is no default case, so that compilers can warn when a new Kind has no wording;
        // such a fault would print with its place only.
        switch (f.kind) {
        case LayoutFault::Kind::OverFooter: faute = " sur le pied de page"; break;
        case LayoutFault::Kind::NearFooter: faute = " trop près du pied de page"; break;
        case LayoutFault::Kind::OffPage: faute = " hors de la page"; break;
        case LayoutFault::Kind::TinyText: faute = " en trop petits caractères"; break;
        case LayoutFault::Kind::HeadingLast: faute = " seul en bas de page"; break;
        case LayoutFault::Kind::LegendApart:
            // The French participle agrees with the noun that whatOf put first: feminine after
            // "image", masculine after "texte".
            faute = f.what.rfind("image", 0) == 0 ? " séparée de son graphique" : " séparé de son graphique";
            break;
        case LayoutFault::Kind::TextOverText: faute = " sur un autre texte"; break;
        case LayoutFault::Kind::TextInPicture: faute = " dans le cadre d'une image"; break;
        case LayoutFault::Kind::LoneWords: faute = " seul sur sa page"; break;
        case LayoutFault::Kind::CellsOverlap: faute = " sur le texte d'une autre cellule"; break;
        }
        s += "page " + std::to_string(f.page) + " : " + f.what + faute + place + "\n";
    }
    return s;
}

} // namespace platform::page
