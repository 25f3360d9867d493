#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TableMortaliteLue;

// The company retirement savings plan (PERE) of a person: a yearly
// contribution, deductible at his marginal income-tax rate, capitalised until
// retirement, then paid as a life annuity up to age 100; the tax saved can be
// reinvested the following year in a life-insurance contract.

// How the tax saving is used.
enum class ReinvestissementPERE : uint8_t {
    Aucun = 1, // kept
    Capital = 2, // reinvested, the contract paid out as a capital
    Rente = 3, // reinvested, the contract turned into a second annuity
};

// The company's PERE parameters: the first 80 bytes of its "PERE SIM" product
// row. Layout fixed (stored in dossiers): bytes 64-67 the fee rate, 68-71
// the yield, 75-78 the annuity revaluation (4-byte reals), 72 the mode, 79
// the reversion option (bytes), 73-74 the ceiling flag (a text of 1).
struct ProduitPERE {
    float TauxFrais = 0.05f; // entry fee on each contribution
    float TauxRendement = 0.05f; // yearly net yield
    uint8_t ModeReinvestissement = 2;
    std::string DepassementPlafond = "N"; // "N": the contribution is held to its ceiling
    float TauxRevalorisation = 0.04f; // yearly revaluation of the annuities
    uint8_t OptionReversion = 2; // 1 none, 2 60 %, 3 100 %
};

// The open company's product; the defaults above when it has no row.
ProduitPERE LitProduitPERE();
// The product's key in PRODUITS ("CLEFPROD").
std::string CleProduitPERE();

// A saving year.
struct VersementPERE {
    std::string annee; // YYYY
    int32_t age = 0;
    float versement = 0; // c
    float cotisationNette = 0; // d, after the entry fee
    float tauxImposition = 0; // e
    float economieImpot = 0; // f
    float coutReel = 0; // g
    float epargne = 0; // h, the plan's capital at the end of the year
    float reinvestissement = 0; // k, last year's tax saving
    float reinvestissementNet = 0; // l
    float epargneReinvestie = 0; // m, the reinvestment contract at the end of the year
};

// A payment year.
struct RentePERE {
    std::string annee;
    int32_t age = 0;
    float renteBrute = 0; // a
    float impot = 0; // t
    float renteNette = 0; // n
    float cumulRentesNettes = 0;
    // Mode 3, from the second year: the reinvestment contract's annuity.
    float renteReinvestissement = 0; // r
    float partImposable = 0;
    float tauxPrelevements = 0;
    float impotsPrelevements = 0;
    float renteReinvestissementNette = 0;
    float cumulRentesReinvestissement = 0;
    // Mode 2, from the second year: the reinvestment contract's value.
    float capitalReinvesti = 0; // s
    float capitalReinvestiNet = 0; // after tax on its gain
};

// One person's projection: its inputs, then its results.
struct SimulationPERE {
    std::string personne;
    std::string societe;
    float TauxFrais = 0;
    float TauxRendement = 0;
    float TauxMarginal = 0;
    float PlafondVersement = 0;
    float VersementAnnuel = 0;
    int32_t DureeVersements = 0; // N, saving years
    int32_t TauxReversion = 0; // 0, 60 or 100
    int32_t EcartAgeConjoint = 0; // years from the person's birth to the spouse's
    uint8_t ModeReinvestissement = 1;
    float TauxRevalorisation = 0;
    std::string naissance; // YYYYMMDD
    int32_t ageRetraite = 0; // R

    // N rows, plus row N + 1 (the last saving reinvested) in modes 2 and 3.
    std::vector<VersementPERE> versements;
    float CapitalNetRetraite = 0; // the plan at retirement, net of the levies on its gain
    float EpargneReinvestieNette = 0; // the reinvestment contract at retirement, net of tax
    // 100 - R rows, the last in the year the person turns 100.
    std::vector<RentePERE> rentes;
};

// The inputs for person `personne` of the open company from its product and
// his CLISOC row: his yearly contribution, saving years from his age at the
// working date to his retirement age (0 when not below), reversion only when
// he is married ("M"). With a ceiling, a contribution above it is held to it
// (to 0 for a ceiling of 0 or less) when the product says "N".
SimulationPERE PrepareSimulationPERE(const ProduitPERE& produit, const std::string& personne,
                                     std::optional<float> plafond);

// Computes the results of `s` from its inputs (rows from the working year);
// its annuities convert on `mortalite`.
void ProjectionPERE(SimulationPERE& s, TableMortaliteLue& mortalite);
