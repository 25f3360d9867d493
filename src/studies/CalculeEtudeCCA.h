#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The shareholders' current-account study of the open company, over n years.
// Existing situation: each associate keeps his non-blocked current accounts;
// the company pays interest on them at the account yield, deducts part of it
// and saves company tax; the associate pays the flat-rate levy or income tax
// plus the social levies and reinvests the net interest. Simulated situation:
// a fixed amount of every account is replaced by a bank loan of the company
// (studied in fine and amortizable), guaranteed by a life-insurance contract
// into which the associate pays what he withdrew. Rates are fractions (0.0603
// for 6.03 %); amounts are in euros.

// The study parameters: the first 46 bytes of the parameter block of the
// company's "CCA*****" product row.
struct ParametresCCA {
    int16_t duree = 1; // n, in years
    double tauxMaxDeductible = 0.0603; // ceiling of the deductible interest rate
    double tauxCapitalisation = 0; // yield of the associate's reinvested net interest
    double tauxEmprunt = 0;
    double rendementAssuranceVie = 0;
    double fraisEntreeAssuranceVie = 0;
    double rendementCompte = 0; // rate the company pays on the accounts
    std::string exonerationPrelevements; // "O": the contract's yield bears no social levies
};

// Layout fixed (stored in dossiers), little-endian: bytes 0-1 the duration
// (16-bit), 8-13 the maximum deductible rate, 14-19 the capitalisation rate,
// 20-25 the loan rate, 26-31 the life-insurance yield, 32-37 its entry-fee
// rate, 38-43 the account yield (6-byte reals), 44-45 the exemption flag (a
// text of 1). A duration below 1 reads as 1, a maximum rate of 0 as 0.0603;
// a block shorter than 46 bytes reads as zeros past its end.
inline constexpr std::size_t kOctetsParametresCCA = 46;
ParametresCCA LitParametresCCA(std::span<const uint8_t> bloc);

// Positions of an account row. Figures "over the study" are n years' worth.
namespace ligneCCA {
inline constexpr int TauxIR = 0; // the associate's income-tax rate
inline constexpr int Compte = 1; // account amount A
inline constexpr int Interets = 4; // r x A, over the study
inline constexpr int InteretsPL = 5; // part under the flat-rate levy
inline constexpr int InteretsIR = 6; // part under income tax
inline constexpr int Impots = 7; // 8 + 9
inline constexpr int ImpotsPL = 8; // flat-rate levy and social levies
inline constexpr int ImpotsIR = 9; // income tax and social levies
inline constexpr int InteretsNets = 10;
inline constexpr int GainsCapitalisation = 11; // gains of the reinvested net interest
inline constexpr int TotalCapitalise = 12; // 10 + 11
inline constexpr int TauxIRApres = 18;
inline constexpr int CompteRestant = 19; // A minus the replaced amount
inline constexpr int Remplace = 20; // replaced amount, at most A
inline constexpr int InteretsApres = 22; // the same figures on the account left
inline constexpr int InteretsPLApres = 23;
inline constexpr int InteretsIRApres = 24;
inline constexpr int ImpotsApres = 25;
inline constexpr int ImpotsPLApres = 26;
inline constexpr int ImpotsIRApres = 27;
inline constexpr int InteretsNetsApres = 28;
inline constexpr int GainsCapitalisationApres = 29;
inline constexpr int TotalCapitaliseApres = 30;
inline constexpr int ValeurContrat = 31; // life insurance at the end of the study
inline constexpr int FraisEntree = 32;
inline constexpr int MontantInvesti = 33;
inline constexpr int GainsContrat = 34;
inline constexpr int PlusValueContrat = 35; // value minus the replaced amount
inline constexpr int Nombre = 36;
} // namespace ligneCCA

