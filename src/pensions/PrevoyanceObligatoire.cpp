/*
 * Works out the death, invalidity and sick-leave benefits of a person's mandatory scheme and
 * stores them in PROFCLI rows, in two separate stages. CalculePrevoyanceObligatoire picks a
 * calculator by profession code and returns the figures with the record numbers they are meant
 * for; EcritPrevoyanceObligatoire then reads those rows again and writes the fields. Calculators
 * may move the shared table buffers, so what they need of the row is taken beforehand and the
 * write relies on record numbers alone. Codes of the general group go through generale(), which
 * can gather several rows; the others go through calcule(), which handles one.
 */
#include "pensions/PrevoyanceObligatoire.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "pensions/PlafondsSecu.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Rates and amounts that enter a product are extended precision (the L
// literals); the fixed amounts written as they are, single precision.

using Prestations = PrestationsPrevoyance;

// What the calculators read of the row itself.
struct LigneProfession {
    // Copied out of the row before a calculator runs, because a calculator may load another
    // PROFCLI row (conjointSansActivite does).
    bool projette = false;
    double rcAcquis = 0;
    double ptsCompl = 0;
};

using Figures = std::function<Prestations(const CalculRetraite&, const LigneProfession&)>;

void ecritEntier32(int champ, int32_t valeur)
{
    // The four bytes go straight into the record buffer in the machine's own order. A field
    // narrower than that is left untouched, so the copy cannot spill into its neighbour.
    const std::span<uint8_t> octets = PROFCLI.fieldBytes(champ);
    if (octets.size() >= sizeof valeur)
        std::memcpy(octets.data(), &valeur, sizeof valeur);
}

void ecritPrestations(const Prestations& p)
{
    // This fills the PROFCLI buffer only; the row changes when the caller runs HModifie. Zero
    // figures are written as well, so that nothing of an earlier calculation stays behind.
    PROFCLI.setReal(profcli::PVCAPDC, p.capitalDeces);
    PROFCLI.setReal(profcli::PVRENTE1, p.rente1);
    PROFCLI.setReal(profcli::PVRENTE2, p.rente2);
    for (int i = 1; i <= 3; ++i)
        PROFCLI.setReal(profcli::PVINVAL, p.invalidite[static_cast<size_t>(i - 1)], i);
    PROFCLI.setReal(profcli::PVINDJOUR, p.indemniteJournaliere, 1);
    PROFCLI.setReal(profcli::PVINDJOUR, 0, 2);
    ecritEntier32(profcli::PVCARENCE, p.carence);
    ecritEntier32(profcli::PVDUREEMAX, p.dureeMax);
}

float simple(long double valeur)
{
    // Calculators keep extended precision through their steps and round here at the end; rounding
    // earlier could change the last digits stored.
    return static_cast<float>(valeur);
}

// The common frame: the key's row gets the member's figures when it
// projects, zeros otherwise; no row, nothing to write. `ptsCompl` stands for
// the row's PTSCOMPL when given.
CalculPrevoyance calcule(const std::string& cle, const Figures& figures, std::optional<double> ptsCompl = {})
{
    CalculPrevoyance c;
    const CalculRetraite calcul(cle);
    // Without a row the result has an empty `lignes`, which the writing stage takes as nothing to
    // do.
    if (!calcul.litLigne())
        return c;
    // The record number has to be noted while the buffer is still on the key's row, before
    // `figures` moves it.
    c.lignes.push_back(HNumEnr());
    // Braced values are evaluated from left to right, so projette() runs before the two results
    // are read.
    const LigneProfession ligne{calcul.projette(), LitResultat(resultat::RCACQUIS),
                                ptsCompl ? *ptsCompl : LitResultat(resultat::PTSCOMPL)};
    // A row that does not project keeps the default zeros but stays in `lignes`, so writing clears
    // its welfare fields.
    if (ligne.projette)
        c.prestations = figures(calcul, ligne);
    return c;
}

void ecrit(const CalculPrevoyance& calcul)
{
    EcritPrevoyanceObligatoire(calcul);
}

bool marie(const CalculRetraite& calcul)
{
    return calcul.situation().familySituation == "M";
}

int32_t aCharge(const CalculRetraite& calcul)
{
    return NombreEnfants(calcul.personne(), calcul.societe(), true);
}

bool enCours()
{
    // Looks at the period now in the PERIOCLI buffer, so it has a meaning only inside a loop or
    // after a read that has placed one there.
    return MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O";
}

