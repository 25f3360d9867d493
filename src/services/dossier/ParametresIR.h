#pragma once

#include <array>
#include <string>

// The income-tax parameters of one year: the first 108 values of the year's
// PARAMIR row, widened to doubles.
struct TParametresIR {
    std::string Annee; // at most 4 characters; empty before any load
    std::array<double, 108> Valeurs{};
};
extern TParametresIR ParametresIR;

// Loads the parameters of `annee` (empty: "2024") unless they are loaded
// already. A year missing from PARAMIR takes the table's last row; an empty
// table gives an empty year and zeros.
void ChargeParametresIR(const std::string& annee);

// Fills the marginal-rate list "LSTTMI" of the current window with the rates
// (in percent, 2 decimals) of the income-tax scale `code` of BARIMPOT, the
// table's last scale when `code` does not exist, and selects the bracket of
// `valeur`: its bracket number when `parTaux` is false, its rate (a fraction)
// when true. A rate between two brackets selects the lower one, a rate above
// every bracket the last. `ligne` gets the bracket selected, 2 digits.
void RemplitListeTranches(const std::string& code, bool parTaux, std::string& ligne, float valeur);
