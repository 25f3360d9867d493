#pragma once

#include <cstdint>
#include <string>

class SuiviOptionsIFC;

// The staff, simulation and tools sub-menus of the main menu, and three
// actions of the main menu itself: company duplication ("EN4"), logo change
// and the pop-up of the simulation screens.

// The last work chosen in each sub-menu; the main loop sets them to 1.
extern int16_t ChoixHommes;
extern int16_t ChoixSimulation;
extern int16_t ChoixOutils;

// Each takes the 3-character answer code of the main menu. MenuHommes also
// runs the annual charges statement ("IRB") on the persons of the category
// last worked on (CategorieCourante; the executives when it names none).
void MenuHommes(std::string& code);
// MenuSimulations: `suivi`, the persons' ages set by earlier entries of the
// IFC windows (their own for the choice's entries when none is given).
void MenuSimulations(std::string& code, SuiviOptionsIFC* suivi = nullptr);
void MenuOutils(std::string& code);
void MenuSurgir();

void ChangeLogo();
// Duplicates the open company: it keeps its code and data under the new name
// and SIRET typed in "FEN_DUPPLIQ", and a copy under a new code of the adviser
// keeps the former name and SIRET.
void DupliqueSociete();
// True when another company already has that name or that SIRET number
// (trimmed, without regard to case); with `informer`, the user is told. The
// SOCIETE buffer is kept.
bool VerifieDoublon(const std::string& nom, const std::string& siret, bool informer);
// Opens the company `code` in its entry window (mode "UPD").
void RouvreSociete(const std::string& code);
