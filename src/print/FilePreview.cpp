/*
 * Shows one page of a document as a widget sized to the page plus a 10 px margin on each side.
 * Changing the document, page or zoom resizes the widget and asks for a repaint, which renders the
 * page again only when the cached image no longer matches. `page_` counts from 1, the document
 * from 0.
 */
#include "print/TFORM_imp_p.h"

#include "platform/page/PageReplay.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kEcranDpi = 96;

} // namespace

FilePreview::FilePreview(QWidget* parent)
    : QWidget(parent)
{
}

void FilePreview::setDocument(const platform::page::PageSource* document)
{
    // Only the pointer is kept and later paints read through it, so the document must live until
    // it is replaced.
    document_ = document;
    page_ = 1;
    // A new document can have the same page number and resolution as the cached image, so the
    // cache must be emptied here.
    cache_ = QImage();
    cachePage_ = 0;
    resize(taillePage());
    update();
}

int FilePreview::pageCount() const
{
    return document_ ? document_->pageCount() : 0;
}

void FilePreview::setPage(int page)
{
    if (page < 1 || page > pageCount() || page == page_)
        return;
    page_ = page;
    resize(taillePage());
    update();
}

void FilePreview::setZoom(double zoom)
{
    zoom_ = zoom;
    resize(taillePage());
    update();
}

double FilePreview::pxParMm() const
{
    return kEcranDpi / 25.4 * zoom_ / 100;
}

QSize FilePreview::taillePage() const
{
    double l = 210, h = 297;
    if (page_ >= 1 && page_ <= pageCount()) {
        const QSizeF taille = document_->pageSizeMm(page_ - 1);
        l = taille.width();
        h = taille.height();
    }
    // An A4 page at zoom 100 gives 794 + 20 by 1123 + 20 pixels.
    return QSize(static_cast<int>(std::lround(l * pxParMm())) + 20, static_cast<int>(std::lround(h * pxParMm())) + 20);
}

double FilePreview::zoomForWidth(int viewportWidth) const
{
    const double l = page_ <= pageCount() && page_ >= 1 ? document_->pageSizeMm(page_ - 1).width() : 210;
    // Inverse of `taillePage`: 814 pixels for an A4 page give about 100. The floor of 1 keeps the
    // zoom positive in a viewport narrower than the margins.
    return std::max(1.0, (viewportWidth - 20) / (l * kEcranDpi / 25.4) * 100);
}

double FilePreview::zoomForPage(const QSize& viewport) const
{
    const double h = page_ <= pageCount() && page_ >= 1 ? document_->pageSizeMm(page_ - 1).height() : 297;
    return std::min(zoomForWidth(viewport.width()), std::max(1.0, (viewport.height() - 20) / (h * kEcranDpi / 25.4) * 100));
}

void FilePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (page_ < 1 || page_ > pageCount())
        return;
    const double ratio = devicePixelRatioF();
    // Counted in device pixels: a ratio of 2 at zoom 100 renders at 192 dpi, and the image's own
    // ratio brings it back to its logical size.
    const double dpi = kEcranDpi * zoom_ / 100 * ratio;
    if (cachePage_ != page_ || cacheDpi_ != dpi || cache_.isNull()) {
        cache_ = platform::page::renderPage(*document_, page_ - 1, dpi);
        cache_.setDevicePixelRatio(ratio);
        cachePage_ = page_;
        cacheDpi_ = dpi;
        ++drawn_;
    }
    const QRect cadre(10, 10, width() - 20, height() - 20);
    p.fillRect(cadre.translated(3, 3), QColor(90, 90, 90));
    p.drawImage(cadre.topLeft(), cache_);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(cadre.adjusted(0, 0, -1, -1));
}
