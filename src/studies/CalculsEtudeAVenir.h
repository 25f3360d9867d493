#pragma once

#include <string>

// Computations of the company and director studies that the full study's
// preparation runs before its preview, still to be written: each does
// nothing yet. They load the open company's figures into the financial
// tables, INTERFA rows and chart files that the study's documents read.

// Company valuation methods, each writing its results to INTERFA.
void CalculeActifNet();
void CalculeGoodwill();
void CalculeValeurRendement();
void CalculeValeurProductivite();
void CalculeValeurMixte();
void CalculeCashFlows();
void CalculeValeurPER();

// --- Pension walk and retirement chart ---
// Declared here until their own header exists; then that header is the one
// used, and this block is to be deleted.
#if __has_include("studies/RetraitesPersonnes.h")
#include "studies/RetraitesPersonnes.h"
#else
// The pensions and supplementary contracts of the persons of a category
// (empty: all) or of one person (empty: all).
void CalculeRetraitesSalaries(const std::string& categorie, const std::string& personne);

// The salary, retirement and reversion chart of a person, existing or
// simulated.
void GrapheRetraite(const std::string& imprimeSansVoir, const std::string& personne, bool simule);
#endif
// --- end of the pension walk's block ---
