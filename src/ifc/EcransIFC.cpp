/*
 * Each entry point here only passes its feature's label to FonctionNonDisponible; no employee is
 * valued.
 */
#include "ifc/EcransIFC.h"

#include "services/WinDev.h"

void EcranCalculIFC(std::string& code)
{
    // Callers get the same answer as from a window left with Escape.
    code = "ESC";
    FonctionNonDisponible("calcul des IFC");
}
void ParametresIFCMedailles() { FonctionNonDisponible("options IFC et médailles du travail"); }
void AssistantPassifSocial()
{
    FonctionNonDisponible(AffichageSyntheseIFC ? "assistant passif social avec calcul des IFC" : "assistant passif social");
}
