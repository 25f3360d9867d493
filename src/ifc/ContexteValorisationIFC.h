#pragma once

#include "ifc/FacteursIFC.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PersonnelALaDate;
class ReglesConventionIFC;
struct SalarieIFC;

// The context of one company valuation (the IFC run, the medal run): what
// the run reads once, at its start, as plain values, and what it gathers as
// it goes. Made by the run, passed to what the run calls, gone with it: no
// state of a run outlives it.
//
// - the factors: the company's discount and turnover rates (SOCIETE buffer,
//   the open company's row) and the survivors of the mortality table;
// - the ceiling of the study year that the agreement rules use
//   (AnneeParametres) and what the statements read once (the annual ceiling
//   of the working year, the general rates, the rates of each category)
//   and the company values they read (SocieteEtat);
// - the amounts of rubric 82001 of the company's persons, read in one walk
//   the first time a person is prepared;
// - the engine's memory of keyed reads (MemoLecturesHF): the persons, their
//   rubrics and the agreement rows the run reads again come from memory.
//
// The buffers of the persons' rows that a run reads (CLISOC, RETSURCO,
// PRODUITS) are given back at its end as the caller left them.
class ContexteValorisationIFC {
public:
    ContexteValorisationIFC();
    // On the run's staff at the working date (`personnel`, counted by the caller).
    explicit ContexteValorisationIFC(const PersonnelALaDate& personnel);
    ContexteValorisationIFC(const ContexteValorisationIFC&) = delete;
    ContexteValorisationIFC& operator=(const ContexteValorisationIFC&) = delete;

    const FacteursSociete& facteurs() const { return facteurs_; }
    const ContexteEtats& etats() const { return etats_; }
    double plafondEtude() const { return plafondEtude_; }
    const std::string& aujourdhui() const { return aujourdhui_; }

    // The amount of rubric 82001 of the person `personne` of the open
    // company, from the company's rubrics read the first time; nothing when
    // the person's rubric is to be read (a key the table does not hold).
    std::optional<double> rubrique82001(const std::string& personne);
    // The employer total of the statement of the prepared person `s` on a
    // yearly pay, not simulated, at the current rates of its category: the
    // statement as a value, on what the run has read. The person's rates,
    // plans and (unless the run knows it: s.dirigeantEtat) its row are read
    // by its first statement. `s` must outlive the function.
    std::function<long double(double salaire)> chargesPatronales(const SalarieIFC& s) const;
    // The indemnity of the prepared person `s` leaving at `age` under
    // `regles`, on what the run has read.
    TResultatIndemnite indemnite(const SalarieIFC& s, int16_t age, const ReglesConventionIFC& regles) const;
    // The category's rates have been read during the run.
    bool tauxCharges(const std::string& categorie) const;

private:
    // The caller's person buffers and current codes, put back last.
    class Rendus {
    public:
        Rendus();
        ~Rendus();
        Rendus(const Rendus&) = delete;
        Rendus& operator=(const Rendus&) = delete;

    private:
        std::vector<uint8_t> clisoc_, retsurco_, produits_;
    };
    Rendus rendus_;
    MemoLecturesHF lectures_;
    double plafondEtude_ = 0;
    ContexteEtats etats_;
    SocieteEtat societe_;
    FacteursSociete facteurs_;
    std::string aujourdhui_;
    std::optional<MontantsRubrique> rubriques82001_;
};
