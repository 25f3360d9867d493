/*
 * Computes the sizes and places of windows inside a screen zone by plain arithmetic, with no state
 * kept between calls. Window sizes leave out the frame, so each fit adds cadreLargeur or
 * cadreHauteur, while positions are those of the frame's corner. The companion's place is first
 * sized by tailleDansZone and finally brought inside the zone by placeDansZone. For a window that
 * must leave entries visible, a free band such as bandeLibre finds is tried before the room around
 * the main window.
 */
#include "platform/windows/ZoneEcran.h"

#include <algorithm>

TailleFenetre tailleDansZone(TailleFenetre voulue, const ZoneEcran& zone)
{
    // A zone smaller than the frame gives a size of 0 rather than a negative one.
    return {std::min(voulue.largeur, std::max(0, zone.largeur - cadreLargeur)),
            std::min(voulue.hauteur, std::max(0, zone.hauteur - cadreHauteur))};
}

PositionFenetre placeDansZone(PositionFenetre voulue, TailleFenetre taille, const ZoneEcran& zone)
{
    // The lower bound is applied last, so a window too large for the zone keeps its left or top
    // edge visible: with debut 0, place -50 and v 30, min gives -50 and max brings it back to 0.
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
                              TailleFenetre voulue, int largeurMin, const ZoneEcran& zone, bool deplacable)
{
    PlaceCompagnon p;
    p.principale = principale;
    p.taillePrincipale = taille;
    p.taille = tailleDansZone(voulue, zone);
    const int cadre = taille.largeur + cadreLargeur; // the main window's frame
    const int droite = zone.gauche + zone.largeur;
    // Width left for the companion's content on that side once both frames are counted; it is
    // negative when the main window reaches too far.
    const int aDroite = droite - (principale.gauche + cadre) - cadreLargeur;
    const int aGauche = principale.gauche - zone.gauche - cadreLargeur;
    // The companion's room with the main window against the zone's left edge,
    // at its size, then at its least width.
    const int reste = zone.largeur - cadre - cadreLargeur;
    // The main window counts here at its least width, or at its present width when that is already
    // smaller; the two frames are those of both windows.
    const int resteEtroit = zone.largeur - std::min(taille.largeur, std::max(largeurMinPrincipale, 0)) - 2 * cadreLargeur;
    if (aDroite >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aDroite);
        p.compagnon.gauche = principale.gauche + cadre;
    } else if (aGauche >= largeurMin) {
        p.taille.largeur = std::min(p.taille.largeur, aGauche);
        p.compagnon.gauche = principale.gauche - p.taille.largeur - cadreLargeur;
    } else if (deplacable && (reste >= largeurMin || resteEtroit >= largeurMin)) {
        // The main window keeps as much of its width as the companion leaves.
        p.taille.largeur = std::min(p.taille.largeur, reste >= largeurMin ? reste : largeurMin);
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
        // When reste was enough, this keeps the full width. Otherwise the companion is at most
        // largeurMin wide, and the resteEtroit test ensures that the main window does not fall
        // below its least width.
        p.taillePrincipale.largeur = std::min(taille.largeur, zone.largeur - p.taille.largeur - 2 * cadreLargeur);
        p.principale.gauche = p.compagnon.gauche - p.taillePrincipale.largeur - cadreLargeur;
    } else {
        // No side has enough room: the companion goes against the right edge, and dessus tells the
        // caller that it may cover the main window.
        p.dessus = true;
        p.compagnon.gauche = droite - p.taille.largeur - cadreLargeur;
    }
    p.compagnon = placeDansZone({p.compagnon.gauche, principale.haut}, p.taille, zone);
    return p;
}

