#pragma once

#include <string>

// The age pyramid of the open company: its headcounts by category and age
// band, kept in the company row (SOCIETE fields 23 to 28: NBDIR, NBCAD,
// NBART36, NBNCAD, NBAUT, TOTEFF). Element 1 of each array is the total,
// elements 2 to 7 the bands under 20, 20-29, 30-39, 40-49, 50-59, 60 and over.
// TOTEFF is always the sum of NBCAD, NBART36, NBNCAD and NBAUT, element by
// element: every salaried employee, directors apart.

// Reads the open company's row into the SOCIETE buffer and recounts its
// arrays from its persons in the company at the working date (categories "0"
// to "3", aged at that date; PresentALaDate);
// NBAUT, entered by hand, is kept. Nothing is written. True when the buffer
// holds the row, the table standing on it (a change can be written at once);
// false, the buffer left as it was, when the company has no row.
bool LitEffectifs();

// The same count into the company already in the SOCIETE buffer (that of
// CodeSocieteCourante, not read again): for a company about to be written
// with its persons' counts. The tables' positions are left alone.
void CompteEffectifs();

// Shows the arrays of the SOCIETE buffer in the window fields "NBDIR,1" ...
// "TOTEFF,7".
void AfficheEffectifs();

// Reads the window fields back into the arrays and writes the company row,
// unless the buffer no longer holds the open company: then the user is told
// and the company is closed. True when written.
bool Ecrit_Pyramide();
