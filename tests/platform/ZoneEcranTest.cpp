#include "platform/windows/ZoneEcran.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZoneEcran, AWindowIsReducedToItsScreenAndMovedInside)
{
    const ZoneEcran portable{0, 0, 1366, 768};
    const ZoneEcran second{1366, 27, 1024, 741}; // right of the first, under a panel
    struct Case {
        const char* name;
        ZoneEcran zone;
        TailleFenetre voulue;
        PositionFenetre coin;
        TailleFenetre taille;
        PositionFenetre place;
    };
    const Case cases[] = {
        {"fits where it asks", portable, {800, 500}, {100, 80}, {800, 500}, {100, 80}},
        {"a cascade past the right and bottom edges comes back", portable, {900, 560}, {600, 400}, {900, 560}, {1366 - 900 - cadreLargeur, 768 - 560 - cadreHauteur}},
        {"larger than the screen: reduced, at its corner", portable, {1180, 820}, {40, 40}, {1180, 768 - cadreHauteur}, {40, 0}},
        {"left of and above the screen", second, {400, 300}, {1000, 0}, {400, 300}, {1366, 27}},
        {"wider than the second screen", second, {1180, 820}, {1400, 60}, {1024 - cadreLargeur, 741 - cadreHauteur}, {1366, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TailleFenetre t = tailleDansZone(c.voulue, c.zone);
        EXPECT_EQ(t.largeur, c.taille.largeur);
        EXPECT_EQ(t.hauteur, c.taille.hauteur);
        const PositionFenetre p = placeDansZone(c.coin, t, c.zone);
        EXPECT_EQ(p.gauche, c.place.gauche);
        EXPECT_EQ(p.haut, c.place.haut);
    }
    const PositionFenetre centre = centreDansZone({900, 560}, second);
    EXPECT_EQ(centre.gauche, 1366 + (1024 - 900 - cadreLargeur) / 2);
    EXPECT_EQ(centre.haut, 27 + (741 - 560 - cadreHauteur) / 2);
    // Larger than its zone: at the zone's corner, never left of or above it.
    const PositionFenetre grand = centreDansZone({2000, 1000}, second);
    EXPECT_EQ(grand.gauche, 1366);
    EXPECT_EQ(grand.haut, 27);
}

} // namespace
