#include "exchange/EchangeDossier.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"

void GereListeSalaries(const std::string&) {}
void OuvreFenetreTheme(const std::string&) {}
void ExporteQuillane() {}
