#pragma once

// Not API: the state shared by the preparation of a person and the indemnity
// computation (IndemniteDepart.cpp, IndemniteDepart_calcul.cpp).

#include <cstdint>
#include <string>

namespace indemnite {

// What ChargeSalarieIFC leaves for the computation of the same person.
struct SalariePrepare {
    double rubrique82001 = 0; // amount of the person's rubric 82001
};
extern SalariePrepare salarie;

// The working values of one CalculeIndemniteDepart, read by CumuleMoisRegles.
struct Calcul {
    int16_t depart = 0; // d
    int16_t tauxPlein = 0; // T
    int anneeNaissance = 0; // of the person in CLISOC
    std::string moisJourNaissance; // MMDD
    std::string anneeDepart; // birth year + d
    std::string qualification; // the person's
    int categorie = 0; // slot of ResultatIndemnite, 0 outside 1 to 3
    double anciennete = 0; // S, seniority at departure of the current pass
    double totalConvention = 0; // A
    double totalLegal = 0; // L
};
extern Calcul calcul;

// Rounded to what a 6-byte real holds.
double reel48(double valeur);
// The person's birthday at age x: birth year + x, then the birth month and
// day (calcul's).
std::string anniversaire(int age);
// Years between two dates, both end days counted, on the 365-day calendar.
double annees(const std::string& debut, const std::string& fin);

} // namespace indemnite
