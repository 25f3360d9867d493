#pragma once

#include <string>
#include <vector>

#include "print/ReportTable.h"

class Tsimpression;

// Table helpers of the valuation report's chapters; not part of its interface.
namespace timpeva {

extern const char* const kTitre;
inline constexpr const char* kRegle23 = "_______________________";
inline constexpr const char* kRegle27 = "___________________________";

// The style of the k-th body row (from 1) of a table: "G90" first, then
// "G94", alternating; "L1" under the 2015 styles.
std::string ligneCorps(int k, const std::string& colonnes);
// Cells 1, 2, ... of the last defined row.
void cellules(Tsimpression& impression, const std::vector<std::string>& textes);
// Values racine + column + ligne of columns 1 to `colonnes`.
std::vector<std::string> ligneValeurs(const std::string& racine, int colonnes, const std::string& ligne);
// A centred table's heading: a top rule row, a row per text list, the
// 2015 styles' spacing row and the two bottom rows filled with `blancs`.
ReportTable enTeteTableau(const std::string& colonnes, const std::vector<std::vector<std::string>>& lignes,
                          const std::string& blancs);
// The closing rows of a table (one middle row per text list), then the
// table is drawn.
void fermeTableau(Tsimpression& impression, ReportTable& table, const std::string& colonnes,
                  const std::vector<std::vector<std::string>>& lignes);

// A fraction drawn on three rows: top centred over the rule, then
// left = rule = result, then the bottom under the rule.
struct Fraction {
    std::string haut;
    std::string gauche;
    std::string resultat;
    std::string bas;
    std::string regle;
};
void fraction(Tsimpression& impression, const std::string& ligne1, const std::string& ligne2,
              const std::string& ligne3, const Fraction& f);

} // namespace timpeva
