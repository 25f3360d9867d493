#include "platform/windows/Ecran.h"

#include "platform/windows/InteractiveRuntime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

void gardeDansZone(QWidget& fenetre, const ZoneEcran& zone)
{
    const PositionFenetre p = placeDansZone({fenetre.x(), fenetre.y()}, {fenetre.width(), fenetre.height()}, zone);
    if (p.gauche != fenetre.x() || p.haut != fenetre.y())
        fenetre.move(p.gauche, p.haut);
}

void placeAupres(QWidget& compagnon, QWidget* principale, TailleFenetre voulue, int largeurMin)
{
    const ZoneEcran zone = zoneEcran(principale);
    if (!principale) {
        placeFenetre(compagnon, voulue, PositionFenetre{zone.gauche + zone.largeur, zone.haut + 40}, zone);
        return;
    }
    const PlaceCompagnon p = placeCompagnon({principale->x(), principale->y()},
                                            {principale->width(), principale->height()}, voulue, largeurMin, zone);
    if (p.principale.gauche != principale->x() || p.principale.haut != principale->y())
        principale->move(p.principale.gauche, p.principale.haut);
    placeFenetre(compagnon, p.taille, p.compagnon, zone);
    compagnon.winId(); // its native window, to name the one it stays above
    principale->winId();
    if (QWindow* fenetre = compagnon.windowHandle())
        fenetre->setTransientParent(principale->windowHandle());
}

QWidget* fenetreCourante()
{
    if (const auto* interactif = dynamic_cast<const InteractiveRuntime*>(&windowRuntime()))
        if (QWidget* forme = interactif->currentForm())
            return forme;
    return QApplication::activeWindow();
}
