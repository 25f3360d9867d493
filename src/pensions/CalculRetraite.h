#pragma once

#include "services/dossier/SituationClient.h"
#include "services/tables/Champs.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What every pension calculator shares: the 22-character calculation key
// (person 9, company 8, profession 5), the person's situation and ages, the
// PROFCLI row of the key that receives the yearly amounts, the fund lines,
// the projection of yearly points, the children and the reversion shares.

// One yearly amount of a PROFCLI row: its field and, in the fields that hold
// two amounts, which one.
struct ResultatRetraite {
    int champ = 0;
    int indice = 1;
};

namespace resultat {
inline constexpr ResultatRetraite RBACQUIS{profcli::RetraiteBase, profcli::RBACQUIS};
inline constexpr ResultatRetraite RBFUTUR{profcli::RetraiteBase, profcli::RBFUTUR};
inline constexpr ResultatRetraite RBDECOTE{profcli::RBDECOTE};
inline constexpr ResultatRetraite RBMAJOR{profcli::RBMAJOR};
inline constexpr ResultatRetraite RBRESERVE1{profcli::RBRESERVE1};
inline constexpr ResultatRetraite RBRESERVE2{profcli::RBRESERVE2};
inline constexpr ResultatRetraite RBREVERS{profcli::ReversionBase, profcli::RBREVERS};
inline constexpr ResultatRetraite RBREVRET{profcli::ReversionBase, profcli::RBREVRET};
inline constexpr ResultatRetraite RCACQUIS{profcli::RetraiteComplA, profcli::RCACQUIS};
inline constexpr ResultatRetraite RCFUTUR{profcli::RetraiteComplA, profcli::RCFUTUR};
inline constexpr ResultatRetraite RC2ACQUIS{profcli::RetraiteComplB, profcli::RC2ACQUIS};
inline constexpr ResultatRetraite RC2FUTUR{profcli::RetraiteComplB, profcli::RC2FUTUR};
inline constexpr ResultatRetraite RCDECOTE{profcli::RCDECOTE};
inline constexpr ResultatRetraite RC2DECOTE{profcli::RC2DECOTE};
inline constexpr ResultatRetraite RCMAJOR{profcli::RCMAJOR};
inline constexpr ResultatRetraite RC2MAJOR{profcli::RC2MAJOR};
inline constexpr ResultatRetraite RCREVERS{profcli::ReversionComplA, profcli::RCREVERS};
inline constexpr ResultatRetraite RCREVRET{profcli::ReversionComplA, profcli::RCREVRET};
inline constexpr ResultatRetraite RC2REVERS{profcli::ReversionComplB, profcli::RC2REVERS};
inline constexpr ResultatRetraite RC2REVRET{profcli::ReversionComplB, profcli::RC2REVRET};
inline constexpr ResultatRetraite RSACQUIS{profcli::RetraiteSuppl, profcli::RSACQUIS};
inline constexpr ResultatRetraite RSFUTUR{profcli::RetraiteSuppl, profcli::RSFUTUR};
inline constexpr ResultatRetraite RSDECOTE{profcli::RSDECOTE};
inline constexpr ResultatRetraite RSMAJOR{profcli::RSMAJOR};
inline constexpr ResultatRetraite RSREVERS{profcli::ReversionSuppl, profcli::RSREVERS};
inline constexpr ResultatRetraite RSREVRET{profcli::ReversionSuppl, profcli::RSREVRET};
inline constexpr ResultatRetraite PTSCOMPL{profcli::PointsCompl, profcli::PTSCOMPL};
inline constexpr ResultatRetraite PTSCOMPL2{profcli::PointsCompl, profcli::PTSCOMPL2};
inline constexpr ResultatRetraite PTSSUPPL{profcli::PTSSUPPL};
inline constexpr ResultatRetraite PTSBASE{profcli::PTSBASE};
} // namespace resultat

// The results of one layer of pensions, cleared together.
enum class CoucheRetraite { Base,
                            Complementaire,
                            Supplementaire };
