#pragma once

#include <string>

struct ContexteEtats;

// The PERE document "IWIMPPERE" of a person: his saving years and his
// annuity years up to age 100, as projected from the company's product.
// Arguments are comma lists: prefix, person code and, for the person and the
// tables, his ordinal ("1" for a document of its own), which begins every
// value name.

// "prefix,person": the person's document under the prefix, "PERENO" 1. An
// empty person: ImpPERECategorie.
// `run`: what the statements of a loop of documents read once.
void ImpPERE(const std::string& argument, const ContexteEtats* run = nullptr);

// One document per person of CategorieCourante in the open company with a
// contribution of at least 1: the first under `prefixe`, each next one under
// the previous prefix advanced by IncrementeCle; the n-th person's names
// begin with n.
void ImpPERECategorie(const std::string& prefixe, const ContexteEtats* run = nullptr);

// "prefix,person,ordinal": his contribution held to its ceiling (CalculePERCO)
// when the product says so, the projection, "PERECAS", "NOMSOCIETE",
// "PERENOM" and both tables.
void ImpPEREPersonne(const std::string& argument, const ContexteEtats* run = nullptr);

struct SimulationPERE;
// The saving years ("PERETAB1", "PERETAB2", totals after the last row) and
// the annuity years ("PERERTAB1" to "PERERTAB3") of a projection.
void EcritTableauxVersementsPERE(const std::string& argument, const SimulationPERE& simulation);
void EcritTableauxRentesPERE(const std::string& argument, const SimulationPERE& simulation);
