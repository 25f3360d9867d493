/*
 * Paints a button whose look lasts for one paint. The mouse handlers and some setters call
 * dessine, which notes an aspect and repaints at once; paintEvent draws it through peint and falls
 * back to the normal aspect, so a repaint from elsewhere shows the button at rest. disposition
 * places the glyph and caption, and clicEnCours_ ties a release to the press before it.
 */
#include "print/TEncartaButton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "print/Couleurs.h"
#include "print/OwnerDrawn_p.h"

namespace {

constexpr WindowsColor clairBouton = 15594744; // EDF4F8
constexpr WindowsColor sombreBouton = 5197647; // 4F4F4F

} // namespace

TEncartaButton::TEncartaButton(QWidget* parent, const QString& nom)
    : TControleGraphique(parent, nom, QFont("Arial", 8), QSize(86, 22))
{
}

void TEncartaButton::setCaption(const QString& valeur)
{
    stockeCaption(valeur);
    dessine(Aspect::Normal);
}

void TEncartaButton::setColor(WindowsColor valeur)
{
    color_ = valeur;
    dessine(Aspect::Normal);
}

void TEncartaButton::setColorBorder(WindowsColor valeur)
{
    colorBorder_ = valeur;
    dessine(Aspect::Normal);
}

void TEncartaButton::setShowCaption(bool valeur)
{
    showCaption_ = valeur;
    dessine(Aspect::Normal);
}

void TEncartaButton::setGlyph(const QImage& valeur)
{
    // copy() detaches the pixels, so an image built on a caller's own buffer may go away
    // afterwards.
    glyph_ = valeur.copy();
    update();
}

void TEncartaButton::setFontColor(WindowsColor valeur)
{
    fontColor_ = valeur;
    update();
}

void TEncartaButton::setEtat(int valeur)
{
    dessine(valeur == 1 && isEnabled() ? Aspect::Survol : Aspect::Normal);
}

TEncartaButton::Disposition TEncartaButton::disposition(bool enfonce) const
{
    Disposition d;
    const int w = width();
    const int h = height();
    const int decalage = enfonce ? 1 : 0;
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(caption_);
    const int th = fm.height();
    // glyphe stays an empty rectangle here, which is how peint knows there is no image to draw.
    if (glyph_.isNull()) {
        d.avecTexte = showCaption_;
        d.texte = QPoint(w / 2 - tw / 2 + decalage, h / 2 - th / 2 + decalage);
        return d;
    }
    const int gw = glyph_.width();
    const int gh = glyph_.height();
    if (!showCaption_) {
        d.glyphe = QRect(w / 2 - gw / 2 + decalage, h / 2 - gh / 2 + decalage, gw, gh);
        return d;
    }
    // The glyph's box is one pixel wider than the glyph, which is stretched into it.
    const int gauche = w / 2 - (gw + tw) / 2 - 1 + decalage;
    // In an 86-pixel button with a 16-pixel glyph and a 30-pixel caption, gauche is 43 - 23 - 1 =
    // 19 and the box ends before 36; the text starts at 43 - 7 + 4 = 40.
    const int haut = h / 2 - gh / 2 + decalage;
    d.glyphe = QRect(gauche, haut, gw + 1, gh);
    d.avecTexte = true;
    d.texte = QPoint(w / 2 + (gw - tw) / 2 + 4 + decalage, h / 2 - th / 2 + decalage);
    return d;
}

void TEncartaButton::dessine(Aspect aspect)
{
    // repaint() draws before it returns, while update() would wait and let a later aspect replace
    // this one. On a hidden button nothing is drawn and the aspect waits for the first paint.
    aPeindre_ = aspect;
    repaint();
}

void TEncartaButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    peint(p, aPeindre_);
    aPeindre_ = Aspect::Normal;
}

void TEncartaButton::peint(QPainter& p, Aspect aspect)
{
    const int w = width();
    const int h = height();
    const WindowsColor fond = aspect == Aspect::Normal ? color_ : aspect == Aspect::Survol ? colorOver_
                                                                                           : colorDown_;
    p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), toQColor(fond));

    if (aspect == Aspect::Normal)
        derniereCouleurTexte_ = fontColor_;
    else if (aspect == Aspect::Survol)
        derniereCouleurTexte_ = colorOverCaption_;

    const Disposition d = disposition(aspect == Aspect::Enfonce);
    if (!d.glyphe.isEmpty()) {
        QPixmap image = QPixmap::fromImage(glyph_);
        // The top-left pixel gives the transparent colour: glyph pixels of that colour let the
        // background through.
        image.setMask(image.createMaskFromColor(glyph_.pixelColor(0, 0), Qt::MaskInColor));
        p.drawPixmap(d.glyphe, image);
    }
    if (d.avecTexte) {
        p.setFont(font());
        p.setPen(toQColor(derniereCouleurTexte_));
        p.drawText(d.texte.x(), d.texte.y() + QFontMetrics(font()).ascent(), caption_);
    }

    ownerdrawn::frame(p, rect(), toQColor(colorBorder_));

    if (aspect == Aspect::Normal)
        return;
    const QColor clair = toQColor(clairBouton);
    const QColor sombre = toQColor(sombreBouton);
    const QColor& hautGauche = aspect == Aspect::Survol ? clair : sombre;
    const QColor& basDroite = aspect == Aspect::Survol ? sombre : clair;
    // Drawn over the frame: light on top and left looks raised under the mouse, and the swapped
    // colours look sunken when pressed.
    ownerdrawn::lineTo(p, 0, h - 2, 0, 0, hautGauche);
    ownerdrawn::lineTo(p, 0, 0, w - 1, 0, hautGauche);
    ownerdrawn::lineTo(p, w - 1, 0, w - 1, h, basDroite);
    ownerdrawn::lineTo(p, w, h - 1, -1, h - 1, basDroite);
}

void TEncartaButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(e);
        return;
    }
    clicEnCours_ = true;
    const QPoint pos = e->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, Qt::LeftButton, e->modifiers(), pos.x(), pos.y());
    // After the handler, so that the pressed look is the last one painted.
    dessine(Aspect::Enfonce);
}

void TEncartaButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    const bool dessus = rect().contains(pos);
    // The click needs both a press begun here and a release inside. OnClick runs before OnMouseUp,
    // and the button is still used afterwards, so OnClick must not delete it.
    if (clicEnCours_ && dessus)
        Click();
    clicEnCours_ = false;
    if (OnMouseUp)
        OnMouseUp(this, Qt::LeftButton, e->modifiers(), pos.x(), pos.y());
    if (dessus)
        dessine(Aspect::Survol);
}

void TEncartaButton::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove && isEnabled()) {
        const QPoint pos = e->position().toPoint();
        OnMouseMove(this, e->modifiers(), pos.x(), pos.y());
    }
    QWidget::mouseMoveEvent(e);
}

void TEncartaButton::Click()
{
    // Painted first, so the button is not left sunken while OnClick runs, for instance a modal
    // dialog.
    dessine(Aspect::Normal);
    if (isEnabled() && OnClick)
        OnClick(this);
}

void TEncartaButton::enterEvent(QEnterEvent* e)
{
    if (isEnabled())
        dessine(Aspect::Survol);
    QWidget::enterEvent(e);
}

void TEncartaButton::leaveEvent(QEvent* e)
{
    dessine(Aspect::Normal);
    QWidget::leaveEvent(e);
}
