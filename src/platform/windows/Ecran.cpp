#include "platform/windows/Ecran.h"

#include "platform/windows/InteractiveRuntime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPoint>
#include <QPointer>
#include <QTimer>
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

// Puts the frame of a top-level window at that corner: once shown, through
// its native window, which counts the frame even before the window manager
// has framed it (a move would put the client there, its title bar above).
void placeCadre(QWidget& fenetre, int gauche, int haut)
{
    if (QWindow* w = fenetre.isVisible() ? fenetre.windowHandle() : nullptr)
        w->setFramePosition(QPoint(gauche, haut));
    else
        fenetre.move(gauche, haut);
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
    placeCadre(fenetre, p.gauche, p.haut);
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

// What the placing of a companion reads of its main window: its frame's
// place, its size, its state and the bands it shows.
QString etatPrincipale(QWidget& principale)
{
    QString etat = QString("%1,%2,%3,%4,%5;")
                       .arg(principale.x())
                       .arg(principale.y())
                       .arg(principale.width())
                       .arg(principale.height())
                       .arg(static_cast<int>(principale.windowState()));
    for (const auto& [debut, fin] : etenduesMontrees(principale))
        etat += QString("%1-%2,").arg(debut).arg(fin);
    return etat;
}

// How far placing a companion may change its main window.
enum class Principale {
    Deplacable, // moved over for it, never narrowed (as it opens)
    Retrecissable, // moved over and narrowed if need be (its first wait)
    Fixe, // left as it is: the person has placed it, or maximised it
};

constexpr int kHauteurLisible = 160; // in pixels, the help's client area where it can be read
constexpr TailleFenetre kMoindreAide{200, 100}; // the least help that shows its text and its button

// placeAupres, placing the companion again when `principale` has changed.
void placeCompagnonDe(QWidget& compagnon, QWidget& principale, TailleFenetre voulue, int largeurMin, Principale mode)
{
    // A companion shown but not framed yet by the window manager: what it
    // is asked now may be lost as it is mapped; placed once framed.
    if (compagnon.isVisible() && compagnon.frameGeometry() == compagnon.geometry()) {
        compagnon.setProperty("placeAupresDe", QVariant());
        return;
    }
    // Nor is a main window moved before it is framed: it would be moved to
    // a place counted without its frame (SuitPrincipale places them then).
    if (principale.isMaximized() || principale.isFullScreen() || principale.frameGeometry() == principale.geometry())
        mode = Principale::Fixe;
    if (mode == Principale::Retrecissable)
        compagnon.setProperty("placeAupresRetreci", true);
    const ZoneEcran zone = zoneEcran(&principale);
    if (QLayout* disposition = principale.layout())
        disposition->activate();
    const PositionFenetre coin{principale.x(), principale.y()};
    const int hauteur = principale.height();
    const int moindre = mode == Principale::Retrecissable
        ? std::max(principale.minimumSizeHint().width(), principale.minimumWidth())
        : principale.width();
    const bool deplacable = mode != Principale::Fixe;
    PlaceCompagnon p = placeCompagnon(coin, {principale.width(), hauteur}, moindre, voulue, largeurMin, zone, deplacable);
    if (p.taillePrincipale.largeur != principale.width()) {
        principale.resize(p.taillePrincipale.largeur, hauteur);
        // Its layout may keep it wider than it said: placed again for the
        // width it took, no narrower.
        if (principale.width() != p.taillePrincipale.largeur)
            p = placeCompagnon(coin, {principale.width(), hauteur}, principale.width(), voulue, largeurMin, zone);
    }
    // A title bar above the screen, where the window manager framed a
    // window placed before it knew its frame, is brought back in reach.
    if (principale.y() < zone.haut && !principale.isMaximized() && !principale.isFullScreen())
        p.principale.haut = zone.haut;
    if (p.principale.gauche != principale.x() || p.principale.haut != principale.y())
        placeCadre(principale, p.principale.gauche, p.principale.haut);
    if (p.dessus) {
        // Over the main window, in its tallest band that shows nothing
        // (between its fields and its buttons), when the help can be read
        // there; else beside, above or below it where the screen has room:
        // the main window's entries, buttons and title bar stay in sight.
        const BandeLibre bande = bandeLibre(principale.geometry().y(), principale.height(), etenduesMontrees(principale));
        const PlaceFenetre place = placeHorsDesEntrees({principale.x(), principale.y()},
                                                       {principale.width(), principale.height()}, bande, p.taille,
                                                       kHauteurLisible, kMoindreAide, zone);
        p.compagnon = place.coin;
        p.taille = place.taille;
    }
    // Qt asks a size only when it is not the one it asked last, which the
    // window manager may have passed over as it mapped the window: asked
    // again, so that the window has it.
    if (compagnon.isVisible() && compagnon.size() == QSize(p.taille.largeur, p.taille.hauteur))
        compagnon.resize(p.taille.largeur + 1, p.taille.hauteur);
    placeFenetre(compagnon, p.taille, p.compagnon, zone);
    compagnon.setProperty("placeAupresDe", etatPrincipale(principale));
}

// The main window has waited, showing all it holds, and was not narrowed
// for the companion since (it was not framed yet).
bool aRetrecir(const QWidget& compagnon)
{
    return compagnon.property("placeAupresAttente").toBool() && !compagnon.property("placeAupresRetreci").toBool();
}

// The companion is placed for the main window as it stands: a help the
// person moved stays where it is until the main window changes.
bool placePourPrincipale(QWidget& compagnon, QWidget& principale)
{
    return compagnon.property("placeAupresDe").toString() == etatPrincipale(principale);
}

// Places the help again whenever the person moves or resizes its main
// window (or maximises it), once the window manager has done; and once the
// window manager has framed the help, when it could not be placed before.
class SuitPrincipale : public QObject {
public:
    SuitPrincipale(QWidget& compagnon, QWidget& principale)
        : QObject(&compagnon)
        , compagnon_(compagnon)
        , principale_(&principale)
    {
        principale.installEventFilter(this);
        compagnon.installEventFilter(this);
    }
    ~SuitPrincipale() override
    {
        if (principale_)
            principale_->removeEventFilter(this);
        compagnon_.removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Maximised (a double click on its title bar), the help would cover
        // the window it helps with: it goes back to its place beside it.
        if (objet == &compagnon_ && type == QEvent::WindowStateChange
            && (compagnon_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            compagnon_.setProperty("placeAupresDe", QVariant());
            QTimer::singleShot(0, this, [this] {
                compagnon_.setWindowState(compagnon_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            });
            return false;
        }
        if ((objet == principale_ || objet == &compagnon_)
            && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) && !prevu_) {
            prevu_ = true;
            QTimer::singleShot(0, this, [this] {
                prevu_ = false;
                replace();
            });
        }
        return false;
    }

private:
    void replace()
    {
        QWidget* principale = principale_;
        const QVariant voulu = compagnon_.property("placeAupres");
        if (!principale || !principale->isVisible() || principale->isMinimized() || !compagnon_.isVisible()
            || !voulu.isValid() || (!aRetrecir(compagnon_) && placePourPrincipale(compagnon_, *principale)))
            return;
        const QWindow* w = compagnon_.windowHandle();
        if (!w || w->transientParent() != principale->windowHandle())
            return;
        const QRect r = voulu.toRect();
        placeCompagnonDe(compagnon_, *principale, {r.width(), r.height()}, r.x(),
                         aRetrecir(compagnon_) ? Principale::Retrecissable : Principale::Fixe);
    }

    QWidget& compagnon_;
    QPointer<QWidget> principale_;
    bool prevu_ = false;
};

} // namespace

void placeAupres(QWidget& compagnon, QWidget* principale, TailleFenetre voulue, int largeurMin)
{
    if (!principale) {
        const ZoneEcran zone = zoneEcran();
        placeFenetre(compagnon, voulue, PositionFenetre{zone.gauche + zone.largeur, zone.haut + 40}, zone);
        return;
    }
    placeCompagnonDe(compagnon, *principale, voulue, largeurMin, Principale::Deplacable);
    // Placed again at the main window's next wait, once it shows all it holds.
    compagnon.setProperty("placeAupres", QRect(largeurMin, 0, voulue.largeur, voulue.hauteur));
    compagnon.winId(); // its native window, to name the one it stays above
    principale->winId();
    if (QWindow* fenetre = compagnon.windowHandle())
        fenetre->setTransientParent(principale->windowHandle());
    new SuitPrincipale(compagnon, *principale);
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
        // Placed at the main window's first wait, which may narrow it, then
        // at each wait for what it shows then (a company opened shows more
        // buttons), the main window left as the person has it.
        if (const QVariant voulu = autre->property("placeAupres"); voulu.isValid()) {
            const QRect r = voulu.toRect();
            autre->setProperty("placeAupresAttente", true);
            const bool retrecit = aRetrecir(*autre);
            if (!retrecit && placePourPrincipale(*autre, principale)) {
                autre->raise();
                continue;
            }
            placeCompagnonDe(*autre, principale, {r.width(), r.height()}, r.x(),
                             retrecit ? Principale::Retrecissable : Principale::Fixe);
        }
        autre->raise();
    }
}
