#include "exchange/EchangeDossier.h"

#include "services/WinDev.h"

void GereListeSalaries(const std::string&) { FonctionNonDisponible("liste des salariés de la DADS"); }
void ExporteQuillane() { FonctionNonDisponible("export vers la suite bureautique"); }
