/*
 * Keeps a control's caption equal to its name until code gives another, and holds back its hint
 * when that is off.
 */
#include "print/TControleGraphique.h"

#include <QEvent>

TControleGraphique::TControleGraphique(QWidget* parent, const QString& nom, const QFont& police, QSize taille)
    : QWidget(parent)
{
    setObjectName(nom);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFont(police);
    resize(taille);
    if (parent)
        caption_ = nom;
}

void TControleGraphique::stockeCaption(const QString& valeur)
{
    caption_ = valeur;
    captionDonnee_ = true;
}

bool TControleGraphique::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange && parentWidget() && !captionDonnee_)
        caption_ = objectName();
    // Returning true ends the event here, before QWidget can show the tip.
    if (e->type() == QEvent::ToolTip && !showHint_)
        return true;
    return QWidget::event(e);
}
