#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The hint window of the application: a rounded balloon whose pointer sits
// at its top left, the text word-wrapped below it.
class TMonHint : public QWidget {
    Q_OBJECT
public:
    explicit TMonHint(QWidget* parent = nullptr);

    // The size the hint needs, at most 200 pixels of text wide whatever
    // `MaxWidth` asks, with room for the pointer and the margins.
    QRect CalcHintRect(int MaxWidth, const QString& AHint) const;
    // Shows the hint text in the rectangle (global coordinates); the balloon
    // shape is set at the next paint.
    void ActivateHintData(const QRect& Rect, const QString& AHint);

    const QString& texte() const { return texte_; }

    // Makes one TMonHint show the tool tips of every widget of the
    // application; a button whose ShowHint property is false shows none.
    static void installForApplication();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool formeEnAttente_ = false; // shape pending
    QString texte_;
};
