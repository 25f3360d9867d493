#include "platform/windows/Ecran.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

ZoneEcran zoneEcran(const QWidget* fenetre)
{
    const QScreen* ecran = fenetre ? fenetre->screen() : nullptr;
    if (!ecran)
        if (const QWidget* active = QApplication::activeWindow())
            ecran = active->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return {0, 0, 1024, 768};
    const QRect r = ecran->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void placeFenetre(QWidget& fenetre, TailleFenetre voulue, std::optional<PositionFenetre> coin, const ZoneEcran& zone)
{
    // Its minimum as it stands now: controls hidden since it was built no
    // longer count (the inner layouts first, so that the outer ones read
    // their fresh sizes).
    QList<QWidget*> enfants = fenetre.findChildren<QWidget*>();
    for (auto it = enfants.crbegin(); it != enfants.crend(); ++it)
        if (QLayout* disposition = (*it)->isWindow() ? nullptr : (*it)->layout())
            disposition->activate();
    if (QLayout* disposition = fenetre.layout())
        disposition->activate();
    TailleFenetre taille = tailleDansZone(voulue, zone);
    // Tall enough for what a narrower window puts on more lines (its buttons).
    if (const QLayout* disposition = fenetre.layout(); disposition && disposition->hasHeightForWidth())
        taille = tailleDansZone({taille.largeur, std::max(taille.hauteur, disposition->totalHeightForWidth(taille.largeur))}, zone);
    fenetre.resize(taille.largeur, taille.hauteur);
    // A layout's minimum may keep it larger: the corner is taken for the size it has.
    const TailleFenetre vraie{fenetre.width(), fenetre.height()};
    const PositionFenetre p = coin ? placeDansZone(*coin, vraie, zone) : centreDansZone(vraie, zone);
    fenetre.move(p.gauche, p.haut);
}
