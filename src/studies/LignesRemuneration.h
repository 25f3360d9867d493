#pragma once

// The statement just computed (TableSalariesEtat) of CodePersonneCourante as
// INTERFA rows of the keyword "BS" + ("S" simulated, "E" existing) + person
// code: a heading row, one row per line and the total row. Deletes nothing:
// callers delete the keyword's rows first.
void EcritLignesRemuneration(bool simule, double montant1, double montant2);
