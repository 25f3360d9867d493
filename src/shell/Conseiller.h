#pragma once

#include <string>

// The adviser's identity: the UTILISAT row of NumeroUtilisateur, kept through
// the adviser window ("PE_SAICOMME_IFC" in the "IFC" edition, "OR_UTILISATEUR"
// under MERIDOCASTEL, "PE_SAICOMME" under any other). "TF0" saves the row
// (created when missing, state "E") and closes; "ESC" closes.

// Sets ChoixCourant to the screen code and runs SaisieConseiller.
void OuvreFicheConseiller(const std::string& CodeEcran);
void SaisieConseiller();

// The window of the current edition code.
std::string FenetreConseiller();
