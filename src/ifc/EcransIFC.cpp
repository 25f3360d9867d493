#include "ifc/EcransIFC.h"

#include "services/WinDev.h"

void LanceImpressions() { FonctionNonDisponible("impressions IFC"); }
