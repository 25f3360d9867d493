#pragma once

#include <cstdint>
#include <string>

// Legal tables that depend on a birth year, and the yearly tax and levy rates
// of the studies. Birth years are the first four characters of the text given
// (a year or a full YYYYMMDD date), compared as texts.

// Full-rate retirement age: 65 up to 1951, 66 for 1952 and 1953, 67 after.
int16_t AgeTauxPlein(const std::string& naissance);

// Quarters required for a full pension, by birth year (150 up to 1933, 172
// from 1973). `annee` does not change the result.
int32_t TrimestresRequis(const std::string& naissance, const std::string& annee);

// Number of best years of the pension base: 10 up to 1933, one more a year up
// to 25 from 1948, raised by the years of `anneeDepart` after 1993, at most
// 25. An empty year, in either argument, is the working year.
int32_t NombreMeilleuresAnnees(const std::string& naissance, const std::string& anneeDepart);

// Quarters validated in `annee` by an income: 4 when it reaches the year's
// ceiling (PLAFSECU, the last row when the year is missing), else one per
// 2376 of income, 4 at most (and 4 for an income of 0); a departure during
// that year takes off the quarters after it. Never below 0.
int32_t TrimestresValides(int32_t annee, const std::string& dateDepart, float revenu);

// Taxable part of a life annuity by the annuitant's age at its start.
long double FractionImposableRente(int16_t age);

// Corporate tax rate of the company (SOCIETE field 68); 0.25 when the stored
// rate is 0 or above 100 %. The SOCIETE buffer and position are kept.
double TauxImpotSociete(const std::string& societe);

// The amount net of the social levies of the working year (the amount itself
// when `exonere` is "O"). `annee` 0 is the working year, below 100 years
// after it; from the year 3000 on the 0.5 % levy is left out.
double MontantNetPrelevements(int32_t annee, const std::string& exonere, double montant);

// Tax and levy rate on a life-insurance gain, by subscription date and years
// held. Mode 1: the levies plus `taux`; other modes: the flat rate of the
// years held (contracts after 25 September 1997), or the levies alone, capped
// by the levies plus `taux` when the mode is not 0. `prelevements` "N": levies
// left out. Never negative.
float TauxFiscalAssuranceVie(const std::string& dateSouscription, int32_t annees, const std::string& prelevements,
                             double taux, uint8_t mode);

// The levy rate on a life-insurance gain; 0 when `prelevements` is "N".
float TauxPrelevementsAssuranceVie(const std::string& dateSouscription, int32_t annees,
                                   const std::string& prelevements);
