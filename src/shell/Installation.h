#pragma once

#include <filesystem>
#include <string>

// The installation root made on first start, so that the program works out of
// the box: the folders "PROG" (the program's working folder) and "FIC01", a
// parameter file "FIC01/PARAM.DTA" whose "REPERTOIREF" names the data folder
// "DONNEES" of the root, and that data folder with every table created and the
// reference tables loaded. What exists already is kept as it is.

// The data folder written into a new parameter file, from the program folder.
extern const char* const RepertoireDonneesInitial;

// Makes the root's folders, copies the assistant's help text "AIDE_IFC.DAT"
// of `reference` (the program's data/ folder) into "PROG" when missing and,
// on a new root (no "PROG/sys.vek", "FIC01" folder or data folder of its
// own yet), writes the parameter file with "REPERTOIREF" and sets
// `premierDemarrage`. Sets the installation root (setInstallationRoot)
// first. False with a French message in `erreur` when the root, PROG or its
// TEMP folder is read-only (nothing is made then: each run makes its work
// folder in TEMP), when a folder or the file cannot be written, when the
// parameter file is not a plain file, or when a root already used has lost
// "REPERTOIREF" (the message says how to mend PARAM.DTA; nothing is
// changed).
bool PrepareRacineInstallation(const std::filesystem::path& racine, const std::filesystem::path& reference,
                               std::string& erreur, bool& premierDemarrage);

// A data-folder path as the parameter file gives it: not empty, no control
// character (a NUL would cut the path short), none of * ? " < > | and a ":"
// only after a drive letter. False with a French message naming it.
bool CheminDonneesValide(const std::string& dossier, std::string& erreur);

// True when the data folder (a path written with "\" or "/", relative to the
// program folder) holds the table engine's database.
bool DossierDonneesExiste(const std::string& dossier);

// False with a French message naming the file and how to restore it when
// the data folder's database is there but is none of this program's: an
// empty file (emptied, or a copy that failed), or a SQLite database that
// holds none of the described tables with their record number "NUMENR" (an
// older version's file holds them too, under other field names). Read
// without writing anything into the file. True otherwise, the file missing
// included; a file that is no SQLite database or cannot be read now is left
// to the table engine, which says why it cannot open it.
bool BaseDonneesDuLogiciel(const std::string& dossier, std::string& erreur);

// True when the data folder's missing database may be made anew: false with
// a French message naming the file, how to restore it and how to start from
// a new database when the parameter file names a company (`societe`, the
// trimmed "CODSOC") or the database's write-ahead log is there without it.
// Called only when the database is missing; writes nothing.
bool BaseDonneesAttendue(const std::string& dossier, const std::string& societe, std::string& erreur);

// False with a French message when the data folder, or its database file,
// exists but cannot be written (its rights, or a read-only disk): the table
// engine writes its log and locks beside the file.
bool DossierDonneesInscriptible(const std::string& dossier, std::string& erreur);

// Creates the data folder when it has no database yet: every described table,
// then the rows read from the reference files of `reference` (the program's
// data/ folder). The database is built aside and moved in whole, so an
// interrupted first start leaves no half folder, and two first starts at once
// keep one database. False with a French message when the folder cannot be
// made; a reference file that cannot be read leaves its message in `avis`
// and the tables without reference rows. The table engine is left without a
// data folder.
bool PrepareDossierDonnees(const std::string& dossier, const std::filesystem::path& reference, std::string& erreur,
                           std::string& avis);

// What runs killed before their end left behind: the other work folders
// under the "TEMP" folder of `repertoireTravail` (the folders named by a
// timestamp) and the half-built copies of the data folder
// (".<name>.creation.<process>") beside it. A folder goes only when it lies
// inside the installation root and carries the mark of a run that is gone
// (FolderOwner): another run's live work folder stays, whatever its name.
void RetireRestesExecutions(const std::string& dossierDonnees, const std::string& repertoireTravail);
