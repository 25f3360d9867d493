#pragma once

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
