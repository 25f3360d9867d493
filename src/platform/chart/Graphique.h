#pragma once

#include "platform/chart/Metafile.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The chart a descriptor describes: what the chart builder fills and the
// renderer draws into a metafile. Sizes are pixels, colours Windows values.

enum class TypeSerie { Aucune,
                       Barres,
                       Lignes,
                       Secteurs };

struct PointGraphique {
    double valeur = 0;
    std::string etiquette;
    std::optional<CouleurWindows> couleur;
};

struct PoliceGraphique {
    std::string nom = "Microsoft Sans Serif";
    int taille = 8; // points
    int style = 0; // 0 plain, 1 bold, 2 italic, 3 underlined, 4 struck out
    int angle = 0; // degrees
};

struct SerieGraphique {
    TypeSerie type = TypeSerie::Aucune;
    bool active = false;
    std::string titre;
    std::optional<CouleurWindows> couleur;
    std::vector<PointGraphique> points;
    bool marques = false; // value marks shown
    bool marquesPourcentage = false; // marks show percentages (pies)
    // Point markers of line series, 0 none: 1 rectangle, 2 circle, 3 triangle,
    // 4 downward triangle, 5 cross, 6 diagonal cross, 7 star, 8 diamond, 9 small dot.
    int symbole = 0;
    StyleTrait trait = StyleTrait::Plein;
    bool degrade = false;
    bool empilee = false;
    int largeurBarre = 70; // percent
    bool cylindre = false; // bars drawn as cylinders
};

struct Graphique {
    int largeur = 550;
    int hauteur = 500;
    int facteur = 1;
    std::string titre;
    PoliceGraphique policeTitre{"Arial", 10, 0, 0};
    CouleurWindows couleurFond = 0xFFFFFF;
    CouleurWindows couleurMur = 0xFFFFFF;
    bool murPlein = false;
    bool legende = false;
    int positionLegende = 1; // 0 left, 1 right, 2 top, 3 bottom
    int tailleLegende = 8;
    bool vue3D = true;
    int profondeur3D = 30; // percent
    bool axes = false;
    std::optional<double> maximumGauche;
    PoliceGraphique axeBas{"Microsoft Sans Serif", 8, 0, 0};
    PoliceGraphique axeGauche{"Microsoft Sans Serif", 10, 0, 0};
    int tailleMarques = 8;
    bool couleursParPoint = false; // pie colours go to slices
    bool emphase = false; // biggest slice pulled out
    bool legendePourcentages = false; // each legend entry ends with its share in percent
    // Name of the slice gathering the slices under 2 % of the pie; empty: none.
    std::string autreSecteur;
    // Values written as a print writes them, grouped by thousands ("800 000");
    // a chart shown in a window keeps its figures together ("800000").
    bool milliersGroupes = true;
    // Ten series for the reports; the stand-in for the external grapher
    // serves thirteen (the balance-sheet chart).
    std::array<SerieGraphique, 13> series;
};

// Default colour of series or slice n (from 0) when none is given.
CouleurWindows CouleurAutomatique(int n);

// One category label in how many the bottom axis shows so that none runs
// into the next: the widest label, the width of a category and the text's
// height (pixels), the labels' angle in degrees.
int PasEtiquettesAxe(double largeurEtiquette, double largeurCategorie, double hauteurTexte, int angleDegres);

// Where a slanted bottom-axis label starts (its text's top-left corner, the
// point it turns about): the label of that width and height (pixels) at that
// angle (degrees, anticlockwise) spans as much on either side of its
// category's centre, and never out of the plot frame, from `gauche` to
// `droite`, when it fits in it.
int DebutEtiquetteInclinee(double centre, double largeur, double hauteur, int angleDegres, int gauche, int droite);

// Draws the chart into a placeable metafile of its size.
MetafileWindows DessineGraphique(const Graphique& graphique);
