#pragma once

#include "studies/RetraiteDirigeant.h"

#include <array>
#include <cstddef>
#include <string>

// The current-account document "IWPIMPCCA": the company side and, for each
// associate, his side, written into the report value store from the study
// rows that CalculeEtudeCCA left in INTERFA.

// The places of the company row's values in EtudeCCA::C, in the order in
// which the study writes them (TexteSocieteCCA). Totals are over the study.
namespace etudeCCA {
enum : std::size_t {
    Duree, // n, whole years
    TauxMaxDeductible, // ceiling of the deductible interest rate
    TauxCapitalisation, // yield of the associates' reinvested net interest
    TauxEmprunt,
    RendementAssuranceVie,
    FraisEntreeAssuranceVie, // entry-fee rate
    RendementCompte, // rate the company pays on the accounts
    Comptes, // the accounts
    MontantRemplace, // the part replaced by the loan, its principal
    DeductiblesPL, // deductible interest eligible for the flat-rate levy
    Deductibles,
    NonDeductibles,
    EconomieIS, // company-tax saving
    CoutNet,
    DeductiblesPLApres, // the same on the accounts left
    DeductiblesApres,
    NonDeductiblesApres,
    EconomieISApres,
    CoutNetApres,
    InteretsInFine, // the in-fine loan
    EconomieISInFine,
    CoutNetInFine,
    InteretsAmortissable, // the amortised loan
    EconomieISAmortissable,
    CoutNetAmortissable,
    FacteurNetPrelevements, // 1 less the social levies on the contract's yield
    NombreValeurs
};
} // namespace etudeCCA

// The places of an associate row's values in AssocieCCA::A (0, the
// identifier, is not kept), in the order in which the study writes them
// (TexteAssocieCCA). Figures are over the study.
namespace associeCCA {
enum : std::size_t {
    Identifiant,
    Compte, // his accounts
    Remplace, // the part replaced, paid into the life insurance
    InteretsPL, // interest under the flat-rate levy
    InteretsIR, // under income tax
    ImpotsPL, // the flat-rate levy and social levies
    ImpotsIR, // income tax and social levies
    InteretsNets,
    GainsCapitalisation, // gains of the reinvested net interest
    TotalCapitalise,
    InteretsPLApres, // the same on the account left
    InteretsIRApres,
    ImpotsPLApres,
    ImpotsIRApres,
    InteretsNetsApres,
    GainsCapitalisationApres,
    TotalCapitaliseApres,
    ValeurContrat, // the life insurance at the end of the study
    FraisEntree,
    MontantInvesti,
    GainsContrat,
    PlusValueContrat, // its value less the part replaced
    NombreValeurs
};
} // namespace associeCCA

// The company row: C[Duree] the duration in years, then the rates, totals
// and net levy factor (single precision).
struct EtudeCCA {
    std::array<double, etudeCCA::NombreValeurs> C{};
};

// An associate row: A[Compte] to A[PlusValueContrat], its amounts.
struct AssocieCCA {
    std::array<double, associeCCA::NombreValeurs> A{};
    CivilitePersonne civilite;
    double tauxIR = 0; // CLISOC TrancheImpot
    std::string naissance; // YYYYMMDD
};

// What both sides read of the open company and of the working year.
struct SocieteCCA {
    std::string nom; // trimmed
    double capitalSocial = 0;
    double tauxImpotSociete = 0.25;
    double prelevementsSociaux = 0; // S, the working year's social levies
    double tauxCapitalisationNet = 0; // C[TauxCapitalisation] x (1 - S), as the study used it
};

// The figures of a row's text (its values split at ","), each at the place
// of its value: C[Duree] the whole part of value 0, the others values 1 to
// 25; A[Compte] to A[PlusValueContrat] values 1 to 21. A missing value reads
// as 0.
EtudeCCA LitEtudeCCA(const std::string& texte);
AssocieCCA LitAssocieCCA(const std::string& texte);

// The company side under `prefixe`.
void PrepareCCAEntreprise(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe);
// One associate's side under `prefixe`.
void PrepareCCAAssocie(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe,
                       const AssocieCCA& associe);

// The document of the open company under the first 14 characters of
// `prefixe`: its request (the company chapter "N" when "ECCAS" is not ticked,
// the associate chapter "N" when "ECCAD" is not or no associate row exists;
// nothing at all when both are "N"), the company side when "ECCAS" is
// ticked, and when "ECCAD" is ticked one associate side per associate row:
// the first under `prefixe`, each next one under a prefix of its own taken
// from the previous with IncrementeCle, with a request printing only the
// associate chapter and its "NOMSOCIETE".
void ImpCCA(const std::string& prefixe);
