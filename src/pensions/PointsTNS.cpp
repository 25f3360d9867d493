/*
 * Turns a self-employed person's yearly income into pension points, with a separate function for
 * each scheme. The points functions first settle the income through revenu(), which takes either
 * the explicit amount or the declared one and adds the supplement, then apply their own formula,
 * bracket table or class bands. The lookups move the shared REVENUS, PLAFSECU and PERIOCLI buffers
 * as they go, so a caller must not count on their earlier position. PointsRetraiteTNS_9 depends on
 * the PROFCLI row its caller has already loaded, while CotisationComplementaireClasse works on its
 * arguments alone.
 */
#include "pensions/PointsTNS.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/dossier/SituationClient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// Schemes 5, 6 and 9 leave "40014" out of their base; the others count it.
enum class Revenus { Tous,
                     Sans40014 }; // "40014", "40015", "40017" / "40015", "40017"

double revenuDeclare(const std::string& personne, Revenus quels)
{
    RecSituationClient situation;
    ChargeSituationClient(situation, personne, CodeSocieteCourante);
    const bool avec40014 = quels == Revenus::Tous;
    if (situation.kind != "SY") {
        // Widening the first term makes the additions run in double precision.
        double total = double{situation.income40015} + situation.income40017;
        if (avec40014)
            total += situation.income40014;
        return total;
    }
    double total = 0;
    // The rows come in key order, so the loop can stop at the first one that belongs to another
    // person.
    for (HLitRecherche("REVENUS", "CODCLEF", personne); !HEnDehors() && REVENUS.text(revenus::CODCLI) == personne;
         HLitSuivant("REVENUS", "CODCLEF")) {
        if (REVENUS.text(revenus::STATUT) == "V")
            continue;
        const std::string code = REVENUS.text(revenus::CODE);
        // Each amount passes through single precision before it joins the double total; dropping
        // the cast can change the last digits.
        if (code == "40015" || code == "40017" || (avec40014 && code == "40014"))
            total += static_cast<float>(REVENUS.real(revenus::MONTANT));
    }
    return total;
}

double revenu(const std::string& cle, float supplementaire, float explicite, Revenus quels)
{
    // An explicit income replaces the declared one and spares its lookup, but the supplement is
    // added in both cases: 30000 explicit and 2000 additional give 32000.
    const double base = explicite != 0 ? explicite : revenuDeclare(Gauche(cle, 9), quels);
    return base + supplementaire;
}

double pass()
{
    HLitDernier("PLAFSECU", "ANNEE");
    return HEnDehors() ? 0 : PLAFSECU.real(plafsecu::PLAFOND);
}

// Yearly base-scheme points since 2015: 525 at one PASS.
double pointsAnnuels(double i, double plafond)
{
    // An empty PLAFSECU table arrives here as a ceiling of 0, which must not reach the divisions.
    if (plafond <= 0)
        return 0;
    // The capped term reaches 25 at five ceilings, so the points stop at 550. Under the ceiling
    // they are proportional: half of it gives 262.5. The rounded income serves for the comparison
    // only.
    if (Arrondi(i) >= plafond)
        return 525 + std::min(i, 5 * plafond) / (5 * plafond / 25);
    return i / (plafond / 525);
}

// Yearly points from 2004 to 2014.
double pointsAnnuels2004(double i, double plafond)
{
    if (plafond <= 0)
        return 0;
    // The two slopes meet at 525 points, at 85 % of the ceiling. With a ceiling of 40000 they meet
    // at 34000: 17000 gives 262.5, 117000 gives 525 + 83000 / 6640 = 537.5, and 200000 or more
    // gives 550.
    if (0.85 * plafond > Arrondi(i))
        return i / (0.85 * plafond / 525);
    return 525 + (std::min(i, 5 * plafond) - 0.85 * plafond) / (4.15 * plafond / 25);
}

struct Tranche {
    float de;
    float a;
    float points;
};

float pointsTranche(const std::array<Tranche, 8>& tranches, double i)
{
    if (i < 1)
        return 0;
    // The lower bound belongs to the bracket and the upper one to the next: in kTranches4 an
    // income of 26580 gives 72, not 36.
    for (const Tranche& t : tranches)
        if (i >= t.de && i < t.a)
            return t.points;
    return 0;
}

constexpr std::array<Tranche, 8> kTranches4 = {{{1, 26580, 36},
                                                {26580, 49280, 72},
                                                {49280, 57850, 108},
                                                {57850, 66400, 180},
                                                {66400, 83060, 252},
                                                {83060, 103180, 396},
                                                {103180, 123300, 432},
                                                {123300, 100000000, 468}}};
constexpr std::array<Tranche, 8> kTranches7 = {{{1, 16190, 48},
                                                {16190, 32350, 180},
                                                {32350, 44790, 284},
                                                {44790, 64560, 444},
                                                {64560, 79040, 708},
                                                {79040, 94850, 1080},
                                                {94850, 132780, 1200},
                                                {132780, 100000000, 1500}}};

// Upper bounds of five bands, each 42507 wide. The columns of kTauxClasses follow these bands; its
// rows are class "1", class "2" and classes "3" to "6" together.
constexpr std::array<float, 5> kBornesClasses = {42507, 85014, 127521, 170028, 212535};
constexpr std::array<std::array<float, 5>, 3> kTauxClasses = {{{0.052f, 0.1f, 0.117f, 0.134f, 0.151f},
                                                               {0.055f, 0.106f, 0.137f, 0.158f, 0.179f},
                                                               {0.06f, 0.116f, 0.137f, 0.158f, 0.204f}}};

} // namespace

