#pragma once

// The valuation methods of the open company over the study years. Each one
// removes the INTERFA rows of its keyword ("EV1" to "EV7") for every company
// and writes the open company's again (keyword + company code), in one unit
// of work. A row's text is a list of values, each followed by ","; amounts
// are in the study's unit (UniteMontant), values per share in euros.
//
// Number of shares: share capital / nominal value of a share when the
// nominal is above 0, else 0 (per-share values then 0, written as blanks).

// "EV1": lines 1 to NbLignesTableau of the net-asset table left by
// ChargeBilanDetail (code, label, amounts 1 to 4), then line 99999: "77999",
// "Actif Net" and each total of line 44 with its value per share. A comma
// in a label is written ";".
void CalculeActifNet();
// "EV7": the revalued net assets (amount 4 of line 44, as ChargeBilanDetail
// left it) plus the super-profit discounted over the goodwill duration.
void CalculeGoodwill();
// "EV2": the year's distributed dividend capitalised at the dividend rate.
void CalculeValeurRendement();
// "EV3": the year's net result after company tax capitalised at
// base rate * (1 + risk rate).
void CalculeValeurProductivite();
// "EV4": the mean of the yield and productivity values (both computed
// again), 0 unless both are non-zero.
void CalculeValeurMixte();
// "EV5": the five forecast years' cash flows discounted, with a terminal
// value, less the debts; 0 when a forecast year has no EVASOC row.
void CalculeCashFlows();
// "EV6": the weighted net result of the last three years times the
// price-earnings ratio.
void CalculeValeurPER();
