#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

// What the owner-drawn buttons share as graphic controls: a caption that
// starts as the control's name once it has a parent, the hint switches, and
// a self-painted, mouse-tracked surface of a default size.
class TControleGraphique : public QWidget {
    Q_OBJECT
public:
    QString Caption() const { return caption_; }
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool valeur) { showHint_ = valeur; }
    bool ParentShowHint() const { return parentShowHint_; }
    void setParentShowHint(bool valeur) { parentShowHint_ = valeur; }

protected:
    TControleGraphique(QWidget* parent, const QString& nom, const QFont& police, QSize taille);

    // Stores a caption given by code: the name no longer replaces it.
    void stockeCaption(const QString& valeur);
    bool event(QEvent* e) override;

    QString caption_;
    bool clicEnCours_ = false;

private:
    bool captionDonnee_ = false;
    bool showHint_ = true;
    bool parentShowHint_ = true;
};