// Running periods of the person in the key's company, any profession.
int32_t periodesEnCours(const CalculRetraite& calcul)
{
    // The 17 characters stop before the profession, which is why the count covers all professions.
    const std::string prefixe = calcul.personne() + calcul.societe();
    int32_t nombre = 0;
    for (HLitRecherche("PERIOCLI", "CODCLISOCPERDAT", prefixe);
         !HEnDehors() && Gauche(PERIOCLI.keyText(1), 17) == prefixe; HLitSuivant("PERIOCLI", "CODCLISOCPERDAT"))
        if (enCours())
            ++nombre;
    return nombre;
}

// The salary history of "07000" and "08000": the last three yearly amounts
// (a ring indexed by row number mod 3) and, revalued, every amount.
struct HistoriqueSalaires {
    // Amounts before revaluation, for the daily allowance. Slots not yet filled stay 0 and are
    // passed over there.
    std::array<double, 3> anneau{};
    std::vector<double> revalorises;
    int32_t lignes = 0;

    void ajoute(double montant, double coefficient)
    {
        // Counting first puts the rows in slots 1, 2, 0, then 1 again: the fourth amount replaces
        // the first, and the latest three remain.
        ++lignes;
        anneau[static_cast<size_t>(lignes % 3)] = montant;
        revalorises.push_back(montant * coefficient);
    }
};

// The profession's SALCLI years when the person is 60 or younger, then the
// income of the year (within the ceiling) whatever the age.
HistoriqueSalaires historique(const CalculRetraite& calcul, const PlafondsSecu& plafonds, float revenu)
{
    HistoriqueSalaires h;
    // Past 60 the past years are skipped, so the history holds at most the present income.
    if (calcul.ageActuel() <= 60) {
        const std::string& cle = calcul.cle();
        for (HLitRecherche("SALCLI", "CODCLISOCSAL", cle); !HEnDehors() && Gauche(SALCLI.keyText(1), 22) == cle;
             HLitSuivant("SALCLI", "CODCLISOCSAL")) {
            const PlafondsSecu::Annee annee = plafonds.annee(ChaineEnEntier(SALCLI.text(salcli::ANNEE)));
            // A year marked "O" counts for that year's ceiling, whatever salary the row holds.
            const bool auPlafond = MajusculeSansAccent(SALCLI.text(salcli::PLAFOND)) == "O";
            h.ajoute(auPlafond ? annee.plafond : SALCLI.real(salcli::SALAIRE), annee.coefficient);
        }
    }
    // Added after the past years so that it is among the three amounts the ring keeps. An income
    // of 0 or less adds no entry, which would otherwise pull the average down.
    if (revenu > 0) {
        const PlafondsSecu::Annee annee = plafonds.annee(calcul.anneeCourante());
        h.ajoute(std::min<double>(revenu, annee.plafond), annee.coefficient);
    }
    return h;
}

// The average of the ten best revalued amounts (of all when fewer).
long double moyenneMeilleures(std::vector<double> montants)
{
    if (montants.empty())
        return 0;
    // The list is received by value, so sorting it leaves the caller's history in its order.
    std::sort(montants.begin(), montants.end(), std::greater<>());
    // The divisor is the number of amounts kept: three years are divided by 3, twelve by 10 once
    // the two lowest are dropped.
    const size_t n = std::min<size_t>(10, montants.size());
    long double somme = 0;
    for (size_t i = 0; i < n; ++i)
        somme += montants[i];
    return somme / static_cast<long double>(n);
}

// The daily allowance: the average of the ring's positive amounts, held
// between 0.4 and 1 times the last ceiling revalued, over 720 days.
float indemniteJournaliere(const HistoriqueSalaires& h, const PlafondsSecu& plafonds)
{
    long double somme = 0;
    int32_t nombre = 0;
    for (const double montant : h.anneau)
        if (montant > 0) {
            somme += montant;
            ++nombre;
        }
    // Without a positive amount the average is 0 and the lower limit decides. With a ceiling of
    // 40000 and a coefficient of 1, that gives 16000 / 720 = 22.22; amounts of 30000, 33000 and
    // 36000 give 33000 / 720 = 45.83.
    long double d = nombre > 0 ? somme / nombre : 0;
    const PlafondsSecu::Annee derniere = plafonds.derniere();
    const long double plafond = static_cast<long double>(derniere.plafond) * derniere.coefficient;
    d = std::min(d, plafond);
    d = std::max(d, 0.4L * plafond);
    return simple(d / 720);
}

