/*
 * Computes the general scheme's basic pension from the salary history and writes it to the PROFCLI
 * row. SALCLI rows reached through the salaried periods fill a table with one entry per year of
 * life, which is then capped, revalued and sorted to average the best years. That average is split
 * into an acquired and a future part, and both go through the same steps: half rate, proportion to
 * the duration, bounds, then reduction and increases. The bounds must come before the reduction
 * and increases, and the reversions last, since each step works on the previous amounts.
 */
#include "pensions/RetraiteRegimeGeneral.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "pensions/PlafondsSecu.h"
#include "services/Conversions.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

namespace {

// Reference durations: birth years up to `jusqua`, retiring up to 2007,
// from 2008 to 2019, from 2020.
struct LigneDuree {
    // The bound is inclusive and the first matching row wins, so rows must stay in ascending
    // order: 1953 has no row of its own and takes that of 1954.
    int32_t jusqua;
    double avant2008, avant2020, depuis2020;
};
constexpr LigneDuree kDurees[] = {
    {1943, 37.5, 37.5, 37.5},
    {1944, 38, 38, 38},
    {1945, 38.5, 38.5, 38.5},
    {1946, 39, 39, 39},
    {1947, 39.5, 39.5, 39.5},
    {1948, 40, 40, 40},
    {1949, 40, 40.25, 40.25},
    {1950, 40, 40.5, 40.5},
    {1951, 40, 40.75, 40.75},
    {1952, 40, 41, 41},
    {1954, 40, 41.25, 41.25},
    {1957, 40, 41.5, 41.5},
    {1960, 40, 41.5, 41.75},
    {1963, 40, 41.5, 42},
    {1966, 40, 41.5, 42.25},
    {1969, 40, 41.5, 42.5},
    {1972, 40, 41.5, 42.75},
    {2999, 40, 41.5, 43},
};

} // namespace

namespace regime_general {

// Someone born in 1950 and retiring in 2012 needs 40.5 years; someone born in 1958 and retiring in
// 2020 needs 41.75. A birth year outside 1900 to 2999 falls back to 40.
double DureeReference(int32_t naissance, int32_t anneeRetraite)
{
    if (naissance < 1900 || naissance > 2999)
        return 40;
    for (const LigneDuree& l : kDurees) {
        if (naissance <= l.jusqua)
            return anneeRetraite <= 2007 ? l.avant2008 : anneeRetraite < 2020 ? l.avant2020
                                                                              : l.depuis2020;
    }
    return 40;
}

double TauxDecote(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite)
{
    if (!(requis > acquis && ageTauxPlein > ageRetraite))
        return 0;
    const double avantTauxPlein = ageTauxPlein - ageRetraite;
    const double taux = 0.05L * (requis - acquis >= avantTauxPlein ? avantTauxPlein : requis - acquis);
    return std::min(taux, 0.5);
}

// Each year beyond the required duration adds 5 %, so 43 years for 41.5 give 0.075, provided
// retirement falls between 62 and the full-rate age.
double TauxSurcote(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite)
{
    if (requis < acquis && ageRetraite >= 62 && ageTauxPlein >= ageRetraite)
        return 0.05L * (acquis - requis);
    return 0;
}

void BornePension(double& acquise, double& future, double maximum, double minimum)
{
    acquise = std::min(acquise, maximum);
    future = std::min(future, maximum);
    // The acquired part is served first and the future part gives way: 8000 and 6000 under a
    // maximum of 12000 become 8000 and 4000.
    if (acquise + future > maximum)
        future = maximum - acquise;
    if (acquise + future < minimum) {
        if (future > 0) {
            // Both parts are raised by one factor so their ratio holds: 3000 and 1000 with a
            // minimum of 6000 become 4500 and 1500. Without a future part, the acquired one takes
            // the whole minimum.
            const double facteur = minimum / (acquise + future);
            acquise *= facteur;
            future *= facteur;
        } else {
            acquise = minimum;
        }
    }
}

} // namespace regime_general

