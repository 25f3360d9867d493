#pragma once

#include "ifc/TableauxIFC.h"

#include <cstdint>
#include <span>
#include <string>

// Financing of the IFC liability through an insurance fund: the yearly
// payouts of the valued persons and three ways of funding them (a single
// premium, indexed periodic premiums, a single premium plus periodic ones).
// Year k (1 to N) is the working year + k - 1; N is the last year with a
// payout, at most 70.

// The company's six financing parameters, 6-byte reals in this order (the
// stored form of bytes 1 to 36 of its product row).
struct TParametresContratIFC {
    Reel48 ENCOMPTE; // amount already in the fund
    Reel48 PU_FRAIS; // fee rate on a single premium
    Reel48 PP_FRAIS; // fee rate on each periodic premium
    Reel48 PP_REND; // yearly yield of the fund
    Reel48 PP_IND; // yearly indexation of the periodic premium
    Reel48 PU3; // single premium imposed for the combination, 0 = searched
};
static_assert(sizeof(TParametresContratIFC) == 36, "six 6-byte reals");
extern TParametresContratIFC ParametresContratIFC;

// Working year (first four digits of the working date).
int32_t AnneeTravailIFC();
// The horizon N of the schedule EcheancierIFC made last (SolutionsIFC).
int32_t HorizonSolutionIFC();

// Fills Echeances with the expected payouts of the retained entries of
// `entrees` (a departure beyond year 70 counts in year 70), and Horizon with
// the years from the working year to the last year with a payout (0 when
// none); without entries given, those of TableauxIFC (1 to NbSalariesIFC).
void EcheancierIFC(std::span<const EntreeIFC> entrees);
void EcheancierIFC();

// Empty when the parameters can be used, else the French message.
std::string ControleParametresContratIFC();

void PrimeUniqueIFC(int16_t premier, int16_t dernier);
void PrimePeriodiqueIFC(int16_t premier, int16_t dernier);
void ReajustePrimesIFC(int16_t premier, int16_t dernier);
void CombinaisonPrimesIFC(int16_t premier, int16_t dernier);

void EcritSolutionPrimeUnique();
void EcritSolutionPrimePeriodique();
void EcritSolutionCombinaison();

// Computes and writes the three solutions. False, with the message in
// `erreur` and nothing written, when the parameters are refused.
bool CalculeSolutionsIFC(std::string* erreur = nullptr);

// The parameters kept in the PRODUITS row "IFC*****" + the open company's
// code: bytes 1 to 36 of its 510-byte block. Absent or foreign row: zeros.
void LitProduitIFC();
// Writes them back; a new row is zero-filled with status "E", an existing
// row keeps the rest of its block and its status.
void EnregistreProduitIFC();
// True when the company's row exists and holds the parameters in force, byte
// for byte: saving them would change nothing.
bool ProduitIFCEnregistre();
