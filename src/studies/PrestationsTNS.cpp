/*
 * Turns one year's income of a self-employed person into welfare benefits, by way of the
 * retirement points that income gives. PointsRetraiteTNS finds the person's PROFCLI row for the
 * profession, gets the points from PointsAnneeTNS, runs the calculator with them, then walks the
 * rows again to add stored and calculated amounts. Both walks move the shared PROFCLI buffer, and
 * the field reads work on whatever row it holds. The calculator's figures are written back after
 * the totals are taken, as the last step.
 */
#include "studies/PrestationsTNS.h"

#include "pensions/PrevoyanceObligatoire.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PlafondSecu.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

struct TranchePoints {
    double plafond;
    float points;
};
// Bounds must rise from row to row, because parTable stops at the first one that is not below the
// income. Each bound is inclusive: 26580 gives 36 points, 26581 gives 72.
constexpr TranchePoints kPointsGeneraux[] = {{26580, 36}, {49280, 72}, {57850, 108}, {66400, 180}, {83060, 252}, {103180, 396}, {123300, 432}, {99999999, 468}};
constexpr TranchePoints kPoints09023[] = {{16190, 48}, {32350, 180}, {44790, 284}, {64560, 444}, {79040, 708}, {94850, 1080}, {132780, 1200}, {99999999, 1500}};

bool codeGeneral(const std::string& code)
{
    return code == "09006" || code == "09043" || code == "09030" || code == "09025" || code == "09022";
}

bool parTable(const TranchePoints (&table)[8], float revenu, float& points)
{
    for (const TranchePoints& t : table)
        if (revenu <= t.plafond) {
            points = t.points;
            return true;
        }
    return false;
}

// Tests the row now in the PROFCLI buffer, so the caller must already stand on one.
bool marquee()
{
    return MajusculeSansAccent(NettoieChaine(PROFCLI.text(profcli::COTFUTURE), 3)) == "O";
}

// The benefit pairs of the two groups, in the order of elements 1, 2, 3, 5,
// 6, 7 and 8: (field, index) of the first group, then of the second, and
// the second's value as the calculator gives it.
struct Paire {
    int champ1, indice1, champ2, indice2;
    float (*calculee)(const PrestationsPrevoyance&);
};
constexpr Paire kPaires[] = {
    {28, 1, profcli::PVCAPDC, 1, [](const PrestationsPrevoyance& p) { return p.capitalDeces; }},
    {30, 1, profcli::PVRENTE2, 1, [](const PrestationsPrevoyance& p) { return p.rente2; }},
    {29, 1, profcli::PVRENTE1, 1, [](const PrestationsPrevoyance& p) { return p.rente1; }},
    {31, 1, profcli::PVINVAL, 1, [](const PrestationsPrevoyance& p) { return p.invalidite[0]; }},
    {31, 2, profcli::PVINVAL, 2, [](const PrestationsPrevoyance& p) { return p.invalidite[1]; }},
    {31, 3, profcli::PVINVAL, 3, [](const PrestationsPrevoyance& p) { return p.invalidite[2]; }},
    {32, 1, profcli::PVINDJOUR, 1, [](const PrestationsPrevoyance& p) { return p.indemniteJournaliere; }}};
// kElements[i] receives the total of kPaires[i], so the two tables and the seven-entry totals
// array must keep the same order and length. Element 4 has no pair and is zeroed apart.
constexpr int kElements[] = {1, 2, 3, 5, 6, 7, 8};

} // namespace

bool PointsAnneeTNS(const std::string& code, float revenu, double plafond, float& points)
{
    if (code == "07000" || code == "08000") {
        // Income counts up to four ceilings, at 7% within the first and 8% above it. With a
        // ceiling of 40000 and an income of 100000: 2800 + 4800 = 7600, and 7600 / 19.394 gives
        // about 391.87 points.
        const double r = std::min<double>(revenu, 4 * plafond);
        const double cotisation = r < plafond ? 0.07 * r : 0.07 * plafond + 0.08 * (r - plafond);
        points = static_cast<float>(cotisation / 19.394);
        return true;
    }
    if (codeGeneral(code))
        return parTable(kPointsGeneraux, revenu, points);
    if (code == "09023")
        return parTable(kPoints09023, revenu, points);
    return false;
}

void PointsRetraiteTNS(const std::string& code, const std::string& personne, PrestationsTNS& prestations,
                       float revenu)
{
    ChargePlafondSecu(Gauche(DateDuJour(0), 4), "A");
    const double plafond = Plafond1;
    const std::string debut = CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
    const std::string cleProfession = debut + CompleteChaine(code, 5);

    // The profession row marked "O": the year's points stand for its own.
    std::optional<double> points;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
         HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        if (PROFCLI.text(profcli::CODPROF) == code && marquee()) {
            // Starts from the row's stored points, since PointsAnneeTNS leaves p alone for a code
            // it does not handle; the calculator then gets the stored value.
            float p = static_cast<float>(PROFCLI.real(profcli::PointsCompl, profcli::PTSCOMPL));
            PointsAnneeTNS(code, revenu, plafond, p);
            points = p;
            break;
        }

    // The benefits of this income, whatever the rows hold: those the
    // calculator gives its rows, the others' as stored.
    const std::optional<CalculPrevoyance> calcul = CalculePrevoyanceObligatoire(code, cleProfession, revenu, points);
    std::array<float, 7> totaux{};
    if (calcul) {
        // With replacement the last marked row of the code wins; with addition the marked rows add
        // up. For any other code both flags are false and the totals stay 0.
        const bool remplace = codeGeneral(code) || code == "09023" || code == "09009" || code.rfind("10", 0) == 0;
        const bool ajoute = code == "07000" || code == "08000";
        for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
             !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
             HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
            if (PROFCLI.text(profcli::CODPROF) != code || !marquee())
                continue;
            // A row the calculator handled takes its new figures from the result, because they are
            // not yet written on the row; the others use the stored second amount.
            const bool calculee
                = std::find(calcul->lignes.begin(), calcul->lignes.end(), HNumEnr()) != calcul->lignes.end();
            for (size_t i = 0; i < totaux.size(); ++i) {
                const Paire& p = kPaires[i];
                const float somme = static_cast<float>(PROFCLI.real(p.champ1, p.indice1))
                    + (calculee ? p.calculee(calcul->prestations) : static_cast<float>(PROFCLI.real(p.champ2, p.indice2)));
                if (remplace)
                    totaux[i] = somme;
                else if (ajoute)
                    totaux[i] += somme;
            }
        }
    }
    for (size_t i = 0; i < totaux.size(); ++i)
        prestations[kElements[i]] = totaux[i];
    prestations[4] = 0;
    for (int i = 12; i <= 21; ++i)
        prestations[i] = 0;

    // Kept on the rows as the record of the figures given; a read-only
    // company's are not written. A failed write stops the caller's unit.
    if (calcul)
        EcritPrevoyanceObligatoire(*calcul);
}