namespace {

using namespace regime_general;

constexpr int kAnneesCarriere = 100;
constexpr const char* kProfessionsSalariees[] = {"03000", "07000", "08000"};
constexpr double kTauxPension = 0.5;
constexpr float kMaximum = 23550; // a full pension: half the yearly ceiling of the reference
constexpr long double kMinimum = 8972.28L;
constexpr long double kTauxReversion = 0.54L;
constexpr int32_t kAgeReversion = 55; // the spouse's minimum age for the reversion now

struct AnneeCarriere {
    // Holds the sum of the year's salaries first, then the capped and revalued amount once calcule
    // has gone over it.
    double montant = 0;
    bool plafond = false; // the year's salary is taken at the ceiling
    int32_t trimestres = 0;
};

struct Pension {
    double acquise = 0, future = 0; // w, f
    double decoteAcquise = 0, decoteFuture = 0; // dw, df
    double majorationAcquise = 0, majorationFuture = 0; // uw, uf
    double reversion = 0, reversionRetraite = 0;
};

// Answers for the PERIOCLI row currently read, so it must be called before the loop moves on.
bool enCours()
{
    return MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O";
}

// Walks the SALCLI rows of the person's salaried periods in the company, each
// row once; `annee` gets the year, its salary (at the ceiling when flagged)
// and its quarters. True when the person has a salaried period there.
bool parcourtSalaires(const CalculRetraite& calcul, const PlafondsSecu& plafonds,
                      const std::function<void(int32_t, double, bool, int32_t)>& annee)
{
    bool periode = false;
    for (const char* code : kProfessionsSalariees) {
        // Person (9), company (8) and profession (5) give the 22 characters that both loops
        // compare.
        const std::string prefixe = calcul.personne() + calcul.societe() + code;
        // Two periods of one year read that year's row: it counts once.
        std::set<int32_t> lues;
        for (HLitRecherche("PERIOCLI", "CODCLISOCPER", prefixe);
             !HEnDehors() && Gauche(PERIOCLI.keyText(1), 22) == prefixe; HLitSuivant("PERIOCLI", "CODCLISOCPER")) {
            periode = true;
            // An ongoing period is carried to the planned retirement year, which lets salary rows
            // of future years in.
            const std::string fin = enCours() ? calcul.texteAnneeRetraite() + Milieu(PERIOCLI.text(periocli::FIN), 5, 4)
                                              : PERIOCLI.text(periocli::FIN);
            const std::string anneeFin = Gauche(fin, 4);
            // The search starts at the period's 26-character key, the prefix and a year, and ends
            // after the period's last year; comparing years as text works because they have four
            // digits.
            for (HLitRecherche("SALCLI", "CODCLISOCSAL", Gauche(PERIOCLI.keyText(1), 26));
                 !HEnDehors() && Gauche(SALCLI.keyText(1), 22) == prefixe && Milieu(SALCLI.keyText(1), 23, 4) <= anneeFin;
                 HLitSuivant("SALCLI", "CODCLISOCSAL")) {
                const int32_t a = ChaineEnEntier(Milieu(SALCLI.keyText(1), 23, 4));
                const int32_t trimestres = SALCLI.fieldBytes(salcli::TRIMESTRES)[0];
                // The quarters are tested first, so a row without any is skipped without marking
                // its year as read.
                if (trimestres <= 0 || !lues.insert(a).second)
                    continue;
                const bool auPlafond = MajusculeSansAccent(SALCLI.text(salcli::PLAFOND)) == "O";
                double salaire = SALCLI.real(salcli::SALAIRE);
                if (auPlafond) {
                    const PlafondsSecu::Annee p = plafonds.annee(a);
                    // calcule takes the ceiling again for a flagged year, so this amount matters
                    // there only for detecting future salaries.
                    salaire = p.plafond * p.coefficient;
                }
                annee(a, salaire, auPlafond, trimestres);
            }
        }
    }
    return periode;
}

// The spouse's own incomes in the household of a private client.
double revenusConjoint(const std::string& personne)
{
    // The first 8 characters identify the household and the ninth the person's rank in it; rows of
    // rank 3 count as well as the spouse's.
    const std::string foyer = Gauche(personne, 8);
    const std::string rangConjoint = Milieu(personne, 9, 1) == "1" ? "2" : "1";
    double total = 0;
    for (HLitRecherche("REVENUS", "CODCLEF", foyer); !HEnDehors() && Gauche(REVENUS.keyText(1), 8) == foyer;
         HLitSuivant("REVENUS", "CODCLEF")) {
        const std::string rang = Milieu(REVENUS.keyText(1), 9, 1);
        if (rang == rangConjoint || rang == "3")
            total += REVENUS.real(revenus::MONTANT);
    }
    return total;
}

Pension calcule(const CalculRetraite& calcul)
{
    const RecSituationClient& s = calcul.situation();
    const int32_t naissance = ChaineEnEntier(Gauche(s.birthDate, 4));
    const int32_t anneeCourante = calcul.anneeCourante();
    const PlafondsSecu plafonds;

    // Salary history, one entry a year from the birth year.
    std::array<AnneeCarriere, kAnneesCarriere> carriere{};
    double salairesFuturs = 0; // S
    const bool periodeSalariee = parcourtSalaires(calcul, plafonds, [&](int32_t annee, double salaire, bool auPlafond, int32_t trimestres) {
        // The index is the age reached in the year: 40 for 2000 when born in 1960. Years before
        // birth or past the hundredth entry are ignored.
        const int32_t i = annee - naissance;
        if (i < 0 || i >= kAnneesCarriere)
            return;
        AnneeCarriere& e = carriere[static_cast<size_t>(i)];
        // A year can arrive once for each salaried profession, so amounts and quarters add up, and
        // one flagged row puts the whole year at the ceiling.
        e.plafond = e.plafond || auPlafond;
        e.montant += salaire;
        e.trimestres += trimestres;
        if (annee > anneeCourante)
            salairesFuturs += salaire;
    });

    // Revaluation within the ceilings.
    int32_t trimestres = 0; // Q
    double total = 0, totalFutur = 0; // T, T_f
    std::vector<double> revalorises;
    for (int32_t i = 0; i < kAnneesCarriere; ++i) {
        AnneeCarriere& e = carriere[static_cast<size_t>(i)];
        // Several professions in one year cannot yield more than four quarters.
        e.trimestres = std::min(e.trimestres, 4);
        trimestres += e.trimestres;
        const PlafondsSecu::Annee p = plafonds.annee(naissance + i);
        // The cap comes before the revaluation because the ceiling is that of the year itself;
        // this replaces the raw sum, including for flagged years.
        e.montant = (e.plafond ? p.plafond : std::min(e.montant, p.plafond)) * p.coefficient;
        total += e.montant;
        if (naissance + i > anneeCourante)
            totalFutur += e.montant;
        // Only years with quarters compete for the average, so empty years do not lower it.
        if (e.trimestres > 0)
            revalorises.push_back(static_cast<float>(e.montant));
    }

    // Reference salary: the average of the best years.
    std::sort(revalorises.begin(), revalorises.end(), std::greater<>());
    const int32_t annees = static_cast<int32_t>(revalorises.size()); // j
    // A career shorter than the legal number of years is averaged over the years it has; with
    // none, the loop does not run and the average stays 0.
    const int32_t meilleures = std::min(
        NombreMeilleuresAnnees(EntierEnChaine(naissance, 4), EntierEnChaine(anneeCourante, 4)), annees);
    double moyenne = 0;
    for (int32_t i = 0; i < meilleures; ++i)
        moyenne += revalorises[static_cast<size_t>(i)] / meilleures;
    Pension r;
    // The future share follows the revalued salaries: an average of 20000 with a quarter of the
    // total still to come gives 15000 acquired and 5000 future. Without future salaries all of it
    // is acquired.
    r.acquise = salairesFuturs > 1 && total > 1 ? moyenne * (1 - totalFutur / total) : moyenne;
    r.acquise = std::min(r.acquise, moyenne);
    r.future = moyenne - r.acquise;

    // Durations, in years.
    double duree = trimestres / 4.0; // F
    const int32_t enfants = calcul.enfants();
    double assurance = 0; // H
    if (s.sex != "1" && enfants > 0) {
        assurance = 2.0 * enfants;
        // With children, a person whose sex code is not 1 has the duration counted in salaried
        // years instead of quarters, plus two years a child: 30 years and two children give 34.
        duree = annees + (periodeSalariee ? assurance : 0);
    }
    assurance += TrimestresCotises(calcul.personne(), calcul.societe()) / 4.0;
    assurance = static_cast<int64_t>(assurance * 4) / 4.0;
    const double requis = TrimestresRequis(Gauche(s.birthDate, 4), calcul.texteAnneeRetraite()) / 4.0;
    const int32_t ageTauxPlein = AgeTauxPlein(s.birthDate);
    const double decote = TauxDecote(requis, assurance, ageTauxPlein, s.retirementAge);
    const double surcote = TauxSurcote(requis, assurance, ageTauxPlein, s.retirementAge);

    // Amounts: half the reference salary, in proportion to the duration up
    // to the reference one, within the maximum and the minimum (none with a
    // reduction).
    r.acquise *= kTauxPension;
    r.future *= kTauxPension;
    // Thirty years out of 40 give 0.75, which also scales the bounds to 17662.50 and 6729.21. A
    // longer career than the reference adds nothing here.
    const double proportion = std::min(duree / DureeReference(naissance, calcul.anneeRetraite()), 1.0);
    r.acquise *= proportion;
    r.future *= proportion;
    const double minimum = decote > 0.01 ? 0.0 : static_cast<double>(kMinimum * proportion);
    BornePension(r.acquise, r.future, kMaximum * proportion, minimum);
    r.decoteAcquise = r.acquise * decote;
    r.decoteFuture = r.future * decote;
    r.majorationAcquise = r.acquise * surcote;
    r.majorationFuture = r.future * surcote;
    if (enfants >= 3) {
        // The children increase is taken after the reduction and leaves out the increase for extra
        // years: 10000 reduced by 5 % adds 950.
        r.majorationAcquise += 0.1L * (r.acquise - r.decoteAcquise);
        r.majorationFuture += 0.1L * (r.future - r.decoteFuture);
    }

    // The spouse's reversions, unless a private client's spouse has incomes
    // of a profession of its own.
    if (MajusculeSansAccent(s.familySituation) != "M")
        return r;
    const double revenus = s.kind == "SY" ? revenusConjoint(calcul.personne()) : 0;
    // Incomes do not block the reversion when the spouse's code is "02000"; for other codes, an
    // amount that rounds to zero counts as none.
    if (s.spouseCode5 != "02000" && Arrondi(revenus) != 0)
        return r;
    const int32_t anterieures = std::max(s.spouseMarriageYears, 0);
    const int32_t mariage = calcul.ageAujourdhui(s.marriageDate);
    // At least one full year of marriage is required, which also keeps the divisor above zero.
    // With 12000 after adjustments, 20 years of marriage and 5 earlier ones, the result is 12000 *
    // 0.54 * 20 / 25 = 5184.
    if (mariage > 0 && calcul.ageAujourdhui(s.spouseBirthDate) >= kAgeReversion)
        r.reversion = (r.acquise - r.decoteAcquise + r.majorationAcquise) * kTauxReversion * mariage
            / (mariage + anterieures);
    const int32_t mariageRetraite = calcul.ageAnneeRetraite(s.marriageDate);
    // This one counts the marriage up to the retirement year and adds the future part; the
    // spouse's age is not tested.
    if (mariageRetraite > 0)
        r.reversionRetraite = (r.acquise + r.future - r.decoteAcquise - r.decoteFuture + r.majorationAcquise
                               + r.majorationFuture)
            * kTauxReversion * mariageRetraite / (mariageRetraite + anterieures);
    return r;
}

} // namespace

void RetraiteRegimeGeneral(const std::string& cle)
{
    const CalculRetraite calcul(cle);
    // Past the planned age an empty Pension is used, so the row is still written, with zeros
    // replacing earlier results.
    const Pension r = calcul.depasse() ? Pension{} : calcule(calcul);
    if (!calcul.litLigne())
        return;
    using namespace resultat;
    FixeResultat(RBACQUIS, r.acquise);
    FixeResultat(RBFUTUR, r.future);
    // The row keeps one reduction and one increase, so the acquired and future shares are merged
    // here, after the reversions have used them separately.
    FixeResultat(RBDECOTE, r.decoteAcquise + r.decoteFuture);
    FixeResultat(RBMAJOR, r.majorationAcquise + r.majorationFuture);
    FixeResultat(RBREVERS, r.reversion);
    FixeResultat(RBREVRET, r.reversionRetraite);
    calcul.ecrit(calcul.ageRetraite());
}
