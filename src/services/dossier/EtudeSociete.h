#pragma once

#include <string>

// The open company with its study period, and the study parameters.

// Text naming the window or study that called ("HP" from the age pyramid).
extern std::string ContexteAppel;
// True when ContexteAppel starts with "I": the statements then use the
// simulated records.
extern bool EtatSimule;

// Reads the open company's row into the SOCIETE buffer and completes its
// study dates. False, after telling the user, when the company has no row.
bool LitSociete();

// On the SOCIETE buffer (nothing is written): a bare start year becomes
// 1 January, a bare end year 31 December; the study years become the end
// date's fiscal year and up to three before it that the period covers.
void CompleteDatesExercice();

// Reads the open company's study parameters (DIVSOC) and sets UniteMontant
// and the field "MONUNITE" to 1000 or 1. False, after telling the user, when
// the company has none.
bool LitParametresEtude();
