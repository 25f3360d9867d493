/*
 * Paints a push button itself and turns mouse events into its callbacks. A left press shows it
 * sunken, and a release inside it goes through Click, which paints it raised before OnClick runs.
 * The sunken look lasts for one painting only: dessine sets a flag that paintEvent uses and
 * clears, so a later repaint for another reason shows the button raised.
 */
#include "print/TAOLButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "print/Couleurs.h"
#include "print/OwnerDrawn_p.h"

namespace {

QFont policeParDefaut()
{
    QFont police("Arial", 8);
    police.setBold(true);
    return police;
}

} // namespace

TAOLButton::TAOLButton(QWidget* parent, const QString& nom)
    : TControleGraphique(parent, nom, policeParDefaut(), QSize(89, 23))
{
}

void TAOLButton::setCaption(const QString& valeur)
{
    stockeCaption(valeur);
    update();
}

void TAOLButton::setColor(WindowsColor valeur)
{
    color_ = valeur;
    update();
}

void TAOLButton::setRaiseColor(WindowsColor valeur)
{
    raiseColor_ = valeur;
    update();
}

void TAOLButton::setFontColor(WindowsColor valeur)
{
    fontColor_ = valeur;
    update();
}

// Gives the top left corner of the centred caption, moved by 2 both ways when pressed. With a
// width of 89 and a caption of 41, x is 44 - 20 = 24, or 26 pressed.
QPoint TAOLButton::positionTexte(bool enfonce) const
{
    const QFontMetrics fm(font());
    const int decalage = enfonce ? 2 : 0;
    return QPoint(width() / 2 - fm.horizontalAdvance(caption_) / 2 + decalage,
                  height() / 2 - fm.height() / 2 + decalage);
}

void TAOLButton::dessine(bool enfonce)
{
    enfonceAPeindre_ = enfonce;
    // repaint() draws before it returns, unlike update(), so the new look is on screen before a
    // slow handler starts.
    repaint();
}

void TAOLButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    peint(p, enfonceAPeindre_);
    enfonceAPeindre_ = false;
}

void TAOLButton::peint(QPainter& p, bool enfonce)
{
    const int w = width();
    const int h = height();
    const QColor noir(0, 0, 0);
    p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), toQColor(color_));
    if (enfonce) {
        p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, 1)), noir);
    } else {
        const QColor releve = toQColor(raiseColor_);
        p.fillRect(QRect(QPoint(1, 1), QPoint(2, h - 2)), releve);
        p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, 2)), releve);
        // Drawn after the light edges, so black wins in the corners where they meet. QRect
        // includes both points: at a width of 89 this band covers columns 86 and 87, and the frame
        // takes 88.
        p.fillRect(QRect(QPoint(w - 3, 1), QPoint(w - 2, h - 2)), noir);
        p.fillRect(QRect(QPoint(1, h - 3), QPoint(w - 2, h - 2)), noir);
    }
    const QPoint texte = positionTexte(enfonce);
    p.setFont(font());
    p.setPen(toQColor(fontColor_));
    // drawText expects the baseline, hence the ascent added to the top of the text.
    p.drawText(texte.x(), texte.y() + QFontMetrics(font()).ascent(), caption_);
    ownerdrawn::frame(p, rect(), noir);
}

void TAOLButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(e);
        return;
    }
    clicEnCours_ = true;
    const QPoint pos = e->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, Qt::LeftButton, e->modifiers(), pos.x(), pos.y());
    dessine(true);
}

void TAOLButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    // A click needs a press that began on this button and a release still inside it; OnClick
    // therefore runs before OnMouseUp.
    if (clicEnCours_ && rect().contains(pos))
        Click();
    clicEnCours_ = false;
    if (OnMouseUp)
        OnMouseUp(this, Qt::LeftButton, e->modifiers(), pos.x(), pos.y());
    if (pos.x() > 0 && pos.y() > 0 && pos.x() <= width() && pos.y() <= height())
        dessine(false);
}

void TAOLButton::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove && isEnabled()) {
        const QPoint pos = e->position().toPoint();
        OnMouseMove(this, e->modifiers(), pos.x(), pos.y());
    }
    QWidget::mouseMoveEvent(e);
}

void TAOLButton::leaveEvent(QEvent* e)
{
    dessine(false);
    QWidget::leaveEvent(e);
}

void TAOLButton::Click()
{
    // Painted raised even when the button is disabled, but OnClick is then not called.
    dessine(false);
    if (isEnabled() && OnClick)
        OnClick(this);
}
