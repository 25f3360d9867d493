#include "print/PageGarde.h"

// PLACEHOLDER: these bodies draw nothing yet. The title band, the divider
// pages and the cover block replace them; the style interpreter already calls
// them where they belong.

void BandeauTitre(Tsimpression&, const std::string&) {}

void IntercalaireClassique(Tsimpression&, const std::string&) {}

void Intercalaire2015(Tsimpression&, const std::string&) {}

void PageGarde(Tsimpression&, const std::string&) {}
