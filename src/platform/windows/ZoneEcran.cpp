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

PlaceCompagnon placeCompagnon(PositionFenetre principale, TailleFenetre taille, int largeurMinPrincipale,
                              TailleFenetre voulue, int largeurMin, const ZoneEcran& zone)
{
    PlaceCompagnon p;
    p.principale = principale;
    p.taillePrincipale = taille;
    p.taille = tailleDansZone(voulue, zone);
    const int cadre = taille.largeur + cadreLargeur; // the main window's frame
    const int droite = zone.gauche + zone.largeur;
    const int aDroite = droite - (principale.gauche + cadre) - cadreLargeur;
    const int aGauche = principale.gauche - zone.gauche - cadreLargeur;
    // The companion's room with the main window against the zone's left edge,
    // at its size, then at its least width.
    const int reste = zone.largeur - cadre - cadreLargeur;
    const int resteEtroit = zone.largeur - std::min(taille.largeur, std::max(largeurMinPrincipale, 0)) - 2 * cadreLargeur;
    if (aDroite >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aDroite);
        p.compagnon.gauche = principale.gauche + cadre;
    } else if (aGauche >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aGauche);
        p.compagnon.gauche = principale.gauche - p.taille.largeur - cadreLargeur;
    } else if (reste >= largeurMin || resteEtroit >= largeurMin) {
        // The main window keeps as much of its width as the companion leaves.
        p.taille.largeur = std::min(p.taille.largeur, reste >= largeurMin ? reste : largeurMin);
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
        p.taillePrincipale.largeur = std::min(taille.largeur, zone.largeur - p.taille.largeur - 2 * cadreLargeur);
        p.principale.gauche = p.compagnon.gauche - p.taillePrincipale.largeur - cadreLargeur;
    } else {
        p.dessus = true;
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
    }
    p.compagnon = placeDansZone({p.compagnon.gauche, principale.haut}, p.taille, zone);
    return p;
}

BandeLibre bandeLibre(int haut, int hauteur, std::vector<std::pair<int, int>> occupes)
{
    std::sort(occupes.begin(), occupes.end());
    BandeLibre meilleure;
    int libreDepuis = haut;
    const auto retient = [&](int fin) {
        if (fin - libreDepuis > meilleure.hauteur)
            meilleure = {libreDepuis, fin - libreDepuis};
    };
    for (const auto& [debut, fin] : occupes) {
        retient(std::min(debut, haut + hauteur));
        libreDepuis = std::max(libreDepuis, fin);
        if (libreDepuis >= haut + hauteur)
            break;
    }
    retient(haut + hauteur);
    return meilleure;
}
