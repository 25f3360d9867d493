#pragma once

// Private to the company entry units.

#include <string>

// The legal-form question of the other editions: false when the user chose to
// stop (nothing is to be written).
bool ControleFormeJuridique();
// The two-page entry of the other editions.
void SaisieSocieteEditions(std::string& mode);
// Reads the company of CodeSocieteCourante into the buffer; false (and tells
// the user) when it does not exist.
bool LitSocieteCourante();
// The program file is the ZUNDRA variant.
bool ProgrammeZundra();
