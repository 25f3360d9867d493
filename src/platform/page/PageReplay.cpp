#include "platform/page/PageReplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include "platform/page/PdfJoin.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "platform/process/FichierRemplace.h"
#include "platform/process/FichierTemporaire.h"
#include "platform/process/TexteErreur.h"

#include <cerrno>

#include <sys/statvfs.h>

namespace platform::page {

namespace {

// The text with its page-count marks replaced; the recorded text itself when
// it holds none (most texts).
std::string_view withPageCount(const std::string& text, int pageCount, std::string& buffer)
{
    const std::string mark = kPageCountMark;
    size_t pos = text.find(mark);
    if (pos == std::string::npos)
        return text;
    buffer = text;
    const std::string count = std::to_string(pageCount);
    for (; (pos = buffer.find(mark, pos)) != std::string::npos; pos += count.size())
        buffer.replace(pos, mark.size(), count);
    return buffer;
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

// Where a page already shows something other than white, so that a white
// background laid on blank paper can be left out: the cell backgrounds of the
// tables are a large part of what a report draws and show nothing there. Each
// area is grown by a margin covering glyphs past their font box, the pixel
// a thin line takes at least, and antialiased edges.
class PaintedAreas {
public:
    void start(double pageHeightMm, double k, int pageCount)
    {
        k_ = k;
        pageCount_ = pageCount;
        whole_ = false;
        areas_.clear();
        bands_.assign(static_cast<size_t>(std::max(pageHeightMm, 0.0) / kBandMm) + 1, {});
    }

    void text(const TextOp& op)
    {
        const double em = op.font->sizePt * 25.4 / 72;
        add({op.xMm, op.yMm - 1.25 * em, op.xMm, op.yMm + 0.5 * em, &op});
    }

    void line(const LineOp& op)
    {
        if (op.pen.style == PenStyle::None)
            return;
        const double h = halfPen(op.pen);
        add({std::min(op.x1Mm, op.x2Mm) - h, std::min(op.y1Mm, op.y2Mm) - h, std::max(op.x1Mm, op.x2Mm) + h,
             std::max(op.y1Mm, op.y2Mm) + h, nullptr});
    }

    // False when the rectangle draws nothing but white.
    bool rect(const RectOp& op)
    {
        const QRectF r = op.rectMm.normalized();
        if (op.pen.style == PenStyle::None) {
            if (!op.brush.filled)
                return true;
            if (op.brush.color.rgba() == 0xFFFFFFFF)
                return false;
            add({r.left(), r.top(), r.right(), r.bottom(), nullptr});
            return true;
        }
        const double h = halfPen(op.pen);
        add({r.left() - h, r.top() - h, r.right() + h, r.bottom() + h, nullptr});
        return true;
    }

    // Pictures may draw anywhere: nothing after them is left out.
    void picture() { whole_ = true; }

    // Whether a white rectangle would cover something drawn before it.
    bool covers(const RectOp& op)
    {
        if (whole_)
            return true;
        const QRectF r = op.rectMm.normalized();
        const auto [first, last] = bandsOf(r.top(), r.bottom());
        for (size_t b = first; b <= last; ++b)
            for (const size_t i : bands_[b])
                if (meets(areas_[i], r))
                    return true;
        return false;
    }

private:
    static constexpr double kBandMm = 5;
    static constexpr double kMarginMm = 0.5;

    // A text's extent across the line is known from its font; along the
    // line, from its measured width, taken when a white area comes near.
    struct Area {
        double left, top, right, bottom;
        const TextOp* text;
    };

    double halfPen(const Pen& pen) const { return std::max(pen.widthMm, 1 / k_) / 2; }

    std::pair<size_t, size_t> bandsOf(double top, double bottom) const
    {
        const auto band = [&](double y) {
            return static_cast<size_t>(std::clamp(y / kBandMm, 0.0, static_cast<double>(bands_.size() - 1)));
        };
        return {band(top - kMarginMm), band(bottom + kMarginMm)};
    }

    void add(const Area& area)
    {
        const auto [first, last] = bandsOf(area.top, area.bottom);
        for (size_t b = first; b <= last; ++b)
            bands_[b].push_back(areas_.size());
        areas_.push_back(area);
    }

    bool meets(Area& a, const QRectF& r)
    {
        if (a.bottom + kMarginMm <= r.top() || r.bottom() <= a.top - kMarginMm)
            return false;
        if (a.text) {
            const TextOp& op = *a.text;
            std::string buffer;
            const double width = TextMetrics::widthMm(op.font, withPageCount(op.text, pageCount_, buffer));
            const double em = op.font->sizePt * 25.4 / 72;
            double left = op.xMm;
            double right = op.xMm + width;
            if (op.align == Align::Right) {
                left = op.xMm - width;
                right = op.xMm;
            } else if (op.align == Align::Center) {
                left = op.xMm - width / 2;
                right = op.xMm + width / 2;
            } else if (op.align == Align::Justify) {
                right = op.xMm + std::max(width, op.widthMm);
            }
            a.left = left - 0.5 * em;
            a.right = right + 0.5 * em;
            a.text = nullptr;
        }
        return a.right + kMarginMm > r.left() && r.right() > a.left - kMarginMm;
    }

    double k_ = 1;
    int pageCount_ = 0;
    bool whole_ = false;
    std::vector<Area> areas_;
    std::vector<std::vector<size_t>> bands_;
};

// What a replay keeps from one op to the next: the fonts already built, the
// font the painter holds, and the texts waiting to be drawn together.
//
// Texts are shaped where they were measured: on the device itself when it
// has the reference resolution (PDF), else on the reference device, their
// glyph positions then scaled to the device. A device of another resolution
// would give each font a size rounded to whole pixels (a 9 pt text 7 % wider
// at 60 dpi), running a text into the next one.
struct ReplayState {
    // A text's glyphs in one font, placed from its baseline origin.
    struct Shaped {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Face {
        QFont font;
        bool symbols = false; // letters drawn as the symbols they stand for
        std::optional<QRawFont> raw; // the font's outlines where texts are shaped
        QRawFont drawn; // raw at the device's size
        bool direct = false; // plain text placed from the font's tables
    };
    std::map<std::tuple<std::string, double, bool, bool, bool>, Face> faces;
    const Face* current = nullptr;
    PaintedAreas painted;
    // Where texts are shaped, and the factor from there to the device.
    const QPaintDevice* shaping = nullptr;
    double scale = 1;
    // The last font a layout took other than its face's (a letter another
    // font has), and that font at the device's size.
    QRawFont sourceFont, drawnFont;

    // Consecutive texts in one font and colour go to the device as one glyph
    // run: the same glyphs at the same places, without the state a device
    // writes around every text (a PDF page holds half as many bytes).
    Shaped shaped; // buffers reused from one text to the next
    QRawFont batchFont;
    QColor batchColor;
    QList<quint32> batchGlyphs;
    QList<QPointF> batchPositions;

    // The device drawn on: the faces built for another are dropped.
    void setDevice(QPaintDevice* device, double k)
    {
        const double s = k * 25.4 / TextMetrics::kReferenceDpi;
        const bool reference = std::abs(s - 1) < 1e-9;
        const QPaintDevice* where = reference ? device : TextMetrics::referenceDevice();
        const double factor = reference ? 1 : s;
        if (where == shaping && factor == scale)
            return;
        faces.clear();
        current = nullptr;
        sourceFont = drawnFont = QRawFont();
        shaping = where;
        scale = factor;
    }

    Face& face(const FontSpec& police)
    {
        auto key = std::make_tuple(police.face, police.sizePt, police.bold, police.italic, police.underline);
        auto it = faces.find(key);
        if (it == faces.end())
            it = faces.emplace(std::move(key), Face{TextMetrics::qfont(police), TextMetrics::isSymbolFace(police.face), {}, {}})
                     .first;
        return it->second;
    }

    // Latin text without controls is shaped by the font's own tables; any
    // other text goes through the full layout.
    static bool plainLatin(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u > 0x17F)
                return false;
        }
        return true;
    }

    // The font at the device's size: its outlines at the shaping size times
    // the scale, not rounded to whole pixels.
    QRawFont atDeviceSize(const QRawFont& font)
    {
        if (scale == 1)
            return font;
        if (!(sourceFont.isValid() && font == sourceFont)) {
            sourceFont = font;
            drawnFont = font;
            drawnFont.setPixelSize(font.pixelSize() * scale);
        }
        return drawnFont;
    }

    void prepare(Face& face)
    {
        if (face.raw)
            return;
        face.raw = QRawFont::fromFont(QFont(face.font, shaping));
        face.drawn = *face.raw;
        if (scale != 1 && face.drawn.isValid())
            face.drawn.setPixelSize(face.raw->pixelSize() * scale);
        // The font's tables place the glyphs as the layout does unless the
        // layout adjusts pairs itself: checked once on pairs fonts kern.
        const QString probe = QStringLiteral("AVATAR To Ty Wa Yo LT ff fi r. y, P. 1/4");
        Shaped fast, full;
        face.direct = shapeDirect(*face.raw, probe, fast) && layOut(face, probe, full) && fast.glyphs == full.glyphs && fast.positions == full.positions;
    }

    // The text's glyphs in one font from its baseline origin, at the
    // shaping resolution; false when it needs more than the face's font.
    bool shape(Face& face, const QString& text, Shaped& shaped)
    {
        prepare(face);
        if (face.direct && plainLatin(text) && shapeDirect(*face.raw, text, shaped))
            return true;
        return layOut(face, text, shaped);
    }

    static bool shapeDirect(const QRawFont& font, const QString& text, Shaped& shaped)
    {
        shaped.font = font;
        shaped.glyphs = font.glyphIndexesForString(text);
        if (shaped.glyphs.size() != text.size() || shaped.glyphs.contains(0u))
            return false;
        const QList<QPointF> advances = font.advancesForGlyphIndexes(shaped.glyphs, QRawFont::SeparateAdvances);
        shaped.positions.resize(advances.size());
        QPointF at;
        for (qsizetype i = 0; i < advances.size(); ++i) {
            shaped.positions[i] = at;
            at += advances[i];
        }
        return true;
    }

    bool layOut(const Face& face, const QString& text, Shaped& shaped) const
    {
        QTextLayout layout(text, face.font, const_cast<QPaintDevice*>(shaping));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        bool single = false;
        if (line.isValid()) {
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, 0));
            const QList<QGlyphRun> runs = line.glyphRuns();
            if (runs.size() == 1 && !runs.front().overline() && !runs.front().underline() && !runs.front().strikeOut()) {
                const QGlyphRun& run = runs.front();
                shaped.font = run.rawFont();
                shaped.glyphs = run.glyphIndexes();
                shaped.positions = run.positions();
                const qreal baseline = line.ascent();
                for (QPointF& p : shaped.positions)
                    p.ry() -= baseline;
                single = true;
            }
        }
        layout.endLayout();
        return single;
    }