float PointsRetraiteTNS_1(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    // The cap holds the result at about 10 points (162288 * 0.102 / 1655.3).
    const double i = std::min(revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Tous), 162288.0);
    return i > 0 ? static_cast<float>(i * 0.102 / 1655.3) : 0;
}

float PointsRegimeBaseTNS(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    const double i = revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Tous);
    return static_cast<float>(pointsAnnuels(i, pass()));
}

float PointsRetraiteTNS_3(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    const double i = revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Tous);
    const double plafond = pass();
    // Finding a row is not enough: its whole key must equal `cle`, or the points would come from
    // another period.
    HLitRecherche("PERIOCLI", "CODCLISOCPER", cle);
    if (HEnDehors() || PERIOCLI.keyText(1) != cle)
        return 0;
    const std::string debut = PERIOCLI.text(periocli::DEBUT);
    const std::string fin = MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O" ? DateDuJour(0) : PERIOCLI.text(periocli::FIN);
    // A period whose dates are reversed gives no negative years.
    auto anneesEntieres = [](const std::string& de, const std::string& a) {
        return std::max(AgeEnAnnees(de, a, 0), 0);
    };

    // The period is cut at 2004 and 2015, and each stretch follows its own rule. The same income
    // and the same last ceiling serve for every year from 2004 on.
    double points = 0;
    // Dividing before multiplying drops an unfinished quarter: 20 months make 6 quarters, so 600
    // points.
    if (debut < "20040101")
        points = (DureeEnMois(debut, std::min<std::string>(fin, "20040101"), 0) / 3) * 100.0;
    // A period that began after 1 January 2015 enters here too, with its start past the end; the
    // floor in anneesEntieres makes this stretch 0.
    if (fin >= "20040101") {
        const std::string de = std::max<std::string>(debut, "20040101");
        const std::string a = std::min<std::string>(fin, "20150101");
        points += anneesEntieres(de, a) * pointsAnnuels2004(i, plafond);
    }
    if (fin >= "20150101") {
        const std::string de = std::max<std::string>(debut, "20150101");
        // The end moves back to 1 January, so the closing year is not counted: 20150101 to
        // 20180930 counts three years. When that puts the end before the start, the floor of 0
        // applies again.
        points += anneesEntieres(de, Gauche(fin, 4) + "0101") * pointsAnnuels(i, plafond);
    }
    return static_cast<float>(points);
}

float PointsRetraiteTNS_4(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    return pointsTranche(kTranches4, revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Tous));
}

float PointsRetraiteTNS_5(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    const double i = std::min(revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Sans40014), 237179.0);
    // Everyone gets the 8 points, even without income. An income of 54146 adds 28900 * 0.03 / 289
    // = 3, for 11 in all; the ceiling is 30.
    const double supplement = Arrondi(i) > 25246 ? std::min((i - 25246) * 0.03 / 289, 22.0) : 0;
    return static_cast<float>(8 + supplement);
}

float PointsRetraiteTNS_6(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    const double plafond = pass();
    // With an empty PLAFSECU table the cap leaves no positive income, so the supplement is 0 and
    // the result 6.
    const double i = std::min(revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Sans40014), 5 * plafond);
    const double supplement = Arrondi(i) > plafond ? (i - plafond) * 0.097 / 529.8 : 0;
    return static_cast<float>(6 + supplement);
}

float PointsRetraiteTNS_7(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    return pointsTranche(kTranches7, revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Tous));
}

float PointsRetraiteTNS_9(const std::string& cle, float revenuSupplementaire, float revenuExplicite)
{
    // The class comes from whatever PROFCLI row is in the buffer, not from `cle`: the caller must
    // have read the right row first.
    const std::string classe = PROFCLI.text(profcli::CLASSE);
    const double i = revenu(cle, revenuSupplementaire, revenuExplicite, Revenus::Sans40014);
    return static_cast<float>(CotisationComplementaireClasse(classe, static_cast<float>(i)) / 12.0529);
}

float CotisationComplementaireClasse(const std::string& classe, float revenu)
{
    std::string c = classe;
    // The comparison is made on text: "A" also becomes "6", while "10" sorts before "6", keeps its
    // two characters and ends with 0 below.
    if (c == "0")
        c = "1";
    else if (c > "6")
        c = "6";

    // How many bands the last loop may enter: 100000 passes two bounds and gets 3. An income under
    // the first bound gets 5, yet the loop breaks in its first band; a negative one gets 0.
    int bandes = 0;
    for (int i = 0; i < 5; ++i)
        if (revenu >= kBornesClasses[i])
            bandes = std::min(i + 2, 5);
    if (revenu < kBornesClasses[0])
        bandes = revenu >= 0 ? 5 : 0;
    if (bandes == 0)
        return 0;

    const std::string sansBlancs = SupprimeEspaces(c);
    if (sansBlancs.size() != 1 || sansBlancs[0] < '1' || sansBlancs[0] > '6')
        return 0;
    const std::array<float, 5>& taux = kTauxClasses[std::min(sansBlancs[0] - '1', 2)];

    float total = 0;
    // Full bands are charged whole and the last one in part. For 100000 in class "1": 2210.36 +
    // 4250.70 + 1753.36 = 8214.43. Income beyond 212535 is not charged, as no band is left.
    for (int i = 0; i < bandes; ++i) {
        const float bas = i == 0 ? 0.0f : kBornesClasses[i - 1];
        if (revenu > kBornesClasses[i]) {
            total += (kBornesClasses[i] - bas) * taux[i];
        } else {
            total += (revenu - bas) * taux[i];
            break;
        }
    }
    return total;
}
