#pragma once

#include "ifc/FacteursIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The context of one company valuation (the IFC run, the medal run): what
// the run reads once, at its start, as plain values, and what it gathers as
// it goes. Made by the run, passed to what the run calls, gone with it: no
// state of a run outlives it.
//
// - the factors: the company's discount and turnover rates (SOCIETE buffer,
//   the open company's row) and the survivors of the mortality table;
// - the ceiling of the study year that the agreement rules use
//   (AnneeParametres) and what the statements read once (the annual ceiling
//   of the working year);
// - the contribution rates of each category, read the first time a person of
//   that category is valued and restored into the statement's working copies
//   afterwards;
// - the amounts of rubric 82001 of the company's persons, read in one walk
//   the first time a person is prepared;
// - the index of the agreement rules loaded, when the run keeps one;
// - the engine's memory of keyed reads (MemoLecturesHF): the persons, their
//   rubrics and the agreement rows the run reads again come from memory.
class IndexReglesIFC;

class ContexteValorisationIFC {
public:
    ContexteValorisationIFC();
    ContexteValorisationIFC(const ContexteValorisationIFC&) = delete;
    ContexteValorisationIFC& operator=(const ContexteValorisationIFC&) = delete;

    const FacteursSociete& facteurs() const { return facteurs_; }
    const ContexteEtats& etats() const { return etats_; }
    double plafondEtude() const { return plafondEtude_; }

    // The contribution rates of CategorieCourante in CharSocCourant and
    // CharSocSimule (VerifieTauxCotisations the first time for a category).
    void chargeTauxCategorie();
    // The rates of `categorie` have been loaded during the run.
    bool tauxCharges(const std::string& categorie) const;
    // The amount of rubric 82001 of the person `personne` of the open
    // company, from the company's rubrics read the first time; nothing when
    // the person's rubric is to be read (a key the table does not hold).
    std::optional<double> rubrique82001(const std::string& personne);
    // The index of the rules loaded, kept by whoever loads them for the run
    // (null: none; an index of other rules is not used).
    const IndexReglesIFC* indexRegles() const { return indexRegles_; }
    void fixeIndexRegles(const IndexReglesIFC* index) { indexRegles_ = index; }

private:
    MemoLecturesHF lectures_;
    double plafondEtude_ = 0;
    ContexteEtats etats_;
    FacteursSociete facteurs_;
    struct Taux {
        std::vector<uint8_t> courant;
        std::vector<uint8_t> simule;
    };
    std::map<std::string, Taux> taux_;
    std::optional<MontantsRubrique> rubriques82001_;
    const IndexReglesIFC* indexRegles_ = nullptr;
};
