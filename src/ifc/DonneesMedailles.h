#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The rows of the long-service medal valuation. Medals are numbered 1 (Argent),
// 2 (Vermeil), 3 (Or) and 4 (Grand Or); slot 0 of the per-medal arrays is
// unused.
inline constexpr int kMedailles = 4;

struct R_SALMed {
    std::string Code;        // person code (9)
    std::string Nom;         // last name upper case without accents, a blank, first name
    std::string Categorie;   // "1", "2", "3"
    int16_t Age = 0;         // whole years at the working date
    std::string Sexe;        // "1" man
    uint8_t PremiereMedaille = 0; // first medal valued, 0 = none
    uint8_t DerniereMedaille = 0;
    uint8_t NbMedailles = 0;
    std::array<int16_t, kMedailles + 1> AgeMedaille{};        // age at which each medal falls
    std::array<std::string, kMedailles + 1> AnneeMedaille{};  // its year (4)
    std::array<float, kMedailles + 1> MoisMedaille{};         // months of salary
    std::array<float, kMedailles + 1> MontantMedaille{};      // gratuity
    std::array<float, kMedailles + 1> SalaireMedaille{};      // salary projected to the medal's year
    std::array<float, kMedailles + 1> ChargesMedaille{};      // employer charges on the gratuity
    std::array<float, kMedailles + 1> PassifMedaille{};       // liability of each medal
    std::array<float, kMedailles + 1> SeuilMedaille{};        // seniority required, years
    float AncienneteActuelle = 0; // seniority counted for medals at the working date
    int16_t AgeDepart = 0;        // departure age, whole years
};

// Rows 1 to NbSalariesMedailles; writing row n grows the table to n rows,
// reading a row never written gives an empty one. No cap on persons.
class TMedaillesSalaries {
public:
    R_SALMed& operator[](int32_t i);
    const R_SALMed& operator[](int32_t i) const;
    void clear();
    void echange(int32_t i, int32_t j);

private:
    std::vector<R_SALMed> lignes_;
    static const R_SALMed vide_;
};

extern TMedaillesSalaries MedaillesSalaries;
extern int32_t NbSalariesMedailles;