    void flush(QPainter& painter)
    {
        if (batchGlyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(batchFont);
        run.setGlyphIndexes(batchGlyphs);
        run.setPositions(batchPositions);
        painter.setPen(batchColor);
        painter.drawGlyphRun(QPointF(0, 0), run);
        batchGlyphs.clear();
        batchPositions.clear();
    }

    // A text from its baseline origin on the device: its glyphs join the
    // batch, or, when they cannot be shaped in one font (symbols, an
    // underline, letters from another font), it is drawn alone at the
    // shaping size.
    void place(QPainter& painter, Face& face, const FontSpec& police, std::string_view text, const QPointF& origin)
    {
        if (text.empty())
            return;
        if (!face.symbols && shape(face, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), shaped)) {
            const QRawFont& font = shaped.font == *face.raw ? face.drawn : (scale == 1 ? shaped.font : atDeviceSize(shaped.font));
            if (!batchGlyphs.isEmpty() && (batchFont != font || batchColor != police.color))
                flush(painter);
            batchFont = font;
            batchColor = police.color;
            batchGlyphs.append(shaped.glyphs);
            for (const QPointF& p : shaped.positions)
                batchPositions.append(origin + p * scale);
            return;
        }
        flush(painter);
        const QString shown = face.symbols ? TextMetrics::displayText(police, text)
                                           : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (scale == 1) {
            if (current != &face) {
                painter.setFont(face.font);
                current = &face;
            }
            painter.setPen(police.color);
            painter.drawText(origin, shown);
            return;
        }
        prepare(face);
        QFont font = face.font;
        font.setPixelSize(std::max(1, qRound(face.raw->pixelSize())));
        painter.save();
        painter.translate(origin);
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(police.color);
        painter.drawText(QPointF(0, 0), shown);
        painter.restore();
        current = nullptr;
    }
};

