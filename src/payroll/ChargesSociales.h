#pragma once

#include <string>

// Entry points of the payroll screens that the shell menus call. An entry
// whose screen is not built yet returns at once.

// "SCC": the company's general contribution rates (Charges_communes); "SCA":
// the rates of CategorieCourante, given to the category's employees when the
// window was validated. The code is kept in ChoixCourant.
void MenuChargesSociales(std::string& code);
