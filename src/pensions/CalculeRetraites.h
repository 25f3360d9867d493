#pragma once

#include <string>

// The pensions of one person, profession by profession: each dispatcher
// lists the person's professions (PROFCLI rows), looks up in PROFES the
// scheme of its layer for each and runs that scheme's calculator, which
// writes the PROFCLI row of the person, company and profession. A profession
// unknown to PROFES, or a scheme without a calculator, computes nothing.

// Base schemes, for the professions of the person in company `societe`
// (blank or empty: a private client), whose base results are cleared first.
// The employees' general scheme runs once, for the first profession that
// selects it.
void CalculeRetraitesBase(const std::string& personne, const std::string& societe);

// Complementary schemes, for the professions of the person in any company,
// written under `societe`. With `filtre` the code of a known profession, only
// the professions of that profession's complementary scheme are computed.
void CalculeRetraitesComplementaires(const std::string& personne, const std::string& societe,
                                     const std::string& filtre);

// Supplementary schemes, for the professions of the person in any company,
// written under `societe`.
void CalculeRetraitesSupplementaires(const std::string& personne, const std::string& societe);
