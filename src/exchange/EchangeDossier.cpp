#include "exchange/EchangeDossier.h"

void ExporteSociete(int32_t, const std::string&, std::string& archive)
{
    archive.clear();
}

void ImporteSociete(int32_t, const std::string&) {}
void GereListeSalaries(const std::string&) {}
void OuvreFenetreTheme(const std::string&) {}
void ExporteQuillane() {}
