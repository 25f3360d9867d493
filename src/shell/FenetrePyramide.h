#pragma once

#include "services/dossier/PyramideAges.h"

#include <string>

// The age pyramid window of the open company.

// Opens the pyramid window for the caller `contexte` ("HP"), kept in
// ContexteAppel.
void AffichePyramide(const std::string& contexte);

// The window loop: "ESC" leaves, "TF0" checks, saves and leaves, "IMP"
// recounts from the staff, "GR0" and "GR1" check, save and show the chart.
void OuvrePyramide();

// Draws the pyramid of the SOCIETE buffer into "PYRAMIDE.WMF" of the work
// folder and shows it in the chart window; `style` "0" bars side by side,
// "1" stacked. False, after telling the user, when no chart file came out.
bool AfficheGraphePyramide(const std::string& style);
