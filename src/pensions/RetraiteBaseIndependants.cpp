/*
 * Computes one person's base pension in one profession under one of four sets of rules and puts it
 * in the key's result row. Each entry point takes the same path: zeros when it is too late, else
 * the periods are gathered and priced into an acquired and a future amount, the reduction or
 * increase is worked out, then the reversions, and the row is written last. The order matters,
 * because rates and reversions apply to amounts already capped. Table reads work on a current row,
 * so the result row is loaded again just before it is filled.
 */
#include "pensions/RetraiteBaseIndependants.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <vector>

namespace {

// One period of the key's profession; a running one ends at the working date.
struct Periode {
    std::string debut;
    std::string fin;
    // Kept apart from `fin`, which holds today's date for a running period and no longer tells it
    // from a closed one.
    bool enCours = false;
};

// The person's periods of the key's profession in the company, in key order;
// none when PROFES does not know the profession.
std::vector<Periode> periodes(const CalculRetraite& calcul)
{
    std::vector<Periode> liste;
    HLitRecherche("PROFES", "CODPROF", calcul.profession());
    if (HEnDehors() || PROFES.keyText(1) != calcul.profession())
        return liste;
    // The prefix is person, company and profession, 9 + 8 + 5 = 22 characters. Rows sharing it are
    // consecutive in key order, so the first different one ends the loop.
    for (HLitRecherche("PERIOCLI", "CODCLISOCPER", calcul.cle());
         !HEnDehors() && Gauche(PERIOCLI.keyText(1), 22) == calcul.cle(); HLitSuivant("PERIOCLI", "CODCLISOCPER")) {
        const bool enCours = MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O";
        liste.push_back({PERIOCLI.text(periocli::DEBUT), enCours ? calcul.aujourdhui() : PERIOCLI.text(periocli::FIN),
                         enCours});
    }
    return liste;
}

// The retirement date: the retirement year and the birth month and day.
std::string dateRetraite(const CalculRetraite& calcul)
{
    // `Milieu` counts from 1: a birth on 19680315 and the year 2032 give 2032 + 0315 = 20320315.
    return calcul.texteAnneeRetraite() + Milieu(calcul.situation().birthDate, 5, 4);
}

// What the row of the key gives the computation.
struct Ligne {
    bool existe = false;
    bool projette = false;
    double ptsBase = 0;
    double ptsCompl = 0;
};

// Copies the inputs while the row is current. Without a row the defaults stay: zero yearly points,
// and rates that leave the future amount alone.
Ligne litLigne(const CalculRetraite& calcul)
{
    Ligne l;
    l.existe = calcul.litLigne();
    if (l.existe) {
        l.projette = calcul.projette();
        l.ptsBase = LitResultat(resultat::PTSBASE);
        l.ptsCompl = LitResultat(resultat::PTSCOMPL);
    }
    return l;
}

// Reduction and increase are positive amounts kept beside the pension, not netted into `acquise`
// or `future`. An empty Pension is all zeros, as written when it is too late.
struct Pension {
    double acquise = 0, future = 0;
    double decote = 0, majoration = 0;
    double reversion = 0, reversionRetraite = 0;
};

// Writes the results into the key's row, read again (nothing without a row).
void ecrit(const CalculRetraite& calcul, const Pension& p, int32_t ageRetraite)
{
    // FixeResultat names no row, so the key's row must be the current one again after the other
    // reads.
    if (!calcul.litLigne())
        return;
    using namespace resultat;
    FixeResultat(RBACQUIS, p.acquise);
    FixeResultat(RBFUTUR, p.future);
    FixeResultat(RBDECOTE, p.decote);
    FixeResultat(RBMAJOR, p.majoration);
    FixeResultat(RBREVERS, p.reversion);
    FixeResultat(RBREVRET, p.reversionRetraite);
    calcul.ecrit(ageRetraite);
}

// Reduction rate for missing quarters: 1.25 % for each quarter missing or
// before the full-rate age, whichever fewer, 25 % at most.
double tauxDecoteTrimestres(const CalculRetraite& calcul, int32_t trimestres, int32_t requis)
{
    // For example, 152 quarters of 172, full rate at 67, planned at 64: 20 are missing, but 4 * 3
    // = 12 is fewer, so the rate is 0.15. The cap is reached at 20 quarters.
    const int32_t tauxPlein = AgeTauxPlein(calcul.situation().birthDate);
    if (calcul.ageRetraite() >= tauxPlein || trimestres >= requis)
        return 0;
    return std::min(0.0125 * std::min(requis - trimestres, 4 * (tauxPlein - calcul.ageRetraite())), 0.25);
}

int32_t trimestresRequis(const CalculRetraite& calcul)
{
    return TrimestresRequis(Gauche(calcul.situation().birthDate, 4), calcul.texteAnneeRetraite());
}

// Reduction and increase at the rates, on the future amount only when it is
// projected.
void appliqueTaux(Pension& p, double decote, double majoration, bool projette)
{
    p.decote = p.acquise * decote + (projette ? p.future * decote : 0);
    p.majoration = p.acquise * majoration + (projette ? p.future * majoration : 0);
}

// Reversions at `taux` of the acquired amount (when the spouse is old enough)
// and of the whole pension, shared by the years of marriage.
void reversions(const CalculRetraite& calcul, Pension& p, double taux, bool conjointEligible, int32_t anterieures)
{
    // Call once the amounts are final. 10000 acquired and 2000 future at 0.54, with shares of one
    // half, give 2700 and 3240. The spouse's age bears on the first alone; the reduction is taken
    // off neither.
    const PartsReversion parts = calcul.partsReversion(anterieures);
    p.reversion = conjointEligible ? p.acquise * taux * parts.maintenant : 0;
    p.reversionRetraite = (p.acquise + p.future) * taux * parts.retraite;
}

int32_t ageConjoint(const CalculRetraite& calcul)
{
    return calcul.ageAujourdhui(calcul.situation().spouseBirthDate);
}

} // namespace

