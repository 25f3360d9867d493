#pragma once

#include <string>

// The complementary-pension, provident and health rates of one category of
// employees (window "CHARSOC2_IFC", "CHARSOC2" in the other editions): the
// existing CHARSOC row of the category is edited, its pension rates copied
// into the simulated row when the company has one, and the rates go to every
// employee of the category. Rates are shown times 100 and stored divided by
// 100; the health amounts are shown and stored as typed.

// Cadres (row E1; tranche C always takes the tranche-B rates), articles 36
// (E2, after the "EXTAGIRC" question: do they contribute to AGIRC?) and
// non-cadres (E3), of the open company. "DEF" puts back the default general
// rates of the company, after the user agreed. "Valider" tells what the
// saved rates lack and leaves the window open on them; saved again as they
// were, it closes. Each gives "TF0" once the rates were saved, else the
// answer code that closed its window ("ESC" also when the EXTAGIRC question
// was left).
std::string Charges_Cadres();
std::string Charges_Articles36();
std::string Charges_NonCadres();

// Writes the category's retirement rates into the record of every employee of
// CategorieCourante in the open company, in one unit of work: cadres, and
// articles 36 contributing to AGIRC, get (ARRCO A, 0, AGIRC B, AGIRC C); the
// others (ARRCO A, second tranche, 0, 0). The rates are loaded and checked
// first (what they lack is told once a run, EffaceSignalementsTaux aside).
void AppliqueTauxCategorie();
