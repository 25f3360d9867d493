/*
 * Computes the employees' complementary pensions of schemes A and B in one pass and stores them in
 * the PROFCLI row. Rates of an earlier arrangement are first moved into the current ones, because
 * the whole computation reads only the latter. Held points are priced from RETCOSAL and CAISSRET,
 * then yearly income is cut into bands, turned into points and multiplied by the projected years.
 * Increases and reductions are both taken on the sum of held and projected amounts, and the
 * reversions come last because they need the reduction and the children factors.
 */
#include "pensions/RetraiteComplementaireSalarie.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>

namespace {

// Reduction coefficients for 0 to 9 years of anticipation; 10 to 50: 0.57.
constexpr double kCoefficients[] = {0, 0.04, 0.08, 0.12, 0.17, 0.22, 0.29, 0.36, 0.43, 0.50};

} // namespace

namespace complementaire_salarie {

// With an income of 250000, a ceiling of 40000 and a width of 3, the bands are 40000, 120000 and
// 90000. Income above the last band is dropped.
Tranches DecoupeTranches(double revenu, double plafond, double largeur2, bool avecBande3)
{
    Tranches t;
    t.b1 = std::min(revenu, plafond);
    const double reste = revenu - t.b1;
    if (reste > 0) {
        t.b2 = std::min(reste, largeur2 * plafond);
        const double auDela = reste - t.b2;
        if (avecBande3 && auDela > 0)
            t.b3 = std::min(auDela, 4 * plafond);
    }
    return t;
}

// Zero, negative and over 50 years all give no reduction; 5 years give 0.22 and 12 years give
// 0.57.
double CoefficientAnticipation(int32_t annees)
{
    if (annees <= 0 || annees > 50)
        return 0;
    return annees < 10 ? kCoefficients[annees] : 0.57;
}

// With 41.5 years required, 39.75 acquired, full rate at 65 and retirement at 62, 1.75 is below 3
// and is truncated to 1. Before 60 with a sufficient duration the result can be negative, which
// CoefficientAnticipation turns into 0.
int32_t AnneesAnticipation(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite)
{
    if (!(requis > acquis || ageRetraite < 60))
        return 0;
    const int32_t avantTauxPlein = ageTauxPlein - ageRetraite;
    return requis - acquis < avantTauxPlein ? static_cast<int32_t>(requis - acquis) : avantTauxPlein;
}

double FacteurEnfantsA(int32_t enfants)
{
    return enfants >= 3 ? 1.1 : 1.0;
}

// Three children give 1.1, five give 1.2, and seven or more stay at 1.3.
double FacteurEnfantsB(int32_t enfants)
{
    if (enfants <= 2)
        return 1.0;
    return enfants >= 7 ? 1.3 : 1.1 + 0.05 * (enfants - 3);
}

// Each year below 60 costs 1.6 %: a spouse of 57 gets 0.952, and one of 55 gets 0.92.
double FacteurReversionB(int32_t ageConjoint)
{
    if (ageConjoint < 55)
        return 0;
    return ageConjoint >= 60 ? 1.0 : static_cast<double>(1 - 0.016L * (60 - ageConjoint));
}

} // namespace complementaire_salarie

