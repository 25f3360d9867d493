#pragma once

#include <cstdint>
#include <functional>

#include <QImage>
#include <QString>

#include "print/Couleurs.h"
#include "print/TControleGraphique.h"

// A flat, self-painted button with a caption and an optional glyph: it lights
// up under the mouse and looks sunken while pressed. It keeps no look state:
// each mouse notification paints its look once, and any later repaint shows
// the normal look again. Colours are Windows colour values.
class TEncartaButton : public TControleGraphique {
    Q_OBJECT
public:
    using TMouseEvent = std::function<void(TEncartaButton* sender, Qt::MouseButton bouton,
                                           Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TMouseMoveEvent = std::function<void(TEncartaButton* sender, Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TNotifyEvent = std::function<void(TEncartaButton* sender)>;

    // The caption starts as the name when the button has a parent.
    explicit TEncartaButton(QWidget* parent = nullptr, const QString& nom = {});

    static constexpr WindowsColor couleurFaceBouton = 0xFF00000F; // the system's button face

    void setCaption(const QString& valeur);
    WindowsColor Color() const { return color_; }
    void setColor(WindowsColor valeur);
    WindowsColor ColorBorder() const { return colorBorder_; }
    void setColorBorder(WindowsColor valeur);
    WindowsColor ColorOverCaption() const { return colorOverCaption_; }
    void setColorOverCaption(WindowsColor valeur) { colorOverCaption_ = valeur; }
    WindowsColor ColorOver() const { return colorOver_; }
    void setColorOver(WindowsColor valeur) { colorOver_ = valeur; }
    WindowsColor ColorDown() const { return colorDown_; }
    void setColorDown(WindowsColor valeur) { colorDown_ = valeur; }
    bool ShowCaption() const { return showCaption_; }
    void setShowCaption(bool valeur);
    const QImage& Glyph() const { return glyph_; }
    void setGlyph(const QImage& valeur);
    // Font colour of the caption in the normal look (the font itself is the widget's).
    WindowsColor FontColor() const { return fontColor_; }
    void setFontColor(WindowsColor valeur);

    // Writing 1 paints the hover look (enabled button), anything else the
    // normal look; nothing is kept, so reading gives 0.
    int etat() const { return 0; }
    void setEtat(int valeur);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter; // kept, never raised
    TNotifyEvent OnMouseLeave; // kept, never raised
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

    // Where the caption and glyph go for a look, in pixels; exposed for tests.
    struct Disposition {
        QRect glyphe; // empty without glyph
        QPoint texte; // top-left of the caption's text cell
        bool avecTexte = false;
    };
    Disposition disposition(bool enfonce) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    enum class Aspect { Normal,
                        Survol,
                        Enfonce };

    void Click();
    void dessine(Aspect aspect);
    void peint(QPainter& p, Aspect aspect);

    WindowsColor color_ = couleurFaceBouton;
    WindowsColor colorBorder_ = 8556441;
    WindowsColor colorOverCaption_ = 0;
    WindowsColor colorOver_ = 704216;
    WindowsColor colorDown_ = 704216;
    bool showCaption_ = true;
    QImage glyph_;
    WindowsColor fontColor_ = 0;

    // The look the next paint draws; a paint then falls back to the normal look.
    Aspect aPeindre_ = Aspect::Normal;
    // The canvas keeps the last caption colour: the pressed look reuses it.
    WindowsColor derniereCouleurTexte_ = 0;
};
