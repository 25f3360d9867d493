#pragma once

#include <cstdint>
#include <string>

// Entry points of the dossier exchange that the shell calls. The archive
// writer and reader come with the exchange subsystem; until then the export
// writes nothing (its archive text comes back empty) and the import reads
// nothing, except in the server mode 2: there the company's rows go to and
// come from the server folder's tables, and the ".CXT" only names the
// company (shell/DossiersServeur.h).

// Modes: -1 export window, 0 e-mail, 2 server copy of the SOCIETE buffer's
// company, 3 work-folder archive whose path comes back in `archive`.
void ExporteSociete(int32_t mode, const std::string& dossier, std::string& archive);
// Modes: -1 import window, 2 server archive, 3 archive of ExporteSociete mode 3.
void ImporteSociete(int32_t mode, const std::string& archive);
// The employee list window of the open company ("DADS2").
void GereListeSalaries(const std::string& fenetre);
// The IFC complement window ("IFC_COMP_IFC") and its print.
void OuvreFenetreTheme(const std::string& fenetre);
// The partner office-suite export window.
void ExporteQuillane();
