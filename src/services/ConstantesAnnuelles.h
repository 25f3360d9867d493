#pragma once

#include <string_view>

// Yearly social constants. Each comes in two forms: one takes a year (at most
// 4 characters, longer texts are cut; an empty or blank year means the working
// date's year), the other uses the working date's year. Years are compared as
// texts: a year before the first known one takes the first known values, a
// year after the last known one the last known values.

// Annual social-security ceiling, in euros.
float PlafondSecuAnnee(std::string_view annee);
float PlafondSecuAnnuel();

// The three yearly contribution rates (0.075 is 7.5 %).
float TauxSocialAAnnee(std::string_view annee);
float TauxSocialA();
float TauxCrdsAnnee(std::string_view annee);
float TauxCrds();
float TauxSocialBAnnee(std::string_view annee);
float TauxSocialB();

// Fixed values of the payroll statements. They are kept as the statements
// have always used them (not brought to the current year); each names the year
// it belongs to, or says that it cannot be told.
namespace ConstantesPaie {

// Payroll tax (taxe sur les salaires), brackets of 2020 pay.
inline constexpr double TaxeSalairesLimite1 = 8004;   // 2020 pay
inline constexpr double TaxeSalairesLimite2 = 15981;  // 2020 pay
inline constexpr double TaxeSalairesTaux1 = 0.0425;   // since 1968, unchanged
inline constexpr double TaxeSalairesTaux2 = 0.085;    // since 1968, unchanged
inline constexpr double TaxeSalairesTaux3 = 0.136;    // since 2013
// Tax of the full first and second brackets (2020 brackets).
inline constexpr double TaxeSalairesTranche1 = 340.17;
inline constexpr double TaxeSalairesTranche2 = 678.045;
inline constexpr double TaxeSalairesFranchise = 1200;  // year cannot be told
inline constexpr double TaxeSalairesDecote = 2040;     // year cannot be told
inline constexpr double TaxeSalairesFacteurDecote = 0.75; // year cannot be told

// Low-pay reduction (réduction générale), 1 January 2025.
inline constexpr double ReductionSalaireReference = 34594.56; // 1.6 x the 2025 yearly SMIC (21,621.60)
inline constexpr double ReductionCoefficientMax50 = 0.3194;  // 1 January 2025, up to 50 employees
inline constexpr double ReductionCoefficientPlus50 = 0.3234;  // 1 January 2025, above 50 employees
inline constexpr double ReductionDiviseur = 0.6;              // 2025 formula
inline constexpr int ReductionSeuilEffectif = 50;             // 2025

// Yearly amounts chosen by year: up to 2007 and from 2008 (year cannot be told).
inline constexpr double MontantAnnuelJusque2007 = 35666;
inline constexpr double MontantAnnuelDepuis2008 = 43337.76;

// Alsace-Moselle rates of the company's general rates (postal codes 57, 67,
// 68); year cannot be told.
inline constexpr double AlsaceMoselleMaladieTotal = 0.1505;
inline constexpr double AlsaceMoselleMaladieSalarie = 0.0225;
inline constexpr double AlsaceMoselleApprentissage = 0.002;

// Salaried statement.
inline constexpr double MaladieSeuilPlein = 54054;        // 2.5 x the 2025 yearly SMIC (21,621.60)
inline constexpr double MaladieTauxReduit = 0.07;         // 2025
inline constexpr double FamilleSeuilReduit = 75675.6;     // 3.5 x the 2025 yearly SMIC
inline constexpr double FamilleTauxReduit = 0.0345;       // 2025
inline constexpr double SolidariteAutonomie = 0.003;      // since 2004, unchanged in 2025
inline constexpr double DialogueSocial = 0.00016;         // since 2015, unchanged in 2025
inline constexpr double CegTranche1Patronal = 0.0129;     // since 2019, unchanged in 2025
inline constexpr double CegTranche1Salarial = 0.0086;     // since 2019, unchanged in 2025
inline constexpr double CegTranche2Patronal = 0.0162;     // since 2019, unchanged in 2025
inline constexpr double CegTranche2Salarial = 0.0108;     // since 2019, unchanged in 2025
inline constexpr double PlafondAbondementPEE = 3768;      // 8 % of the 2025 PASS (47,100)
inline constexpr double PlafondAbondementPERCO = 7536;    // 16 % of the 2025 PASS
inline constexpr double SeuilContributionPERCO = 3768;    // 8 % of the 2025 PASS (47,100)
inline constexpr double ContributionSpecialePERCO = 0.082; // year cannot be told
inline constexpr double ForfaitSocial = 0.2;              // since 2012, unchanged in 2025
inline constexpr double AssietteCsgCrds = 0.9825;         // since 2012, unchanged in 2025
inline constexpr int SeuilEffectif50 = 50;                // 2025 (construction, housing aid)
inline constexpr int SeuilEffectif11 = 11;                // 2025 (transport, training, forfait social)
inline constexpr int SeuilEffectif20 = 20;                // year cannot be told (housing aid window fields)
inline constexpr double CoefficientFormationAPE = 1.5;    // year cannot be told

} // namespace ConstantesPaie
