#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The yearly pay up to which the salaried statement takes the reduced
// sickness and family-allowance employer rates, in euros, by year (the rows
// of data/param/seuils-taux-reduits.csv, one a year from 2019); 0 from 2026,
// when those rates were abolished.
struct SeuilsTauxReduits {
    double maladie;
    double famille;
};
SeuilsTauxReduits SeuilsTauxReduitsAnnee(std::string_view annee);

// The general reduction of employer contributions on low pay of a year (the
// rows of data/param/reduction-generale.csv, one a year from 2019).
struct ReductionGenerale {
    enum class Formule {
        // (T / 0.6) x (1.6 x SMIC / pay - 1), at most T (to 2025).
        Lineaire,
        // Tmin + T x [1/2 x (3 x SMIC / pay - 1)]^exposant, at most Tmin + T,
        // rounded to four decimals, 0 from 3 SMIC (from 2026).
        Puissance,
    };
    int annee;
    Formule formule;
    double smicAnnuel; // the year's SMIC for 1,820 hours, each month at its own rate
    int seuilEffectif; // the headcount from which tPlus applies (higher FNAL rate)
    double tMoins, tPlus; // T (from 2026 Tdelta) below and from seuilEffectif; a year's pay, each month at its own T
    double tMin;
    double exposant;
    double plafondSmic; // the pay, in SMIC, from which nothing is reduced
};
// Those of the year whose rules apply to `annee` (AnneeReglesSociales).
const ReductionGenerale& ReductionGeneraleAnnee(int annee);

// A default general rate (entry of the PARAM block) that the law changed
// between the years the program holds (data/param/param-AAAA.csv and the
// dated changes, data/param/taux-generaux-en-cours-d-annee.csv).
struct TauxGeneralParDefaut {
    int entree;
    double total, patronal, salarial;
};
// Each such entry at its rate for a year's pay of the year whose rules apply
// to `annee` (AnneeReglesSociales), each month at the rate in force on its
// first day.
std::vector<TauxGeneralParDefaut> TauxGenerauxParDefautAnnee(int annee);
// Whether the employer and employee shares (as the block stores them, single
// precision) of `entree` are those of a default of some date or year held: a
// rate the user typed otherwise is his own.
bool EstTauxGeneralParDefaut(int entree, float patronal, float salarial);

// The year whose payroll rules (rates, thresholds, low-pay reduction) are
// applied for `annee`: the year itself when the program holds its rules, else
// the nearest year that it holds (2019 to 2026).
int AnneeReglesSociales(int annee);
// A year given as text as a number: its first four characters, an empty or
// blank year meaning the working date's; 0 when they are not a number.
int AnneeNumerique(std::string_view annee);
// Said wherever such rules are used: empty when `annee` has rules of its own,
// else « règles de AAAA appliquées » naming the year applied.
std::string MentionReglesAppliquees(int annee);

