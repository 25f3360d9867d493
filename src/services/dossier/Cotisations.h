#pragma once

#include "services/tables/Enregistrement.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
// CharSocSimule. False when the category has staff at the working date
// (`effectif` when the caller's run counted it, else counted when a rate
// lacks) and no rate entered at all
// (the calculation goes without them). A row that lacks some of its pension
// rates (ARRCO tranche A, tranche B: total, shares, rate of the points) is
// used, those counting as 0. Either is told once per category, naming the
// fields left empty: in a box of its own, or in the gathered notice of a
// TauxManquantsRegroupes.
bool VerifieTauxCotisations(std::optional<int> effectif = std::nullopt);
// The same for `categorie`, into `courant` and `simule` (CHARSOC buffers).
bool LitTauxCotisations(const std::string& categorie, RecordBuffer& courant, RecordBuffer& simule,
                        std::optional<int> effectif = std::nullopt);
// The box ("INFO,...") that names the rate fields of `categorie` left empty,
// by their labels in the rate window; empty when none.
std::string MessageTauxNonSaisis(const std::string& categorie, const std::vector<std::string>& libelles);
// The rate window of `categorie` has just saved `ligne` (its CHARSOC row):
// what the row lacks, when the category has staff at the working date, is told now above the
// window (unless it is `dejaDit`, the text told at the window's last save)
// and counts as told for the run. The text, empty when nothing lacks.
std::string SignaleTauxSaisis(const std::string& categorie, const RecordBuffer& ligne, const std::string& dejaDit);

// While one lives (the outermost one when nested), the categories whose rates
// LitTauxCotisations finds missing or incomplete are gathered instead of told
// one box each; they are told in one notice, naming each category's menu entry
// that enters its rates (and the fields left empty), by `signale` or at the
// end of its life.
class TauxManquantsRegroupes {
public:
    TauxManquantsRegroupes();
    ~TauxManquantsRegroupes();
    TauxManquantsRegroupes(const TauxManquantsRegroupes&) = delete;
    TauxManquantsRegroupes& operator=(const TauxManquantsRegroupes&) = delete;

    // `nonSaisis`: the labels of the fields left empty; none when no rate was entered.
    void ajoute(const std::string& categorie, const std::vector<std::string>& nonSaisis = {});
    // The notice ("INFO,..."), empty when nothing is missing.
    std::string message() const;
    // Shows the notice of what was gathered since the last one.
    void signale();

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> categories_;
};
