#pragma once

class RecordBuffer;

// A person's annual gross salary (CLISOC). Field 78 is a 4-byte real, which
// keeps about seven digits: 250 000,01 comes back as 250 000,02. The amount
// in cents goes beside it in field 83, which nothing else uses: the layout
// (and the column's name in the tables' file) stays as other installations
// read it, and a row they write keeps its real.

// CLISOC field 83 (t18, SalaireCentimes): the salary in cents, in digits;
// empty on a row written where it is not kept.
constexpr int kChampSalaireCentimes = 83;

// The salary to the cent: field 83 when it holds the amount of the real
// (it is field 78 rounded to 4 bytes), else the real (a row written where
// field 83 is not kept, or whose real was changed there since).
double SalaireExact(const RecordBuffer& personne);

// Writes both, rounded to the cent: the real and the amount in cents.
void FixeSalaire(RecordBuffer& personne, double salaire);