void drawText(QPainter& painter, const TextOp& op, double k, int pageCount, ReplayState& state)
{
    std::string buffer;
    const std::string_view text = withPageCount(op.text, pageCount, buffer);
    ReplayState::Face& face = state.face(op.font);
    // Positions come from the reference metrics, so every device breaks and
    // aligns the text the same way.
    double x = op.xMm;
    if (op.align == Align::Right)
        x -= TextMetrics::widthMm(op.font, text);
    else if (op.align == Align::Center)
        x -= TextMetrics::widthMm(op.font, text) / 2;
    else if (op.align == Align::Justify) {
        const double width = TextMetrics::widthMm(op.font, text);
        const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QStringList words = all.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1 && width < op.widthMm) {
            double wordsWidth = 0;
            for (const QString& w : words)
                wordsWidth += TextMetrics::widthMm(op.font, w.toStdString());
            const double gap = (op.widthMm - wordsWidth) / (words.size() - 1);
            double cx = op.xMm;
            for (const QString& w : words) {
                const std::string word = w.toStdString();
                state.place(painter, face, op.font, word, QPointF(cx * k, op.yMm * k));
                cx += TextMetrics::widthMm(op.font, word) + gap;
            }
            return;
        }
    }
    state.place(painter, face, op.font, text, QPointF(x * k, op.yMm * k));
}

