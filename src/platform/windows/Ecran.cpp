#include "platform/windows/Ecran.h"

#include "platform/windows/InteractiveRuntime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QVariant>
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

namespace {

// placeAupres; the main window is narrowed only when `retrecit`: once it
// waits, its least width counts all it shows.
void placeCompagnonDe(QWidget& compagnon, QWidget& principale, TailleFenetre voulue, int largeurMin, bool retrecit)
{
    const ZoneEcran zone = zoneEcran(&principale);
    if (QLayout* disposition = principale.layout())
        disposition->activate();
    const PositionFenetre coin{principale.x(), principale.y()};
    const int hauteur = principale.height();
    const int moindre = retrecit ? std::max(principale.minimumSizeHint().width(), principale.minimumWidth())
                                 : principale.width();
    PlaceCompagnon p = placeCompagnon(coin, {principale.width(), hauteur}, moindre, voulue, largeurMin, zone);
    if (p.taillePrincipale.largeur != principale.width()) {
        principale.resize(p.taillePrincipale.largeur, hauteur);
        // Its layout may keep it wider than it said: placed again for the
        // width it took, no narrower.
        if (principale.width() != p.taillePrincipale.largeur)
            p = placeCompagnon(coin, {principale.width(), hauteur}, principale.width(), voulue, largeurMin, zone);
    }
    if (p.principale.gauche != principale.x() || p.principale.haut != principale.y())
        principale.move(p.principale.gauche, p.principale.haut);
    placeFenetre(compagnon, p.taille, p.compagnon, zone);
}

} // namespace

void placeAupres(QWidget& compagnon, QWidget* principale, TailleFenetre voulue, int largeurMin)
{
    if (!principale) {
        const ZoneEcran zone = zoneEcran();
        placeFenetre(compagnon, voulue, PositionFenetre{zone.gauche + zone.largeur, zone.haut + 40}, zone);
        return;
    }
    placeCompagnonDe(compagnon, *principale, voulue, largeurMin, false);
    // Placed again at the main window's next wait, once it shows all it holds.
    compagnon.setProperty("placeAupres", QRect(largeurMin, 0, voulue.largeur, voulue.hauteur));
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

QWidget* fenetreQuiDemande()
{
    if (QWidget* modale = QApplication::activeModalWidget(); modale && modale->isVisible())
        return modale;
    if (const auto* interactif = dynamic_cast<const InteractiveRuntime*>(&windowRuntime()))
        if (QWidget* forme = interactif->currentForm(); forme && forme->isVisible())
            return forme;
    return QApplication::activeWindow();
}

void tiensAuDessus(QWidget& fenetre, QWidget* dessous)
{
    QWidget* sous = dessous ? dessous->window() : nullptr;
    if (!sous || sous == &fenetre)
        return;
    // Their native windows, to name the one it stays above.
    fenetre.winId();
    sous->winId();
    if (QWindow* w = fenetre.windowHandle())
        w->setTransientParent(sous->windowHandle());
}

void replaceCompagnons(QWidget& principale)
{
    for (QWidget* autre : QApplication::topLevelWidgets()) {
        if (autre == &principale || !autre->isVisible() || !autre->windowHandle() || !principale.windowHandle()
            || autre->windowHandle()->transientParent() != principale.windowHandle())
            continue;
        if (const QVariant voulu = autre->property("placeAupres"); voulu.isValid()) {
            const QRect r = voulu.toRect();
            placeCompagnonDe(*autre, principale, {r.width(), r.height()}, r.x(), true);
            autre->setProperty("placeAupres", QVariant());
        }
        autre->raise();
    }
}
