#pragma once

#include <string>

// The open window's entry ("Ecran,Saisie"), again after the message of
// RefusSiretFiche while its field `champ` holds a SIRET that is none and the
// answer is not "ESC": the company window of the imports.
void SaisieSiretVerifie(const std::string& champ);
