#include "platform/windows/ZoneEcran.h"

#include <algorithm>

TailleFenetre tailleDansZone(TailleFenetre voulue, const ZoneEcran& zone)
{
    return {std::min(voulue.largeur, std::max(0, zone.largeur - cadreLargeur)),
            std::min(voulue.hauteur, std::max(0, zone.hauteur - cadreHauteur))};
}

PositionFenetre placeDansZone(PositionFenetre voulue, TailleFenetre taille, const ZoneEcran& zone)
{
    const auto borne = [](int v, int debut, int place) { return std::max(debut, std::min(v, debut + place)); };
    return {borne(voulue.gauche, zone.gauche, zone.largeur - taille.largeur - cadreLargeur),
            borne(voulue.haut, zone.haut, zone.hauteur - taille.hauteur - cadreHauteur)};
}

PositionFenetre centreDansZone(TailleFenetre taille, const ZoneEcran& zone)
{
    return placeDansZone({zone.gauche + (zone.largeur - taille.largeur - cadreLargeur) / 2,
                          zone.haut + (zone.hauteur - taille.hauteur - cadreHauteur) / 2},
                         taille, zone);
}
