#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// The generational survivors table of the life-annuity conversion: one row of
// survivor counts per birth year 1900 to 2005, for ages 1 to 130. The counts
// come from data/mortality-generational/FR_TGF05.csv, read by the run that
// needs them (TableMortaliteLue).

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

// The counts read from `fichier` (ages 1 to 120) into `table`, its last age
// 120. False with the French message when the file is missing, malformed, or
// lacks a birth year 1900 to 2005 or an age 1 to 120; `table` is then empty
// (last age 0: every rate below is 0).
bool LitTableMortalite(const std::filesystem::path& fichier, TableGenerations& table, std::string& erreur);

// The table of the shipped file for one run (or one document), read the
// first time it is asked for and kept with its owner. When the file cannot
// be read, the French message naming it is shown once, through the gateway,
// and the table is empty.
class TableMortaliteLue {
public:
    const TableGenerations& table();

private:
    std::unique_ptr<TableGenerations> table_;
};

// The probability that a person of generation `anneeNaissance` alive at
// `age` is still alive `annees` later. The birth year is held to 1900..2005,
// the ages to at least 1 (the end age taken before raising); 0 past the last
// age, and 0 from an age before the first stored age of the generation.
double ProbaSurvieGeneration(const TableGenerations& table, int32_t anneeNaissance, int32_t annees, int32_t age);

// Annuity of 1 paid at the end of each year while the person lives (joint:
// while both live), at `tauxPointsBase` basis points, summed up to the last age.
double FacteurRente(const TableGenerations& table, int32_t anneeNaissance, int32_t age, int32_t tauxPointsBase);
double FacteurRenteJointe(const TableGenerations& table, int32_t anneeNaissance1, int32_t age1,
                          int32_t anneeNaissance2, int32_t age2, int32_t tauxPointsBase);
