#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QWidget>

#include "print/Couleurs.h"

// A flat button with a raised strip: light along the left and top edges, black
// along the right and bottom ones. Like TEncartaButton it keeps no look state.
// Colours are Windows colour values.
class TAOLButton : public QWidget {
    Q_OBJECT
public:
    using TMouseEvent = std::function<void(TAOLButton* sender, Qt::MouseButton bouton,
                                           Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TMouseMoveEvent = std::function<void(TAOLButton* sender, Qt::KeyboardModifiers etatTouches, int x, int y)>;
    using TNotifyEvent = std::function<void(TAOLButton* sender)>;

    // The caption starts as the name when the button has a parent.
    explicit TAOLButton(QWidget* parent = nullptr, const QString& nom = {});

    QString Caption() const { return caption_; }
    void setCaption(const QString& valeur);
    WindowsColor Color() const { return color_; }
    void setColor(WindowsColor valeur);
    WindowsColor RaiseColor() const { return raiseColor_; }
    void setRaiseColor(WindowsColor valeur);
    // Font colour of the caption (the font itself is the widget's).
    WindowsColor FontColor() const { return fontColor_; }
    void setFontColor(WindowsColor valeur);
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool valeur) { showHint_ = valeur; }
    bool ParentShowHint() const { return parentShowHint_; }
    void setParentShowHint(bool valeur) { parentShowHint_ = valeur; }

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseLeave; // kept, never raised
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

    // Top-left of the caption's text cell, in pixels; exposed for tests.
    QPoint positionTexte(bool enfonce) const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void Click();
    void dessine(bool enfonce);
    void peint(QPainter& p, bool enfonce);

    QString caption_;
    bool captionDonnee_ = false;
    WindowsColor color_ = 10840372;
    WindowsColor raiseColor_ = 14131850;
    WindowsColor fontColor_ = 0xFFFFFF;
    bool showHint_ = true;
    bool parentShowHint_ = true;

    bool enfonceAPeindre_ = false; // the next paint draws the pressed look, once
    bool clicEnCours_ = false;
};
