#pragma once

#include "platform/windows/ZoneEcran.h"

#include <optional>

class QWidget;

// The available area of the screen a window is on; for a window not yet
// placed (nullptr), of the screen of the active window, else of the primary
// screen.
ZoneEcran zoneEcran(const QWidget* fenetre = nullptr);

// Gives a top-level window the client size wanted, reduced to what the zone
// holds, and puts its frame at the corner wanted (centred without one),
// moved inside the zone.
void placeFenetre(QWidget& fenetre, TailleFenetre voulue, std::optional<PositionFenetre> coin, const ZoneEcran& zone);

// Moves a top-level window the least so that its frame, at the size it has
// now, lies inside the zone: a window that grew after it was placed.
void gardeDansZone(QWidget& fenetre, const ZoneEcran& zone);

// Puts a companion window (the help) beside `principale` as placeCompagnon
// says, moving `principale` when that makes room, with the client size
// wanted (at least `largeurMin` wide when it lies beside it); where it must
// lie over `principale`, never over its fields, buttons or title bar
// (placeHorsDesEntrees). The companion is made a transient window of
// `principale`, so that it stays above it where they overlap. It is placed
// again at `principale`'s first wait (replaceCompagnons), narrowing
// `principale` then if need be (never below its least width, which counts
// only once it shows all it holds), and whenever `principale` moves, is
// resized or shows other controls, `principale` then left as the person has
// it (a window maximised stays so). Without `principale`, along the right
// edge of the screen.
void placeAupres(QWidget& compagnon, QWidget* principale, TailleFenetre voulue, int largeurMin);

// The window the user works in: the interactive runtime's current form, else
// the active window; nullptr when none.
QWidget* fenetreCourante();

// The window a new message box, question or chooser waits on: the topmost
// modal window shown (the preview), else the interactive runtime's current
// form, else the active window; nullptr when none.
QWidget* fenetreQuiDemande();

// Makes the top-level window `fenetre`, before it shows, a transient window
// of the window of `dessous`: the window manager keeps it above that one and
// brings it forward with it. Nothing without `dessous`. Under X a window is
// transient only when it is a dialog, tool or popup (Qt::Dialog).
void tiensAuDessus(QWidget& fenetre, QWidget* dessous);

// The windows that stay above `principale` (placeAupres) are raised over it,
// placed again when it changed since they were placed (see placeAupres).
void replaceCompagnons(QWidget& principale);
