#pragma once

#include <array>
#include <cstdint>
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

// The stored arrays hold every person entered one by one, whatever his entry
// date (banded by his age when he was counted), and the part typed by hand:
// the persons the arrays count beyond those entered. The headcounts at a date
// combine the two, row by row (directors and the three categories):
// - the persons of the row present at that date (PresentALaDate), banded by
//   their age at that date;
// - plus the part typed by hand: what the stored total exceeds the row's
//   persons entered (all of them, at any entry date), never below 0; in each
//   band, what the stored band exceeds the persons entered of that band,
//   brought back to that total (in proportion) when the stored bands add up
//   to the stored total. Without a part typed by hand the row is exactly its
//   persons present at that date.
// "Autres" (NBAUT, typed by hand only) is as stored; the total row (TOTEFF)
// moves with the three salaried categories.
// Rows NBDIR, NBCAD, NBART36, NBNCAD, NBAUT, TOTEFF; elements 1 to 7.
using TableauEffectifs = std::array<std::array<int16_t, 7>, 6>;

// The headcounts at `date` (YYYYMMDD) of the company in the SOCIETE buffer
// (that of CodeSocieteCourante), from its stored arrays and its persons; the
// study prints them, the pyramid window shows them. Reads only: the CLISOC
// buffer and the positions are left as they were.
TableauEffectifs EffectifsALaDate(const std::string& date);

// Shows the headcounts at the working date (EffectifsALaDate) in the window
// fields "NBDIR,1" ... "TOTEFF,7".
void AfficheEffectifs();

// Reads the window fields back into the arrays, adds the persons entered who
// join after the working date (the window shows the staff of that date; the
// arrays keep every person entered) and writes the company row, unless the
// buffer no longer holds the open company: then the user is told and the
// company is closed. True when written.
bool Ecrit_Pyramide();
