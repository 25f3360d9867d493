#include "exchange/EchangeDossier.h"

void GereListeSalaries(const std::string&) {}
void ExporteQuillane() {}
