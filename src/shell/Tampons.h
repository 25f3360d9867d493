#pragma once

// The global work buffers of the run: the parameter list table TableParam,
// the remuneration statement TableSalariesEtat, the income-tax parameters
// ParametresIR and the two chart work areas. The start-up allocates them once
// and the shutdown frees them.

// Allocates every buffer, zero-filled (an unset statement then sums to 0),
// with the statement's line count set to "unset" and TableParam emptied.
void AlloueTampons();
// Releases them; NomGraphe is cleared too.
void LibereTampons();