namespace {

using namespace complementaire_salarie;

constexpr const char* kFondsUnifie = "00047"; // prices the unified points and projection
constexpr const char* kFondsB = "01000"; // the scheme B fund of the points held
constexpr long double kTauxReversion = 0.6L;
constexpr double kPointsMinimumB = 7.5 * 100; // guaranteed scheme B points per unit of rate
constexpr int32_t kAgeCalcul = 60;

// A percentage rate's nearest whole number.
int32_t pourcent(double taux)
{
    // A rate of 0.004 rounds to 0, so the tests built on this treat it as not entered.
    return Arrondi(taux * 100);
}

struct Caisse {
    double valeurPoint = 0;
    double salaireReference = 0;
};

// A fund of CAISSRET; a fund that does not exist counts with zero values.
Caisse caisse(const std::string& code)
{
    HLitRecherche("CAISSRET", "CODRUBR", code);
    // The code is compared as well, so a search that stops on another row also gives zero values
    // instead of that row's prices.
    if (HEnDehors() || CAISSRET.text(caissret::CODRUBR) != code)
        return {};
    return {CAISSRET.real(caissret::VALPOINT), CAISSRET.real(caissret::SALREF)};
}

// Yearly points bought by an amount of contributions.
double points(double cotisations, double salaireReference)
{
    // A reference salary that rounds to zero hundredths buys no points, which also keeps the
    // division away from zero.
    return pourcent(salaireReference) == 0 ? 0 : cotisations / salaireReference;
}

// Rates of an earlier arrangement take the place of the current ones when
// only they were entered; they are not read further.
void tauxAnciens(RecSituationClient& s)
{
    auto& anciens = s.values1; // scheme A, scheme B band B, scheme B band C
    auto& taux = s.contributionRates; // scheme A bands 1 and 2, scheme B bands B and C
    if (pourcent(static_cast<double>(anciens[0]) + anciens[1] + anciens[2]) > 0
        && pourcent(static_cast<double>(taux[0]) + taux[1] + taux[2]) == 0)
        taux = {anciens[0], 0, anciens[1], anciens[2]};
    // The earlier rates are cleared whether or not they were used, so current rates win when both
    // were entered.
    anciens = {};
}

struct Resultats {
    double acquisA = 0, futurA = 0, acquisB = 0, futurB = 0;
    double decoteA = 0, decoteB = 0, majorationA = 0, majorationB = 0;
    double reversionA = 0, reversionRetraiteA = 0, reversionB = 0, reversionRetraiteB = 0;
};

// Fills both schemes side by side, so an amount that does not apply simply stays at its initial
// zero.
Resultats calcule(const CalculRetraite& calcul)
{
    const RecSituationClient& s = calcul.situation();
    const double tauxArrcoT1 = s.contributionRates[0];
    const double tauxArrcoT2 = s.contributionRates[1];
    const double tauxAgircB = s.contributionRates[2];
    const double tauxAgircC = s.contributionRates[3];
    const double pointsUnifies = s.values2[0];
    const double tauxUnifieT1 = s.values2[1];
    const double tauxUnifieT2 = s.values2[2];
    // A scheme B rate on band B makes the person an executive here, which changes both the band
    // widths and the scheme that receives band 2.
    const bool cadre = pourcent(tauxAgircB) > 0;
    Resultats r;

    // Points held: every scheme A fund, the unified points, the scheme B fund.
    const std::string personneSociete = calcul.personne() + calcul.societe();
    // Person (9), company (8) and "00" make the 19 characters compared in the loop, so every fund
    // whose code starts with "00" counts in scheme A.
    const std::string prefixeA = personneSociete + "00";
    for (HLitRecherche("RETCOSAL", "CODCLISOCRET", prefixeA);
         !HEnDehors() && Gauche(RETCOSAL.keyText(1), 19) == prefixeA; HLitSuivant("RETCOSAL", "CODCLISOCRET")) {
        const double detenus = RETCOSAL.real(retcosal::NBPOINTS);
        r.acquisA += detenus * caisse(RETCOSAL.text(retcosal::CODRUBR)).valeurPoint;
    }
    if (pointsUnifies >= 1)
        r.acquisA += pointsUnifies * caisse(kFondsUnifie).valeurPoint;
    const Caisse fondsB = caisse(kFondsB);
    HLitRecherche("RETCOSAL", "CODCLISOCRET", personneSociete + kFondsB);
    if (!HEnDehors() && RETCOSAL.keyText(1) == personneSociete + kFondsB)
        r.acquisB = RETCOSAL.real(retcosal::NBPOINTS) * fondsB.valeurPoint;

    // Points the yearly income buys up to the planned age.
    if (calcul.projette()) {
        // The current year's ceiling serves for all projected years; neither income nor ceiling
        // grows in the projection.
        const double plafond = LitPlafondSecu(EntierEnChaine(calcul.anneeCourante(), 4));
        const double annees = calcul.anneesProjetees();
        const bool unifie = pourcent(tauxUnifieT1) != 0;
        const bool avecBande3 = unifie || cadre;
        // Band 2 is three ceilings wide in the unified arrangement or for an executive, with band
        // 3 beyond it; otherwise it is two ceilings wide and nothing follows.
        const Tranches t = DecoupeTranches(s.salaries, plafond, avecBande3 ? 3 : 2, avecBande3);
        if (unifie) {
            const Caisse c = caisse(kFondsUnifie);
            const double p1 = points(t.b1 * tauxUnifieT1, c.salaireReference);
            // Bands 2 and 3 share one rate here, and everything goes to scheme A, so the projected
            // scheme B amount stays 0.
            const double p2 = points(t.b2 * tauxUnifieT2 + t.b3 * tauxUnifieT2, c.salaireReference);
            r.futurA = annees * p1 * c.valeurPoint + annees * p2 * c.valeurPoint;
        } else {
            const Caisse a = caisse(s.firstFund);
            // Band 2 feeds scheme A only for a person who is not an executive; an executive's band
            // 2 buys scheme B points below, so it must not count twice.
            const double p1 = points(t.b1 * tauxArrcoT1 + (cadre ? 0 : t.b2 * tauxArrcoT2), a.salaireReference);
            r.futurA = annees * p1 * a.valeurPoint;
            if (cadre) {
                const Caisse b = caisse(s.secondFund);
                double p2 = points(t.b2 * tauxAgircB, b.salaireReference) + points(t.b3 * tauxAgircC, b.salaireReference);
                // The guarantee applies to yearly points before the multiplication by years: a
                // rate of 0.16 guarantees 120 points a year.
                p2 = std::max(p2, kPointsMinimumB * tauxAgircB);
                r.futurB = annees * p2 * b.valeurPoint;
            }
        }
    }

    // Children increases.
    const int32_t enfants = calcul.enfants();
    const double facteurA = FacteurEnfantsA(enfants);
    const double facteurB = FacteurEnfantsB(enfants);
    // The factors include the base, hence the subtraction of 1; the increase is taken before any
    // reduction.
    r.majorationA = (r.acquisA + r.futurA) * (facteurA - 1);
    r.majorationB = (r.acquisB + r.futurB) * (facteurB - 1);

    // Reduction for a start before the full rate.
    double assurance = s.sex != "1" ? 2.0 * enfants : 0;
    assurance += TrimestresCotises(calcul.personne(), calcul.societe()) / 4.0;
    assurance = static_cast<int64_t>(assurance * 4) / 4.0;
    const double requis = TrimestresRequis(Gauche(s.birthDate, 4), calcul.texteAnneeRetraite()) / 4.0;
    // One coefficient serves both schemes, from durations in years: 166 required quarters are
    // 41.5.
    const double coefficient = CoefficientAnticipation(AnneesAnticipation(requis, assurance, AgeTauxPlein(s.birthDate), s.retirementAge));
    r.decoteA = (r.acquisA + r.futurA) * coefficient;
    r.decoteB = (r.acquisB + r.futurB) * coefficient;

    // The spouse's reversions.
    if (MajusculeSansAccent(s.familySituation) != "M")
        return r;
    const int32_t ageConjoint = calcul.ageAujourdhui(s.spouseBirthDate);
    if (ageConjoint >= 55) {
        r.reversionA = kTauxReversion * r.acquisA;
        r.reversionB = kTauxReversion * r.acquisB * FacteurReversionB(ageConjoint);
    }
    // Unlike the reversion now, this one is net of the reduction: 1000 held, 500 projected and a
    // coefficient of 0.04 give 0.6 * 1440 = 864.
    r.reversionRetraiteA = kTauxReversion * (r.acquisA + r.futurA - r.decoteA);
    r.reversionRetraiteB = kTauxReversion * (r.acquisB + r.futurB - r.decoteB);
    // The spouse's share is this marriage's years over all years of marriage: 20 years after 5
    // earlier ones give 0.8. A marriage of less than one year keeps both shares at 1.
    double partMaintenant = 1, partRetraite = 1;
    const int32_t anterieures = std::max(s.marriageYears, 0);
    const int32_t mariage = calcul.ageAujourdhui(s.marriageDate);
    if (mariage >= 1) {
        const int32_t mariageRetraite = std::max(calcul.ageAnneeRetraite(s.marriageDate), 0);
        partMaintenant = static_cast<double>(mariage) / (mariage + anterieures);
        // The test avoids dividing by zero when there are no years on either side.
        partRetraite = mariageRetraite + anterieures > 0
            ? static_cast<double>(mariageRetraite) / (mariageRetraite + anterieures)
            : 0;
    }
    r.reversionA *= facteurA * partMaintenant;
    r.reversionB *= facteurB * partMaintenant;
    r.reversionRetraiteA *= facteurA * partRetraite;
    r.reversionRetraiteB *= facteurB * partRetraite;
    return r;
}

} // namespace

