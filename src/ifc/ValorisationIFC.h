#pragma once

// The IFC valuation of the open company (CodeSocieteCourante, its SOCIETE row
// in the buffer): every person valued into TableauxIFC, executives first,
// then article-36 staff, then non-executives, then, with zero amounts, the
// persons not yet listed (departure year already past, other category).
// Persons of category "0" and directors of category "1" are left out. No cap
// on the number of persons.
//
// The run reads each person's row once, in one walk, into plain values
// (SalarieIFC), prepares and values it from them, and writes what the
// preparation completed of a row once (only the columns that changed), as
// the person is first valued, in its one unit of work. A write that fails
// stops the run and rolls them all back
// (the engine has said why) and leaves NbSalariesIFC at 0. The warnings of
// the run are shown once, at its end. The CLISOC buffer is left holding the
// last person valued.
//
// Callers allocate the arrays first (AlloueTableauxIFC) and read entries 1 to
// NbSalariesIFC afterwards.
void CalculeIFCSalaries();

// Sorts entries 1 to NbSalariesIFC, equal keys keeping their order: by
// AnneeDepart when AffichageSyntheseIFC is set, else by Nom, compared by
// their Windows-1252 character codes.
void TrieSalariesIFC();
