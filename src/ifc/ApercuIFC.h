#pragma once

#include "print/TFORM_imp.h"
#include "services/tables/HF.h"

#include <string>

// Shows the preview of `remplit` with `argument`, and again, after the
// "THEME" wait, for as long as the user changes the colour theme or the
// numbering (RelancerApercu).
void VisualiserRelance(const ProcRemplissage& remplit, const std::string& argument);

// Whether a window may print the valuation it shows: not when its writes
// failed (`echec`, as TTableauxIFC::echec gives it), since it then gave
// nothing; the print's message (MessageArretDonnees) says so instead.
bool ValorisationImprimable(const EchecEcritureHF* echec);
