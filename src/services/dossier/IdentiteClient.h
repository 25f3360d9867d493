#pragma once

#include <cstdint>
#include <string>

// The client identity screen and the person-selection list of a category.

// The line last chosen in the person list, preselected next time.
extern int32_t LigneSalarieChoisie;

// Shows the person of the CLISOC buffer in the identity fields of the current
// window and adapts the window to the family situation and the sex code.
void AfficheIdentiteClient();
// The line of the family-situation list "SITFAM" of a situation code: "C" 1;
// "M", "P" or "N" 2; "D" 3; "S" 4; "V" 5; "U" 6; 0 for any other.
int LigneSituationFamille(const std::string& situation);

// Reads the identity fields back into the CLISOC buffer.
void RecupereIdentiteClient();

// Lists the open company's persons of CategorieCourante in the current
// window, titled `titre`, and waits for the user; `reponse` gets the answer
// code. Unless the answer is "NEW", the chosen person becomes
// CodePersonneCourante. `code` is not used.
void SelectionDirigeants(const std::string& code, const std::string& titre, std::string& reponse);