void RetraiteComplementaireSalarie(const std::string& cle)
{
    CalculRetraite calcul(cle);
    // This changes the situation held by calcul, so it has to run before calcule reads the rates,
    // and calcul cannot be const.
    tauxAnciens(calcul.situation());
    if (!calcul.litLigne())
        return;
    EffaceResultats(CoucheRetraite::Complementaire);
    if (calcul.depasse()) {
        // A person past the planned age still has the row written, with cleared results and the
        // planned age instead of 60.
        calcul.ecrit(calcul.ageRetraite());
        return;
    }
    const Resultats r = calcule(calcul);
    using namespace resultat;
    FixeResultat(RCACQUIS, r.acquisA);
    FixeResultat(RCFUTUR, r.futurA);
    FixeResultat(RC2ACQUIS, r.acquisB);
    FixeResultat(RC2FUTUR, r.futurB);
    FixeResultat(RCDECOTE, r.decoteA);
    FixeResultat(RC2DECOTE, r.decoteB);
    FixeResultat(RCMAJOR, r.majorationA);
    FixeResultat(RC2MAJOR, r.majorationB);
    FixeResultat(RCREVERS, r.reversionA);
    FixeResultat(RCREVRET, r.reversionRetraiteA);
    FixeResultat(RC2REVERS, r.reversionB);
    FixeResultat(RC2REVRET, r.reversionRetraiteB);
    calcul.ecrit(kAgeCalcul);
}
