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
