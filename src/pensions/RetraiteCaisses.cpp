/*
 * Computes what one fund pays a person and stores it in the complementary or supplementary results
 * of the key's row. Each fund but one is a constant record of values and small rule functions, run
 * by a single routine: load and clear the row, gather what the age rules need, price acquired and
 * future points, cap them, then derive increase, reduction and reversions. The pharmacists have
 * their own routine, which adds up two schemes with different rules. From loading to writing, the
 * key's row must stay current, because results are read and set without naming it.
 */
#include "pensions/RetraiteCaisses.h"

#include "pensions/CalculRetraite.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What the age rules of a fund look at.
struct Contexte {
    int32_t ageRetraite = 0; // R, planned
    int32_t enfants = 0;
    int32_t ageConjoint = 0; // today
    bool homme = false;
    bool conjointHomme = false;
    bool conjointInapte = false;
};

using Montant = long double;

// One fund: where its points are, what they are worth and its rules. The
// rates of the age rules apply to the acquired and future amounts together.
struct Caisse {
    // The funds are filled by designated initialisers, which C++ requires in the order of
    // declaration: a field moved here breaks them.
    const char* fonds;
    // Chooses the result fields and, when supplementary, the household's children whatever
    // `enfantsFoyer` says.
    CoucheRetraite couche;
    double valeurPoint;
    ResultatRetraite pointsAnnuels; // projected each year to the planned age
    // Acquired and future amounts when the fund prices its lines or its
    // projection otherwise (nullptr: every line, the yearly points).
    Montant (*acquis)(const CalculRetraite&, const Caisse&) = nullptr;
    // Finds the row already loaded by `commence` and may change it, as the dentists' function
    // does.
    Montant (*futur)(const CalculRetraite&, const Caisse&) = nullptr;
    double plafond = 0; // of each amount and of their sum; 0: none
    // Both amounts become zero, and with them all that is a share of them.
    int32_t ageMinimum = 0; // planned ages below it: no pension
    bool enfants = false; // 10 % from three children
    bool enfantsFoyer = false; // children from the household's ENFANT rows alone, as every supplementary fund
    double tauxEnfantACharge = 0; // instead: this rate for each dependent child
    double (*decote)(const Contexte&) = nullptr;
    double (*majoration)(const Contexte&) = nullptr; // added to the children's
    bool majorationRemplaceEnfants = false; // beyond 65
    // Every fund sets it, as it does `ageFonds`: `calcule` calls both without testing for nullptr.
    bool (*conjointEligible)(const Contexte&) = nullptr; // for the reversion now
    double tauxReversion = 0;
    // When false, the later reversion is taken from the unreduced sum. The reversion now ignores
    // the reduction in both cases.
    bool reversionMoinsDecote = false; // the reversion after retirement: less the reduction
    bool reversionPlusMajoration = false; // plus the increases
    int32_t (*ageFonds)(const Contexte&) = nullptr; // AGERET once computed
    // When false, a computation that stops early leaves AGERET as it was.
    bool ageInitial = true; // AGERET is the planned age until computed
    // An age equal to the present one already stops it.
    bool seulementAvenir = false; // computes only before the planned age
};

// Results of a layer: acquired, future, reduction, increases, reversions.
struct Champs {
    ResultatRetraite acquis, futur, decote, majoration, reversion, reversionRetraite;
};
constexpr Champs kComplementaire{resultat::RCACQUIS, resultat::RCFUTUR, resultat::RCDECOTE,
                                 resultat::RCMAJOR, resultat::RCREVERS, resultat::RCREVRET};
constexpr Champs kSupplementaire{resultat::RSACQUIS, resultat::RSFUTUR, resultat::RSDECOTE,
                                 resultat::RSMAJOR, resultat::RSREVERS, resultat::RSREVRET};

const Champs& champs(CoucheRetraite couche)
{
    return couche == CoucheRetraite::Supplementaire ? kSupplementaire : kComplementaire;
}

