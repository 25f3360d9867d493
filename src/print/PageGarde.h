#pragma once

#include "platform/page/Picture.h"

#include <string>

class Tsimpression;

// The decorative page elements the style interpreter draws for its commands,
// in the look chosen by StyleImpression2015. Texts are parts separated by ";".

// Chapter title band: heading;subtitle;colour ("TITRE" and every page break).
void BandeauTitre(Tsimpression& impression, const std::string& texte);
// Divider page, older look: colour;title;subtitle;further lines...
void IntercalaireClassique(Tsimpression& impression, const std::string& texte);
// Divider page, 2015 look: colour;title;(unused);further lines...
void Intercalaire2015(Tsimpression& impression, const std::string& texte);
// Cover block: part 11 is the path of the customer's picture.
void PageGarde(Tsimpression& impression, const std::string& texte);

// The title lines of a cover in two columns, the logo named by "IMAGE2"
// beside them fitted into 32 x 21 mm, then ten lines down (2015 look).
void TitreEtLogoCouverture(Tsimpression& impression, const std::string& haut, const std::string& bas);

// A picture file made ready for drawing (ConvertitImage with a frame of
// `hauteur` x `largeur` pixels); null when it cannot be read.
platform::page::Picture ImageConvertie(const std::string& fichier, int hauteur, int largeur);
// A file shipped for printing: beside the program, else in the "print"
// folder of the shipped data; empty when neither holds it.
std::string FichierImpression(const std::string& nom);