// Fixed values of the payroll statements. They are kept as the statements
// have always used them (not brought to the current year); each names the year
// it belongs to, or says that it cannot be told.
namespace ConstantesPaie {

// Payroll tax (taxe sur les salaires), brackets of 2020 pay.
inline constexpr double TaxeSalairesLimite1 = 8004; // 2020 pay
inline constexpr double TaxeSalairesLimite2 = 15981; // 2020 pay
inline constexpr double TaxeSalairesTaux1 = 0.0425; // since 1968, unchanged
inline constexpr double TaxeSalairesTaux2 = 0.085; // since 1968, unchanged
inline constexpr double TaxeSalairesTaux3 = 0.136; // since 2013
// Tax of the full first and second brackets (2020 brackets).
inline constexpr double TaxeSalairesTranche1 = 340.17;
inline constexpr double TaxeSalairesTranche2 = 678.045;
inline constexpr double TaxeSalairesFranchise = 1200; // year cannot be told
inline constexpr double TaxeSalairesDecote = 2040; // year cannot be told
inline constexpr double TaxeSalairesFacteurDecote = 0.75; // year cannot be told

// Low-pay reduction (réduction générale): the divisor of T in its formula
// to 2025 (ReductionGenerale::Formule::Lineaire).
inline constexpr double ReductionDiviseur = 0.6;

// Yearly amounts chosen by year: up to 2007 and from 2008 (year cannot be told).
inline constexpr double MontantAnnuelJusque2007 = 35666;
inline constexpr double MontantAnnuelDepuis2008 = 43337.76;

// Alsace-Moselle rates of the company's general rates (postal codes 57, 67,
// 68); year cannot be told.
inline constexpr double AlsaceMoselleMaladieTotal = 0.1505;
inline constexpr double AlsaceMoselleMaladieSalarie = 0.0225;
inline constexpr double AlsaceMoselleApprentissage = 0.002;

// Salaried statement.
inline constexpr double MaladieTauxReduit = 0.07; // 2019 to 2025 (SeuilsTauxReduitsAnnee)
inline constexpr double FamilleTauxReduit = 0.0345; // 2015 to 2025 (SeuilsTauxReduitsAnnee)
inline constexpr double SolidariteAutonomie = 0.003; // since 2004, unchanged in 2025
inline constexpr double DialogueSocial = 0.00016; // since 2015, unchanged in 2025
inline constexpr double CegTranche1Patronal = 0.0129; // since 2019, unchanged in 2025
inline constexpr double CegTranche1Salarial = 0.0086; // since 2019, unchanged in 2025
inline constexpr double CegTranche2Patronal = 0.0162; // since 2019, unchanged in 2025
inline constexpr double CegTranche2Salarial = 0.0108; // since 2019, unchanged in 2025
inline constexpr double PlafondAbondementPEE = 3768; // 8 % of the 2025 PASS (47,100)
inline constexpr double PlafondAbondementPERCO = 7536; // 16 % of the 2025 PASS
inline constexpr double SeuilContributionPERCO = 3768; // 8 % of the 2025 PASS (47,100)
inline constexpr double ContributionSpecialePERCO = 0.082; // year cannot be told
inline constexpr double ForfaitSocial = 0.2; // since 2012, unchanged in 2025
inline constexpr double AssietteCsgCrds = 0.9825; // since 2012, unchanged in 2025
inline constexpr int SeuilEffectif50 = 50; // 2025 (construction, housing aid, low-pay coefficient)
inline constexpr int SeuilEffectif11 = 11; // 2025 (transport, training, forfait social)
inline constexpr double CoefficientFormationAPE = 1.5; // year cannot be told

// The headcount thresholds, each reached at its number: every reader of a
// threshold asks these.
// 11 and over: transport, the training rate of entry 17, the forfait social.
constexpr bool OnzeSalariesEtPlus(int effectif)
{
    return effectif >= SeuilEffectif11;
}
// 50 and over: housing aid on the whole pay, construction participation, the
// low-pay coefficient of 50 and over.
constexpr bool CinquanteSalariesEtPlus(int effectif)
{
    return effectif >= SeuilEffectif50;
}

} // namespace ConstantesPaie