// Common rules.
double decote5(const Contexte& c)
{
    // A planned age of 62 gives 3 * 0.05 = 0.15; from 65 on, nothing.
    return c.ageRetraite < 65 ? (65 - c.ageRetraite) * 0.05 : 0;
}
double decote6(const Contexte& c)
{
    return c.ageRetraite < 65 ? (65 - c.ageRetraite) * 0.06 : 0;
}
bool conjoint50(const Contexte& c)
{
    return c.ageConjoint >= 50;
}
bool conjoint60(const Contexte& c)
{
    return c.ageConjoint >= 60;
}
bool conjoint65(const Contexte& c)
{
    return c.ageConjoint >= 65;
}
bool conjoint65OuInapte60(const Contexte& c)
{
    // A spouse of 62 qualifies with the flag set and not otherwise.
    return c.ageConjoint >= 65 || (c.ageConjoint >= 60 && c.conjointInapte);
}
bool conjoint65SiHomme(const Contexte& c)
{
    // The spouse's sex, not the person's, sets the threshold.
    return c.ageConjoint >= (c.conjointHomme ? 65 : 60);
}
int32_t age60SiHomme(const Contexte& c)
{
    // Here the person's own sex counts, since this is the age written in AGERET.
    return c.homme ? 60 : 65;
}
template <int32_t Age>
int32_t age(const Contexte&)
{
    return Age;
}

// The point value is widened before multiplying, so products and sum stay in long double until the
// results are set.
Montant valeurLignes(const CalculRetraite& calcul, const Caisse& caisse)
{
    Montant total = 0;
    for (const LigneFonds& l : calcul.lignesFonds(caisse.fonds))
        total += l.points * static_cast<Montant>(caisse.valeurPoint);
    return total;
}

Montant projection(const CalculRetraite& calcul, const Caisse& caisse)
{
    // Reads the yearly points from the current row, so it has to run after `commence`.
    return calcul.projection(LitResultat(caisse.pointsAnnuels), caisse.valeurPoint);
}

// Notaries: lines from "NOTAIRES02" on, class 2 and class 3 at their values.
constexpr double kNotairesClasse2 = 17.595;
constexpr double kNotairesClasse3 = 0.9283;

Montant acquisNotaires(const CalculRetraite& calcul, const Caisse&)
{
    // Person, company and fund make 9 + 8 + 8 = 25 characters. The search starts at suffix "02",
    // so an "01" line is passed over, and the loop ends where the 25 characters change.
    const std::string prefixe = calcul.personne() + calcul.societe() + "NOTAIRES";
    Montant total = 0;
    for (HLitRecherche("AUXILMED", "CODCLISOCAUX", prefixe + "02");
         !HEnDehors() && Gauche(AUXILMED.keyText(1), static_cast<int>(prefixe.size())) == prefixe;
         HLitSuivant("AUXILMED", "CODCLISOCAUX")) {
        const int32_t classe = ChaineEnEntier(AUXILMED.text(auxilmed::CLASSE));
        const Montant points = AUXILMED.real(auxilmed::POINTS);
        // 100 points bring 1759.50 in class 2 and 92.83 in class 3; another class brings nothing.
        if (classe == 2)
            total += points * kNotairesClasse2;
        else if (classe == 3)
            total += points * kNotairesClasse3;
    }
    return total;
}

Montant futurNotaires(const CalculRetraite& calcul, const Caisse&)
{
    // Each class has its own yearly points in the row, so the fund's `pointsAnnuels` and
    // `valeurPoint` play no part.
    return calcul.projection(LitResultat(resultat::PTSCOMPL), kNotairesClasse2)
        + calcul.projection(LitResultat(resultat::PTSCOMPL2), kNotairesClasse3);
}

