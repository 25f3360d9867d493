#include "platform/chart/Graphique.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One category label in N is drawn when they would run together: horizontal
// labels need their width and half a text height of gap, slanted ones the
// lesser of that (over the cosine) and a text height between baselines (over
// the sine).
TEST(Graphique, AxisLabelsAreThinnedOnlyWhenTheyWouldRunTogether)
{
    struct Case {
        const char* name;
        double largeur, categorie, hauteur;
        int angle, pas;
    };
    const Case cases[] = {
        {"labels that fit", 20, 40, 10, 0, 1},
        {"exactly the width and the gap", 35, 40, 10, 0, 1},
        {"twice too wide", 70, 40, 10, 0, 2},
        {"27 years of a funding chart", 28, 10, 12, 0, 4},
        {"vertical: a text height between baselines", 100, 10, 12, 90, 2},
        {"slanted at 45 degrees", 60, 20, 10, 45, 1},
        {"slanted on narrow categories", 60, 5, 10, 45, 3},
        {"no category width", 50, 0, 10, 0, 1},
        {"empty labels", 0, 10, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasEtiquettesAxe(c.largeur, c.categorie, c.hauteur, c.angle), c.pas);
    }
}

// Horizontal labels: the step found is the smallest that keeps them apart.
TEST(Graphique, TheStepIsTheSmallestThatKeepsHorizontalLabelsApart)
{
    const double hauteur = 12;
    for (double largeur = 5; largeur <= 200; largeur += 7)
        for (double categorie = 3; categorie <= 90; categorie += 5) {
            SCOPED_TRACE(std::to_string(largeur) + " / " + std::to_string(categorie));
            const int pas = PasEtiquettesAxe(largeur, categorie, hauteur, 0);
            const double requis = largeur + hauteur / 2;
            EXPECT_GE(pas * categorie, requis - 1e-9);
            if (pas > 1) {
                EXPECT_LT((pas - 1) * categorie, requis);
            }
        }
}

// A slanted label straddles its category's centre, turned about its text's
// top-left corner; near the plot frame's edges it moves inside the frame
// (its corners, its height's included, from `gauche` to `droite`).
TEST(Graphique, SlantedLabelsStraddleTheirCategoryInsideTheFrame)
{
    struct Case {
        const char* name;
        double centre;
        int angle;
        double debut; // expected start
    };
    const double largeur = 100, hauteur = 10;
    const double c = std::cos(345 * 3.14159265358979323846 / 180), s = std::sin(345 * 3.14159265358979323846 / 180);
    const double avant = hauteur * s, apres = largeur * c; // 345 degrees: down to the right
    const Case cases[] = {
        {"room on both sides", 500, 345, 500 - (avant + apres) / 2},
        {"at the right edge", 980, 345, 1000 - apres},
        {"at the left edge", 10, 345, 0 - avant},
        {"upwards, at the right edge", 980, 15, 1000 - (largeur * c - hauteur * s)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int debut = DebutEtiquetteInclinee(k.centre, largeur, hauteur, k.angle, 0, 1000);
        EXPECT_NEAR(debut, k.debut, 1);
        // Every corner inside the frame.
        const double a = k.angle * 3.14159265358979323846 / 180;
        for (const double x : {0.0, largeur * std::cos(a), hauteur * std::sin(a), largeur * std::cos(a) + hauteur * std::sin(a)}) {
            EXPECT_GE(debut + x, -1);
            EXPECT_LE(debut + x, 1001);
        }
    }
}

} // namespace
