#pragma once

#include <utility>
#include <vector>

// Sizes and places of windows on a screen, as functions of numbers: the
// message box and the forms take them, tests give them any screen.

// The part of a screen where windows may lie (the screen less its panels),
// in pixels.
struct ZoneEcran {
    int gauche = 0;
    int haut = 0;
    int largeur = 0;
    int hauteur = 0;
};

// What the window manager adds around a window's client area (borders and
// title bar), in pixels; a window's client size is at most its zone less
// this.
constexpr int cadreLargeur = 16;
constexpr int cadreHauteur = 40;

struct TailleFenetre {
    int largeur = 0;
    int hauteur = 0;
};
struct PositionFenetre {
    int gauche = 0;
    int haut = 0;
};

// The client size wanted, reduced to what the zone holds with the frame.
TailleFenetre tailleDansZone(TailleFenetre voulue, const ZoneEcran& zone);

// The top-left corner of the frame of a window of that client size, moved
// the least so that the whole frame lies inside the zone (at the zone's
// top-left corner when it is larger).
PositionFenetre placeDansZone(PositionFenetre voulue, TailleFenetre taille, const ZoneEcran& zone);

// The corner that centres the frame of that client size in the zone.
PositionFenetre centreDansZone(TailleFenetre taille, const ZoneEcran& zone);

// Where a companion window (the help beside the program) goes next to a main
// window whose frame's corner is `principale` and client size `taille` (its
// client at least `largeurMinPrincipale` wide): beside it, on the side with
// room for a companion at least `largeurMin` wide (as wide as wanted when the
// room allows); else, when the zone is wide enough for both, beside it once
// the main window has moved over, and narrowed when it must be; else along
// the zone's right edge over the main window (`dessus`: the companion must
// then stay above it to be read). Its top is the main window's. A main window
// that is not `deplacable` (the person placed it, or maximised it) is neither
// moved nor narrowed.
struct PlaceCompagnon {
    PositionFenetre principale; // the main window's corner, moved or not
    TailleFenetre taillePrincipale; // its client size, narrowed or not
    PositionFenetre compagnon;
    TailleFenetre taille; // the companion's client size
    bool dessus = false;
};
PlaceCompagnon placeCompagnon(PositionFenetre principale, TailleFenetre taille, int largeurMinPrincipale,
                              TailleFenetre voulue, int largeurMin, const ZoneEcran& zone, bool deplacable = true);

// The tallest horizontal band of a window's client area, from `haut` and
// `hauteur` pixels tall, that none of the vertical extents `occupes` ([first,
// second) pixels: what the window shows) crosses. Its top and height; a
// height of 0 when nothing is free.
struct BandeLibre {
    int haut = 0;
    int hauteur = 0;
};
BandeLibre bandeLibre(int haut, int hauteur, std::vector<std::pair<int, int>> occupes);

// Where a companion that `placeCompagnon` puts over a main window goes
// without hiding what that window shows (its fields, its buttons, its title
// bar): in the main window's free band (`bande`, in screen pixels, its frame
// held inside it) along the zone's right edge when the companion can be read
// there (a client `hauteurLisible` tall); else in the largest part of the
// zone beside, above or below the main window's frame where it has room
// (`moindre`, a client size); else in the one of those places, the band
// included, nearest to that size. `principale` and `taillePrincipale` are the main window's frame
// corner and client size; the companion's frame corner and client size, at
// most as wanted.
struct PlaceFenetre {
    PositionFenetre coin;
    TailleFenetre taille;
};
PlaceFenetre placeHorsDesEntrees(PositionFenetre principale, TailleFenetre taillePrincipale, BandeLibre bande,
                                 TailleFenetre voulue, int hauteurLisible, TailleFenetre moindre, const ZoneEcran& zone);
