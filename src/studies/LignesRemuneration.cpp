#include "studies/LignesRemuneration.h"

// The row layouts are not built yet: nothing is written.
void EcritLignesRemuneration(bool, double, double) {}