std::vector<int> selection(const PageSource& document, const std::vector<int>& pages)
{
    std::vector<int> out;
    const int count = document.pageCount();
    if (pages.empty()) {
        for (int i = 0; i < count; ++i)
            out.push_back(i);
    } else {
        for (const int i : pages)
            if (i >= 0 && i < count)
                out.push_back(i);
    }
    return out;
}

QPageLayout layoutFor(const QSizeF& size)
{
    const bool landscape = size.width() > size.height();
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintOps(QPainter& painter, const RecordedPage& page, double k, int pageCount, ReplayState& state)
{
    painter.save();
    state.setDevice(painter.device(), k);
    state.current = nullptr;
    state.painted.start(page.heightMm, k, pageCount);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op)) {
            drawText(painter, *t, k, pageCount, state);
            state.painted.text(*t);
        } else if (const auto* l = std::get_if<LineOp>(&op)) {
            state.flush(painter);
            state.painted.line(*l);
            painter.setPen(qtPen(l->pen, k));
            painter.drawLine(QPointF(l->x1Mm * k, l->y1Mm * k), QPointF(l->x2Mm * k, l->y2Mm * k));
        } else if (const auto* r = std::get_if<RectOp>(&op)) {
            if (!state.painted.rect(*r) && !state.painted.covers(*r))
                continue;
            state.flush(painter);
            painter.setPen(qtPen(r->pen, k));
            painter.setBrush(r->brush.filled ? QBrush(r->brush.color) : QBrush(Qt::NoBrush));
            const QRectF& m = r->rectMm;
            painter.drawRect(QRectF(m.left() * k, m.top() * k, m.width() * k, m.height() * k));
        } else if (const auto* p = std::get_if<PictureOp>(&op)) {
            state.flush(painter);
            const QRectF& m = p->rectMm;
            p->picture->draw(painter, QRectF(m.left() * k, m.top() * k, m.width() * k, m.height() * k));
            state.current = nullptr;
            state.painted.picture();
        }
    }
    state.flush(painter);
    painter.restore();
    state.current = nullptr;
}

