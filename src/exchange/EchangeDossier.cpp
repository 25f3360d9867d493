#include "exchange/EchangeDossier.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "shell/DossiersServeur.h"

void ImporteSociete(int32_t mode, const std::string& archive)
{
    if (mode == 2)
        RetireSocieteServeur(archive);
}

void GereListeSalaries(const std::string&) { FonctionNonDisponible("liste des salariés de la DADS"); }
void OuvreFenetreTheme(const std::string&) { FonctionNonDisponible("complément IFC"); }
void ExporteQuillane() {}
