/*
 * Works out what the valued persons are expected to cost each year, then searches by bisection for
 * the premiums that let an insurance fund pay it. All steps share SolutionsIFC: EcheancierIFC
 * fills the payouts and the horizon, then CalculeSolutionsIFC runs three searches in turn, each
 * simulating the fund year by year in the same premium and fund tables. Each result is therefore
 * written out as text before the next search overwrites it. The contract parameters travel to and
 * from the PRODUITS row as a raw byte copy.
 */
#include "ifc/FinancementIFC.h"

#include "ifc/FacteursIFC.h"
#include "services/Conversions.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TParametresContratIFC ParametresContratIFC;

namespace {

using Etendu = long double;

TSolutionsIFC& S = SolutionsIFC;

// Value rounded to a 6-byte real.
Etendu r48(Etendu v)
{
    Reel48 r;
    r.fixe(static_cast<double>(v));
    return r.valeur();
}

Etendu par(const Reel48& r) { return r.valeur(); }

void fixe(Reel48& r, Etendu v) { r.fixe(static_cast<double>(v)); }

Etendu somme(int premier, int dernier)
{
    Etendu s = 0;
    for (int k = premier; k <= dernier; ++k)
        s += S.Echeances[k - 1];
    return s;
}

// Fund at the end of year k from the fund at its start.
void pasFonds(int k)
{
    const TParametresContratIFC& p = ParametresContratIFC;
    // The net premium comes in and the payout goes out before the yield is applied, so both count
    // for the whole year. A fund of 1000, a premium of 100 at 5 % fees, a payout of 300 and a 2 %
    // yield give (1000 + 95 - 300) * 1.02 = 810.90.
    const Etendu net = static_cast<Etendu>(S.Fonds[k - 1]) + (1 - par(p.PP_FRAIS)) * S.Primes[k - 1]
        - S.Echeances[k - 1];
    S.Fonds[k] = static_cast<float>(net * (1 + par(p.PP_REND)));
}

// Single premium `prime` paid at the start of year premier; fund at the end of dernier.
float essaiPrimeUnique(Etendu prime, int premier, int dernier)
{
    const TParametresContratIFC& p = ParametresContratIFC;
    S.Fonds[premier - 1] = static_cast<float>(par(p.ENCOMPTE) + prime * (1 - par(p.PU_FRAIS)));
    for (int k = premier; k <= dernier; ++k)
        pasFonds(k);
    return S.Fonds[dernier];
}

bool valide(int premier, int dernier)
{
    // Fonds has one more element than there are years: index 0 is the opening fund and index k the
    // end of year k.
    return premier >= 1 && dernier <= kAnneesSolutionIFC && premier <= dernier
        && S.Fonds.size() == kAnneesSolutionIFC + 1;
}

std::string montant(int largeur, float valeur)
{
    return ReelEnChaine(-largeur, 0, valeur);
}

// An amount as its whole-euro text shows it: the totals add these, so that
// each equals the sum of its column.
Etendu entier(float valeur)
{
    return std::nearbyint(static_cast<Etendu>(valeur));
}

std::string coupe(std::string t)
{
    if (t.size() > 20)
        t.resize(20);
    return t;
}

void videTables()
{
    std::fill(S.Primes.begin(), S.Primes.end(), 0.0f);
    std::fill(S.Fonds.begin(), S.Fonds.end(), 0.0f);
}

} // namespace

int32_t AnneeTravailIFC()
{
    return std::atoi(DateDuJour(0).substr(0, 4).c_str());
}

int32_t HorizonSolutionIFC()
{
    return S.Horizon;
}

void EcheancierIFC(std::span<const EntreeIFC> entrees)
{
    S.Echeances.assign(kAnneesSolutionIFC, 0.0f);
    const int32_t annee = AnneeTravailIFC();
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (const EntreeIFC& e : entrees) {
        const int32_t depart = std::atoi(e.AnneeDepart.c_str());
        if (annee > depart)
            continue;
        // This test also protects the index below, which is taken from the category's digit.
        if (e.Categorie != "1" && e.Categorie != "2" && e.Categorie != "3")
            continue;
        if (QualitesRetenues[static_cast<size_t>(e.Categorie[0] - '0')] != "O")
            continue;
        // Index 0 is the working year: from 2024, a departure in 2030 goes to index 6, that is
        // year 7, and one in 2100 to index 69, the last.
        const int32_t k = std::min(depart - annee, kAnneesSolutionIFC - 1);
        const Etendu v = static_cast<Etendu>(ProbaTurnover(facteursSociete, e)) * e.Indemnite * ProbaSurvie(facteursSociete, e);
        S.Echeances[static_cast<size_t>(k)] = static_cast<float>(S.Echeances[static_cast<size_t>(k)] + v);
    }
    // The plan ends with the last payout: years with nothing to pay after it
    // (a person with no indemnity, one not in the company yet, a category
    // left out) would only spread the periodic premiums over them.
    S.Horizon = 0;
    for (int32_t k = kAnneesSolutionIFC; k >= 1 && S.Horizon == 0; --k)
        if (S.Echeances[static_cast<size_t>(k - 1)] > 0)
            S.Horizon = k;
}