// Doctors: classes 1 and 2 only.
Montant acquisMedecins(const CalculRetraite& calcul, const Caisse& caisse)
{
    // Same sum as `valeurLignes` except for the filter: the points of a class 3 line are left out.
    Montant total = 0;
    for (const LigneFonds& l : calcul.lignesFonds(caisse.fonds))
        if (l.classe == 1 || l.classe == 2)
            total += l.points * static_cast<Montant>(caisse.valeurPoint);
    return total;
}

// Dentists: at most 900 yearly points, kept in the row.
Montant futurDentistes(const CalculRetraite& calcul, const Caisse& caisse)
{
    // The limit is put into the row before `projection` reads it: 1100 points become 900 there,
    // and the final write keeps 900.
    if (LitResultat(resultat::PTSCOMPL) > 900)
        FixeResultat(resultat::PTSCOMPL, 900);
    return projection(calcul, caisse);
}

// Rates by planned age from 60, resp. 66, on.
double tauxAge(const Contexte& c, int32_t premier, std::initializer_list<double> taux)
{
    // With 60 as first age, a planned age of 62 takes the third rate. An age before the first or
    // past the list gives 0, so callers handle open-ended ranges themselves.
    const int32_t i = c.ageRetraite - premier;
    return i >= 0 && i < static_cast<int32_t>(taux.size()) ? *(taux.begin() + i) : 0;
}

// Planned at 63, a sum of 10000 has a reduction of 1000, and the later reversion is 0.6 of the
// remaining 9000, before the share. The reversion now starts from the acquired amount unreduced.
constexpr Caisse kAUXILMED{.fonds = "AUXILMED",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 21.28,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .decote = decote5,
                           .conjointEligible = conjoint65OuInapte60,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<65>};

// The late increase adds to the children's: at 67 with three children, 10 % + 10 %. This is the
// one fund here whose increases enter the later reversion.
constexpr Caisse kMEDECINS{.fonds = "MEDECINS",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 75.25,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .acquis = acquisMedecins,
                           .enfants = true,
                           .enfantsFoyer = true,
                           .decote = decote5,
                           .majoration = [](const Contexte& c) { return c.ageRetraite > 65 ? (c.ageRetraite - 65) * 0.05 : 0; },
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .reversionPlusMajoration = true,
                           .ageFonds = age<60>};

// The reduction of a mother starts before 65, a year earlier a child.
double decoteDentistes(const Contexte& c)
{
    // With two children the pivot is 63: planned at 61, a mother loses 10 %, a father 20 %. The
    // count comes from the household's rows.
    const int32_t pivot = c.homme ? 65 : 65 - c.enfants;
    return c.ageRetraite < pivot ? (pivot - c.ageRetraite) * 0.05 : 0;
}

// `reversionMoinsDecote` stays false, so the later reversion comes from the full sum.
constexpr Caisse kDENTISTE{.fonds = "DENTISTE",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 31.5,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .futur = futurDentistes,
                           .enfants = true,
                           .enfantsFoyer = true,
                           .decote = decoteDentistes,
                           .conjointEligible = conjoint65,
                           .tauxReversion = 0.6,
                           .ageFonds = age<65>};

// No `majoration`: planning past 65 avoids the reduction but adds nothing.
constexpr Caisse kVETERINA{.fonds = "VETERINA",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 39.5,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .enfants = true,
                           .enfantsFoyer = true,
                           .decote = decote5,
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<60>};

// From 66 the increase grows by 2 % a year up to 69, then is 10 %.
double majorationNotaires(const Contexte& c)
{
    // 69 gives 0.08, then 70 jumps to 0.1.
    if (c.ageRetraite >= 70)
        return 0.1;
    return c.ageRetraite > 65 ? (c.ageRetraite - 65) * 0.02 : 0;
}