// "07000" and "08000": the same death capital; invalidity up to 60 ("07000",
// from the best revalued years) or before 60 ("08000", fixed); the daily
// allowance with exactly one ("07000") or at least one running period.
Prestations salarie(const CalculRetraite& calcul, float revenu, bool code07000)
{
    Prestations p;
    p.capitalDeces = 9237.6f;
    const PlafondsSecu plafonds;
    const int32_t enCoursNb = periodesEnCours(calcul);
    const HistoriqueSalaires h = historique(calcul, plafonds, revenu);
    const int32_t age = calcul.ageActuel();
    // At exactly 60 "07000" still has its annuities, while "08000" has already lost them.
    if (code07000 && age <= 60) {
        // Half the average, with a floor: an average of 30000 gives 15000 and 30457.56, and an
        // empty history gives 4023.51 and 19481.07.
        const long double grade2 = std::max(0.5L * moyenneMeilleures(h.revalorises), 4023.51L);
        p.invalidite = {0, simple(grade2), simple(grade2 + 15457.56L)};
    } else if (!code07000 && age < 60) {
        constexpr float kGrade2 = 8744.28f;
        p.invalidite = {0, kGrade2, simple(kGrade2 + 15457.56L)};
    }
    // A second running period removes the allowance under "07000" but not under "08000". Without
    // it the waiting days and the duration stay 0 too.
    if (code07000 ? enCoursNb == 1 : enCoursNb >= 1) {
        p.indemniteJournaliere = indemniteJournaliere(h, plafonds);
        p.carence = 15;
        p.dureeMax = 365;
    }
    return p;
}

// The class letter of the doctor's line "PCMEDEC01": 1 to 3, 0 without.
int32_t classeMedecin(const CalculRetraite& calcul)
{
    // The person (9), the company (8) and the line code (9) make the 26 characters compared below.
    const std::string prefixe = calcul.personne() + calcul.societe() + "PCMEDEC01";
    HLitRecherche("AUXILMED", "CODCLISOCAUX", prefixe);
    if (HEnDehors() || Gauche(AUXILMED.keyText(1), 26) != prefixe)
        return 0;
    // Only a capital A, B or C counts; another letter gives 0, and the doctor then has no daily
    // allowance.
    const std::string lettre = Gauche(AUXILMED.text(auxilmed::CLASSE), 1);
    return lettre == "A" ? 1 : lettre == "B" ? 2
        : lettre == "C"                      ? 3
                                             : 0;
}

Prestations medecins(const CalculRetraite& calcul)
{
    // The points of all the "MEDECINS" lines are valued together before the limits apply. Without
    // any line the sum is 0 and both limits give their minimum, 8145 and 22524.
    long double somme = 0;
    for (const LigneFonds& l : calcul.lignesFonds("MEDECINS"))
        somme += static_cast<long double>(l.points) * 75.25f;
    // The same sum is held in two ranges, `m` for the spouse's annuity and `g` for invalidity. 200
    // points make 15050, which `m` keeps and `g` raises to 22524.
    const long double m = std::clamp<long double>(somme, 8145, 16290);
    const long double g = std::clamp<long double>(somme, 22524, 30032.8L);
    const int32_t dependants = aCharge(calcul);
    const int32_t enfants = calcul.enfants();
    const bool conjoint = marie(calcul);

    Prestations p;
    p.capitalDeces = 66000;
    // Dependants set the amounts, whereas the separate count `enfants` decides the 10 % increase,
    // from four here and from three for invalidity.
    long double rente = (conjoint ? m : 0) + 9593.0L * dependants;
    if (enfants >= 4)
        rente *= 1.1L;
    p.rente1 = simple(rente);
    // The order matters: 1.35 applies to the base alone, 1.1 to the base and the dependants'
    // share. With 22524, a spouse, two dependants and fewer than three children: 30407.40 +
    // 16732.56 = 47139.96.
    long double invalidite = g;
    if (conjoint)
        invalidite *= 1.35L;
    invalidite += 8366.28L * dependants;
    if (enfants >= 3)
        invalidite *= 1.1L;
    p.invalidite = {0, simple(invalidite), simple(invalidite)};

    constexpr std::array<float, 3> kAvant60 = {75.06f, 112.59f, 150.12f};
    constexpr std::array<float, 3> kApres60 = {38.3f, 57.45f, 76.6f};
    // Class B gives 112.59 a day at 59 and 57.45 from 60 on. The waiting days and the duration
    // below are set even without a class.
    if (const int32_t classe = classeMedecin(calcul); classe > 0)
        p.indemniteJournaliere = (calcul.ageActuel() < 60 ? kAvant60 : kApres60)[static_cast<size_t>(classe - 1)];
    p.carence = 91;
    p.dureeMax = 1095;
    return p;
}

