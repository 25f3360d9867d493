#pragma once

#include <QLayout>
#include <QList>

// The buttons of a form in a row on the right, continued on further rows
// when the window is narrower than the row: every button stays within
// reach whatever the screen's width. Hidden buttons take no room.
class RangeeBoutons : public QLayout {
public:
    explicit RangeeBoutons(QWidget* parent);
    ~RangeeBoutons() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the buttons in `rect` (only measures when `place` is false);
    // the height they take.
    int dispose(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};