// The dependent-child rate takes the place of the 10 % for three: two dependent children add 60 %
// of the sum, and the late increase comes on top.
constexpr Caisse kNOTAIRES{.fonds = "NOTAIRES",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = kNotairesClasse2,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .acquis = acquisNotaires,
                           .futur = futurNotaires,
                           .tauxEnfantACharge = 0.3,
                           .decote = decote5,
                           .majoration = majorationNotaires,
                           .conjointEligible = conjoint50,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<50>};

// The late increase stops growing at 70: 72 would give 0.35 and gets 0.25.
constexpr Caisse kARCHITEC{
    .fonds = "ARCHITEC",
    .couche = CoucheRetraite::Complementaire,
    .valeurPoint = 2.89,
    .pointsAnnuels = resultat::PTSCOMPL,
    .enfants = true,
    .decote = decote5,
    .majoration = [](const Contexte& c) { return c.ageRetraite > 65 ? std::min((c.ageRetraite - 65) * 0.05, 0.25) : 0; },
    .conjointEligible = conjoint60,
    .tauxReversion = 0.6,
    .reversionMoinsDecote = true,
    .ageFonds = age<60>};

// The rules of AUXILMED with another point value and a reversion rate of 0.5.
constexpr Caisse kARTISTES{.fonds = "ARTISTES",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 9.7,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .decote = decote5,
                           .conjointEligible = conjoint65OuInapte60,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<65>};

// A planned age of 59 gives nothing; 60 gives the whole sum, with a 25 % reduction beside it.
constexpr Caisse kOFFMINIS{.fonds = "OFFMINIS",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 3.3312,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .ageMinimum = 60,
                           .decote = decote5,
                           .conjointEligible = conjoint65SiHomme,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age60SiHomme};

// The rates follow tables: 62 is reduced by 0.19, 68 increased by 0.15, 70 to 99 by 0.25. Past 65
// the late increase replaces the children's, so 66 with three children gives 5 %, not 15 %. Before
// 60 the table gives no reduction.
constexpr Caisse kAGENGENE{
    .fonds = "AGENGENE",
    .couche = CoucheRetraite::Complementaire,
    .valeurPoint = 0.3994,
    .pointsAnnuels = resultat::PTSCOMPL,
    .enfants = true,
    .decote = [](const Contexte& c) { return tauxAge(c, 60, {0.28, 0.24, 0.19, 0.13, 0.07}); },
    .majoration =
        [](const Contexte& c) { return c.ageRetraite >= 70 && c.ageRetraite < 100 ? 0.25 : tauxAge(c, 66, {0.05, 0.1, 0.15, 0.2}); },
    .majorationRemplaceEnfants = true,
    .conjointEligible = conjoint65OuInapte60,
    .tauxReversion = 0.6,
    .ageFonds = age<65>};

// Same spouse and age rules as OFFMINIS, but no minimum age, and the later reversion ignores the
// reduction.
constexpr Caisse kEXPCOMPT{.fonds = "EXPCOMPT",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 1.371,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .decote = decote5,
                           .conjointEligible = conjoint65SiHomme,
                           .tauxReversion = 0.5,
                           .ageFonds = age60SiHomme};

// No reduction: below 60 there is no pension, from 60 on it is whole.
constexpr Caisse kCAVOCATS{.fonds = "CAVOCATS",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 1.0111,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .ageMinimum = 60,
                           .conjointEligible = conjoint50,
                           .tauxReversion = 0.6,
                           .ageFonds = age<50>};

// Projects PTSCOMPL2, since PTSCOMPL holds the proportional points projected by
// `RetraiteBaseEXPLAGR1`. Like that function it stops when the planned age equals the present one,
// and then leaves AGERET alone.
constexpr Caisse kEXPLAGRI{.fonds = "EXPLAGRI",
                           .couche = CoucheRetraite::Complementaire,
                           .valeurPoint = 0.3614,
                           .pointsAnnuels = resultat::PTSCOMPL2,
                           .enfants = true,
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.5,
                           .ageFonds = age<60>,
                           .ageInitial = false,
                           .seulementAvenir = true};

