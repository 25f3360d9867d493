#pragma once

// The IFC valuation of the open company (CodeSocieteCourante, its SOCIETE row
// in the buffer): every person valued into TableauxIFC, executives first,
// then article-36 staff, then non-executives, then, with zero amounts, the
// persons not yet listed (departure year already past, other category).
// Persons of category "0" and directors of category "1" are left out. No cap
// on the number of persons.
//
// The run is one unit of work: the person records that ChargeSalarieIFC
// writes land together at the end. A write that fails rolls them all back
// (the engine has said why) and leaves NbSalariesIFC at 0. The warnings of
// the run are shown once, at its end.
//
// Callers allocate the arrays first (AlloueTableauxIFC) and read entries 1 to
// NbSalariesIFC afterwards.
void CalculeIFCSalaries();

// Sorts entries 1 to NbSalariesIFC, equal keys keeping their order: by
// AnneeDepart when AffichageSyntheseIFC is set, else by Nom, compared by
// their Windows-1252 character codes.
void TrieSalariesIFC();
