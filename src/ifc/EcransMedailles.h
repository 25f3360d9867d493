#pragma once

#include <string>

// The medal parameter window ("PARAMMEDAILLE_IFC", or "PARAMMEDAILLE" under
// another edition) and the filling of the medal-liability window.

// Runs the parameter window of the open company's four medals. "TF0" saves;
// "IMP" saves, then shows the medal parameters in the preview (built again
// after each colour-theme or numbering change); "ESC" saves nothing. A year
// outside 0 to 255 is refused with a message and the window stays open. A
// read-only company keeps its parameters: "IMP" prints the values of the
// window as the writable company would once saved, stores nothing and keeps
// the window open with them; "TF0" stores nothing and says so when a value
// was changed. `reponse` receives the answer that ended the window.
void ParametresMedailles(std::string& reponse);

// Fills the open medal-liability window from rows 1 to NbSalariesMedailles
// (the categories ticked in QualitesRetenues only) with the totals, runs one
// input and returns its answer code. "SEL" makes the selected row's person
// CodePersonneCourante; "IMP" shows the medal liability table in the preview
// for the categories ticked in the window. The CLISOC buffer is given back as
// it was.
void AfficheResultatsMedailles(std::string& reponse);