// The cap is 675 times the point value, so a change of one calls for a look at the other. With
// nothing paid before 65, `decote` stays unset.
constexpr Caisse kSAGEFSUP{.fonds = "SAGEFSUP",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 7.4955,
                           .pointsAnnuels = resultat::PTSSUPPL,
                           .plafond = 5059.4625,
                           .ageMinimum = 65,
                           .conjointEligible = conjoint65,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<65>};

constexpr Caisse kAUXILSUP{.fonds = "AUXILSUP",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 1.3,
                           .pointsAnnuels = resultat::PTSSUPPL,
                           .decote = decote5,
                           .conjointEligible = conjoint65,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<65>};

// `enfantsFoyer` is not set, yet the household's children are used, as the layer decides it.
constexpr Caisse kMEDECSUP{.fonds = "MEDECSUP",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 11.71,
                           .pointsAnnuels = resultat::PTSSUPPL,
                           .enfants = true,
                           .decote = decote5,
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<60>};

// The cap is 375 times the point value: 9000 acquired and 4000 future leave 1715.51 future.
constexpr Caisse kDENTISUP{.fonds = "DENTISUP",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 28.5747,
                           .pointsAnnuels = resultat::PTSSUPPL,
                           .plafond = 10715.5125,
                           .enfants = true,
                           .decote = decote5,
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<60>};

constexpr Caisse kPHARMSUP{.fonds = "PHARMSUP",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 0.3861,
                           .pointsAnnuels = resultat::PTSSUPPL,
                           .enfants = true,
                           .decote = decote5,
                           .conjointEligible = conjoint60,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<60>};

// The artists' rates are held as singles; no reversion.
constexpr Caisse kARTISSUP{
    .fonds = "ARTISSUP",
    .couche = CoucheRetraite::Supplementaire,
    .valeurPoint = 0.2335,
    .pointsAnnuels = resultat::PTSSUPPL,
    .ageMinimum = 60,
    .decote = [](const Contexte& c) { return tauxAge(c, 60, {0.281f, 0.235f, 0.185f, 0.13f, 0.068f}); },
    .majoration =
        [](const Contexte& c) {
            // A single widened to double keeps its own rounding, so writing 0.487 instead would
            // shift the last digits of the result. From 100 on the table gives 0.
            return c.ageRetraite >= 70 && c.ageRetraite < 100 ? static_cast<double>(0.487f)
                                                              : tauxAge(c, 66, {0.076f, 0.161f, 0.256f, 0.365f});
        },
    .conjointEligible = [](const Contexte&) { return true; },
    .tauxReversion = 0,
    .reversionMoinsDecote = true,
    .ageFonds = age<0>};

constexpr Caisse kCOMPMUSI{.fonds = "COMPMUSI",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 0.612,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .decote = decote6,
                           .conjointEligible = conjoint65SiHomme,
                           .tauxReversion = 0.5,
                           .reversionMoinsDecote = true,
                           .ageFonds = age60SiHomme};

// Differs from COMPMUSI in its point value, its reversion rate and its ages, which here ignore
// sex.
constexpr Caisse kCOMPDRAM{.fonds = "COMPDRAM",
                           .couche = CoucheRetraite::Supplementaire,
                           .valeurPoint = 0.419,
                           .pointsAnnuels = resultat::PTSCOMPL,
                           .decote = decote6,
                           .conjointEligible = conjoint65,
                           .tauxReversion = 0.6,
                           .reversionMoinsDecote = true,
                           .ageFonds = age<65>};

// `enfantsFoyer`: the children are those of the household's ENFANT rows
// alone, never the person's counts.
Contexte contexte(const CalculRetraite& calcul, bool enfantsFoyer)
{
    const RecSituationClient& s = calcul.situation();
    Contexte c;
    c.ageRetraite = calcul.ageRetraite();
    c.enfants = enfantsFoyer ? calcul.enfantsFoyer() : calcul.enfants();
    c.ageConjoint = calcul.ageAujourdhui(s.spouseBirthDate);
    // Anything but "1" counts as not a man, an empty field included.
    c.homme = s.sex == "1";
    c.conjointHomme = s.spouseSex == "1";
    c.conjointInapte = MajusculeSansAccent(s.spouseFlag) == "O";
    return c;
}

