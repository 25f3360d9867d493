#include "platform/windows/ZoneEcran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// The help beside the main window (900 x 560, at least 640 wide, centred as
// it opens) on the screens people use: beside it where the screen is wide
// enough for both, the main window moving over for it and narrowing when it
// must; over it, at its full width, where the screen is not. Always inside
// the screen, always at least 300 wide.
TEST(ZoneEcran, TheHelpGoesBesideTheMainWindowOrOverIt)
{
    struct Case {
        ZoneEcran zone;
        bool dessus;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, false},
        {{0, 0, 1366, 768}, false},
        {{0, 0, 1280, 800}, false},
        {{0, 0, 1024, 768}, false},
        {{0, 0, 800, 600}, true},
        {{1366, 27, 1366, 741}, false},
    };
    const auto cadre = [](PositionFenetre p, TailleFenetre t) {
        return std::array<int, 4>{p.gauche, p.haut, p.gauche + t.largeur + cadreLargeur, p.haut + t.hauteur + cadreHauteur};
    };
    const auto dedans = [](const std::array<int, 4>& r, const ZoneEcran& z) {
        return r[0] >= z.gauche && r[1] >= z.haut && r[2] <= z.gauche + z.largeur && r[3] <= z.haut + z.hauteur;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone.largeur) + "x" + std::to_string(c.zone.hauteur));
        const TailleFenetre principale = tailleDansZone({900, 560}, c.zone);
        const PositionFenetre centre = centreDansZone(principale, c.zone);
        const PlaceCompagnon p = placeCompagnon(centre, principale, 640, {380, 560}, 300, c.zone);
        EXPECT_EQ(p.dessus, c.dessus);
        const auto aide = cadre(p.compagnon, p.taille);
        const auto menu = cadre(p.principale, p.taillePrincipale);
        EXPECT_TRUE(dedans(aide, c.zone));
        EXPECT_TRUE(dedans(menu, c.zone));
        EXPECT_GE(p.taille.largeur, 300);
        EXPECT_LE(p.taille.largeur, 380);
        EXPECT_EQ(p.taille.hauteur, std::min(560, c.zone.hauteur - cadreHauteur));
        EXPECT_EQ(p.principale.haut, centre.haut);
        EXPECT_EQ(p.taillePrincipale.hauteur, principale.hauteur);
        EXPECT_GE(p.taillePrincipale.largeur, std::min(640, principale.largeur));
        if (c.dessus) {
            EXPECT_EQ(p.taille.largeur, 380);
            // Not moved nor narrowed for nothing.
            EXPECT_EQ(p.principale.gauche, centre.gauche);
            EXPECT_EQ(p.taillePrincipale.largeur, principale.largeur);
        } else {
            EXPECT_TRUE(aide[0] >= menu[2] || aide[2] <= menu[0]) << "the help over the main window";
        }
    }
    // Room on the right as it stands: the main window stays; room on the
    // left only: the help goes there; room for both once the main window is
    // narrowed: the help at its least width, the main window as wide as the
    // rest allows.
    const ZoneEcran large{0, 0, 1920, 1080};
    PlaceCompagnon p = placeCompagnon({100, 50}, {900, 560}, 640, {380, 560}, 300, large);
    EXPECT_EQ(p.principale.gauche, 100);
    EXPECT_EQ(p.compagnon.gauche, 100 + 900 + cadreLargeur);
    EXPECT_EQ(p.compagnon.haut, 50);
    p = placeCompagnon({1920 - 916, 50}, {900, 560}, 640, {380, 560}, 300, large);
    EXPECT_EQ(p.principale.gauche, 1920 - 916);
    EXPECT_EQ(p.compagnon.gauche, 1920 - 916 - 380 - cadreLargeur);
    p = placeCompagnon({62, 84}, {900, 560}, 640, {380, 560}, 300, {0, 0, 1024, 768});
    EXPECT_EQ(p.taille.largeur, 300);
    EXPECT_EQ(p.taillePrincipale.largeur, 1024 - 300 - 2 * cadreLargeur);
    EXPECT_EQ(p.principale.gauche, 0);
    EXPECT_EQ(p.compagnon.gauche, 1024 - 300 - cadreLargeur);
}

