#pragma once

#include "print/TFORM_imp.h"

#include <string>

// Shows the preview of `remplit` with `argument`, and again, after the
// "THEME" wait, for as long as the user changes the colour theme or the
// numbering (RelancerApercu).
void VisualiserRelance(const ProcRemplissage& remplit, const std::string& argument);