// Reads the key's row and clears the layer's results; false when there is no
// row or when the planned age is passed (the row is then written back as it
// is).
bool commence(const CalculRetraite& calcul, CoucheRetraite couche, bool ageInitial, bool seulementAvenir)
{
    // Without a row nothing is changed or written.
    if (!calcul.litLigne())
        return false;
    // The cast to 16 bits would turn 40000 into -25536, hence the bounds.
    if (ageInitial)
        PROFCLI.setInteger(profcli::AGERET, static_cast<int16_t>(std::clamp(calcul.ageRetraite(), -32768, 32767)));
    // Cleared before the age test, so that a person past the age keeps no earlier results.
    EffaceResultats(couche);
    const bool passe = seulementAvenir ? calcul.ageRetraite() <= calcul.ageActuel() : calcul.depasse();
    // Saved here because the caller stops; AGERET keeps what was set above, not the fund's own
    // age. When the work goes on, `calcul.ecrit` saves at the end.
    if (passe)
        HModifie("PROFCLI");
    return !passe;
}

// Runs one fund's record. The steps depend on each other: cap and minimum age come before the sum,
// and increase and reduction are shares of that sum.
void calcule(const std::string& cle, const Caisse& caisse)
{
    const CalculRetraite calcul(cle);
    if (!commence(calcul, caisse.couche, caisse.ageInitial, caisse.seulementAvenir))
        return;
    const Contexte c = contexte(calcul, caisse.enfantsFoyer || caisse.couche == CoucheRetraite::Supplementaire);
    const Champs& r = champs(caisse.couche);

    Montant acquis = caisse.acquis ? caisse.acquis(calcul, caisse) : valeurLignes(calcul, caisse);
    Montant futur = caisse.futur ? caisse.futur(calcul, caisse) : projection(calcul, caisse);
    // Done on the two parts before the rates; the future part gives way, so the acquired one stays
    // whole up to the cap.
    if (caisse.plafond > 0) {
        acquis = std::min<Montant>(acquis, caisse.plafond);
        futur = std::min<Montant>(futur, caisse.plafond);
        if (acquis + futur > caisse.plafond)
            futur = caisse.plafond - acquis;
    }
    if (c.ageRetraite < caisse.ageMinimum)
        acquis = futur = 0;
    const Montant total = acquis + futur;

    // The 10 % is fixed from three children on; a fourth adds nothing.
    Montant majoration = caisse.enfants && c.enfants >= 3 ? total * 0.1L : 0;
    // Replaces it even when no child is dependent: the increase is then zero.
    if (caisse.tauxEnfantACharge > 0)
        majoration = total * caisse.tauxEnfantACharge * NombreEnfants(calcul.personne(), calcul.societe(), true);
    const Montant decote = caisse.decote ? total * caisse.decote(c) : 0;
    if (caisse.majoration) {
        const Montant age = total * caisse.majoration(c);
        // At 65 or less the children's increase stays even for such a fund.
        if (caisse.majorationRemplaceEnfants && c.ageRetraite > 65)
            majoration = age;
        else
            majoration += age;
    }

    Montant reversion = 0, reversionRetraite = 0;
    // When reversions are off, both are still written, as zeros.
    if (AvecReversion) {
        const PartsReversion parts = calcul.partsReversion();
        if (caisse.conjointEligible(c))
            reversion = acquis * caisse.tauxReversion * parts.maintenant;
        // For MEDECINS planned at 63 with three children, a sum of 20000 gives 20000 - 2000 +
        // 2000, then 0.6 * 20000 = 12000 before the share. The spouse's age is not asked here.
        const Montant base = total - (caisse.reversionMoinsDecote ? decote : 0)
            + (caisse.reversionPlusMajoration ? majoration : 0);
        reversionRetraite = base * caisse.tauxReversion * parts.retraite;
    }

    FixeResultat(r.acquis, static_cast<double>(acquis));
    FixeResultat(r.futur, static_cast<double>(futur));
    FixeResultat(r.decote, static_cast<double>(decote));
    FixeResultat(r.majoration, static_cast<double>(majoration));
    FixeResultat(r.reversion, static_cast<double>(reversion));
    FixeResultat(r.reversionRetraite, static_cast<double>(reversionRetraite));
    // Last, since it writes the row: the planned age put into AGERET by `commence` gives way to
    // the fund's.
    calcul.ecrit(caisse.ageFonds(c));
}

