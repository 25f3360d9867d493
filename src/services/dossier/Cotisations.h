#pragma once

#include "services/tables/Enregistrement.h"

// The contribution rates of the open company.
//
// General rates: SOCIETE fields 40 to 65 (field 66 "N": the company's own
// rates; anything else: the standard ones) mirror PARAM fields 1 to 26, whose
// record 1 holds the standard rates and whose buffer is the working copy the
// statements read.
//
// Category rates: the CHARSOC rows "company code + E/S + category" (current
// and simulated rates) of CategorieCourante, loaded into two working copies.

// Working copies of the current category's CHARSOC rows (current, simulated).
extern RecordBuffer CharSocCourant;
extern RecordBuffer CharSocSimule;

// Missing rates already reported, per category (executives, article 36,
// non-executives); the simulation menu clears them.
extern bool TauxCadresSignales;
extern bool TauxArticle36Signales;
extern bool TauxNonCadresSignales;
void EffaceSignalementsTaux();

// Standard rates into the company (then the row written unless
// `SansEnregistrer`), or the company's own rates into the working copy.
// A company buffer that does not carry the open company's code is not
// written: the user is told and the open company is closed.
void Lecture_cotisations(bool SansEnregistrer);

// Loads the current category's rate rows into CharSocCourant and
// CharSocSimule. False when the category has staff and no rates (told once per
// category).
bool VerifieTauxCotisations();
// The same for `categorie`, into `courant` and `simule` (CHARSOC buffers).
bool LitTauxCotisations(const std::string& categorie, RecordBuffer& courant, RecordBuffer& simule);