BandeLibre bandeLibre(int haut, int hauteur, std::vector<std::pair<int, int>> occupes)
{
    // Sorting by start lets one pass find the gaps. With haut 0, hauteur 100 and the ranges
    // (10,20), (15,40), (60,70), the gaps are 0-10, 40-60 and 70-100, and the last one wins.
    std::sort(occupes.begin(), occupes.end());
    BandeLibre meilleure;
    int libreDepuis = haut;
    const auto retient = [&](int fin) {
        // The strict comparison keeps the uppermost of equal gaps and ignores the negative ones
        // that overlapping ranges produce.
        if (fin - libreDepuis > meilleure.hauteur)
            meilleure = {libreDepuis, fin - libreDepuis};
    };
    for (const auto& [debut, fin] : occupes) {
        retient(std::min(debut, haut + hauteur));
        // The maximum matters when a range lies inside an earlier one: its smaller end must not
        // reopen occupied space.
        libreDepuis = std::max(libreDepuis, fin);
        if (libreDepuis >= haut + hauteur)
            break;
    }
    retient(haut + hauteur);
    return meilleure;
}

PlaceFenetre placeHorsDesEntrees(PositionFenetre principale, TailleFenetre taillePrincipale, BandeLibre bande,
                                 TailleFenetre voulue, int hauteurLisible, TailleFenetre moindre, const ZoneEcran& zone)
{
    const int droite = zone.gauche + zone.largeur, bas = zone.haut + zone.hauteur;
    const int gauchePrincipale = principale.gauche, hautPrincipale = principale.haut;
    const int droitePrincipale = principale.gauche + taillePrincipale.largeur + cadreLargeur;
    const int basPrincipale = principale.haut + taillePrincipale.hauteur + cadreHauteur;
    // A free rectangle of the screen (its frame's room), the companion against
    // its right edge and its top, as large as wanted where it has room.
    const auto dans = [&](int gauche, int haut, int largeur, int hauteur) {
        PlaceFenetre p;
        p.taille = {std::max(0, std::min(voulue.largeur, largeur - cadreLargeur)),
                    std::max(0, std::min(voulue.hauteur, hauteur - cadreHauteur))};
        p.coin = {gauche + largeur - p.taille.largeur - cadreLargeur, haut};
        return p;
    };
    // Leaves 4 free above and below within the band. The band spans the zone's whole width, so
    // only the height is tested next.
    const PlaceFenetre dansBande = dans(zone.gauche, bande.haut + 4, zone.largeur, bande.hauteur - 8);
    if (dansBande.taille.hauteur >= hauteurLisible)
        return dansBande;
    const PlaceFenetre autour[] = {
        dans(droitePrincipale, zone.haut, droite - droitePrincipale, zone.hauteur),
        dans(zone.gauche, zone.haut, gauchePrincipale - zone.gauche, zone.hauteur),
        dans(zone.gauche, basPrincipale, zone.largeur, bas - basPrincipale),
        dans(zone.gauche, zone.haut, zone.largeur, hautPrincipale - zone.haut),
    };
    const auto aire = [](const PlaceFenetre& p) { return p.taille.largeur * p.taille.hauteur; };
    const PlaceFenetre* meilleure = nullptr;
    // Among the places that reach the least size both ways, the largest area wins; on a tie the
    // earlier one stays, in the order right, left, below, above.
    for (const PlaceFenetre& p : autour)
        if (p.taille.largeur >= moindre.largeur && p.taille.hauteur >= moindre.hauteur && (!meilleure || aire(p) > aire(*meilleure)))
            meilleure = &p;
    if (meilleure)
        return *meilleure;
    // The place nearest to the least readable help, the band included.
    const auto part = [&](const PlaceFenetre& p) {
        // The worse of the two ratios counts: for a least size of 200 by 100, a place of 160 by 60
        // scores 0.6 and beats one of 100 by 90, which scores 0.5. The max avoids a division by
        // zero.
        return std::min(static_cast<double>(p.taille.largeur) / std::max(1, moindre.largeur),
                        static_cast<double>(p.taille.hauteur) / std::max(1, moindre.hauteur));
    };
    // Starting from the band with a strict comparison, a side replaces it only when it scores
    // better.
    meilleure = &dansBande;
    for (const PlaceFenetre& p : autour)
        if (part(p) > part(*meilleure))
            meilleure = &p;
    return *meilleure;
}
