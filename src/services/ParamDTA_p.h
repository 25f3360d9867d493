#pragma once

// Not API: the access of LitListeParamDTA to table "PARAMDTA", replaceable by
// tests.

#include <chrono>
#include <functional>
#include <string>

enum class RechercheParamDTA { Trouvee,
                               Absente,
                               BloqueeAilleurs };

struct LigneParamDTA {
    RechercheParamDTA etat = RechercheParamDTA::Absente;
    std::string cle; // "CLEPARAM" of the row found
    std::string valeurs; // its value list
};

// One locked search of "PARAMDTA" by "CLEPARAM" for `valeur`.
using ParamDTASearch = std::function<LigneParamDTA(const std::string& valeur)>;

// The table engine's search unless replaced; an empty function puts it back.
void setParamDTASearch(ParamDTASearch search);
// Pause between two tries on a row locked by another station, and the total
// wait before giving up.
void setParamDTALockWait(std::chrono::milliseconds pause, std::chrono::milliseconds total);

// The search value of a key: accents taken off, upper-cased, trimmed on both
// sides, runs of inner blanks reduced to one.
std::string cleRechercheParamDTA(const std::string& cle);
