#pragma once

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
