#pragma once

// Not API: the page viewer of the preview form, used by TFORM_imp.cpp and
// its tests only.

#include "platform/page/PageTypes.h"

#include <QImage>
#include <QWidget>

// Shows one page of the snapshot at a zoom factor (percent of the real
// size). Only the page on screen is drawn, when it is first painted, so a
// long study opens at once.
class FilePreview : public QWidget {
public:
    explicit FilePreview(QWidget* parent = nullptr);

    void setDocument(const platform::page::RecordedDocument* document);
    int pageCount() const;
    int page() const { return page_; } // from 1
    void setPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The factor that fits the page width or the whole page in a viewport.
    double zoomForWidth(int viewportWidth) const;
    double zoomForPage(const QSize& viewport) const;
    // Pages drawn so far (tests).
    int drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QSize taillePage() const; // pixels at the current zoom
    double pxParMm() const;

    const platform::page::RecordedDocument* document_ = nullptr;
    int page_ = 1;
    double zoom_ = 100;
    QImage cache_;
    int cachePage_ = 0;
    double cacheDpi_ = 0;
    int drawn_ = 0;
};
