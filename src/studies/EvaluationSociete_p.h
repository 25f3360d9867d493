#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The computations of the valuation methods and the reader of their rows,
// shared by the methods and the valuation document; not part of the
// studies' interface.

// Values read from one valuation row: the longest row ("EV1" line 99999)
// has ten.
inline constexpr int kValeursEvaluation = 16;
// The "EV1" line of the net-asset totals.
inline constexpr int32_t kLigneTotalActifNet = 99999;

// capital / nominal when the nominal is above 0, else 0.
double NombreActions(double capital, double nominal);

// The results of N-2, N-1 and N after tax, weighted 1, 2, 3 in order over
// the non-zero ones (a zero year takes no weight); 0 when all are 0.
double ResultatPondere(const std::array<double, 3>& resultats, double impot);

// The five cash flows discounted at `actualisation`, plus the terminal value
// F5 / ((1 + k)^5 k), less the debts; with a rate of 0 their plain sum.
double ValeurCashFlows(const std::array<double, 5>& flux, double actualisation, double dettes);

// Years of the stored goodwill duration: 1 three, 2 seven, any other value
// above 0 that many, else none.
int AnneesGoodwill(int16_t duree);
// The super-profit discounted over each of the years.
double Goodwill(double superProfit, double actualisation, int annees);

// The values of the open company's row of `motClef` ("EV1" to "EV7"; of
// "EV1", line `numero`), value k in slot k (from 1), as written (leading
// blanks kept); empty texts when the row is missing.
std::vector<std::string> ValeursEvaluation(const std::string& motClef, int32_t numero = 0);