void RetraiteBasePROFLIB(const std::string& cle)
{
    constexpr double kValeurPoint = 0.654;
    constexpr int32_t kAgeRetraite = 65;
    const CalculRetraite calcul(cle);
    if (calcul.depasse())
        return ecrit(calcul, {}, kAgeRetraite);
    const Ligne ligne = litLigne(calcul);
    const RecSituationClient& s = calcul.situation();

    Pension p;
    const std::vector<Periode> liste = periodes(calcul);
    // The points are counted once, however many periods there are; without a period of the
    // profession they count nothing.
    if (!liste.empty())
        for (const LigneFonds& l : calcul.lignesFonds("PROFLIB"))
            p.acquise += l.points * kValeurPoint;
    for (const Periode& periode : liste)
        if (periode.enCours)
            p.future += (calcul.ageRetraite() - calcul.ageActuel()) * ligne.ptsBase * kValeurPoint;

    int32_t trimestres = TrimestresCotises(calcul.personne(), calcul.societe());
    // Added before the comparison with the required quarters, so the 8 a child can cancel a
    // reduction or bring an increase.
    if (s.sex != "1")
        trimestres += 8 * calcul.enfants();
    const int32_t requis = trimestresRequis(calcul);
    // 4 quarters too many give 0.03. The reduction rate is then zero, so the two exclude each
    // other.
    const double majoration = requis < trimestres ? (trimestres - requis) * 0.0075 : 0;
    appliqueTaux(p, tauxDecoteTrimestres(calcul, trimestres, requis), majoration, ligne.projette);
    reversions(calcul, p, 0.54, ageConjoint(calcul) >= 55, s.spouseMarriageYears);
    ecrit(calcul, p, kAgeRetraite);
}

void RetraiteBaseProrata(const std::string& cle)
{
    constexpr double kPensionComplete = 18964;
    constexpr double kCarriereCourte = 4023.51; // the pension of 15 years
    constexpr int32_t kAgeRetraite = 60;
    const CalculRetraite calcul(cle);
    if (calcul.depasse())
        return ecrit(calcul, {}, kAgeRetraite);
    const Ligne ligne = litLigne(calcul);
    const RecSituationClient& s = calcul.situation();
    const std::string retraite = dateRetraite(calcul);
    const std::string& aujourdhui = calcul.aujourdhui();
    const int32_t requis = trimestresRequis(calcul);

    Pension p;
    // Months serve the proportional formula: 120 months are 40 quarters, and 40 of 172 give 40 *
    // 18964 / 172 = 4410.23. Years choose between the two formulas.
    double faites = 0, aVenir = 0; // years
    for (const Periode& periode : periodes(calcul)) {
        faites += DureeEnAnnees(periode.debut, periode.fin, 0);
        p.acquise += DureeEnMois(periode.debut, periode.fin, 0) / 3.0 * kPensionComplete / requis;
        if (periode.enCours) {
            aVenir += DureeEnAnnees(aujourdhui, retraite, 0);
            p.future += DureeEnMois(aujourdhui, retraite, 0) / 3.0 * kPensionComplete / requis;
        }
    }
    // Each part is capped, then the future one gives way: 15000 acquired and 6000 future leave
    // 3964 future.
    p.acquise = std::min(p.acquise, kPensionComplete);
    p.future = std::min(p.future, kPensionComplete);
    if (p.acquise + p.future > kPensionComplete)
        p.future = kPensionComplete - p.acquise;
    // Replaces the amounts above: 6 years done and 3 to come give 1609.40 and 804.70. Without any
    // period both are zero.
    if (faites + aVenir <= 15) {
        p.acquise = faites / 15 * kCarriereCourte;
        p.future = aVenir / 15 * kCarriereCourte;
    }

    const int32_t trimestres = TrimestresCotises(calcul.personne(), calcul.societe());
    const double majoration = requis < trimestres ? (trimestres - requis) * 0.0125 : 0;
    // Nothing at all before 60, neither pension nor its reduction or increase.
    if (calcul.ageRetraite() < 60)
        p = {};
    else
        appliqueTaux(p, tauxDecoteTrimestres(calcul, trimestres, requis), majoration, ligne.projette);
    // After the reset, so that a retirement before 60 leaves no reversion either.
    reversions(calcul, p, 0.5, ageConjoint(calcul) >= 60, s.spouseMarriageYears);
    ecrit(calcul, p, kAgeRetraite);
}