// Fixed values of the self-employed statement, kept as the statement has
// always used them. The amounts are those of the funds' scales at the time
// they were entered; their year cannot be told unless said.
namespace ConstantesTNS {

inline constexpr double PlafondRCI = 43891; // complementary ceiling of the craftsmen and traders' scheme

// Health: rates at points given in multiples of the PASS.
inline constexpr double MaladiePoint1 = 0.4;
inline constexpr double MaladiePoint2 = 0.6;
inline constexpr double MaladiePoint3 = 1.1;
inline constexpr double MaladieIndependant1 = 0.005;
inline constexpr double MaladieIndependant2 = 0.045;
inline constexpr double MaladieIndependant3 = 0.072;
inline constexpr double MaladieLiberal1 = 0;
inline constexpr double MaladieLiberal2 = 0.04;
inline constexpr double MaladieLiberal3 = 0.065;
inline constexpr double PriseEnChargeCPAMAbattement = 0.001;
inline constexpr double MaladieAuDela = 0.065; // above 5 PASS (traders), 3 PASS (professions)
inline constexpr double MaladiePlafondsIndependant = 5;
inline constexpr double MaladiePlafondsLiberal = 3;
inline constexpr double IndemnitesJournalieresCNAVPL = 0.003;

// Family allowances: 0 up to 1.1 PASS, full rate above 1.4 PASS.
inline constexpr double FamilleSeuilBas = 1.1;
inline constexpr double FamilleSeuilHaut = 1.4;
inline constexpr double FamilleTaux = 0.031;
inline constexpr double FamillePriseEnCharge2_5 = 0.75; // share taken over up to 2.5 PASS
inline constexpr double FamillePriseEnChargeAuDela = 0.6;
inline constexpr double FamilleSeuilPriseEnCharge = 2.5;

inline constexpr double Formation = 0.0025;
inline constexpr double FormationArtisan = 0.0029;
inline constexpr double URPSCode5 = 0.001;
inline constexpr double URPSCode6 = 0.003;
inline constexpr double URPSCodes7et8 = 0.005;
inline constexpr double PlafondURPS = 235.5;

// Basic retirement of the professions (codes 3 to 8).
inline constexpr double BaseLiberalTranche1 = 0.0823;
inline constexpr double BaseLiberalTranche2 = 0.0187;
// Craftsmen and traders (codes 1 and 2).
inline constexpr double BaseIndependantPlafond = 0.1775;
inline constexpr double BaseIndependantAuDela = 0.006;
inline constexpr double ComplementaireRCI = 0.07;
inline constexpr double ComplementaireRCIAuDela = 0.08;
// Code 3.
inline constexpr double Code3Tranche1 = 0.09;
inline constexpr double Code3Tranche2 = 0.22;
// Code 5.
inline constexpr double Code5Forfait = 2312;
inline constexpr double Code5Plafond = 237179;
inline constexpr double Code5Seuil = 25246;
inline constexpr double Code5Taux = 0.03;
inline constexpr double Code5SupplementaireForfait = 222;
inline constexpr double Code5SupplementaireTaux = 0.0016;
// Code 6.
inline constexpr double Code6Forfait = 3178.8;
inline constexpr double Code6Taux = 0.108;
inline constexpr double Code6Part085 = 0.85;
inline constexpr double Code6SupplementaireForfait = 1648.76;
inline constexpr double Code6SupplementaireTaux = 0.00725;
// Codes 7 and 8.
inline constexpr double AbattementCPAM1_4 = 0.0215;
inline constexpr double AbattementCPAM2_5 = 0.0151;
inline constexpr double AbattementCPAMAuDela = 0.0112;
inline constexpr double Code78Taux = 0.102;
inline constexpr double Code78Plafond = 162288;
inline constexpr double Code78Maximum = 16553.376;
inline constexpr double ASVCode7 = 1852;
inline constexpr double ASVCode8 = 5556;
inline constexpr double AjustementCode7 = 0.012667;
inline constexpr double AjustementCode8 = 0.038;
inline constexpr double AjustementPlafond = 235500;
inline constexpr double AjustementMaximumCode7 = 2983.0786;
inline constexpr double AjustementMaximumCode8 = 8949;
// Code 9.
inline constexpr double Code9Forfait = 1921;
inline constexpr double Code9Plafond = 297549;
inline constexpr double Code9Taux = 0.032;

// Code 4: complementary amount by income bracket (upper bounds included).
struct TrancheMontant {
    double jusqua;
    double montant;
};
inline constexpr TrancheMontant Code4Complementaire[] = {
    {16190, 781.968},
    {32350, 2932.38},
    {44790, 4626.644},
    {64560, 7233.204},
    {79040, 11534.028},
    {94850, 17594.28},
    {132780, 19549.2},
    {99999999, 24436.5},
};
// Code 4 provident classes 1 to 4 and their lump sums.
inline constexpr TrancheMontant Code4Prevoyance[] = {
    {16190, 288},
    {44790, 396},
    {79040, 612},
    {99999999, 828},
};

// Provident.
inline constexpr double PrevoyanceCodes1et2 = 0.013;
inline constexpr double PrevoyanceCode3 = 0.005;
inline constexpr double PrevoyanceCode3Seuil = 0.37; // x PASS
inline constexpr double PrevoyanceCode3Plafond = 1.85; // x PASS
inline constexpr double PrevoyanceCode5 = 1022;
inline constexpr double IncapacitePermanenteCode6 = 841;
inline constexpr double IncapaciteTemporaireCode6 = 394;
inline constexpr double PrevoyanceCodes78[] = {631, 712, 828}; // below 1, below 3, from 3 PASS
inline constexpr double PrevoyanceCode9 = 170;

// Savings top-ups, dividends.
inline constexpr double PartDividendesExoneree = 0.1; // of capital and current accounts held

} // namespace ConstantesTNS