// Pharmacists.
constexpr double kPharmaciensCoefficients[] = {1, 2, 3, 4, 5, 7, 9, 11, 13}; // by class 0 to 8
constexpr long double kPharmaciensPlafond = 13809; // 42.25 years of practice
// 13809 / 42.25 = 326.84 for each year of practice.
constexpr long double kPharmaciensAnnee = kPharmaciensPlafond / 42.25L;
constexpr long double kPharmaciensClasse = 52.33L;

// Scheme A counts years and has a cap; scheme B counts classes and has none. They are kept apart
// until the results are added, as the cap, the children's increase and the spouse's age bear on A
// alone.
void calculePharmaciens(const std::string& cle)
{
    const CalculRetraite calcul(cle);
    if (!commence(calcul, CoucheRetraite::Complementaire, true, false))
        return;
    const Contexte c = contexte(calcul, false);
    using namespace resultat;

    // Scheme A: years of practice.
    Montant acquisA = 0;
    // Walks all periods of the key, without the profession check that the base pensions make. 20
    // years give 6536.80.
    for (HLitRecherche("PERIOCLI", "CODCLISOCPER", calcul.cle());
         !HEnDehors() && Gauche(PERIOCLI.keyText(1), 22) == calcul.cle(); HLitSuivant("PERIOCLI", "CODCLISOCPER")) {
        const bool enCours = MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O";
        const std::string fin = enCours ? calcul.aujourdhui() : PERIOCLI.text(periocli::FIN);
        acquisA += DureeEnAnnees(PERIOCLI.text(periocli::DEBUT), fin, 0) * kPharmaciensAnnee;
    }
    // Scheme B: classes; a class without a coefficient counts nothing.
    Montant acquisB = 0;
    // Class 4 has coefficient 5, of which one is taken off: 4 * 52.33 = 209.32 a year. Class 0
    // thus brings nothing, and the bounds keep the index inside the nine entries.
    for (const LigneFonds& l : calcul.lignesFonds("PHARMACI"))
        if (l.classe >= 0 && l.classe < 9)
            acquisB += (kPharmaciensCoefficients[l.classe] - 1) * kPharmaciensClasse * l.annees;

    Montant futurA = 0, futurB = 0;
    if (calcul.projette()) {
        // PTSCOMPL holds a coefficient here, not points. Rounding makes the comparison exact: 5
        // gives 261.65 a year, while 6 is not in the list and gives 0.
        const double classe = std::round(LitResultat(PTSCOMPL));
        Montant annuel = 0;
        for (double coefficient : kPharmaciensCoefficients)
            if (coefficient == classe)
                annuel = coefficient * kPharmaciensClasse;
        futurB = annuel * calcul.anneesProjetees();
        futurA = kPharmaciensAnnee * calcul.anneesProjetees();
    }
    acquisA = std::min(acquisA, kPharmaciensPlafond);
    futurA = std::min(futurA, kPharmaciensPlafond);
    if (acquisA + futurA > kPharmaciensPlafond)
        futurA = kPharmaciensPlafond - acquisA;

    const Montant majoration = c.enfants > 2 ? (acquisA + futurA) * 0.1L : 0;
    // One rate for both schemes: at 62, 0.15 of each.
    const Montant d = decote5(c);
    const Montant decoteA = d * (acquisA + futurA);
    const Montant decoteB = d * (acquisB + futurB);

    Montant reversion = 0, reversionRetraite = 0;
    if (AvecReversion) {
        const PartsReversion parts = calcul.partsReversion();
        // The spouse's 60 years are asked for scheme A alone; B is paid at any age.
        reversion = ((conjoint60(c) ? acquisA * 0.6L : 0) + acquisB * 0.6L) * parts.maintenant;
        // Scheme B's reduction is taken off, scheme A's is not.
        reversionRetraite = ((acquisA + futurA) * 0.6L + (acquisB + futurB - decoteB) * 0.6L) * parts.retraite;
    }

    FixeResultat(RCACQUIS, static_cast<double>(acquisA + acquisB));
    FixeResultat(RCFUTUR, static_cast<double>(futurA + futurB));
    // Both schemes are already summed in the fields above, so this second pair is set to zero.
    FixeResultat(RC2ACQUIS, 0);
    FixeResultat(RC2FUTUR, 0);
    FixeResultat(RCDECOTE, static_cast<double>(decoteA + decoteB));
    FixeResultat(RCMAJOR, static_cast<double>(majoration));
    FixeResultat(RCREVERS, static_cast<double>(reversion));
    FixeResultat(RCREVRET, static_cast<double>(reversionRetraite));
    calcul.ecrit(60);
}

} // namespace

