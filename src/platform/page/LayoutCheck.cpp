#include "platform/page/LayoutCheck.h"

#include "platform/page/TextMetrics.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace platform::page {

namespace {

constexpr double kTolerance = 0.05; // mm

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
    const double width = t.align == Align::Justify ? t.widthMm : TextMetrics::widthMm(font, sampleText(t.text));
    double left = t.xMm;
    if (t.align == Align::Right)
        left = t.xMm - width;
    else if (t.align == Align::Center)
        left = t.xMm - width / 2;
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
    return "image";
}

bool isFooterText(const PageOp& op)
{
    const auto* t = std::get_if<TextOp>(&op);
    return t && t->footer;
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
    return std::get<PictureOp>(op).rectMm.normalized();
}

std::vector<LayoutFault> layoutFaults(const RecordedPage& page, int pageNumber)
{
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
            continue;
        }
        if (band && !isFooterText(op) && b.bottom() > band->first + kTolerance && b.top() < band->second - kTolerance)
            faults.push_back({pageNumber, LayoutFault::Kind::OverFooter, b, whatOf(op)});
    }
    return faults;
}

std::vector<LayoutFault> layoutFaults(const RecordedDocument& document)
{
    std::vector<LayoutFault> faults;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        std::vector<LayoutFault> f = layoutFaults(document.pages[i], static_cast<int>(i) + 1);
        faults.insert(faults.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
    }
    return faults;
}

std::string describeFaults(const std::vector<LayoutFault>& faults)
{
    std::string s;
    for (const LayoutFault& f : faults) {
        char place[96];
        std::snprintf(place, sizeof place, " (x %.1f-%.1f, y %.1f-%.1f)", f.boundsMm.left(), f.boundsMm.right(),
                      f.boundsMm.top(), f.boundsMm.bottom());
        s += "page " + std::to_string(f.page) + " : " + f.what
            + (f.kind == LayoutFault::Kind::OverFooter ? " sur le pied de page" : " hors de la page") + place + "\n";
    }
    return s;
}

} // namespace platform::page
