/*
 * Lays out a chart legend in pixels and records it as a metafile. Create clears the entries,
 * AjouteElement settles each entry's colour and text as it is added, and DonneMetafile has Dessine
 * play the stored entries into a fresh writer, leaving them unchanged.
 */
#include "reports/studies/Tlegende.h"

#include "platform/page/TextMetrics.h"
#include "print/Tgraphe.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"

#include <cmath>

namespace {

constexpr double kPixelsParPouce = 96; // the legend surface is a screen bitmap

int pixels(double mm)
{
    return static_cast<int>(std::lround(mm * kPixelsParPouce / 25.4));
}

} // namespace

void Tlegende::Create(int32_t hauteur, int32_t largeur, int32_t marge, const std::string& police, int32_t taille)
{
    hauteur_ = hauteur;
    largeur_ = largeur;
    Marge = marge;
    police_ = police;
    taille_ = taille;
    // Back to white at each Create, so another background has to be set after it.
    CouleurFond = 0xFFFFFF;
    Elements.clear();
}

void Tlegende::AjouteElement(CouleurWindows couleur, const std::string& libelle)
{
    if (StyleImpression2015) {
        const size_t rang = Elements.size() + 1;
        // Runs from 1 to 12 and then starts again: entry 13 takes colour 1.
        const size_t numero = (rang - 1) % 12 + 1;
        couleur = CouleurDescripteur("$" + ThemeCouleur.CouleursGraphiques[numero]);
    }
    Elements.push_back({Gauche(libelle, 100), couleur});
}

void Tlegende::Dessine(EcrivainMetafile& canevas) const
{
    const platform::page::FontSpec fonte{police_, static_cast<double>(taille_)};
    const int hauteurTexte = pixels(platform::page::TextMetrics::ascentMm(fonte) + platform::page::TextMetrics::descentMm(fonte));
    canevas.stylo(0x000000);
    canevas.pinceau(CouleurFond);
    canevas.rectangle(0, 0, largeur_, hauteur_);
    canevas.police(police_, static_cast<int>(std::lround(taille_ * kPixelsParPouce / 72)));
    canevas.couleurTexte(0x000000);
    canevas.alignement(TexteGauche | TexteHaut);
    int x = Marge;
    int y = Marge;
    int colonne = 0; // never reset: each column moves by the widest shift set so far
    for (const ElementLegende& e : Elements) {
        canevas.pinceau(e.couleur);
        canevas.rectangle(x, y, x + 20, y + 12);
        canevas.texte(x + 25, y, e.libelle);
        y += hauteurTexte + 5;
        const int largeurTexte = pixels(platform::page::TextMetrics::widthMm(fonte, e.libelle));
        // The shift is 50 pixels wider than the width tested: a 100-pixel label sets 175, a
        // 140-pixel one (165) leaves it, a 160-pixel one (185) raises it to 235.
        if (largeurTexte + 25 > colonne)
            colonne = largeurTexte + 75;
        // With a height of 100, a margin of 20 and a step of 20, entries start at 20, 40, 60 and
        // 80, and the fifth opens a column.
        if (y > hauteur_ - Marge) {
            x += colonne;
            y = Marge;
        }
    }
}

MetafileWindows Tlegende::DonneMetafile() const
{
    EcrivainMetafile canevas(largeur_, hauteur_);
    Dessine(canevas);
    return canevas.termine();
}
