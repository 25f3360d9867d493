#pragma once

#include "services/tables/HF.h" // EchecEcritureHF

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The rows of the long-service medal valuation. Medals are numbered 1 (Argent),
// 2 (Vermeil), 3 (Or) and 4 (Grand Or); slot 0 of the per-medal arrays is
// unused.
inline constexpr int kMedailles = 4;

// The medal parameters of the open company, one entry per medal (slot 0
// unused). A medal is paid either in months of salary (Montant 0) or as an
// amount (Mois 0).
struct ParametreMedaille {
    uint8_t Annees = 0; // years of service (low byte of the stored value)
    float Mois = 0; // months of salary
    float Montant = 0; // fixed amount
    std::string ExoCharges; // "O": the gratuity bears no employer charges
    std::string AncienneteEntreprise; // "O": only the seniority in the company counts
};
extern std::array<ParametreMedaille, kMedailles + 1> TableMedailles;

// Medal names by number: "Argent", "Vermeil", "Or", "Grand Or".
const char* NomMedaille(int medaille);

struct R_SALMed {
    std::string Code; // person code (9)
    std::string Nom; // last name upper case without accents, a blank, first name
    std::string Categorie; // "1", "2", "3"
    int16_t Age = 0; // whole years at the working date
    std::string Sexe; // "1" man
    uint8_t PremiereMedaille = 0; // first medal valued, 0 = none
    uint8_t DerniereMedaille = 0;
    uint8_t NbMedailles = 0;
    std::array<int16_t, kMedailles + 1> AgeMedaille{}; // age at which each medal falls
    std::array<std::string, kMedailles + 1> AnneeMedaille{}; // its year (4)
    std::array<float, kMedailles + 1> MoisMedaille{}; // months of salary
    std::array<float, kMedailles + 1> MontantMedaille{}; // gratuity
    std::array<float, kMedailles + 1> SalaireMedaille{}; // salary projected to the medal's year
    std::array<float, kMedailles + 1> ChargesMedaille{}; // employer charges on the gratuity
    std::array<float, kMedailles + 1> PassifMedaille{}; // liability of each medal
    std::array<float, kMedailles + 1> SeuilMedaille{}; // seniority required, years
    float AncienneteActuelle = 0; // seniority counted for medals at the working date
    int16_t AgeDepart = 0; // departure age, whole years
};

// Medal m's gratuity, charges and liability of `r`, each rounded once to the
// euro (a half to the even neighbour, as the amounts are written): what every
// medal table shows and adds, so that its rows and columns add up to its
// totals.
struct MontantsMedaille {
    int64_t montant = 0, charges = 0, passif = 0;
};
MontantsMedaille MontantsArrondisMedaille(const R_SALMed& r, int m);

// Rows k = 1 to ordre.size() of `lignes` become the former rows ordre[k - 1],
// moved in place along the permutation's cycles (no second copy of the rows).
// False, nothing moved, when `ordre` is not a permutation of 1 to
// ordre.size() or names a row past `lignes`.
bool PermuteLignesMedailles(std::vector<R_SALMed>& lignes, const std::vector<int32_t>& ordre);

// Rows 1 to NbSalariesMedailles; writing row n grows the table to n rows,
// reading a row never written gives an empty one. No cap on persons.
class TMedaillesSalaries {
public:
    R_SALMed& operator[](int32_t i);
    const R_SALMed& operator[](int32_t i) const;
    void clear();
    // Rows 1 to n, or those held when fewer.
    std::span<const R_SALMed> lignes(int32_t n) const
    {
        return std::span<const R_SALMed>(lignes_).first(
            static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(lignes_.size()))));
    }
    // The rows become `lignes` (row i is lignes[i - 1]).
    void remplace(std::vector<R_SALMed> lignes)
    {
        lignes_ = std::move(lignes);
        echec_.reset();
        erreurMontant_.clear();
    }
    // The write that failed when the valuation of these rows ran: its
    // writes were undone and it gave none (ValoriseMedailles); null when
    // they are whole. Kept until the rows are replaced or cleared.
    const EchecEcritureHF* echec() const { return echec_ ? &*echec_ : nullptr; }
    void marqueEchec(EchecEcritureHF echec) { echec_ = std::move(echec); }
    // The error of the valuation of these rows that gave none, an amount
    // past what the figures hold (ErreurMontantIFC); empty when it gave its
    // figures. Kept until the rows are replaced or cleared.
    const std::string& erreurMontant() const { return erreurMontant_; }
    void marqueErreurMontant(std::string erreur) { erreurMontant_ = std::move(erreur); }
    void echange(int32_t i, int32_t j);
    // Row k becomes the former row ordre[k - 1] (a permutation of 1 to n).
    void reordonne(const std::vector<int32_t>& ordre);

private:
    std::vector<R_SALMed> lignes_;
    std::optional<EchecEcritureHF> echec_;
    std::string erreurMontant_;
    R_SALMed horsLimites_; // what an index below 1 gives
    static const R_SALMed vide_;
};

extern TMedaillesSalaries MedaillesSalaries;
extern int32_t NbSalariesMedailles;
