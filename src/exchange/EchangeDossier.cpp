#include "exchange/EchangeDossier.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "shell/DossiersServeur.h"

void ExporteSociete(int32_t mode, const std::string&, std::string& archive)
{
    archive.clear();
    if (mode == 2) {
        // The company of the SOCIETE buffer, for the server.
        const std::string code = NettoieChaine(SOCIETE.keyText(1), 3);
        std::string dossier = RepertoireTravail;
        if (!dossier.empty() && dossier.back() != '\\' && dossier.back() != '/')
            dossier += '\\';
        DeposeSocieteServeur(code, dossier + code + ".CXT");
    }
}

void ImporteSociete(int32_t mode, const std::string& archive)
{
    if (mode == 2)
        RetireSocieteServeur(archive);
}

void GereListeSalaries(const std::string&) { FonctionNonDisponible("liste des salariés de la DADS"); }
void OuvreFenetreTheme(const std::string&) { FonctionNonDisponible("complément IFC"); }
void ExporteQuillane() {}
