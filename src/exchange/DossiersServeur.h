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
