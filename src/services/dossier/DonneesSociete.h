#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rows of one company in the dossier tables: the company record, its
// company tables and, through its persons (CLISOC), their person tables.

// Deletes every row of the open company (CodeSocieteCourante) and of each of
// its persons in every table that holds company data, the company record and
// its lock row last; clears LectureSeule first so that the data layer deletes.
// CodeSocieteCourante is left as it was. The rows go in one unit of work:
// all of them or none.
void SupprimeDonneesSociete();

// Copies every row of the company `source` that a dossier archive carries
// (company record included) under the company code `cible`: company codes
// become `cible`, person codes take the adviser number of `cible`. The copied
// company record gets a fresh timestamp, and a simulation key when it has
// none. One unit of work: false, with nothing copied, when the source
// company does not exist or a write fails.
bool CopieDonneesSociete(const std::string& source, const std::string& cible);

// One row of a company kept whole: its table and its record bytes.
struct LigneSociete {
    std::string table;
    std::vector<uint8_t> octets;
};

// Every row of the company `code` in the current data folder that moves with
// its dossier (the company record first, then its company tables, comments,
// persons and their rows), as they stand. Empty when the company does not
// exist.
std::vector<LigneSociete> LitLignesSociete(const std::string& code);

// Adds the rows as they stand to the current data folder. False at the first
// write that fails.
bool AjouteLignesSociete(const std::vector<LigneSociete>& lignes);
