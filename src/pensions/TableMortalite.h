#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

// The generational survivors table of the life-annuity conversion: one row of
// survivor counts per birth year 1900 to 2005, for ages 1 to 130. The counts
// come from data/mortality-generational/FR_TGF05.csv, read once per run.

inline constexpr int32_t kPremiereGeneration = 1900;
inline constexpr int32_t kDerniereGeneration = 2005;
inline constexpr int kNbGenerations = kDerniereGeneration - kPremiereGeneration + 1;
inline constexpr int kNbAgesTable = 130;

struct TableGenerations {
    // survivants[birth year - 1900][age - 1]
    std::array<std::array<int32_t, kNbAgesTable>, kNbGenerations> survivants{};
    // Bounds every lookup and every annuity sum; 0 while the table is empty.
    int32_t dernierAge = 0;
};

extern TableGenerations TableMortalite;

// Clears the table, then stores the counts read from the file (ages 1 to 120)
// and sets the last age to 120. When the file could not be read, the table
// stays empty: see TableMortaliteDisponible.
void RemplitTableMortalite();

// False when the generational file is missing or malformed; the French
// message naming the file and the line was shown once, through the gateway.
bool TableMortaliteDisponible();

// Reads the counts from `fichier` in place of the shipped file (the next
// RemplitTableMortalite copies them). False with the French message when the
// file is missing, malformed, or lacks a birth year 1900 to 2005 or an age 1
// to 120; the counts are then forgotten.
bool ChargeTableMortalite(const std::filesystem::path& fichier, std::string& erreur);

// The probability that a person of generation `anneeNaissance` alive at
// `age` is still alive `annees` later. The birth year is held to 1900..2005,
// the ages to at least 1 (the end age taken before raising); 0 past the last
// age, and 0 from an age before the first stored age of the generation.
double ProbaSurvieGeneration(int32_t anneeNaissance, int32_t annees, int32_t age);

// Annuity of 1 paid at the end of each year while the person lives (joint:
// while both live), at `tauxPointsBase` basis points, summed up to the last age.
double FacteurRente(int32_t anneeNaissance, int32_t age, int32_t tauxPointsBase);
double FacteurRenteJointe(int32_t anneeNaissance1, int32_t age1, int32_t anneeNaissance2, int32_t age2,
                          int32_t tauxPointsBase);
