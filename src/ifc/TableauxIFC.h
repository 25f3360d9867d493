#pragma once

#include "payroll/TableSalariesEtat.h" // Reel48
#include "platform/process/GrandesPages.h"
#include "services/tables/HF.h" // EchecEcritureHF

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The working data of the IFC valuation: the per-employee result entries, the
// rule rows of the loaded agreement, the result of the last indemnity
// computation, the factor texts, the financing tables and the display flags.
// Every container grows on demand: there is no cap on persons or rule rows.
// Indices count from 1, as the entries are numbered in windows and reports.

// One valued (or listed) employee.
struct EntreeIFC {
    std::string Code; // person code (9)
    std::string Nom; // last name upper case without accents, a blank, first name
    std::string Categorie; // "1", "2", "3" (or the stored value of a listed person)
    int16_t Age = 0; // whole years at the working date
    std::string Sexe; // "1" man
    int16_t AgeDepart = 0; // departure age used (his last birthday's for a departure date already past)
    std::string AnneeDepart; // birth year + departure age, 4 digits (the working year for a departure date already past)
    float NbMois = 0; // months of salary of the indemnity
    float Indemnite = 0; // indemnity including employer charges, whole amount
    float Passif = 0; // liability, whole amount
    float ValeurActuelle = 0; // liability without the seniority prorata, whole amount
    float SalaireTerme = 0; // salary base at departure, whole amount
    float Charges = 0; // employer charges included in Indemnite, whole amount
    // Indemnite less Charges, rounded from the exact amounts (the difference
    // of the two whole amounts can be a unit away).
    float HorsCharges = 0;
    std::string MarqueMinimum; // "*" legal minimum used, " " agreement used, "" no indemnity
    std::string MarqueLicenciement; // "O" retirement by the employer valued on the dismissal basis
    float AncienneteDepart = 0; // seniority at departure, years
    float AncienneteActuelle = 0; // seniority at the working date, years
    int32_t Rang = 0; // place in the valuation's order: the sort keeps it among equal keys
    // The person's row as the valuation read it, for the results window
    // (entries made otherwise leave PersonneLue false: the window reads the
    // row then).
    bool PersonneLue = false;
    std::string NomPrenom; // NOM and PRENOM trimmed, joined by a blank
    bool Manuel = false; // IFCMANUEL "O": the settings were entered by hand
};

// The entries of a valuation, in large pages where the system grants them
// (a company's entries are written once, at its first valuation).
using EntreesIFC = std::vector<EntreeIFC, AllocateurGrandesPages<EntreeIFC>>;

// Entries 1 to NbSalariesIFC. Writing entry n grows the table to n entries;
// reading an entry never written gives an empty one.
class TTableauxIFC {
public:
    EntreeIFC& operator[](int32_t i);
    const EntreeIFC& operator[](int32_t i) const;
    // Empties every entry (and releases them).
    void clear();
    // The entries become `entrees` (entry i is entrees[i - 1]).
    void remplace(EntreesIFC entrees)
    {
        entrees_ = std::move(entrees);
        echec_.reset();
        erreurMontant_.clear();
    }
    // The write that failed when the valuation of these entries ran: its
    // writes were undone and it gave none (ValoriseIFC); null when they are
    // whole. Kept until the entries are replaced or cleared.
    const EchecEcritureHF* echec() const { return echec_ ? &*echec_ : nullptr; }
    void marqueEchec(EchecEcritureHF echec) { echec_ = std::move(echec); }
    // The error of the valuation of these entries that gave none, an amount
    // past what the figures hold (ErreurMontantIFC); empty when it gave its
    // figures. Kept until the entries are replaced or cleared.
    const std::string& erreurMontant() const { return erreurMontant_; }
    void marqueErreurMontant(std::string erreur) { erreurMontant_ = std::move(erreur); }
    // Entries held (at least NbSalariesIFC once filled).
    int32_t capacite() const { return static_cast<int32_t>(entrees_.size()); }
    // Entries 1 to n, or those held when fewer.
    std::span<const EntreeIFC> entrees(int32_t n) const
    {
        return std::span<const EntreeIFC>(entrees_).first(static_cast<size_t>(std::clamp(n, 0, capacite())));
    }
    // Room for `n` entries, so that writing entries up to n moves none.
    void reserve(int32_t n) { entrees_.reserve(static_cast<size_t>(std::max(n, 0))); }
    // Swaps entries i and j, every member.
    void echange(int32_t i, int32_t j);
    // Entries 1 to ordre.size() become the entries ordre[0], ordre[1], ...
    // (a permutation of 1 to ordre.size()).
    void reordonne(const std::vector<int32_t>& ordre);

private:
    EntreesIFC entrees_;
    std::optional<EchecEcritureHF> echec_;
    std::string erreurMontant_;
    EntreeIFC horsLimites_; // what an index below 1 gives
    static const EntreeIFC vide_;
};

extern TTableauxIFC TableauxIFC;
extern int32_t NbSalariesIFC;

