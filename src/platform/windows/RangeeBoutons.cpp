/*
 * Wraps layout items into rows that end at the right margin. One routine, dispose, both measures
 * and places: heightForWidth runs it without touching the items and setGeometry runs it again with
 * placement on, so the height told to Qt and the rows shown follow the same wrapping. The items
 * sit in items_, in the order they were added, and those that report themselves empty are skipped
 * wherever sizes are worked out.
 */
#include "platform/windows/RangeeBoutons.h"

#include <QWidget>

#include <algorithm>
#include <vector>

RangeeBoutons::RangeeBoutons(QWidget* parent)
    : QLayout(parent)
{
}

RangeeBoutons::~RangeeBoutons()
{
    // The layout owns its items; takeAt gives nullptr once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void RangeeBoutons::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int RangeeBoutons::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* RangeeBoutons::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* RangeeBoutons::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations RangeeBoutons::expandingDirections() const
{
    return {};
}

// Makes Qt ask heightForWidth, since a narrower width means more rows.
bool RangeeBoutons::hasHeightForWidth() const
{
    return true;
}

int RangeeBoutons::heightForWidth(int largeur) const
{
    return dispose(QRect(0, 0, largeur, 0), false);
}

QSize RangeeBoutons::minimumSize() const
{
    QSize taille;
    // The widest single item sets the minimum width, as each item can have a row of its own.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            taille = taille.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return taille + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize RangeeBoutons::sizeHint() const
{
    // All on one row.
    int largeur = 0;
    int hauteur = 0;
    int n = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        largeur += item->sizeHint().width();
        hauteur = std::max(hauteur, item->sizeHint().height());
        ++n;
    }
    const QMargins m = contentsMargins();
    return {largeur + std::max(0, n - 1) * spacing() + m.left() + m.right(), hauteur + m.top() + m.bottom()};
}

void RangeeBoutons::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    dispose(rect, true);
}

int RangeeBoutons::dispose(const QRect& rect, bool place) const
{
    const QRect zone = rect.marginsRemoved(contentsMargins());
    const int ecart = std::max(0, spacing());
    std::vector<QLayoutItem*> rangee;
    int largeurRangee = 0;
    int y = zone.y();
    // A full row, right-aligned; the next one starts under it.
    auto termine = [&] {
        if (rangee.empty())
            return;
        int hauteur = 0;
        for (const QLayoutItem* item : rangee)
            hauteur = std::max(hauteur, item->sizeHint().height());
        if (place) {
            // QRect::right() is the last column inside, hence the + 1: a zone 300 wide from 0 with
            // a row of 166 starts at 134.
            int x = zone.right() + 1 - largeurRangee;
            for (QLayoutItem* item : rangee) {
                const QSize t = item->sizeHint();
                // An item wider than the zone starts at its left edge and is cut to its width.
                item->setGeometry(QRect(QPoint(std::max(x, zone.x()), y), t.boundedTo(QSize(zone.width(), t.height()))));
                x += t.width() + ecart;
            }
        }
        y += hauteur + ecart;
        rangee.clear();
        largeurRangee = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const int largeur = item->sizeHint().width();
        // The first item of a row is accepted whatever its width, so an oversized one never closes
        // an empty row.
        if (!rangee.empty() && largeurRangee + ecart + largeur > zone.width())
            termine();
        largeurRangee += (rangee.empty() ? 0 : ecart) + largeur;
        rangee.push_back(item);
    }
    termine();
    const QMargins m = contentsMargins();
    // Each row adds a gap below it, so the last one is taken off; with no visible item the max
    // leaves just the margins.
    return std::max(y - ecart, zone.y()) - zone.y() + m.top() + m.bottom();
}
