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