bool paintOnDevice(QPagedPaintDevice& device, double dpi, const PageSource& document, const std::vector<int>& pages,
                   std::string& error)
{
    const std::vector<int> chosen = selection(document, pages);
    if (chosen.empty()) {
        error = "aucune page à imprimer";
        return false;
    }
    device.setPageLayout(layoutFor(document.pageSizeMm(chosen.front())));
    QPainter painter;
    if (!painter.begin(&device)) {
        error = "impossible d'ouvrir la sortie";
        return false;
    }
    const int count = document.pageCount();
    const double k = dpi / 25.4;
    ReplayState state;
    RecordedPage buffer;
    for (size_t n = 0; n < chosen.size(); ++n) {
        const RecordedPage& page = document.page(chosen[n], buffer);
        if (n > 0) {
            device.setPageLayout(layoutFor(QSizeF(page.widthMm, page.heightMm)));
            if (!device.newPage()) {
                error = "impossible de commencer une nouvelle page";
                painter.end();
                return false;
            }
        }
        paintOps(painter, page, k, count, state);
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
    ReplayState state;
    paintOps(painter, page, k, pageCount, state);
}

QImage renderPage(const PageSource& document, int index, double dpi)
{
    if (index < 0 || index >= document.pageCount())
        return {};
    RecordedPage buffer;
    const RecordedPage& page = document.page(index, buffer);
    const double k = dpi / 25.4;
    QImage image(static_cast<int>(page.widthMm * k + 0.5), static_cast<int>(page.heightMm * k + 0.5),
                 QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, k, document.pageCount());
    return image;
}

namespace {

constexpr int kPdfDpi = 1200;

// Pages fewer than this in a slice are not worth a writer of their own.
constexpr size_t kMinSlicePages = 50;
constexpr size_t kMaxSlices = 8;

void setUpPdf(QPdfWriter& writer)
{
    writer.setResolution(kPdfDpi);
    writer.setCreator(QStringLiteral("ifcsocial"));
}

// The writer dates the file from the system clock, in its information
// dictionary near the start: "/CreationDate (D:", 14 digits, then "Z" when
// they are in universal time. They become those of `created`, digit for
// digit, so that no offset of the file moves.
bool stampCreation(const std::filesystem::path& file, const QDateTime& created, std::string& error)
{
    if (!created.isValid())
        return true;
    QFile pdf(QString::fromStdString(file.string()));
    if (!pdf.open(QIODevice::ReadWrite)) {
        error = "date de création non écrite (" + pdf.errorString().toStdString() + ")";
        return false;
    }
    const QByteArray head = pdf.read(8192);
    const QByteArray key = "/CreationDate (D:";
    const qsizetype at = head.indexOf(key);
    if (at < 0 || at + key.size() + 15 > head.size())
        return true; // nothing dated
    const bool universal = head.at(at + key.size() + 14) == 'Z';
    const QByteArray digits
        = (universal ? created.toUTC() : created.toLocalTime()).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (digits.size() != 14) // a year past 9999
        return true;
    if (!pdf.seek(at + key.size()) || pdf.write(digits) != digits.size() || !pdf.flush()) {
        error = "date de création non écrite (" + pdf.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

// Why a file could not be written, in French: the disk full when its
// folder has no room left.
std::string writeFailure(const std::filesystem::path& file)
{
    struct statvfs disk { };
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0)
        return "écriture interrompue : " + texteErreurSysteme(ENOSPC);
    return "écriture interrompue";
}

// The pages into a PDF file of ours: the writer says nothing of a write that
// failed (a full disk), the file does.
bool paintPdfFile(const PageSource& document, const std::filesystem::path& file, const std::vector<int>& pages,
                  std::string& error)
{
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = "le fichier ne peut pas être créé";
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&out);
        setUpPdf(writer);
        painted = paintOnDevice(writer, kPdfDpi, document, pages, error);
    }
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        error = writeFailure(file);
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        error = writeFailure(file);
        return false;
    }
    return painted;
}