// The spouse (rank "1" and "2" swapped) has no CLIENT row, or no PROFCLI row
// in the company that projects, other than "02000". The CLIENT buffer is
// given back as it was.
bool conjointSansActivite(const CalculRetraite& calcul)
{
    const std::string& personne = calcul.personne();
    const std::string rang = Milieu(personne, 9, 1);
    // The ninth character is the rank within the same 8-character root. A rank other than "1" or
    // "2" is kept, so the search then falls on the person's own rows.
    const std::string conjoint = Gauche(personne, 8) + (rang == "1" ? "2" : rang == "2" ? "1"
                                                                                        : rang);
    const std::vector<uint8_t> client = CLIENT.save();
    HLitRecherche("CLIENT", "CODCLI", conjoint);
    const bool connu = !HEnDehors() && CLIENT.keyText(1) == conjoint;
    // Restored before the test, so that both outcomes leave the CLIENT buffer as it was. PROFCLI
    // is moved below without being restored, which calcule() allows for by noting its row first.
    CLIENT.restore(client);
    if (!connu)
        return true;
    const std::string prefixe = conjoint + calcul.societe();
    // One projecting row of another profession is enough to settle the answer, whatever rows
    // follow.
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", prefixe);
         !HEnDehors() && Gauche(PROFCLI.keyText(1), 17) == prefixe; HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        if (MajusculeSansAccent(PROFCLI.text(profcli::COTFUTURE)) == "O"
            && CompleteChaine(PROFCLI.text(profcli::CODPROF), 5) != "02000")
            return false;
    return true;
}

Prestations code10001(const CalculRetraite& calcul)
{
    const int32_t dependants = aCharge(calcul);
    const bool conjoint = marie(calcul);
    Prestations p;
    // One, two or three times 18144: single, married, married with a dependant. Dependants of an
    // unmarried person do not raise the capital.
    p.capitalDeces = !conjoint ? 18144.0f : dependants >= 1 ? 54432.0f
                                                            : 36288.0f;
    p.rente1 = static_cast<float>((conjoint ? 10080.0 : 0.0) + 7560.0 * dependants);
    long double grade1 = 7560.0L + 7560.0L * dependants;
    long double grade2 = 15120.0L + 7560.0L * dependants;
    // Copied before the spouse supplement, which goes to the first two grades and the daily
    // allowance only; moving this line down would change the third grade.
    const long double grade3 = grade2;
    long double indemnite = 55.44f + 10.08L * dependants;
    // The spouse's rows are searched only for a married person. With one dependant and an inactive
    // spouse, the first grade is 15120 + 7560 = 22680 and the allowance 55.44 + 10.08 + 10.08 =
    // 75.60.
    if (conjoint && conjointSansActivite(calcul)) {
        grade1 += 7560;
        grade2 += 7560;
        indemnite += 10.08L;
    }
    p.invalidite = {simple(grade1), simple(grade2), simple(grade3)};
    p.indemniteJournaliere = simple(indemnite);
    p.carence = 91;
    p.dureeMax = 365;
    return p;
}

Prestations code10003(const CalculRetraite& calcul)
{
    const int32_t dependants = aCharge(calcul);
    Prestations p;
    p.capitalDeces = 18845;
    p.rente1 = simple((marie(calcul) ? 20051.08f : 0.0f) + 13568.4L * dependants);
    // Two dependants give 31201 + 18264 = 49465, the same for the second and third grades; the
    // first has none.
    const float invalidite = static_cast<float>(31201.0 + 9132.0 * dependants);
    p.invalidite = {0, invalidite, invalidite};
    p.indemniteJournaliere = 108.82f;
    p.carence = 91;
    p.dureeMax = 1095;
    return p;
}

