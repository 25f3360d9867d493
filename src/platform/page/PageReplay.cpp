#include "platform/page/PageReplay.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"

namespace platform::page {

namespace {

std::string withPageCount(const std::string& text, int pageCount)
{
    std::string s = text;
    const std::string mark = kPageCountMark;
    const std::string count = std::to_string(pageCount);
    for (size_t pos = 0; (pos = s.find(mark, pos)) != std::string::npos; pos += count.size())
        s.replace(pos, mark.size(), count);
    return s;
}

Qt::PenStyle qtStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::None: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QPen qtPen(const Pen& pen, double pxPerMm)
{
    if (pen.style == PenStyle::None)
        return QPen(Qt::NoPen);
    QPen p(pen.color, std::max(pen.widthMm * pxPerMm, 1.0), qtStyle(pen.style), Qt::FlatCap, Qt::MiterJoin);
    return p;
}

void drawText(QPainter& painter, const TextOp& op, double k, int pageCount)
{
    const std::string text = withPageCount(op.text, pageCount);
    painter.setFont(TextMetrics::qfont(op.font));
    painter.setPen(op.font.color);
    // Positions come from the reference metrics, so every device breaks and
    // aligns the text the same way.
    const double width = TextMetrics::widthMm(op.font, text);
    double x = op.xMm;
    if (op.align == Align::Right)
        x -= width;
    else if (op.align == Align::Center)
        x -= width / 2;
    else if (op.align == Align::Justify) {
        const QString all = QString::fromStdString(text);
        const QStringList words = all.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1 && width < op.widthMm) {
            double wordsWidth = 0;
            for (const QString& w : words)
                wordsWidth += TextMetrics::widthMm(op.font, w.toStdString());
            const double gap = (op.widthMm - wordsWidth) / (words.size() - 1);
            double cx = op.xMm;
            for (const QString& w : words) {
                painter.drawText(QPointF(cx * k, op.yMm * k), TextMetrics::displayText(op.font, w.toStdString()));
                cx += TextMetrics::widthMm(op.font, w.toStdString()) + gap;
            }
            return;
        }
    }
    painter.drawText(QPointF(x * k, op.yMm * k), TextMetrics::displayText(op.font, text));
}

std::vector<int> selection(const RecordedDocument& document, const std::vector<int>& pages)
{
    std::vector<int> out;
    if (pages.empty()) {
        for (int i = 0; i < static_cast<int>(document.pages.size()); ++i)
            out.push_back(i);
    } else {
        for (const int i : pages)
            if (i >= 0 && i < static_cast<int>(document.pages.size()))
                out.push_back(i);
    }
    return out;
}

QPageLayout layoutFor(const RecordedPage& page)
{
    const bool landscape = page.widthMm > page.heightMm;
    const QSizeF portrait(std::min(page.widthMm, page.heightMm), std::max(page.widthMm, page.heightMm));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool paintOnDevice(QPagedPaintDevice& device, double dpi, const RecordedDocument& document,
                   const std::vector<int>& pages, std::string& error)
{
    const std::vector<int> chosen = selection(document, pages);
    if (chosen.empty()) {
        error = "aucune page à imprimer";
        return false;
    }
    device.setPageLayout(layoutFor(document.pages[chosen.front()]));
    QPainter painter;
    if (!painter.begin(&device)) {
        error = "impossible d'ouvrir la sortie";
        return false;
    }
    const int count = static_cast<int>(document.pages.size());
    const double k = dpi / 25.4;
    for (size_t n = 0; n < chosen.size(); ++n) {
        const RecordedPage& page = document.pages[chosen[n]];
        if (n > 0) {
            device.setPageLayout(layoutFor(page));
            if (!device.newPage()) {
                error = "impossible de commencer une nouvelle page";
                painter.end();
                return false;
            }
        }
        paintPage(painter, page, k, count);
    }
    if (!painter.end()) {
        error = "la sortie n'a pas pu être terminée";
        return false;
    }
    return true;
}

} // namespace

void paintPage(QPainter& painter, const RecordedPage& page, double k, int pageCount)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op)) {
            drawText(painter, *t, k, pageCount);
        } else if (const auto* l = std::get_if<LineOp>(&op)) {
            painter.setPen(qtPen(l->pen, k));
            painter.drawLine(QPointF(l->x1Mm * k, l->y1Mm * k), QPointF(l->x2Mm * k, l->y2Mm * k));
        } else if (const auto* r = std::get_if<RectOp>(&op)) {
            painter.setPen(qtPen(r->pen, k));
            painter.setBrush(r->brush.filled ? QBrush(r->brush.color) : QBrush(Qt::NoBrush));
            const QRectF& m = r->rectMm;
            painter.drawRect(QRectF(m.left() * k, m.top() * k, m.width() * k, m.height() * k));
        } else if (const auto* p = std::get_if<PictureOp>(&op)) {
            const QRectF& m = p->rectMm;
            p->picture->draw(painter, QRectF(m.left() * k, m.top() * k, m.width() * k, m.height() * k));
        }
    }
    painter.restore();
}

QImage renderPage(const RecordedDocument& document, int index, double dpi)
{
    if (index < 0 || index >= static_cast<int>(document.pages.size()))
        return {};
    const RecordedPage& page = document.pages[index];
    const double k = dpi / 25.4;
    QImage image(static_cast<int>(page.widthMm * k + 0.5), static_cast<int>(page.heightMm * k + 0.5),
                 QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, k, static_cast<int>(document.pages.size()));
    return image;
}

bool writePdf(const RecordedDocument& document, const std::filesystem::path& file, std::string& error,
              const std::vector<int>& pages)
{
    QPdfWriter writer(QString::fromStdString(file.string()));
    constexpr int kDpi = 1200;
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("ifcsocial"));
    if (!paintOnDevice(writer, kDpi, document, pages, error)) {
        error = "Impossible d'écrire le fichier PDF " + file.string() + " : " + error;
        return false;
    }
    return true;
}

bool printPages(const RecordedDocument& document, QPrinter& printer, std::string& error, const std::vector<int>& pages)
{
    printer.setFullPage(true);
    return paintOnDevice(printer, printer.resolution(), document, pages, error);
}

} // namespace platform::page
