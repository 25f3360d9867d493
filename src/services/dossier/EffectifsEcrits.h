#pragma once

#include "services/dossier/PyramideAges.h"

#include <map>
#include <set>
#include <string>

// The headcounts' side of a unit of work that writes persons of one or more
// companies (a DADS, DADS-U or list import, the staff list's save): the part
// typed by hand of each company, read before its first person is written,
// and the companies whose headcounts are counted again at its end.
struct EffectifsEcrits {
    std::set<std::string> societes; // companies whose headcounts RecompteEffectifs counts again
    std::map<std::string, PartSaisie> saisis; // by company code (8 characters)
    int occupees = 0; // new persons who took a typed place (PhrasePlacesOccupees)
};

// Keeps in `e` the part typed by hand of the open company's headcounts, read
// from its stored row and its persons, unless `e` kept it already: called
// before the unit writes its first person of that company. The SOCIETE buffer
// and the tables' positions are left as they were; a company with no row has
// no part.
void RetientEffectifsSaisis(EffectifsEcrits& e);

// The headcounts of the company in the SOCIETE buffer (CodeSocieteCourante,
// about to be written) counted from its persons and the part kept in `e`
// (CompteEffectifs).
void CompteEffectifs(EffectifsEcrits& e);

// The headcounts of every company of `e.societes`, counted again from its
// persons plus the part kept in `e`, and written; CodeSocieteCourante is
// kept. False when a company's row is missing or its write fails.
bool RecompteEffectifs(EffectifsEcrits& e);

// Changes the company of the SOCIETE buffer (CodeSocieteCourante) on its
// row, sought again. False when the row is missing or the write fails.
bool ModifieSocieteOuverte();
