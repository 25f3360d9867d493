#pragma once

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>

#include <functional>

// Synthetic mouse input and pixel searches for the owner-drawn button tests.
namespace buttontest {

inline void souris(QWidget& w, QEvent::Type type, Qt::MouseButton bouton, QPoint pos)
{
    const Qt::MouseButtons boutons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(bouton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), bouton, boutons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void presse(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    souris(w, QEvent::MouseButtonPress, b, pos);
}

inline void relache(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    souris(w, QEvent::MouseButtonRelease, b, pos);
}

inline void entre(QWidget& w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(w.mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(&w, &e);
}

inline void sort(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// What the next paint shows, at one pixel per pixel.
inline QImage image(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that matches, within `zone`.
inline QRect boite(const QImage& img, const QRect& zone, const std::function<bool(QColor)>& garde)
{
    QRect r;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (garde(img.pixelColor(x, y)))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace buttontest
