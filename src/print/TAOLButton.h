#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "print/Couleurs.h"
#include "print/TControleGraphique.h"

// A flat button with a raised strip: light along the left and top edges, black
// along the right and bottom ones. Like TEncartaButton it keeps no look state.
// Colours are Windows colour values.
class TAOLButton : public TControleGraphique {
    Q_OBJECT
public:
    using TMouseEvent = std::function<void(TAOLButton* sender, Qt::MouseButton bouton,
                                           Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TMouseMoveEvent = std::function<void(TAOLButton* sender, Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TNotifyEvent = std::function<void(TAOLButton* sender)>;

    // The caption starts as the name when the button has a parent.
    explicit TAOLButton(QWidget* parent = nullptr, const QString& nom = {});

    void setCaption(const QString& valeur);
    WindowsColor Color() const { return color_; }
    void setColor(WindowsColor valeur);
    WindowsColor RaiseColor() const { return raiseColor_; }
    void setRaiseColor(WindowsColor valeur);
    // Font colour of the caption (the font itself is the widget's).
    WindowsColor FontColor() const { return fontColor_; }
    void setFontColor(WindowsColor valeur);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseLeave; // kept, never raised
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

    // Top-left of the caption's text cell, in pixels; exposed for tests.
    QPoint positionTexte(bool enfonce) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void Click();
    void dessine(bool enfonce);
    void peint(QPainter& p, bool enfonce);

    WindowsColor color_ = 10840372;
    WindowsColor raiseColor_ = 14131850;
    WindowsColor fontColor_ = 0xFFFFFF;

    bool enfonceAPeindre_ = false; // the next paint draws the pressed look, once
};
