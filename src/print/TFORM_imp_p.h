#pragma once

// Not API: the page viewer of the preview form and what the form's files
// share; used by them and their tests only.

#include "platform/page/PageTypes.h"
#include "print/Couleurs.h"

#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <string>

// Shows one page of the snapshot at a zoom factor (percent of the real
// size). Only the page on screen is drawn, when it is first painted, so a
// long study opens at once.
class FilePreview : public QWidget {
public:
    explicit FilePreview(QWidget* parent = nullptr);

    void setDocument(const platform::page::PageSource* document);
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

    const platform::page::PageSource* document_ = nullptr;
    int page_ = 1;
    double zoom_ = 100;
    QImage cache_;
    int cachePage_ = 0;
    double cacheDpi_ = 0;
    int drawn_ = 0;
};

namespace formeapercu {

// Reference and theme colours of the form (Windows colour values).
constexpr WindowsColor CouleurA = 7675981;
constexpr WindowsColor CouleurC = 14138308;
constexpr WindowsColor CouleurB = 7675981, CouleurD = 14138308; // edition "IFC"
constexpr WindowsColor CouleurG = 10901013, couleurH = 16578795; // "BRENMOOR"
constexpr WindowsColor CouleurI = 5272833, CouleurJ = 0xFFFFFF; // "MAISONLESTRANGE"
constexpr WindowsColor CouleurE = 8404992, CouleurF = 13409147; // other editions
constexpr WindowsColor OrangeCopies = 33023;

constexpr int kHautBarre = 65;
constexpr int kLargeurGauche = 217;

inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

inline void fond(QWidget* w, WindowsColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(c));
    p.setColor(QPalette::Base, toQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace formeapercu