// Positions of the company totals, over the study.
namespace totalCCA {
inline constexpr int Comptes = 0; // T0
inline constexpr int Interets = 2;
inline constexpr int DeductiblesPL = 3; // deductible interest eligible for the flat-rate levy
inline constexpr int Deductibles = 4;
inline constexpr int NonDeductibles = 5;
inline constexpr int EconomieIS = 6; // company-tax saving, whole euros
inline constexpr int CoutNet = 7;
inline constexpr int ComptesRestants = 14; // T14 = T0 - T15
inline constexpr int Remplace = 15; // T15, the loan principal
inline constexpr int InteretsApres = 16;
inline constexpr int DeductiblesPLApres = 17;
inline constexpr int DeductiblesApres = 18;
inline constexpr int NonDeductiblesApres = 19;
inline constexpr int EconomieISApres = 20;
inline constexpr int CoutNetApres = 21;
inline constexpr int InteretsInFine = 22;
inline constexpr int EconomieISInFine = 23;
inline constexpr int CoutNetInFine = 24;
inline constexpr int InteretsAmortissable = 25; // sum of the schedule's yearly interests
inline constexpr int EconomieISAmortissable = 26;
inline constexpr int CoutNetAmortissable = 27;
inline constexpr int Nombre = 28;
} // namespace totalCCA

using LigneCCA = std::array<double, ligneCCA::Nombre>;

// One run of the study: its inputs, read once by ChargeComptesCCA, and its
// tables. Every account of every associate of the company has its row.
struct TableauxCCA {
    ParametresCCA parametres;
    // Account k's identifier: the associate's CODCLISOC key (17) and the
    // account number 1 to 4 on two digits.
    std::vector<std::string> ComptesCCA;
    std::vector<LigneCCA> LignesCCA; // in step with ComptesCCA
    std::array<double, totalCCA::Nombre> TotauxCCA{};
    int NbComptesCCA() const { return static_cast<int>(ComptesCCA.size()); }

    double capitalSocial = 0; // SOCIETE CAPITAL
    double montantARemplacer = 0; // per account, SOCIETE MONTANTCCA
    double tauxImpotSociete = 0.25;
    double prelevementsSociaux = 0; // social levies of the working year, summed
    double tauxCapitalisationNet = 0; // capitalisation rate net of the levies
    double rendementNetAssuranceVie = 0; // net of the levies unless exempt
    double facteurNetPrelevements = 1; // 1 net of the levies, 1 when exempt
};

// The deductible interest eligible for the flat-rate levy is computed on at
// most this base; the levy's rate, social levies excluded.
inline constexpr double kPlafondPrelevementLiberatoireCCA = 300000;
inline constexpr double kPrelevementLiberatoireCCA = 0.24;

// The social levies of the working year, summed (0.172 in 2019).
double PrelevementsSociauxCCA();

// The base of the deductible interest: the accounts, at most 1.5 times the
// share capital; a share capital of 0 or less (not entered) sets no ceiling.
// The study's document shows the same base.
double BaseDeductibleCCA(double comptes, double capitalSocial);

// The steps of a run, in this order: allocate (every value zero), load the
// accounts, parameters and rates of the open company, compute the existing
// situation (rows 4 to 12, totals 2 to 7), the simulated one (rows 22 to 35,
// totals 14 to 27), free.
void AlloueTableauxCCA(TableauxCCA& t);
void ChargeComptesCCA(TableauxCCA& t);
void CalculeInteretsCCA(TableauxCCA& t);
void CalculeTransformationCCA(TableauxCCA& t);
void LibereTableauxCCA(TableauxCCA& t);

// The text of the company row: duration, 6 rates, 18 totals, the net levy
// factor, each followed by ",". Amounts are whole euros on 8 digits, rates
// have 6 decimals.
std::string TexteSocieteCCA(const TableauxCCA& t);
// The 21 figures of an associate row (after its identifier), each followed by
// ",".
std::string TexteAssocieCCA(const LigneCCA& ligne);

// The keyword of the open company's study rows: "III" + company code.
std::string MotClefEtudeCCA();

// An "ECCA" row of a keyword, in INTERFA key order: the company row (no
// second number) sorts before the associate rows.
struct LigneEtudeCCA {
    int32_t numero = 0; // record number
    bool societe = false;
    std::string texte;
};
std::vector<LigneEtudeCCA> LignesEtudeCCA(const std::string& motClef);

// Runs the study for the open company and completes its "ECCA" rows of
// keyword "III" + company in INTERFA: each associate row written by the print
// selection (text: CODCLISOC and ",") gets its identifier and 21 figures (the
// sum of the associate's accounts; identifier CODCLISOC + "00" when he has
// several), and the company row (no second number, so it sorts first) is
// written, replacing an earlier one. One unit of work.
void CalculeEtudeCCA();