// Years of the key's periods; a running period ends at the working date.
double anneesProfession(const CalculRetraite& calcul)
{
    const std::string& cle = calcul.cle();
    // Each period is added in full, so periods that overlap count separately.
    double annees = 0;
    for (HLitRecherche("PERIOCLI", "CODCLISOCPER", cle); !HEnDehors() && Gauche(PERIOCLI.keyText(1), 22) == cle;
         HLitSuivant("PERIOCLI", "CODCLISOCPER"))
        annees += DureeEnAnnees(PERIOCLI.text(periocli::DEBUT),
                                enCours() ? calcul.aujourdhui() : PERIOCLI.text(periocli::FIN), 0);
    return annees;
}

Prestations code09009(const CalculRetraite& calcul, const LigneProfession& ligne)
{
    const int32_t dependants = aCharge(calcul);
    Prestations p;
    p.capitalDeces = 50000;
    // A quarter per dependant, hence nothing without one: 1036 acquired and two dependants give
    // 20000 * 0.25 * 2 = 10000.
    p.rente1 = static_cast<float>((18964.0 + ligne.rcAcquis) * 0.25 * dependants);
    // Twenty years in the profession double the annuity; exactly 20 already gives the full 18964.
    const float invalidite = anneesProfession(calcul) < 20 ? 9482.0f : 18964.0f;
    p.invalidite = {0, invalidite, invalidite};
    p.indemniteJournaliere = 90;
    p.carence = 91;
    p.dureeMax = 1200;
    return p;
}

// The rank of the yearly points: 1 below 49, 2 up to 284, 3 up to 708, 4 up
// to 32000, 3 above.
int32_t rangPoints(double points)
{
    // The limits apply to the rounded points: 48.5 becomes 49 and rank 2, 48.4 stays in rank 1.
    const long long n = std::llround(points);
    return n < 49 ? 1 : n <= 284 ? 2
        : n <= 708               ? 3
        : n <= 32000             ? 4
                                 : 3;
}

Prestations code09023(const CalculRetraite& calcul, const LigneProfession& ligne)
{
    // Every amount follows the rank. Rank 2 gives a capital of 95970.66, a tenth of it per
    // dependant, and annuities of 10857.32 or 10858.32 at most by rounding aside, 16452 being the
    // full one.
    const int32_t k = rangPoints(ligne.ptsCompl);
    Prestations p;
    p.capitalDeces = simple(k * 47985.33L);
    p.rente1 = simple(p.capitalDeces * 0.1L * aCharge(calcul));
    const float grade2 = static_cast<float>(k * 8226.0);
    p.invalidite = {simple(grade2 * 0.66L), grade2, grade2};
    return p;
}

// Class amount of the person's CLISOC row in the company (class 0 without a
// row); a private client takes the amount of an unknown class. The CLISOC
// buffer is given back as it was.
long double montantClasse(const std::string& personne, const std::string& societe)
{
    // Stays 0 for a private client or a missing row, and 0 falls in the last case below, 600.
    int32_t classe = 0;
    if (!EstVide(societe)) {
        const std::vector<uint8_t> garde = CLISOC.save();
        const std::string cle = personne + societe;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (!HEnDehors() && CLISOC.keyText(1) == cle)
            classe = CLISOC.integer(clisoc::Classe);
        CLISOC.restore(garde);
    }
    return classe == 2 ? 1800 : classe == 3 ? 3000
                                            : 600;
}

// "09006", "09043", "09030", "09025", "09022": every row of the person in
// the company, whatever its profession. The complementary pensions are not
// recomputed at 65 here: nothing below reads them, and the person's planned
// age and stored pensions stay as they were.
CalculPrevoyance generale(const std::string& cle)
{
    // Padding to the full 22 characters lets the fixed positions below be cut from a shorter key.
    const std::string complete = CompleteChaine(cle, 22);
    const std::string personne = Gauche(complete, 9);
    const std::string societe = Milieu(complete, 10, 8);
    const std::string compacte = SupprimeEspaces(societe);

    CalculPrevoyance c;
    Prestations& p = c.prestations;
    // The class amounts 600, 1800 and 3000 give capitals of 1734, 5202 and 8670. A third of the
    // capital is the full annuity, and the first grade is 66 % of it: 578 and 381.48 for the
    // lowest.
    p.capitalDeces = simple(montantClasse(personne, societe) * 2.89L);
    p.rente1 = simple(p.capitalDeces * 0.1L * NombreEnfants(personne, societe, true));
    const long double tiers = static_cast<long double>(p.capitalDeces) / 3;
    p.invalidite = {simple(tiers * 0.66L), simple(tiers), simple(tiers)};
    p.carence = 1;
    p.dureeMax = 365;
    // The company is compared without its spaces, so padding in the key does not separate rows of
    // the same company. Only the numbers are gathered here; the rows are changed later, by the
    // writing stage.
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", personne + compacte);
         !HEnDehors() && Gauche(PROFCLI.keyText(1), 9) == personne
         && SupprimeEspaces(Milieu(PROFCLI.keyText(1), 10, 8)) == compacte;
         HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        c.lignes.push_back(HNumEnr());
    return c;
}

