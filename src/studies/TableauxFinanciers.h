#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The finance rubric store of the full-audit studies and the statement tables
// built from it.
//
// FINANCES holds the rubric amounts entered per company, rubric and fiscal
// year; RESULTAT the intermediate balances and the key-figure and ratio lines
// saved back. Both are read on their key CODCLEF17: company (8) + rubric (5)
// + year (4). A rubric code whose last three digits are "000" stands for its
// group: every code with the same first two digits.
//
// Two work tables serve one print run: TableRubriques, a copy of a range of
// the open company's FINANCES rows for the study years, and TableauFinancier,
// the 44 lines that the statement builders fill. LanceImpressions allocates
// both before the print selection and releases them after it; a line or entry
// asked for outside that window is served from a zero-filled table allocated
// then, so no reader ever meets freed memory.

inline constexpr int kMaxRubriques = 1000;
inline constexpr int kLignesTableau = 44;
inline constexpr int kMontantsLigne = 12;
// The scratch line of ChargeRubriqueResultat and the net assets of
// ChargeBilanDetail.
inline constexpr int kLigneRubriqueResultat = 44;

// One FINANCES row as TableRubriques keeps it (its first seven fields).
struct RubriqueFinanciere {
    std::string CodeSociete; // 8
    std::string CodeRubrique; // 5
    std::string Annee; // 4
    std::string Libelle; // 30
    float MontantNet = 0;
    float Amortissement = 0; // depreciation and provisions
    int16_t Echeance = 0; // maturity class: 0 short, 1 medium, 5 long term
};

// One line of TableauFinancier: label, the rubric code under which
// EnregistreResultat saves it (empty: not saved) and twelve amounts.
struct LigneFinanciere {
    std::string Libelle; // 30
    std::string Code; // 5
    std::array<double, kMontantsLigne> Montants{};

    // Amount `colonne`, 1 to 12; any other column is a scratch value that
    // nothing reads (zeroed at each such call).
    double& Montant(int colonne);
    double Montant(int colonne) const;

private:
    double horsLimites_ = 0;
};

// A work table of N entries numbered from 1. Entry `numero` outside 1 to N
// gives a scratch entry that nothing else reads (reset at each such call).
template <typename Entree, int N>
class TableTravail {
public:
    Entree& operator[](int numero)
    {
        if (numero < 1 || numero > N) {
            horsLimites_ = Entree{};
            return horsLimites_;
        }
        if (!entrees_)
            allocate();
        return (*entrees_)[static_cast<size_t>(numero - 1)];
    }

    // A fresh zero-filled table (the previous one is released).
    void allocate() { entrees_ = std::make_unique<std::array<Entree, N>>(); }
    void release() { entrees_.reset(); }
    bool allocated() const { return entrees_ != nullptr; }
    void clear()
    {
        if (!entrees_)
            allocate();
        else
            entrees_->fill(Entree{});
    }

private:
    std::unique_ptr<std::array<Entree, N>> entrees_;
    Entree horsLimites_{};
};

using TTableRubriques = TableTravail<RubriqueFinanciere, kMaxRubriques>;
using TTableauFinancier = TableTravail<LigneFinanciere, kLignesTableau>;

extern TTableRubriques TableRubriques;
extern int16_t NbRubriques; // entries kept by the last ChargeRubriques, at most 1000
extern TTableauFinancier TableauFinancier;
extern int16_t NbLignesTableau; // lines filled by the last builder

// Both work tables allocated zero-filled, counts at 0 / released.
void AlloueTablesFinancieres();
void LibereTablesFinancieres();

// --- The store -------------------------------------------------------------
// Keys are 17 characters: company code (exactly 8), rubric (5), year (4).
// Column names: "BRUT" net plus depreciation, "AMORT" depreciation, anything
// else the net amount (accents removed, upper case, trimmed, five characters
// count). A maturity class of 99 takes every class. Sign "-" subtracts from
// the total, anything else adds; totals are never reset.

// The open company's FINANCES rows of the study years whose rubric lies
// between the bounds (empty: "00000" / "99999"), in key order, at most 1000;
// past that "erreur,trop de rubriques" is sent once and the rest is dropped.
void ChargeRubriques(const std::string& Bas, const std::string& Haut);

// The selected amounts of the key's rubric (or group) and year, from FINANCES.
void MontantRubrique(const std::string& Colonne, int16_t Echeance, const std::string& Cle,
                     const std::string& Signe, double& Total);
// The same selection made in TableRubriques.
void MontantRubriqueAnnee(const std::string& Colonne, int16_t Echeance, const std::string& Cle,
                          const std::string& Signe, double& Total);
// Net amounts of the rubric (or group) of `Prefixe` (company + rubric) for
// the year whose maturity class the term admits: "CT" 0, "MT" 1, "LT" 5,
// "MLT" above 0, "CMT" below 5, "" every class; any other term none. Reads
// the company's SOCIETE row into its buffer.
void MontantRubriqueEcheance(const std::string& Terme, const std::string& Prefixe, int16_t Annee,
                             const std::string& Signe, double& Total);
// Rubric "60003" only: the current-account amounts of the company's associates,
// held in euros, brought into the study's unit (nothing when UniteMontant is 0).
void MontantRubriqueAssocies(const std::string& Prefixe, const std::string& Signe, double& Total);

// Amounts 1 to 3 of line 44: the rubric's RESULTAT net amount for the last
// three study years (right-aligned; a year before the study stays 0).
void ChargeRubriqueResultat(const std::string& Rubrique);
// Every coded line of TableauFinancier into RESULTAT, one row per column 1
// to 3 within the study years, in one unit of work.
void EnregistreResultat();

// --- Statement builders ----------------------------------------------------

// The condensed balance sheet (15 lines) and income statement (12 lines,
// balanced by the profit or the loss): column c is year AnneeDebutEtude + c - 1.
void ChargeBilan();
void ChargeCompteResultat();
// The revalued net-asset table: one line per rubric of list "77" of RUBRIQUE
// (at most 43), book values of the last three study years in columns 1 to 3,
// the revalued value in column 4, the net assets in line 44. A rubric without
// a FINANCES row for the last year gets one holding its book value.
void ChargeBilanDetail();

// --- Key figures and ratios ------------------------------------------------
// Each makes its lines from its ANNEXE list ("49", "50", "52", "54": items
// from "001" in key order, at most 43, item "999" to line 44), computes the
// last three study years in columns 1 to 3 and saves the coded lines into
// RESULTAT. A quotient whose divisor is 0 stays 0. The functional ratios read
// the saved key figure "49002", the operating ratios "49006".

void ChargeAnnexe1(); // key figures, list "49"
void ChargeAnnexe2(); // functional ratios, list "50"
void ChargeAnnexe3(); // liquidity ratios, list "52"
void ChargeAnnexe4(); // operating ratios, list "54"

// --- INTERFA rows -----------------------------------------------------------

// The table as "BIL" / "CPR" + company rows (every company's earlier rows of
// the keyword removed): a header "first,last," then one row per line, its
// code, label and amounts; three amounts, four in a four-year study.
void EcritTableauFinancier();
void EcritTableauFinancier2();