// A main window the person placed or maximised is neither moved nor
// narrowed for the help: the help goes beside it where there is room, else
// over it.
TEST(ZoneEcran, AMainWindowThePersonPlacedStaysAsItIs)
{
    const ZoneEcran z{0, 0, 1024, 768};
    PlaceCompagnon p = placeCompagnon({62, 84}, {900, 560}, 640, {380, 560}, 300, z, false);
    EXPECT_TRUE(p.dessus);
    EXPECT_EQ(p.principale.gauche, 62);
    EXPECT_EQ(p.taillePrincipale.largeur, 900);
    p = placeCompagnon({0, 84}, {690, 420}, 640, {380, 560}, 300, z, false);
    EXPECT_FALSE(p.dessus);
    EXPECT_EQ(p.compagnon.gauche, 690 + cadreLargeur);
    EXPECT_EQ(p.principale.gauche, 0);
}

// Over the main window, the help lies in its free band when it can be read
// there, else beside, above or below its frame where the screen has room,
// else in the larger place: never over its fields, buttons or title bar.
TEST(ZoneEcran, TheHelpOverTheMainWindowHidesNoneOfItsEntries)
{
    const ZoneEcran z{0, 0, 800, 600};
    struct Cas {
        const char* nom;
        PositionFenetre principale;
        TailleFenetre taille;
        BandeLibre bande;
        PositionFenetre coin;
        TailleFenetre aide;
    };
    const Cas cas[] = {
        {"a band that holds it", {0, 0}, {784, 560}, {120, 300}, {800 - 380 - cadreLargeur, 124}, {380, 252}},
        // 690 x 420 at the top left: a band of 120 pixels, 94 on the right,
        // 140 below: below.
        {"resized, room below", {0, 0}, {690, 420}, {150, 120}, {800 - 380 - cadreLargeur, 460}, {380, 100}},
        // The same window lower: room above it.
        {"resized, room above", {0, 180}, {690, 380}, {300, 100}, {800 - 380 - cadreLargeur, 0}, {380, 140}},
        {"narrow, room on the right", {0, 0}, {400, 560}, {150, 60}, {416, 0}, {368, 560}},
        // Room nowhere: the place nearest to a readable help (below, 80
        // pixels tall, rather than 72 in the band or 78 wide on the right).
        {"room nowhere", {0, 0}, {690, 440}, {150, 120}, {800 - 380 - cadreLargeur, 480}, {380, 80}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const PlaceFenetre p = placeHorsDesEntrees(c.principale, c.taille, c.bande, {380, 560}, 160, {200, 100}, z);
        EXPECT_EQ(p.coin.gauche, c.coin.gauche);
        EXPECT_EQ(p.coin.haut, c.coin.haut);
        EXPECT_EQ(p.taille.largeur, c.aide.largeur);
        EXPECT_EQ(p.taille.hauteur, c.aide.hauteur);
        // Its frame within the band, or clear of the main window's frame.
        const int haut = p.coin.haut, bas = p.coin.haut + p.taille.hauteur + cadreHauteur;
        const int gauche = p.coin.gauche, droite = p.coin.gauche + p.taille.largeur + cadreLargeur;
        const bool dansBande = haut >= c.bande.haut && bas <= c.bande.haut + c.bande.hauteur;
        const bool dehors = bas <= c.principale.haut || haut >= c.principale.haut + c.taille.hauteur + cadreHauteur
            || droite <= c.principale.gauche || gauche >= c.principale.gauche + c.taille.largeur + cadreLargeur;
        EXPECT_TRUE(dansBande || dehors);
        EXPECT_LE(droite, 800);
        EXPECT_LE(bas, 600);
    }
}

// Where the help may lie over the main window without hiding what it shows.
TEST(ZoneEcran, TheFreeBandIsTheTallestGapBetweenWhatAWindowShows)
{
    struct Cas {
        const char* nom;
        std::vector<std::pair<int, int>> occupes;
        int haut, hauteur;
    };
    const Cas cas[] = {
        {"nothing shown", {}, 20, 580},
        {"fields on top, buttons below", {{440, 474}, {20, 40}, {60, 80}, {480, 514}, {90, 112}}, 112, 328},
        {"overlapping extents", {{20, 300}, {100, 200}, {250, 500}}, 500, 100},
        {"gap at the top", {{300, 600}}, 20, 280},
        {"everything covered", {{0, 700}}, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const BandeLibre b = bandeLibre(20, 580, c.occupes);
        EXPECT_EQ(b.hauteur, c.hauteur);
        if (c.hauteur > 0) {
            EXPECT_EQ(b.haut, c.haut);
        }
    }
}
} // namespace