// One rule row of an agreement (or of the legal minimum "00000").
struct RegleIFC {
    std::string CodeConvention; // agreement code (5)
    std::string Qualification; // "1" to "5"
    std::string TypeDepart; // "1" retirement by the employer, "2" voluntary, "3" dismissal basis
    int16_t AGEDEB = 0, AGEFIN = 0; // AGEDEB <= departure age < AGEFIN
    int16_t ANCDEB = 0, ANCFIN = 0; // ANCDEB <= seniority at departure < ANCFIN
    int16_t ANCCATDEB = 0, ANCCATFIN = 99; // category-seniority band, (0, 99) = not in use
    float NBMOISA = 0; // months granted
    float NBMOISB = 0; // months per year of seniority beyond ANDEB
    float ANDEB = 0; // seniority from which NBMOISB applies
    float MAX = 999; // ceiling of the row's months, 999 = none
};

// Rows 1 to NbReglesIFC, growing like TableauxIFC.
class TReglesIFC {
public:
    RegleIFC& operator[](int32_t i);
    const RegleIFC& operator[](int32_t i) const;
    void clear();
    // Removes rows premier to dernier; the rows after them move up. The
    // caller lowers NbReglesIFC by their number.
    void retire(int32_t premier, int32_t dernier);
    void echange(int32_t i, int32_t j);
    // Trades the rows held (row i is lignes[i - 1]) for `lignes`, without
    // copying them.
    void echangeLignes(std::vector<RegleIFC>& lignes) { regles_.swap(lignes); }

private:
    std::vector<RegleIFC> regles_;
    RegleIFC horsLimites_; // what an index below 1 gives
    static const RegleIFC vide_;
};

extern TReglesIFC ReglesIFC;
extern int32_t NbReglesIFC;
extern std::string ConventionChargee; // agreement loaded in ReglesIFC (5); empty forces the next load
extern std::string LibelleConventionChargee; // its name (60)
extern bool AnciennetesEtendues; // some row uses the category-seniority band

// One column of the indemnity computation: [1] voluntary departure, [2]
// retirement at the employer's initiative.
struct ColonneIndemnite {
    Reel48 NbMois; // months of salary
    Reel48 Montant; // amount including employer charges
    Reel48 Salaire; // salary base at departure
    Reel48 Charges; // employer charges
    std::string MarqueMinimum; // "*" legal minimum, " " agreement
};

// The indemnity of one person for one departure age (IndemniteIFC);
// ResultatIndemnite holds the single-person path's last one
// (CalculeIndemniteDepart).
struct TResultatIndemnite {
    // The departure: at the age given, or for a birthday already past at the
    // working date, in its year at the age of his last birthday
    // (IndemniteIFC).
    int16_t AgeDepart = 0;
    std::string AnneeDepart; // (4)
    // Seniority at departure by category 1 to 3 (slot 0 unused): only the
    // person's slot is non-zero; readers add the three. A person of another
    // category leaves all three at 0.
    std::array<Reel48, 4> AncienneteCategorie{};
    float AncienneteActuelle = 0;
    float AncienneteDepart = 0;
    std::array<ColonneIndemnite, 3> Colonne{}; // [1] and [2]; [0] unused
    std::string MarqueLicenciement; // of column [2]: "O" or empty

    // The three category slots added.
    double ancienneteCategories() const;
};

extern TResultatIndemnite ResultatIndemnite;

// The full-pension retirement age and year of the person the single-person
// path prepared last (ChargeSalarieIFC).
extern int16_t AgeRetraiteSalarie;
extern std::string AnneeRetraiteSalarie;

// The last text of each factor kind, shared by the IFC and the medal factors.
struct TTextesFacteurs {
    std::string Actualisation;
    std::string Prorata;
    std::string Turnover;
    std::string Survie;
};
extern TTextesFacteurs TextesFacteurs;

// The financing state. The tables exist between AlloueTablesSolutionIFC and
// LibereTablesSolutionIFC; a new allocation starts them at zero.
inline constexpr int kAnneesSolutionIFC = 70;
struct TSolutionsIFC {
    std::vector<float> Echeances; // 70: payout of year k at element k - 1
    int32_t Horizon = 0; // N: the years of Echeances financed (EcheancierIFC)
    std::vector<float> Primes; // 70: premium of year k at element k - 1
    std::vector<float> Fonds; // 71: element 0 the fund at the start, k at the end of year k
    std::vector<std::array<std::string, 4>> LignesSolutions; // 70 rows of four texts of at most 20
    Reel48 PrimeCourante;
    Reel48 PrimeUniqueSolution;
    Reel48 PrimeUniqueCombinaison;
    Reel48 TotalEcheances;
    Reel48 TotalPrimesPeriodiques;
    Reel48 TotalCombinaison;
};
extern TSolutionsIFC SolutionsIFC;

void AlloueTablesSolutionIFC();
void LibereTablesSolutionIFC();

// Categories 1 to 3 shown in the result table, the charts and the payout
// schedule: "O" or "N" (slot 0 unused).
extern std::array<std::string, 4> QualitesRetenues;

// Set: the short IFC window "IFC1" after a full valuation, entries sorted by
// departure year. Clear: the detailed window "IFC2", entries sorted by name.
extern bool AffichageSyntheseIFC;

// Empties the entries and the rule rows and forces the next agreement load.
void AlloueTableauxIFC();
// Releases the entries and the rule rows.
void LibereTableauxIFC();
