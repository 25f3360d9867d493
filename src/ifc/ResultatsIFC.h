#pragma once

#include <string>

// The IFC result window ("IFC1" short layout, "IFC2" detailed, as
// AffichageSyntheseIFC says) and the per-employee report "IWIMPIFCP". Both
// layouts show the liability under "MNTCOR" and its total in "TOTAL,3"; the
// short one adds the indemnity weighted by turnover and survival, not
// discounted ("MNTPROB", total in "TOTAL,4").

// Fills the current IFC window from TableauxIFC (the categories ticked in
// QualitesRetenues only), with the legends, the red lines and the totals.
// The CLISOC buffer is given back as it was.
void RemplitResultatsIFC();

// Fills the current IFC window (RemplitResultatsIFC), runs one input and
// returns its answer code. "SEL" makes the selected row's
// person CodePersonneCourante; "IMP" shows the per-employee report in the
// preview, built again (with a new prefix) after each colour-theme or
// numbering change. The CLISOC buffer is given back as it was.
void AfficheResultatsIFC(std::string& reponse);

// Fill callback of the preview: registers "IWIMPIFCP" under a new document
// prefix and writes its values, read back from the current IFC window.
void ImpIFCPersonnel(const std::string& texte);
