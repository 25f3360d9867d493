#pragma once

#include "services/dossier/PyramideAges.h"

#include <map>
#include <set>
#include <string>

class RecordBuffer;

// What a unit of work that writes persons of a company keeps of its typed
// headcount before its first person is written: nothing when nothing is
// typed; else the figures (taken from the arrays when the row does not keep
// them), the persons present at their row's date with their place, by code, the
// persons the unit deletes, and the part beyond the persons then.
struct SaisieRetenue {
    bool lue = false;
    EffectifsTapes tapes;
    std::map<std::string, PlacePersonne> places;
    std::set<std::string> supprimes;
    TableauEffectifs saisis{};
};

// The headcounts' side of a unit of work that writes persons of one or more
// companies (a DADS, DADS-U or list import, the staff list's save, a card's
// correction): the typed headcount of each company, read before its first
// person is written, and the companies whose arrays are counted again at its
// end, when its events change the figures: a person among them deleted
// through the unit (RetientSuppression), or one who changed row.
struct EffectifsEcrits {
    std::set<std::string> societes; // companies whose headcounts RecompteEffectifs counts again
    std::map<std::string, SaisieRetenue> saisis; // by company code (8 characters)
    int occupees = 0; // typed places the persons filled (PhrasePlacesOccupees)
};

// Keeps in `e` the typed headcount of the open company, read from its stored
// row and its persons, unless `e` kept it already: called before the unit
// writes its first person of that company. The SOCIETE buffer and the tables'
// positions are left as they were; a company with no row has none.
void RetientEffectifsSaisis(EffectifsEcrits& e);

// The person in `personne` (a CLISOC row of the open company) is deleted
// within the unit: its end takes him away from the figures.
void RetientSuppression(EffectifsEcrits& e, const RecordBuffer& personne);

// The headcounts of the company in the SOCIETE buffer (CodeSocieteCourante,
// about to be written) counted from its persons and what `e` kept.
void CompteEffectifs(EffectifsEcrits& e);

// The headcounts of every company of `e.societes`, counted again from its
// persons and what `e` kept, and written; CodeSocieteCourante is kept. False
// when a company's row is missing or its write fails.
bool RecompteEffectifs(EffectifsEcrits& e);

// Changes the company of the SOCIETE buffer (CodeSocieteCourante) on its
// row, sought again. False when the row is missing or the write fails.
bool ModifieSocieteOuverte();
