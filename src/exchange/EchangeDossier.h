#pragma once

#include <cstdint>
#include <string>

// Entry points of the dossier exchange that the shell calls.

// Writes the dossier archive of a company (ArchiveDossier.h). Modes: -1 the
// export window "EXPORT_IFC", where the user names a ".ZIP" or a folder; 0 an
// archive named by the company and the date in the work folder, handed to the
// mail sender; 2 the server copy of the SOCIETE buffer's company (for now the
// rows go to the server folder's tables and the ".CXT" only names the
// company, shell/DossiersServeur.h); 3 "<code>.CXT" in the work folder, whose
// path comes back in `archive` (empty when nothing was written). `dossier` is
// not used: the table files are always made in the work folder.
void ExporteSociete(int32_t mode, const std::string& dossier, std::string& archive);
// Modes: -1 import window, 2 server archive, 3 archive of ExporteSociete mode 3.
void ImporteSociete(int32_t mode, const std::string& archive);
// The employee list window of the open company ("DADS2").
void GereListeSalaries(const std::string& fenetre);
// The IFC complement window ("IFC_COMP_IFC") and its print.
void OuvreFenetreTheme(const std::string& fenetre);
// The partner office-suite export window.
void ExporteQuillane();
