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

PlaceCompagnon placeCompagnon(PositionFenetre principale, TailleFenetre taille, TailleFenetre voulue, int largeurMin,
                              const ZoneEcran& zone)
{
    PlaceCompagnon p;
    p.principale = principale;
    p.taille = tailleDansZone(voulue, zone);
    const int cadre = taille.largeur + cadreLargeur; // the main window's frame
    const int droite = zone.gauche + zone.largeur;
    const int aDroite = droite - (principale.gauche + cadre) - cadreLargeur;
    const int aGauche = principale.gauche - zone.gauche - cadreLargeur;
    if (aDroite >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aDroite);
        p.compagnon.gauche = principale.gauche + cadre;
    } else if (aGauche >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aGauche);
        p.compagnon.gauche = principale.gauche - p.taille.largeur - cadreLargeur;
    } else if (const int reste = zone.largeur - cadre - cadreLargeur; reste >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, reste);
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
        p.principale.gauche = p.compagnon.gauche - cadre;
    } else {
        p.dessus = true;
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
    }
    p.compagnon = placeDansZone({p.compagnon.gauche, principale.haut}, p.taille, zone);
    return p;
}
