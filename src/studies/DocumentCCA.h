#pragma once

#include "studies/RetraiteDirigeant.h"

#include <array>
#include <string>

// The current-account document "IWPIMPCCA": the company side and, for each
// associate, his side, written into the report value store from the study
// rows that CalculeEtudeCCA left in INTERFA.

// The company row: C[0] the duration in years, C[1] to C[25] the rates,
// totals and net levy factor in the order of the row (single precision).
struct EtudeCCA {
    std::array<double, 26> C{};
};

// An associate row: A[1] to A[21], its amounts in the order of the row.
struct AssocieCCA {
    std::array<double, 22> A{};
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
    double tauxCapitalisationNet = 0; // C2 x (1 - S), as the study used it
};

// The figures of a row's text (its values split at ","): C0 the whole part
// of value 0, C1 to C25 values 1 to 25; A1 to A21 values 1 to 21. A missing
// value reads as 0.
EtudeCCA LitEtudeCCA(const std::string& texte);
AssocieCCA LitAssocieCCA(const std::string& texte);

// The company side under `prefixe`.
void PrepareCCAEntreprise(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe);
// One associate's side under `prefixe`.
void PrepareCCAAssocie(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe,
                       const AssocieCCA& associe);

// The document of the open company under the first 14 characters of
// `prefixe`: its request (every chapter), the company side when "ECCAS" is
// ticked, and when "ECCAD" is ticked one associate side per associate row:
// the first under `prefixe`, each next one under a prefix of its own taken
// from the previous with IncrementeCle, with a request printing only the
// associate chapter and its "NOMSOCIETE".
void ImpCCA(const std::string& prefixe);
