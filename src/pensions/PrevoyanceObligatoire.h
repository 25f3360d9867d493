#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The benefits that a person's mandatory scheme pays on death, invalidity or
// sick leave, one calculator per profession code or group of codes. Each
// takes the calculation key (person 9, company 8, profession 5) and the
// person's yearly income (read by "07000" and "08000" only), and writes the
// welfare fields of the key's PROFCLI row (PVCAPDC to PVDUREEMAX); nothing
// without a row. A row whose COTFUTURE is not "O" gets zeros, except under
// PrevoyanceGenerale.

// "07000": death capital, invalidity annuities up to 60 from the best
// revalued salaries, and a daily allowance with exactly one running period.
void PrevoyanceCode07000(const std::string& cle, float revenu);
// "08000": fixed invalidity annuities before 60, and a daily allowance with
// at least one running period.
void PrevoyanceCode08000(const std::string& cle, float revenu);
// "09006", "09043", "09030", "09025", "09022": amounts by the contribution
// class of the person in the company (600 for a private client), for every
// PROFCLI row of the person and company whatever its COTFUTURE. The planned
// age and the pensions stored are left as they were.
void PrevoyanceGenerale(const std::string& cle, float revenu);
// "10006", "10007": doctors, by the points of fund "MEDECINS" and the class
// of the line "PCMEDEC01".
void PrevoyanceMedecins(const std::string& cle, float revenu);
void PrevoyanceCode10001(const std::string& cle, float revenu);
void PrevoyanceCode10003(const std::string& cle, float revenu);
// "09009": invalidity by the years of the profession's periods.
void PrevoyanceCode09009(const std::string& cle, float revenu);
// "09023": amounts by the rank of the yearly points PTSCOMPL.
void PrevoyanceCode09023(const std::string& cle, float revenu);

// The welfare fields a calculator gives a PROFCLI row (PVCAPDC to
// PVDUREEMAX; the second value of PVINDJOUR is 0).
struct PrestationsPrevoyance {
    float capitalDeces = 0;
    float rente1 = 0;
    float rente2 = 0;
    std::array<float, 3> invalidite{};
    float indemniteJournaliere = 0;
    int32_t carence = 0;
    int32_t dureeMax = 0;
};

// What the calculator of a profession writes: the PROFCLI rows (record
// numbers) and the fields it gives each of them.
struct CalculPrevoyance {
    std::vector<int32_t> lignes;
    PrestationsPrevoyance prestations;
};

// The calculator of profession `code` ("07000", "08000", "09006", "09043",
// "09030", "09025", "09022", "09023", "09009", "10001", "10003", "10006",
// "10007") on the key `cle`, computed as it would write, but nothing
// written: the caller reads the figures from the result. `ptsCompl`, when
// given, stands for the PTSCOMPL of the key's row. Nothing for another code.
std::optional<CalculPrevoyance> CalculePrevoyanceObligatoire(const std::string& code, const std::string& cle,
                                                             float revenu,
                                                             std::optional<double> ptsCompl = std::nullopt);
// Writes `calcul` on its rows, each read again by its number (a row gone is
// left). False when a write failed; a read-only company's are skipped.
bool EcritPrevoyanceObligatoire(const CalculPrevoyance& calcul);