void EcheancierIFC()
{
    EcheancierIFC(TableauxIFC.entrees(NbSalariesIFC));
}

std::string ControleParametresContratIFC()
{
    const TParametresContratIFC& p = ParametresContratIFC;
    const auto frais = [](double f) { return f >= 0 && f < 1; };
    if (!frais(p.PU_FRAIS.valeur()))
        return "Les frais sur prime unique doivent être compris entre 0 et 100 % (100 % exclu).";
    if (!frais(p.PP_FRAIS.valeur()))
        return "Les frais sur prime périodique doivent être compris entre 0 et 100 % (100 % exclu).";
    // Keeps 1 + PP_REND above zero, so that a year's yield cannot change the sign of the fund,
    // which the premium searches go by.
    if (!(p.PP_REND.valeur() > -1))
        return "Le rendement du fonds doit être supérieur à -100 %.";
    if (!(p.PP_IND.valeur() > -1))
        return "L'indexation des primes doit être supérieure à -100 %.";
    return {};
}

// Leaves a whole single premium in PrimeCourante. Only the fund at the end of dernier is tested:
// with no periodic premiums and no negative payout, a fund that has gone below zero cannot come
// back above it.
void PrimeUniqueIFC(int16_t premier, int16_t dernier)
{
    if (!valide(premier, dernier))
        return;
    Etendu haut = r48(1.25L * somme(premier, dernier));
    Etendu bas = 0;
    // An upper bound that does not cover the payouts (fees) is doubled first.
    for (int n = 0; n < 200 && essaiPrimeUnique(haut, premier, dernier) < 0; ++n)
        haut = r48(haut > 0 ? haut * 2 : 1);
    for (int essais = 0; essais < 100000; ++essais) {
        const Etendu milieu = bas + (haut - bas) / 2;
        const Etendu prime = r48(std::trunc(milieu));
        fixe(S.PrimeCourante, prime);
        const float fonds = essaiPrimeUnique(prime, premier, dernier);
        if (fonds > 0)
            haut = r48(milieu);
        if (fonds < 0) {
            bas = r48(milieu);
            // A trial that falls short must not be the last one, so a closed interval is reopened
            // two wide to try the next whole premium. If 1000.40 is needed and 1000 has just
            // failed, the bounds become 1000 and 1002, 1001 is tried, the upper bound drops to
            // 1001 and the search stops there.
            if (haut - bas <= 1) {
                bas = prime;
                haut = r48(bas + 2);
            }
        }
        if (fonds == 0 || haut - bas <= 1)
            break;
    }
}

// Searches for the first year's premium, on which the following ones are indexed, that brings the
// fund at the end of dernier close to zero. It starts from the fund the caller left in
// Fonds[premier - 1]. The last trial stays in the tables and may end below zero, so the checks
// made afterwards accept a fund down to -100.
void PrimePeriodiqueIFC(int16_t premier, int16_t dernier)
{
    if (!valide(premier, dernier))
        return;
    const TParametresContratIFC& p = ParametresContratIFC;
    const int n = dernier - premier + 1;
    // Payouts of 1000 over 4 years give an average of 250, an upper bound of 312.50 and a first
    // trial of 156. At 2 % indexation the second year then pays 159.12, since only the first
    // premium is cut to a whole amount.
    Etendu haut = r48(somme(premier, dernier) / n * 1.25L);
    Etendu bas = 0;
    for (int essais = 0; essais < 100000; ++essais) {
        const Etendu milieu = bas + (haut - bas) / 2;
        Etendu prime = r48(std::trunc(milieu));
        for (int k = premier; k <= dernier; ++k) {
            S.Primes[static_cast<size_t>(k - 1)] = static_cast<float>(prime);
            pasFonds(k);
            prime = r48(prime * (1 + par(p.PP_IND)));
        }
        const float fonds = S.Fonds[static_cast<size_t>(dernier)];
        if (fonds > 0)
            haut = r48(milieu);
        if (fonds < 0)
            bas = r48(milieu);
        if (fonds == 0 || haut - bas <= 1)
            break;
    }
}

