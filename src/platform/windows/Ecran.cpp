#include "platform/windows/Ecran.h"

#include "platform/windows/InteractiveRuntime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Lays `fenetre` out as it stands now, the inner layouts first so that the
// outer ones read their fresh sizes; its widgets.
QList<QWidget*> activeDispositions(QWidget& fenetre)
{
    const QList<QWidget*> enfants = fenetre.findChildren<QWidget*>();
    for (auto it = enfants.crbegin(); it != enfants.crend(); ++it)
        if (QLayout* disposition = (*it)->isWindow() ? nullptr : (*it)->layout())
            disposition->activate();
    if (QLayout* disposition = fenetre.layout())
        disposition->activate();
    return enfants;
}

} // namespace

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
    // longer count.
    activeDispositions(fenetre);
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

// The vertical extents, in screen pixels, of what `fenetre` shows: its
// visible widgets that hold no other visible one.
std::vector<std::pair<int, int>> etenduesMontrees(QWidget& fenetre)
{
    // Controls shown since it was last laid out count.
    const QList<QWidget*> enfants = activeDispositions(fenetre);
    std::vector<std::pair<int, int>> etendues;
    const int haut = fenetre.geometry().y();
    for (const QWidget* w : enfants) {
        if (w->isWindow() || !w->isVisibleTo(&fenetre))
            continue;
        bool feuille = true;
        for (const QObject* o : w->children())
            if (const auto* enfant = qobject_cast<const QWidget*>(o); enfant && !enfant->isWindow() && enfant->isVisibleTo(&fenetre))
                feuille = false;
        if (!feuille)
            continue;
        const int y = haut + w->mapTo(&fenetre, QPoint(0, 0)).y();
        etendues.emplace_back(y, y + w->height());
    }
    return etendues;
}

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
    if (p.dessus) {
        // Over the main window, in its tallest band that shows nothing
        // (between its fields and its buttons), when the help can be read
        // there: the main window's entries stay in sight.
        const BandeLibre bande = bandeLibre(principale.geometry().y(), principale.height(), etenduesMontrees(principale));
        constexpr int kHauteurLisible = 160; // in pixels, the help's client area
        const int hauteur = bande.hauteur - cadreHauteur - 8;
        if (hauteur >= kHauteurLisible) {
            p.taille.hauteur = std::min(p.taille.hauteur, hauteur);
            p.compagnon.haut = bande.haut + 4;
        }
    }
    placeFenetre(compagnon, p.taille, p.compagnon, zone);
    compagnon.setProperty("placeAupresDe", principale.size());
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
        // Placed again at the main window's first wait, and whenever its
        // size changed since (a company opened shows more buttons).
        const QVariant voulu = autre->property("placeAupres");
        const QVariant placeDe = autre->property("placeAupresDe");
        if (voulu.isValid() && (!autre->property("placeAupresAttente").toBool() || placeDe.toSize() != principale.size())) {
            const QRect r = voulu.toRect();
            placeCompagnonDe(*autre, principale, {r.width(), r.height()}, r.x(), true);
            autre->setProperty("placeAupresAttente", true);
        }
        autre->raise();
    }
}
