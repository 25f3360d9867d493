#pragma once

#include "platform/chart/Metafile.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry of a chart legend: its label (at most 100 characters) and colour.
struct ElementLegende {
    std::string libelle;
    CouleurWindows couleur = 0;
};

// The legend printed under a finance chart: a column of coloured boxes, each
// followed by its label, opening a further column when one is full. Calling
// order: Create, AjouteElement for each entry, DonneMetafile.
class Tlegende {
public:
    // A white surface of hauteur x largeur pixels; `marge` insets the first
    // box and is the bottom limit of a column; labels in `police` at `taille`
    // points.
    void Create(int32_t hauteur, int32_t largeur, int32_t marge, const std::string& police, int32_t taille);
    // Appends an entry; with the 2015 print styles the colour is the theme's
    // chart colour of the entry's rank instead.
    void AjouteElement(CouleurWindows couleur, const std::string& libelle);
    // The legend drawn as a placeable metafile of the surface's pixel size.
    MetafileWindows DonneMetafile() const;

    std::vector<ElementLegende> Elements;
    CouleurWindows CouleurFond = 0xFFFFFF;
    int32_t Marge = 0;

private:
    void Dessine(EcrivainMetafile& canevas) const;

    int32_t hauteur_ = 0;
    int32_t largeur_ = 0;
    std::string police_ = "Arial Narrow";
    int32_t taille_ = 10;
};