// PrimePeriodiqueIFC balances only the last year, so a large early payout can leave the fund short
// on the way. The years up to the first shortfall get premiums of their own, and the later ones
// are solved again from the fund left there: with a shortfall in year 4 of 10, years 1 to 4 and 5
// to 10 are solved apart. The tables must already hold a periodic solution.
void ReajustePrimesIFC(int16_t premier, int16_t dernier)
{
    if (!valide(premier, dernier))
        return;
    int debut = premier;
    for (;;) {
        int trouve = 0;
        for (int k = debut; k <= dernier && trouve == 0; ++k)
            if (S.Echeances[static_cast<size_t>(k - 1)] > 0 && S.Fonds[static_cast<size_t>(k)] < -100)
                trouve = k;
        if (trouve == 0)
            return;
        PrimePeriodiqueIFC(static_cast<int16_t>(debut), static_cast<int16_t>(trouve));
        if (trouve < dernier)
            PrimePeriodiqueIFC(static_cast<int16_t>(trouve + 1), dernier);
        // Moving past the solved stretch makes the loop end, even if that year's fund is still
        // below the limit.
        debut = trouve + 1;
    }
}

// Searches for a single premium with which one unbroken series of periodic premiums keeps the fund
// at -100 or above in each year. S.Primes must be zero on entry for the call to PrimeUniqueIFC.
// Only the lower bound moves and the first premium that passes is kept, so it need not be the
// smallest.
void CombinaisonPrimesIFC(int16_t premier, int16_t dernier)
{
    if (!valide(premier, dernier))
        return;
    const TParametresContratIFC& p = ParametresContratIFC;
    const int16_t n = static_cast<int16_t>(dernier - premier + 1);
    PrimeUniqueIFC(1, n);
    // The single premium alone covers every year: the combination never
    // takes more than it.
    const Etendu primeUnique = par(S.PrimeCourante);
    Etendu haut = r48(1.25L * primeUnique);
    Etendu bas = 0;
    for (int essais = 0; essais < 200; ++essais) {
        const Etendu milieu = bas + (haut - bas) / 2;
        // For a single premium of 8000 the upper bound is 10000: the trials are 5000, 7500, then
        // 8750 held down to 8000.
        const Etendu prime = std::min(r48(std::trunc(milieu)), primeUnique);
        fixe(S.PrimeCourante, prime);
        S.Fonds[0] = static_cast<float>(par(p.ENCOMPTE) + prime * (1 - par(p.PU_FRAIS)));
        PrimePeriodiqueIFC(1, n);
        bool negatif = false;
        for (int k = 1; k <= n; ++k)
            negatif = negatif || S.Fonds[static_cast<size_t>(k)] < -100;
        if (!negatif)
            return;
        bas = r48(milieu);
    }
}

void EcritSolutionPrimeUnique()
{
    const int32_t n = HorizonSolutionIFC();
    const int32_t annee = AnneeTravailIFC();
    Etendu total = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        auto& ligne = S.LignesSolutions[i];
        ligne[0] = coupe(EntierEnChaine(annee + k - 1, 4) + "\t" + montant(9, S.Echeances[i]));
        ligne[1] = coupe(montant(9, S.Fonds[i + 1]));
        total += entier(S.Echeances[i]);
    }
    fixe(S.TotalEcheances, total);
    S.PrimeUniqueSolution = S.PrimeCourante;
}

void EcritSolutionPrimePeriodique()
{
    const int32_t n = HorizonSolutionIFC();
    Etendu total = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        S.LignesSolutions[i][2] = coupe(montant(8, S.Primes[i]) + "\t" + montant(8, S.Fonds[i + 1]));
        total += entier(S.Primes[i]);
    }
    fixe(S.TotalPrimesPeriodiques, total);
}

void EcritSolutionCombinaison()
{
    const int32_t n = HorizonSolutionIFC();
    // The single premium is part of what the combination costs, so the total starts from it.
    Etendu total = std::nearbyint(par(S.PrimeCourante));
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        S.LignesSolutions[i][3] = coupe(montant(8, S.Primes[i]) + "\t" + montant(8, S.Fonds[i + 1]));
        total += entier(S.Primes[i]);
    }
    fixe(S.TotalCombinaison, total);
    S.PrimeUniqueCombinaison = S.PrimeCourante;
}

