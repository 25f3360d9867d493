#include "studies/PrestationsTNS.h"

#include "pensions/PointsTNS.h"
#include "pensions/PrevoyanceObligatoire.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PlafondSecu.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The income of the year on a profession row: the field the doctors' fund
// sector shares.
constexpr int kRevenuAnnee = profcli::SECTEUR;

struct TranchePoints {
    double plafond;
    float points;
};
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

bool marquee()
{
    return MajusculeSansAccent(NettoieChaine(PROFCLI.text(profcli::COTFUTURE), 3)) == "O";
}

// The welfare calculator of the profession; false when it has none.
bool calcule(const std::string& code, const std::string& cle, float revenu)
{
    if (code == "10006" || code == "10007")
        PrevoyanceMedecins(cle, revenu);
    else if (code == "10003")
        PrevoyanceCode10003(cle, revenu);
    else if (code == "10001")
        PrevoyanceCode10001(cle, revenu);
    else if (code == "07000")
        PrevoyanceCode07000(cle, revenu);
    else if (code == "08000")
        PrevoyanceCode08000(cle, revenu);
    else if (codeGeneral(code))
        PrevoyanceGenerale(cle, revenu);
    else if (code == "09023")
        PrevoyanceCode09023(cle, revenu);
    else if (code == "09009")
        PrevoyanceCode09009(cle, revenu);
    else
        return false;
    return true;
}

// The benefit pairs of the two groups, in the order of elements 1, 2, 3, 5,
// 6, 7 and 8: (field, index) of the first group, then of the second.
struct Paire {
    int champ1, indice1, champ2, indice2;
};
constexpr Paire kPaires[] = {{28, 1, profcli::PVCAPDC, 1}, {30, 1, profcli::PVRENTE2, 1}, {29, 1, profcli::PVRENTE1, 1}, {31, 1, profcli::PVINVAL, 1}, {31, 2, profcli::PVINVAL, 2}, {31, 3, profcli::PVINVAL, 3}, {32, 1, profcli::PVINDJOUR, 1}};
constexpr int kElements[] = {1, 2, 3, 5, 6, 7, 8};

bool ligneProfession(const std::string& cle)
{
    HLitRecherche("PROFCLI", "CODCLISOCPROF", cle);
    return !HEnDehors() && PROFCLI.keyText(1) == cle;
}

// False when the change failed; a read-only company's is skipped silently.
bool ecrit()
{
    HModifie("PROFCLI");
    const HFWriteStatus etat = hfLastWriteStatus();
    return etat == HFWriteStatus::Done || etat == HFWriteStatus::SkippedReadOnly;
}

} // namespace

bool PointsAnneeTNS(const std::string& code, float revenu, double plafond, float& points)
{
    if (code == "07000" || code == "08000") {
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

    TransactionHF transaction;
    bool refus = false;

    // The profession row, its income and points kept for the restore.
    bool trouvee = false;
    float revenuAvant = 0, pointsAvant = 0, baseAvant = 0;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
         HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        if (PROFCLI.text(profcli::CODPROF) == code && marquee()) {
            trouvee = true;
            break;
        }
    if (trouvee) {
        revenuAvant = static_cast<float>(PROFCLI.real(kRevenuAnnee));
        pointsAvant = static_cast<float>(PROFCLI.real(profcli::PointsCompl, profcli::PTSCOMPL));
        baseAvant = static_cast<float>(PROFCLI.real(profcli::PTSBASE));
        float points = pointsAvant;
        PointsAnneeTNS(code, revenu, plafond, points);
        float base = baseAvant;
        if (codeGeneral(code) || code == "09023")
            base = PointsRegimeBaseTNS(cleProfession, 0, 0);
        // Read again: the base points may have moved the table's position.
        refus = !ligneProfession(cleProfession);
        if (!refus) {
            PROFCLI.setReal(kRevenuAnnee, revenu);
            PROFCLI.setReal(profcli::PointsCompl, points, profcli::PTSCOMPL);
            PROFCLI.setReal(profcli::PTSBASE, base);
            refus = !ecrit();
        }
    }

    std::array<float, 7> totaux{};
    if (!refus && calcule(code, cleProfession, revenu)) {
        const bool remplace = codeGeneral(code) || code == "09023" || code == "09009" || code.rfind("10", 0) == 0;
        const bool ajoute = code == "07000" || code == "08000";
        for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
             !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
             HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
            if (PROFCLI.text(profcli::CODPROF) != code || !marquee())
                continue;
            for (size_t i = 0; i < totaux.size(); ++i) {
                const Paire& p = kPaires[i];
                const float somme = static_cast<float>(PROFCLI.real(p.champ1, p.indice1))
                    + static_cast<float>(PROFCLI.real(p.champ2, p.indice2));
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

    if (trouvee && !refus) {
        refus = !ligneProfession(cleProfession);
        if (!refus) {
            PROFCLI.setReal(kRevenuAnnee, revenuAvant);
            PROFCLI.setReal(profcli::PointsCompl, pointsAvant, profcli::PTSCOMPL);
            PROFCLI.setReal(profcli::PTSBASE, baseAvant);
            refus = !ecrit();
        }
    }
    if (refus)
        transaction.annule();
    else
        transaction.valide();
}
