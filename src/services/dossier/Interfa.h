#pragma once

#include <cstdint>
#include <string>

// Rows of the exchange table INTERFA: a section is the set of rows whose
// keyword (MOTCLEF) begins with the section's keyword; its rows are numbered
// lines of comma-separated values. Keywords and codes are stored upper-case
// without accents. The table stays writable while the company is read-only.

// Deletes every row whose keyword begins with `MotClef` (cut to 12 characters,
// trailing blanks removed), compared upper-case and without accents: "EV1"
// also removes "EV10", "ev1" the same rows as "EV1".
void SupprimeLignesInterfa(const std::string& MotClef);

// Appends one row: keyword (12) and code (14) upper-cased without accents and
// without trailing blanks; each number as 5 zero-padded digits, empty for 0;
// the text as given (255); state "E".
void AjouteLigneInterfa(const std::string& MotClef, const std::string& Code, int32_t Numero1, int32_t Numero2,
                        const std::string& Texte);
