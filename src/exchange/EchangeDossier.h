#pragma once

#include "exchange/ZipDossier.h"
#include "services/dossier/EnregistrementFiche.h"

#include <cstdint>
#include <functional>
#include <string>

// Entry points of the dossier exchange that the shell calls.

// Writes the dossier archive of a company (ArchiveDossier.h). Modes: -1 the
// export window "EXPORT_IFC", where the user names a ".ZIP" or a folder; 0 an
// archive named by the company and the date in the work folder, handed to the
// mail sender; 2 "<code>.CXT" in the work folder for the company of the
// SOCIETE buffer (the server copy); 3 "<code>.CXT" in the work folder for the
// open company, whose path comes back in `archive` (empty when nothing was
// written). `dossier` is
// not used: the table files are always made in the work folder.
void ExporteSociete(int32_t mode, const std::string& dossier, std::string& archive);
// Brings the company of a dossier archive into the local tables. Modes: -1
// the import window "IMPORT_IFC", where the user names a ".ZIP" and confirms
// the company's name and SIRET (a local company of that name and SIRET is
// replaced after a question, else a new company is made); 2 the server's
// archive `archive`, named by the company code, whose rows replace those of
// that code; 3 the archive of ExporteSociete mode 3, imported as a new
// company. The rows land in one unit of work: true when they did, false when
// nothing changed (after a message saying why, or a refusal).
// CodeSocieteCourante is then the imported company. The archive is unpacked
// within `limites`.
bool ImporteSociete(int32_t mode, const std::string& archive, const LimitesDezip& limites = {});
// The employee list window of the open company ("DADS2"; "DADS2_IFC" in the
// IFC edition): one row per person, directors apart; "MOD" opens the person,
// "SUP" and "SPT" delete one or every listed person with all their rows, "IMP"
// prints "IWIMPDADS", "TF0" saves the cells. The cells typed are checked by
// the person card's rule and stored before "MOD" and "SUP" fill the list
// again, as "TF0" and leaving the list store them.
void GereListeSalaries(const std::string& fenetre);
// The person entry window for CodePersonneCourante, connected by the program
// at start; empty, "MOD" says the entry is not available.
extern std::function<void()> OuvreSaisieSalarie;
// Steps of the list window: fills "TABLE2" (the salary with its cents when it
// has some); saves the cells the user changed into their persons (a cell as
// the list showed it leaves its field as stored; a row without a change is
// not written; rows whose person no longer exists are skipped) in one save of
// a card (EnregistreFiche): on failure nothing changed and the user was told
// once; the salary typed plus the person's rubric "82001" and the rates of
// the person's category into the CLISOC buffer. The list window asks about a
// growth rate typed beyond -20 % .. 20 % a year before it saves.
void RemplitListeSalaries();
IssueEnregistrement EnregistreListeSalaries();
void ReporteSalaireTaux(double salaire);
// Registers "IWIMPDADS" and writes the rows of "TABLE2" of the open window.
void ImpDADS(const std::string& cleEtude = {});
// The IFC complement window ("IFC_COMP_IFC") and its print.
void OuvreFenetreTheme(const std::string& fenetre);
// Registers "IWIMPCOMPLE" and writes its values: every person of the open
// company, directors included, in CODSOC order; "CPLNB1" is the count plus one.
void ImpIFCComplement(const std::string& cleEtude = {});
// The partner office-suite export window "EXPQUILLANE": the deposit folder
// (kept under "DEPOTQUILLANE" in PARAM.DTA) and the ticks of the companies
// (kept in them), then the identity files.
void ExporteQuillane();
// Writes "INTERSOC <NAME> <number>.VEK" (Windows-1252, CR LF) into the
// deposit folder for every ticked company; the count of files written.
int EcritFichiersQuillane();
// The partner dossier number of the company `code` (first 8 characters),
// made from the clock and stored when it has none; empty for no company.
// The SOCIETE buffer and position are kept (a kept copy of that company
// takes the new number).
std::string NumeroDossier(const std::string& code);
// The export of the open company and its staff to a ".IFC" file for the online
// IFC service (window "EXPORT_ORSIVAL"); IFC edition only.
void ExporteSocieteJSON();