bool codeGeneral(const std::string& code)
{
    return code == "09006" || code == "09043" || code == "09030" || code == "09025" || code == "09022";
}

} // namespace

std::optional<CalculPrevoyance> CalculePrevoyanceObligatoire(const std::string& code, const std::string& cle,
                                                             float revenu, std::optional<double> ptsCompl)
{
    // The lambdas fit calculators that need nothing of the row to the Figures signature; code09023
    // and code09009 have it already. `ptsCompl` goes to all of them, but only "09023" uses it.
    if (code == "10006" || code == "10007")
        return calcule(
            cle, [](const CalculRetraite& c, const LigneProfession&) { return medecins(c); }, ptsCompl);
    if (code == "10003")
        return calcule(
            cle, [](const CalculRetraite& c, const LigneProfession&) { return code10003(c); }, ptsCompl);
    if (code == "10001")
        return calcule(
            cle, [](const CalculRetraite& c, const LigneProfession&) { return code10001(c); }, ptsCompl);
    if (code == "07000" || code == "08000") {
        const bool code07000 = code == "07000";
        return calcule(
            cle, [revenu, code07000](const CalculRetraite& c, const LigneProfession&) { return salarie(c, revenu, code07000); },
            ptsCompl);
    }
    if (codeGeneral(code))
        return generale(cle);
    if (code == "09023")
        return calcule(cle, code09023, ptsCompl);
    if (code == "09009")
        return calcule(cle, code09009, ptsCompl);
    // An unknown code gives no value at all, unlike a known code without a row, which gives a
    // result with empty `lignes`.
    return std::nullopt;
}

bool EcritPrevoyanceObligatoire(const CalculPrevoyance& calcul)
{
    TransactionHF transaction;
    // Each row is loaded afresh because HModifie writes the buffer as it stands: the fields
    // outside the welfare ones keep their present values.
    for (const int32_t numero : calcul.lignes) {
        HLit("PROFCLI", numero);
        if (HEnDehors())
            continue;
        ecritPrestations(calcul.prestations);
        HModifie("PROFCLI");
        // A failure leaves before valide(), so the transaction is not validated for the rows
        // already written either.
        if (hfLastWriteStatus() == HFWriteStatus::Failed)
            return false;
    }
    return transaction.valide();
}

void PrevoyanceCode07000(const std::string& cle, float revenu)
{
    // The result can be dereferenced directly because the code is one the dispatcher knows; the
    // same holds for the functions below.
    ecrit(*CalculePrevoyanceObligatoire("07000", cle, revenu));
}

void PrevoyanceCode08000(const std::string& cle, float revenu)
{
    ecrit(*CalculePrevoyanceObligatoire("08000", cle, revenu));
}

void PrevoyanceMedecins(const std::string& cle, float revenu)
{
    // "10006" stands for "10007" as well, since both lead to the same calculator.
    ecrit(*CalculePrevoyanceObligatoire("10006", cle, revenu));
}

void PrevoyanceCode10001(const std::string& cle, float revenu)
{
    ecrit(*CalculePrevoyanceObligatoire("10001", cle, revenu));
}

void PrevoyanceCode10003(const std::string& cle, float revenu)
{
    ecrit(*CalculePrevoyanceObligatoire("10003", cle, revenu));
}

void PrevoyanceCode09009(const std::string& cle, float revenu)
{
    ecrit(*CalculePrevoyanceObligatoire("09009", cle, revenu));
}

void PrevoyanceCode09023(const std::string& cle, float revenu)
{
    ecrit(*CalculePrevoyanceObligatoire("09023", cle, revenu));
}

void PrevoyanceGenerale(const std::string& cle, float revenu)
{
    // A single code serves the whole general group: generale() receives the key and never the
    // code.
    ecrit(*CalculePrevoyanceObligatoire("09006", cle, revenu));
}
