#pragma once

#include <string>

// The values of the report "IWPETATREM" for the payslip simulation of a
// self-employed manager, read from its comma text, the person in the CLISOC
// buffer and the open window's contribution table "BULPAI"; registers the
// print request. Items of `texte`, from 0: document prefix (14 characters
// used), name line, gross remuneration, taxable remuneration, contribution
// base, CSG/CRDS base (amounts as the window shows them), first heading line,
// statement type ("SIMTNS").
void ImpEtatRemuneration(const std::string& texte);

// The regime's label as printed: "1" "Commerçant" ... "9" "C.N.B.F"; any
// other code "C.A.V.E.C".
std::string LibelleRegime(const std::string& regime);