// Whether a PDF file was written to its end, whoever wrote it: its last
// bytes hold the end-of-file mark.
bool endsWholly(const std::filesystem::path& file)
{
    QFile pdf(QString::fromStdString(file.string()));
    if (!pdf.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = pdf.size();
    if (size < 16 || !pdf.seek(std::max<qint64>(0, size - 1024)))
        return false;
    return pdf.readAll().contains("%%EOF");
}

constexpr const char* kQuoi = "le fichier PDF";

// The pages by one writer into `target`, the temporary file of `file`.
bool writeWholePdf(const PageSource& document, const std::filesystem::path& file,
                   const std::filesystem::path& target, std::string& error, const std::vector<int>& pages,
                   const QDateTime& created)
{
    bool written = paintPdfFile(document, target, pages, error);
    if (written && !endsWholly(target)) {
        error = writeFailure(target);
        written = false;
    }
    if (!written || !stampCreation(target, created, error)) {
        error = texteEchecEnregistrement(kQuoi, file, error);
        return false;
    }
    return true;
}

// writePdfInSlices into `target`, the temporary file of `file`.
bool writeSlices(const PageSource& document, const std::filesystem::path& file, const std::filesystem::path& target,
                 std::string& error, const std::vector<int>& pages, int slices, const QDateTime& created,
                 bool* dansTemporaire)
{
    const std::vector<int> chosen = selection(document, pages);
    const size_t count = std::min(static_cast<size_t>(std::max(slices, 1)), std::max<size_t>(chosen.size(), 1));
    if (count <= 1)
        return writeWholePdf(document, file, target, error, pages, created);

    // Each slice is replayed into a PDF file of its own, side by side (a
    // replay keeps its fonts to itself); the files are then joined. Slices
    // hold about as much drawing each, so that they end together, and at
    // least one page.
    std::vector<size_t> bounds(count + 1, chosen.size());
    {
        size_t total = 0;
        for (const int i : chosen)
            total += document.pageWeight(i);
        size_t done = 0, page = 0;
        bounds[0] = 0;
        for (size_t s = 1; s < count; ++s) {
            const size_t target = total * s / count;
            while (page < chosen.size() - (count - s) && (page < bounds[s - 1] + 1 || done < target))
                done += document.pageWeight(chosen[page++]);
            bounds[s] = page;
        }
    }
    // A failure of the slices is the temporary folder's, not the file's.
    const auto faute = [&](const std::string& pourquoi) {
        error = "Impossible de préparer le fichier PDF " + file.string() + " dans le dossier temporaire « "
            + dossierTemporaire() + " » : " + pourquoi;
        if (dansTemporaire)
            *dansTemporaire = true;
        return false;
    };
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ifcsocial-pdf-XXXXXX"));
    if (!folder.isValid())
        return faute("pas de dossier pour le préparer (" + folder.errorString().toStdString() + ")");
    std::vector<std::filesystem::path> parts(count);
    for (size_t s = 0; s < count; ++s)
        parts[s] = std::filesystem::path(folder.path().toStdString()) / ("partie" + std::to_string(s + 1) + ".pdf");
    std::vector<std::string> errors(count);
    std::vector<char> written(count, 0);
    const auto writeSlice = [&](size_t s) {
        try {
            const std::vector<int> mine(chosen.begin() + static_cast<std::ptrdiff_t>(bounds[s]),
                                        chosen.begin() + static_cast<std::ptrdiff_t>(bounds[s + 1]));
            written[s] = paintPdfFile(document, parts[s], mine, errors[s]);
            // The joined document keeps the first part's dates.
            written[s] = written[s] && stampCreation(parts[s], created, errors[s]);
        } catch (const std::exception& e) {
            errors[s] = e.what();
        } catch (...) {
            errors[s] = "erreur inattendue";
        }
    };
    std::vector<std::thread> threads;
    std::vector<size_t> here{0};
    for (size_t s = 1; s < count; ++s) {
        try {
            threads.emplace_back(writeSlice, s);
        } catch (const std::system_error&) {
            here.push_back(s); // no thread to be had: written by this one
        }
    }
    for (const size_t s : here)
        writeSlice(s);
    for (std::thread& t : threads)
        t.join();
    for (size_t s = 0; s < count; ++s)
        if (!written[s])
            return faute(errors[s]);

    int joinedPages = 0;
    std::string why;
    if (!joinPdfFiles(parts, target, joinedPages, why)) {
        error = texteEchecEnregistrement(kQuoi, file, why);
        return false;
    }
    if (joinedPages != static_cast<int>(chosen.size()) || !endsWholly(target)) {
        error = texteEchecEnregistrement(kQuoi, file,
                                         joinedPages != static_cast<int>(chosen.size())
                                             ? std::to_string(joinedPages) + " pages jointes sur "
                                                 + std::to_string(chosen.size())
                                             : writeFailure(target));
        return false;
    }
    return true;
}

} // namespace

bool writePdfInSlices(const PageSource& document, const std::filesystem::path& file, std::string& error,
                      const std::vector<int>& pages, int slices, const QDateTime& created, bool* dansTemporaire)
{
    if (dansTemporaire)
        *dansTemporaire = false;
    // Written under a temporary name beside the file, then renamed over it:
    // the folder holds the old file or the new one, whole.
    return remplaceFichier(
        file, kQuoi,
        [&](const std::filesystem::path& target, std::string& why) {
            return writeSlices(document, file, target, why, pages, slices, created, dansTemporaire);
        },
        error);
}

bool writePdf(const PageSource& document, const std::filesystem::path& file, std::string& error,
              const std::vector<int>& pages, const QDateTime& created, bool* dansTemporaire)
{
    const size_t chosen = selection(document, pages).size();
    // The processors this process may run on.
    const size_t cores = static_cast<size_t>(std::max(QThread::idealThreadCount(), 1));
    const size_t slices = std::min<size_t>({cores, kMaxSlices, std::max<size_t>(chosen / kMinSlicePages, 1)});
    return writePdfInSlices(document, file, error, pages, static_cast<int>(slices), created, dansTemporaire);
}

bool printPages(const PageSource& document, QPrinter& printer, std::string& error, const std::vector<int>& pages)
{
    printer.setFullPage(true);
    return paintOnDevice(printer, printer.resolution(), document, pages, error);
}

} // namespace platform::page