void RetraiteBaseEXPLAGR1(const std::string& cle)
{
    constexpr double kForfait = 4023.51;
    constexpr double kValeurPoint = 4.49;
    constexpr int32_t kAgeRetraite = 55;
    const CalculRetraite calcul(cle);
    // An age equal to the present one also gives zeros: no year is left to project.
    if (calcul.ageRetraite() <= calcul.ageActuel())
        return ecrit(calcul, {}, kAgeRetraite);
    const Ligne ligne = litLigne(calcul);
    const RecSituationClient& s = calcul.situation();
    const std::string retraite = dateRetraite(calcul);
    const int32_t requis = trimestresRequis(calcul);
    auto forfait = [&](const std::string& debut, const std::string& fin) {
        return std::min(DureeEnMois(debut, fin, 0) / 3.0 * kForfait / requis, kForfait);
    };

    Pension p;
    for (const Periode& periode : periodes(calcul)) {
        p.acquise += forfait(periode.debut, periode.fin);
        if (periode.enCours)
            p.future += forfait(calcul.aujourdhui(), retraite);
    }
    p.acquise = std::min(p.acquise, kForfait);
    p.future = std::min(p.future, kForfait);
    if (p.acquise + p.future > kForfait)
        p.future = kForfait - p.acquise;

    // Added after the cap, which bounds the flat pension alone, and without asking for a period of
    // the profession.
    for (const LigneFonds& l : calcul.lignesFonds("EXPLAGR1"))
        p.acquise += l.points * kValeurPoint;
    p.future += calcul.projection(ligne.ptsCompl, kValeurPoint);

    // 10 % for each year missing or before the full-rate age, whichever
    // fewer, 50 % at most; none past the full-rate age.
    const int32_t trimestres = TrimestresCotises(calcul.personne(), calcul.societe());
    double decote = 0;
    if (trimestres < requis) {
        // 160 quarters of 172 are 3 years short; planned 2 years before the full-rate age, the
        // fewer counts and the rate is 0.2. Past that age the difference is negative and the clamp
        // gives 0.
        const double annees = std::min(requis / 4.0 - trimestres / 4.0,
                                       static_cast<double>(AgeTauxPlein(s.birthDate) - calcul.ageRetraite()));
        decote = std::clamp(0.1 * annees, 0.0, 0.5);
    }
    appliqueTaux(p, decote, calcul.enfants() > 2 ? 0.1 : 0, ligne.projette);
    reversions(calcul, p, 0.54, true, s.marriageYears);
    ecrit(calcul, p, kAgeRetraite);
}

void RetraiteBaseFONCTION01(const std::string& cle)
{
    constexpr double kTauxAnnee = 0.01807;
    constexpr double kAnneesMaximum = 40;
    const CalculRetraite calcul(cle);
    const RecSituationClient& s = calcul.situation();
    const int32_t ageRetraite = AgeTauxPlein(s.birthDate);
    if (calcul.depasse())
        return ecrit(calcul, {}, ageRetraite);

    double annees = 0, salaire = 0;
    bool enCours = false;
    // Each period overwrites the salary, so the last one in key order decides, while the years add
    // up over all.
    for (const Periode& periode : periodes(calcul)) {
        if (periode.enCours) {
            enCours = true;
            salaire = s.salaries;
        } else {
            // Reset first: a closed period without salary rows leaves no salary. Of several rows,
            // the last in key order stays.
            salaire = 0;
            for (HLitRecherche("SALCLI", "CODCLISOCSAL", calcul.cle());
                 !HEnDehors() && Gauche(SALCLI.keyText(1), 22) == calcul.cle(); HLitSuivant("SALCLI", "CODCLISOCSAL"))
                salaire = SALCLI.real(salcli::SALAIRE);
        }
        annees += DureeEnAnnees(periode.debut, periode.fin, 0);
    }
    // This fund's points are compared as years of service; the larger count is kept, not the sum.
    for (const LigneFonds& l : calcul.lignesFonds("FONCTION01"))
        annees = std::max(annees, l.points);
    annees = std::min(annees, kAnneesMaximum);

    Pension p;
    p.acquise = salaire * kTauxAnnee * annees;
    if (enCours) {
        // After 35 years, 10 more to the planned age count as 5, the room left under 40.
        const double aVenir = std::min<double>(calcul.ageRetraite() - calcul.ageActuel(), kAnneesMaximum - annees);
        p.future = salaire * kTauxAnnee * aVenir;
    }
    const int32_t enfants = calcul.enfants();
    if (enfants > 2)
        p.majoration = (p.acquise + p.future) * (0.1 + 0.05 * std::max(enfants - 3, 0));
    // Pension and increase together may not exceed the salary. 40 years give 72.28 % of it, so
    // with nine children the 40 % increase is cut to the remaining 27.72 %.
    p.majoration = std::clamp(salaire - p.acquise - p.future, 0.0, p.majoration);
    reversions(calcul, p, 0.5, true, s.marriageYears);
    ecrit(calcul, p, ageRetraite);
}
