/*
 * Checks an animated about window: points that fly away from a moving centre, and credit lines
 * that scroll with each paint. The tests drive it by hand, calling Timer1Timer for a step of the
 * animation and grab for a step of the scrolling, then read its public fields. The centre either
 * swings with s or follows the mouse while pilote is true. The last test checks the credit text by
 * itself and then as the window loads it.
 */
#include "print/TAPROPOS.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include "ButtonTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST(TAPROPOS, StartsWithItsPointsAroundTheMiddle)
{
    TAPROPOS a;
    EXPECT_EQ(a.size(), QSize(312, 213));
    EXPECT_EQ(a.windowTitle(), "APROPOS");
    EXPECT_TRUE(a.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(a.Timer1->interval(), 25);
    EXPECT_TRUE(a.Timer1->isActive());
    EXPECT_EQ(a.cx, 156);
    EXPECT_EQ(a.cy, 106);
    EXPECT_EQ(a.s, -100);
    EXPECT_TRUE(a.montant);
    EXPECT_FALSE(a.pilote);
    // The bounds allow 30 values on each axis, from 15 below the centre to 14 above it.
    for (const TAPROPOS::Point& p : a.points) {
        EXPECT_GE(p.x, 156 - 15);
        EXPECT_LE(p.x, 156 + 14);
        EXPECT_GE(p.y, 106 - 15);
        EXPECT_LE(p.y, 106 + 14);
    }
}

TEST(TAPROPOS, MovesEachPointAwayFromTheCentre)
{
    TAPROPOS a;
    // With the timer stopped, only the direct calls to Timer1Timer move anything.
    a.Timer1->stop();
    a.cx = 100;
    a.cy = 100;
    struct Case {
        const char* nom;
        int x, y, xApres, yApres;
    };
    // Lx = round(sqrt(|x² - cx²|)), Ly likewise, each at least 1.
    const Case cases[] = {
        {"right on the centre line", 110, 100, 110 + 3 * 46, 100},
        {"left and above", 90, 95, 90 - 3 * 44 / 31, 95 - 3 * 31 / 44},
        {"below", 100, 102, 100, 102 + 3 * 20 / 1},
        {"on the centre", 100, 100, 100, 100},
    };
    // For the point at 90, 95: Lx is round(sqrt(1900)) = 44 and Ly is round(sqrt(975)) = 31. The
    // integer steps are 132 / 31 = 4 and 93 / 44 = 2, which gives 86, 93. The point on the centre
    // has no direction and must stay put, although both lengths are raised to 1.
    for (size_t i = 0; i < std::size(cases); ++i) {
        a.points[i].x = cases[i].x;
        a.points[i].y = cases[i].y;
    }
    a.points[4].x = 400; // beyond the width: born again by the old centre
    a.points[4].y = 50;
    a.Timer1Timer();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].nom);
        EXPECT_EQ(a.points[i].x, cases[i].xApres);
        EXPECT_EQ(a.points[i].y, cases[i].yApres);
    }
    // 85 to 114 surrounds the old centre 100, not the new one at 58, so points must be handled
    // before the centre moves.
    EXPECT_GE(a.points[4].x, 85);
    EXPECT_LE(a.points[4].x, 114);
    // Not steered: the centre swings.
    EXPECT_EQ(a.s, -98);
    EXPECT_EQ(a.cx, 156 - 98);
    EXPECT_EQ(a.cy, 106);
}

TEST(TAPROPOS, FollowsTheMouseUntilTheSwingTurns)
{
    TAPROPOS a;
    a.Timer1->stop();
    buttontest::souris(a, QEvent::MouseMove, Qt::NoButton, QPoint(0, 40));
    EXPECT_TRUE(a.pilote);
    // The mouse is at x 0, yet the centre is held at 1.
    EXPECT_EQ(a.cx, 1);
    EXPECT_EQ(a.cy, 40);
    a.Timer1Timer();
    EXPECT_EQ(a.cx, 1);

    // The step from 100 to 102 ends the rise and hands the centre back to the swing; the next tick
    // already counts down.
    a.s = 100;
    a.Timer1Timer();
    EXPECT_EQ(a.s, 102);
    EXPECT_FALSE(a.montant);
    EXPECT_FALSE(a.pilote);
    a.Timer1Timer();
    EXPECT_EQ(a.s, 100);
    EXPECT_EQ(a.cx, 156 + 100);
}

TEST(TAPROPOS, ScrollsItsCreditLinesAndClosesOnAClick)
{
    TAPROPOS a;
    a.Timer1->stop();
    a.show();
    // Each grab paints once and advances the counter by one; after 198 it wraps to 0.
    a.compteur = 197;
    a.grab();
    EXPECT_EQ(a.compteur, 198);
    a.grab();
    EXPECT_EQ(a.compteur, 0);
    const QImage img = a.grab().toImage();
    EXPECT_EQ(a.compteur, 1);
    // The first credit line, in white, from the middle less 50 pixels.
    const QRect texte = buttontest::boite(img, QRect(100, 90, 200, 20), [](QColor c) { return c == Qt::white; });
    EXPECT_FALSE(texte.isEmpty());
    EXPECT_GE(texte.left(), 106);

    buttontest::presse(a, QPoint(10, 10));
    EXPECT_FALSE(a.isVisible());
}

TEST(TAPROPOS, NamesTheTeamInEveryEdition)
{
    for (const char* distributeur : {"", "BRENMOOR", "MAISONLESTRANGE"}) {
        SCOPED_TRACE(distributeur);
        const std::array<std::string, 12> lignes = LignesApropos("IFC", distributeur);
        EXPECT_EQ(lignes[7], "");
        EXPECT_EQ(lignes[10], ". Année 2006");
        bool equipe = false;
        for (size_t i = 0; i < lignes.size(); ++i) {
            if (i != 7) {
                // rfind with position 0 can match only at the start, so this is a prefix test.
                EXPECT_EQ(lignes[i].rfind(". ", 0), 0u) << i;
            }
            equipe = equipe || lignes[i].find("l'équipe ifcsocial") != std::string::npos;
        }
        EXPECT_TRUE(equipe);
    }
    EXPECT_NE(LignesApropos("IFC", "BRENMOOR"), LignesApropos("IFC", ""));
    EXPECT_NE(LignesApropos("IFC", "MAISONLESTRANGE"), LignesApropos("IFC", ""));

    // The codes are globals and must be set before the window is built. The reset keeps them from
    // leaking into later tests, and is reached even if the EXPECT above it fails.
    CodeLogiciel = "IFC";
    CodeDistributeur = "BRENMOOR";
    TAPROPOS a;
    EXPECT_EQ(a.lignes, LignesApropos("IFC", "BRENMOOR"));
    resetDossierContext();
}
