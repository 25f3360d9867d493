#pragma once

#include <string>
#include <vector>

// A company already in the data folder, for the imports that merge into it:
// its SIRET, its persons (name, first name, birth date YYYYMMDD, category),
// written in one unit outside the runs.
struct FuzzPersonne {
    const char* nom;
    const char* prenom;
    const char* naissance;
    const char* categorie;
};
void fuzzSocieteConnue(const std::string& code, const std::string& nom, const std::string& siret,
                       const std::vector<FuzzPersonne>& personnes);