// Base: RBACQUIS to RBREVRET; complementary: RCACQUIS to RC2REVRET but the
// points; supplementary: RSACQUIS to RSREVRET.
std::span<const ResultatRetraite> ResultatsCouche(CoucheRetraite couche);

// Amounts of the PROFCLI buffer.
double LitResultat(ResultatRetraite r);
void FixeResultat(ResultatRetraite r, double montant);
// Sets the layer's results of the PROFCLI buffer to 0.
void EffaceResultats(CoucheRetraite couche);

// The calculation key: person, company (blank-padded) and profession.
std::string CleCalculRetraite(const std::string& personne, const std::string& societe, const std::string& profession);

// One line of a person's points in a professional fund (AUXILMED).
struct LigneFonds {
    std::string code; // the fund name and a 2-digit line number
    int32_t classe = 0;
    int16_t annees = 0;
    double points = 0;
};

// Shares of the reversions by the length of the marriage.
struct PartsReversion {
    double maintenant = 0;
    double retraite = 0;
};

// One calculation for one key. Built at the start of a calculator: it loads
// the situation of the person in the key's company and works out the ages.
class CalculRetraite {
public:
    explicit CalculRetraite(const std::string& cle);

    const std::string& cle() const { return cle_; }
    const std::string& personne() const { return personne_; } // 9
    const std::string& societe() const { return societe_; } // 8, blank-padded
    const std::string& profession() const { return profession_; } // 5
    RecSituationClient& situation() { return situation_; }
    const RecSituationClient& situation() const { return situation_; }

    const std::string& aujourdhui() const { return aujourdhui_; } // the working date
    int32_t anneeCourante() const { return anneeCourante_; }
    int32_t ageActuel() const { return ageActuel_; } // whole years since the birth date
    int32_t ageRetraite() const { return situation_.retirementAge; } // planned
    int32_t anneeRetraite() const { return anneeCourante_ + ageRetraite() - ageActuel_; }
    std::string texteAnneeRetraite() const; // 4 digits
    // The planned age is passed: nothing is computed, the results stay 0.
    bool depasse() const { return ageRetraite() < ageActuel_ || anneeRetraite() < anneeCourante_; }

    // Reads the PROFCLI row of the key into its buffer; false when there is
    // none (then nothing is to be written).
    bool litLigne() const;
    // "O" in COTFUTURE of the row read: future rights are projected.
    bool projette() const;
    // Years of projection: from the age now to the planned age, when the row
    // projects.
    int32_t anneesProjetees() const;
    // Yearly points priced at the point value over the years of projection.
    double projection(double pointsAnnuels, double valeurPoint) const;
    // Sets AGERET and writes the row read back.
    void ecrit(int32_t ageRetraite) const;

    // The person's lines of fund `fonds` in the key's company, in key order.
    std::vector<LigneFonds> lignesFonds(const std::string& fonds) const;
    // All the person's children (NombreEnfants: the situation's count when
    // the household has no ENFANT row).
    int32_t enfants() const;
    // The person's children among the household's ENFANT rows only.
    int32_t enfantsFoyer() const;
    // 0 and 0 unless the person is married (AvecReversion) and the marriage
    // has lasted a whole year: then years of this marriage over years of all
    // the person's marriages, now and at the retirement year.
    PartsReversion partsReversion() const;
    // The same with `anterieures` years of earlier marriages.
    PartsReversion partsReversion(int32_t anterieures) const;
    // Whole years from `date` to the working date.
    int32_t ageAujourdhui(const std::string& date) const;
    // Whole years from `date` to its month and day in the retirement year.
    int32_t ageAnneeRetraite(const std::string& date) const;

private:
    std::string cle_;
    std::string personne_;
    std::string societe_;
    std::string profession_;
    RecSituationClient situation_;
    std::string aujourdhui_;
    int32_t anneeCourante_ = 0;
    int32_t ageActuel_ = 0;
};