bool CalculeSolutionsIFC(std::string* erreur)
{
    const std::string message = ControleParametresContratIFC();
    if (!message.empty()) {
        if (erreur)
            *erreur = message;
        return false;
    }
    // The tables made afresh keep the schedule.
    const auto tablesNeuves = [] {
        const std::vector<float> echeances = S.Echeances;
        const int32_t horizon = S.Horizon;
        AlloueTablesSolutionIFC();
        S.Echeances = echeances;
        S.Horizon = horizon;
    };
    if (S.Fonds.size() != kAnneesSolutionIFC + 1)
        tablesNeuves();
    TParametresContratIFC& p = ParametresContratIFC;
    const auto n = static_cast<int16_t>(HorizonSolutionIFC());
    if (n < 1) {
        // Nothing to finance: zero solutions and an empty table.
        tablesNeuves();
        return true;
    }

    // The single premium's simulation also adds S.Primes, so premiums left by an earlier
    // calculation have to be cleared first.
    videTables();
    PrimeUniqueIFC(1, n);
    EcritSolutionPrimeUnique();

    S.PrimeCourante.fixe(0);
    videTables();
    // PrimePeriodiqueIFC does not set its opening fund; without this line it would start from the
    // zero just written.
    S.Fonds[0] = static_cast<float>(par(p.ENCOMPTE));
    PrimePeriodiqueIFC(1, n);
    ReajustePrimesIFC(1, n);
    EcritSolutionPrimePeriodique();

    if (par(p.PU3) == 0) {
        videTables();
        CombinaisonPrimesIFC(1, n);
    } else {
        // A premium above the one that covers everything alone is brought down to it in the
        // parameters themselves: 12000 imposed against a single premium of 8000 becomes 8000, and
        // a later save writes 8000.
        if (par(p.PU3) > par(S.PrimeUniqueSolution))
            p.PU3 = S.PrimeUniqueSolution;
        S.PrimeCourante = p.PU3;
        S.Fonds[0] = static_cast<float>(par(p.ENCOMPTE) + par(S.PrimeCourante) * (1 - par(p.PU_FRAIS)));
        PrimePeriodiqueIFC(1, n);
        ReajustePrimesIFC(1, n);
    }
    EcritSolutionCombinaison();
    return true;
}

namespace {

constexpr const char* kProduitIFC = "IFC*****";

// Reads the company's row; false (buffer cleared) when absent or foreign.
bool chercheProduitIFC()
{
    HLitRecherche("PRODUITS", "CLEFPROD", CompleteChaine(kProduitIFC, 8) + CompleteChaine(CodeSocieteCourante, 8));
    // The search may stop on another row, so product and company are both checked before the row
    // counts as found.
    if (!HEnDehors() && PRODUITS.text(produits::CODPROD) == kProduitIFC
        && CompleteChaine(PRODUITS.text(produits::CODSOC), 8) == CompleteChaine(CodeSocieteCourante, 8))
        return true;
    PRODUITS.clear();
    return false;
}

} // namespace

void LitProduitIFC()
{
    chercheProduitIFC();
    const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    auto* cible = reinterpret_cast<uint8_t*>(&ParametresContratIFC);
    // Zeroed first so that a block shorter than the parameters leaves the remaining ones at zero.
    std::fill_n(cible, sizeof ParametresContratIFC, uint8_t{0});
    std::copy_n(bloc.begin(), std::min(bloc.size(), sizeof ParametresContratIFC), cible);
}

void EnregistreProduitIFC()
{
    // Reading the row again loads the rest of its block into the buffer, so that writing over the
    // first bytes keeps it.
    const bool existe = chercheProduitIFC();
    if (!existe) {
        PRODUITS.setText(produits::CODPROD, kProduitIFC);
        PRODUITS.setText(produits::CODSOC, CodeSocieteCourante);
        PRODUITS.setText(produits::MARQUE, "E");
    }
    const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    const auto* source = reinterpret_cast<const uint8_t*>(&ParametresContratIFC);
    std::copy_n(source, std::min(bloc.size(), sizeof ParametresContratIFC), bloc.begin());
    if (existe)
        HModifie("PRODUITS");
    else
        HAjoute("PRODUITS");
}

bool ProduitIFCEnregistre()
{
    // A company without a row gives false even when its parameters are all zero.
    if (!chercheProduitIFC())
        return false;
    const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    const auto* parametres = reinterpret_cast<const uint8_t*>(&ParametresContratIFC);
    const size_t n = std::min(bloc.size(), sizeof ParametresContratIFC);
    return std::equal(parametres, parametres + n, bloc.begin());
}
