#pragma once

// Not API: pixel helpers shared by the owner-drawn buttons of this folder.

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace ownerdrawn {

// A horizontal or vertical line from (x0, y0) towards (x1, y1), the end point
// excluded, as a pen moved with "line to" draws it.
inline void lineTo(QPainter& p, int x0, int y0, int x1, int y1, const QColor& couleur)
{
    if (y0 == y1 && x0 != x1) {
        const int a = x0 < x1 ? x0 : x1 + 1;
        const int b = x0 < x1 ? x1 - 1 : x0;
        p.fillRect(QRect(QPoint(a, y0), QPoint(b, y0)), couleur);
    } else if (x0 == x1 && y0 != y1) {
        const int a = y0 < y1 ? y0 : y1 + 1;
        const int b = y0 < y1 ? y1 - 1 : y0;
        p.fillRect(QRect(QPoint(x0, a), QPoint(x0, b)), couleur);
    }
}

// A one-pixel frame on the outer pixels of the rectangle.
inline void frame(QPainter& p, const QRect& r, const QColor& couleur)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), couleur);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), couleur);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), couleur);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), couleur);
}

} // namespace ownerdrawn
