#pragma once

#include <string>

// The IFC general options window and the financing window.

// Runs the options window ("IFC_OPT_IFC"): the company's departure-age
// choice ("1" to "4"), its two ages and the discount rate ACTU, shown as a
// percentage. Unless the answer is "ESC", saves them (marker "E") and runs
// Recalcule_Options_generales. `reponse` receives the answer code.
void Options_generales(std::string& reponse);

// Normalises and saves the open company's choice and ages, then gives every
// person of the company not entered by hand (IFCMANUEL "O") the departure age
// the choice says, in one unit of work:
//   "1" AgeMiseRetraite = the person's full-pension age, "2" = age 2,
//   "3" AgeDepartVolontaire = the full-pension age, "4" = age 1;
// the other age 0. A SOCIETE record that does not carry the open company's
// code is not written: the user is told and the company closed.
void Recalcule_Options_generales();

// Runs the financing window ("IFC_SOL_IFC") on the entries of TableauxIFC:
// the three solutions for the company's financing parameters, recomputed
// after every answer but "ESC" with the values typed, "GR1" also showing the
// solution chart. The parameters are saved on leaving. `passif` is the
// liability shown with the short IFC window.
void SolutionIFC(double passif);

// Fills the financing window from SolutionsIFC and ParametresContratIFC.
void AfficheSolutionsIFC();
