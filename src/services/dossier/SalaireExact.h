#pragma once

class RecordBuffer;

// A person's annual gross salary (CLISOC). Field 78 is a 4-byte real, which
// keeps about seven digits: 250 000,01 comes back as 250 000,02. The amount
// in cents goes beside it in field 83 (SalaireCentimes), which nothing else
// uses: the layout stays as other installations read it, and a row they
// write keeps its real.

// The salary to the cent: field 83 when it holds the amount of the real
// (it is field 78 rounded to 4 bytes), else the real (a row written where
// field 83 is not kept, or whose real was changed there since).
double SalaireExact(const RecordBuffer& personne);

// Writes both, rounded to the cent: the real and the amount in cents.
void FixeSalaire(RecordBuffer& personne, double salaire);
