/*
 * Computes the complementary pensions of traders and craftsmen with one routine that is given the
 * trade and its list of fund codes. The PROFCLI row is read and its results are cleared before
 * anything is computed, so an early exit still leaves zeros. Held and projected points are then
 * priced, and the reduction, the children increase and the spouse's reversions are derived from
 * those two amounts. The trade decides which reduction rate applies and whether a start before 60
 * cancels the pension.
 */
#include "pensions/RetraiteCommercantsArtisans.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Craftsmen's rates for 1 to 5 years before the full-rate age, and for 13 to
// 20 missing quarters (1 to 12: 1 % each).
constexpr double kArtisansAnnees[] = {0.04, 0.08, 0.12, 0.17, 0.22};
// Index 0 stands for 13 missing quarters, so 16 quarters give 0.17, and 20 or more give the last
// entry, 0.22.
constexpr double kArtisansTrimestres[] = {0.1325, 0.145, 0.1575, 0.17, 0.1825, 0.195, 0.2075, 0.22};

} // namespace

namespace commercants_artisans {

// Two years early with 3 quarters missing compares 0.10 with 0.0375 and gives 0.0375.
double TauxDecoteCommercants(int32_t anneesAvantTauxPlein, int32_t trimestresManquants)
{
    const float parAnnees = static_cast<float>(0.05L * anneesAvantTauxPlein);
    const float parTrimestres = static_cast<float>(0.0125L * trimestresManquants);
    // The floor covers negative counts, so a career with nothing missing on either side has no
    // reduction.
    return std::max(std::min(parAnnees, parTrimestres), 0.0f);
}

double TauxDecoteArtisans(int32_t anneesAvantTauxPlein, int32_t trimestresManquants)
{
    // A count of zero or less leaves its rate at 0, which the final minimum then returns. Three
    // years early with 14 quarters missing compares 0.12 with 0.145 and gives 0.12.
    double parAnnees = 0;
    if (anneesAvantTauxPlein > 0)
        parAnnees = kArtisansAnnees[std::min(anneesAvantTauxPlein, 5) - 1];
    double parTrimestres = 0;
    if (trimestresManquants > 0 && trimestresManquants <= 12)
        parTrimestres = 0.01 * trimestresManquants;
    else if (trimestresManquants > 12)
        parTrimestres = kArtisansTrimestres[std::min(trimestresManquants, 20) - 13];
    return std::min(parAnnees, parTrimestres);
}

} // namespace commercants_artisans

namespace {

using namespace commercants_artisans;

constexpr long double kValeurPoint = 1.335L;
constexpr long double kTauxReversion = 0.6L;
constexpr int32_t kAgeReversionConjointe = 55; // a woman's spouse; a man's: the full-rate age
constexpr int32_t kAgeRetraite = 55;

enum class Metier { Commercant,
                    Artisan };

void calcule(const std::string& cle, Metier metier, std::initializer_list<const char*> fonds)
{
    const CalculRetraite calcul(cle);
    if (!calcul.litLigne())
        return;
    using namespace resultat;
    EffaceResultats(CoucheRetraite::Complementaire);
    // A person at the planned age is not projected either.
    if (calcul.ageRetraite() <= calcul.ageActuel()) {
        // The cleared results are saved directly, without going through ecrit, which is what
        // leaves AGERET as it was.
        HModifie("PROFCLI");
        return;
    }
    const RecSituationClient& s = calcul.situation();

    long double acquis = 0;
    for (const char* f : fonds)
        for (const LigneFonds& l : calcul.lignesFonds(f))
            acquis += l.points * kValeurPoint;
    long double futur = calcul.projection(LitResultat(PTSCOMPL), static_cast<double>(kValeurPoint));

    const int32_t trimestres = TrimestresCotises(calcul.personne(), calcul.societe());
    const int32_t requis = TrimestresRequis(Gauche(s.birthDate, 4), calcul.texteAnneeRetraite());
    const int32_t ageTauxPlein = AgeTauxPlein(s.birthDate);
    // Enough quarters, or a planned age at or past the full-rate age, is sufficient on its own to
    // avoid the reduction.
    auto decote = [&]() -> long double {
        if (trimestres >= requis || ageTauxPlein <= s.retirementAge)
            return 0;
        const int32_t annees = ageTauxPlein - s.retirementAge;
        const int32_t manquants = requis - trimestres;
        const double taux = metier == Metier::Commercant ? TauxDecoteCommercants(annees, manquants)
                                                         : TauxDecoteArtisans(annees, manquants);
        return (acquis + futur) * taux;
    };
    const int32_t enfants = calcul.enfants();
    long double reduction = decote();
    // Traders retiring before 60 get nothing.
    if (metier == Metier::Commercant && s.retirementAge < 60)
        acquis = futur = reduction = 0;
    // The increase is taken before the reduction: 1000 held and 500 projected give 150. It must
    // follow the zeroing above, or a trader under 60 would still receive it.
    const long double majoration = enfants >= 3 ? 0.1L * (acquis + futur) : 0;

    long double reversion = 0, reversionRetraite = 0;
    if (AvecReversion) {
        const int32_t ageConjoint = calcul.ageAujourdhui(s.spouseBirthDate);
        const int32_t ageMinimum = s.sex == "1" ? ageTauxPlein : kAgeReversionConjointe;
        // The reversion now counts only the points already held and depends on the spouse's age;
        // the one at retirement adds the projection and has no age condition.
        if (ageConjoint >= ageMinimum)
            reversion = kTauxReversion * acquis;
        reversionRetraite = kTauxReversion * (acquis + futur);
    }
    const PartsReversion parts = calcul.partsReversion();

    FixeResultat(RCACQUIS, static_cast<double>(acquis));
    FixeResultat(RCFUTUR, static_cast<double>(futur));
    FixeResultat(RCDECOTE, static_cast<double>(reduction));
    FixeResultat(RCMAJOR, static_cast<double>(majoration));
    FixeResultat(RCREVERS, static_cast<double>(reversion * parts.maintenant));
    FixeResultat(RCREVRET, static_cast<double>(reversionRetraite * parts.retraite));
    calcul.ecrit(kAgeRetraite);
}

} // namespace

void RetraiteIndustrielsCommercants(const std::string& cle)
{
    // Both funds share one point value, so their points add up as if held in a single fund.
    calcule(cle, Metier::Commercant, {"INDUSTRI02", "INDUSTRI03"});
}

void RetraiteArtisans(const std::string& cle)
{
    calcule(cle, Metier::Artisan, {"ARTISANS02"});
}