// Each name binds the key to one record; only the pharmacists go to their own routine.
void RetraiteAUXILMED(const std::string& cle) { calcule(cle, kAUXILMED); }
void RetraiteMEDECINS(const std::string& cle) { calcule(cle, kMEDECINS); }
void RetraiteDENTISTE(const std::string& cle) { calcule(cle, kDENTISTE); }
void RetraiteVETERINA(const std::string& cle) { calcule(cle, kVETERINA); }
void RetraiteNOTAIRES(const std::string& cle) { calcule(cle, kNOTAIRES); }
void RetraiteARCHITEC(const std::string& cle) { calcule(cle, kARCHITEC); }
void RetraiteARTISTES(const std::string& cle) { calcule(cle, kARTISTES); }
void RetraiteOFFMINIS(const std::string& cle) { calcule(cle, kOFFMINIS); }
void RetraiteAGENGENE(const std::string& cle) { calcule(cle, kAGENGENE); }
void RetraiteEXPCOMPT(const std::string& cle) { calcule(cle, kEXPCOMPT); }
void RetraiteCAVOCATS(const std::string& cle) { calcule(cle, kCAVOCATS); }
void RetraiteEXPLAGRI(const std::string& cle) { calcule(cle, kEXPLAGRI); }
void RetraitePHARMACI(const std::string& cle) { calculePharmaciens(cle); }

// From here on the records belong to the supplementary layer, so the results go to its fields and
// not to the complementary ones.
void RetraiteSAGEFSUP(const std::string& cle) { calcule(cle, kSAGEFSUP); }
void RetraiteAUXILSUP(const std::string& cle) { calcule(cle, kAUXILSUP); }
void RetraiteMEDECSUP(const std::string& cle) { calcule(cle, kMEDECSUP); }
void RetraiteDENTISUP(const std::string& cle) { calcule(cle, kDENTISUP); }
void RetraitePHARMSUP(const std::string& cle) { calcule(cle, kPHARMSUP); }
void RetraiteARTISSUP(const std::string& cle) { calcule(cle, kARTISSUP); }
void RetraiteCOMPMUSI(const std::string& cle) { calcule(cle, kCOMPMUSI); }
void RetraiteCOMPDRAM(const std::string& cle) { calcule(cle, kCOMPDRAM); }
