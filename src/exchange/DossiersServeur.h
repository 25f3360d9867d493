#pragma once

#include <cstdint>
#include <string>

// Company dossiers taken from the server folder (check-out) and put back
// (check-in). Results: 0 done; 1 refused by the user, no network settings or
// no server; 2 no archive (check-out: after the copy; check-in: company
// missing or nothing exported); 3 archive or index row missing on the server
// (check-out) or in the work folder (check-in); 4 the company is missing after
// the import; 99 the file copy failed.

// Takes the company `code` from the server: a company free on the server is
// then held by this station; one held by another station or archived can be
// taken read-only after a question.
int32_t ImporteDossierServeur(const std::string& code);

// Puts the company `code` (empty: the open company) back on the server, where
// it is then free, and removes the local copy.
int32_t ExporteDossierServeur(const std::string& code);

// The archive standing for a company on the server until the dossier exchange
// writes real ones: the company's rows are copied into the server folder's
// tables, and the archive names the company. Used by the server modes of
// ExporteSociete and ImporteSociete.
// Writes `archive` for the company `code` after copying its local rows to the
// server folder. False when nothing was written.
bool DeposeSocieteServeur(const std::string& code, const std::string& archive);
// Replaces the local rows of the company named by `archive` with the server
// folder's. False when the archive or the company on the server is missing.
bool RetireSocieteServeur(const std::string& archive);
