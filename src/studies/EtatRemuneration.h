#pragma once

#include <array>
#include <cstdint>
#include <string>

// The remuneration screen of a non-salaried director of the open company: the
// self-employed statement of his remuneration, its totals and net
// remuneration, the regime and class he may change, and its print as the
// report "IWPETATREM".

// The four texts of the last pass for the report, already formatted: gross
// remuneration, taxable remuneration, contribution base, CSG/CRDS base.
extern std::array<std::string, 4> TextesEtatRemuneration;

// Runs the screen for CodePersonneCourante, from `remuneration`
// (RemunerationSaisie), until "ESC" or "TF0". With `interrupteur` not 0 the
// simulated rubric 84002 counts in the base and the printed rows are the
// simulated statement's.
void EcranEtatRemuneration(uint8_t interrupteur, double remuneration);

// The fill routine of the print: reads the screen and writes the values of
// "IWPETATREM" into the report value store under a new document prefix. The
// study key is not used.
void ImpEtatRemunerationTNS(const std::string& cleEtude = {});

// Pieces shared with the payslip's self-employed screen (window "ETATREMU").

// An amount of the screen: right-aligned in 9 characters (blank for 0), then
// thousands separators on the whole part only.
std::string MontantEcran(double valeur, int decimales);
// Opens "ETATREMU" ("ETATREMU_OP", "OR_ETATREMU" in the other editions) with
// RETOUR1 first, and shows the CLISOC person's name, regime and class.
void OuvreEcranEtatRemuneration(bool positionne);
// The table "BULPAI" from the statement last computed: label, base, employee
// rate, employee amount, third amount.
void RempliTableEtatRemuneration();
// "REG" (regime), "REH" and "REB" (class): the CLISOC person changed, the row
// rewritten when `personneLue`. False for any other answer.
bool ChangeRegimeOuClasse(const std::string& reponse, bool personneLue);
