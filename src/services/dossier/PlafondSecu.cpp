/*
 * Reads a year's social-security ceiling, derives its multiples and splits amounts at them,
 * leaving the results in globals. The ceiling must be set, by ChargePlafondSecu or
 * FixePlafondSecu, before either Repartit function is called. RepartitTranchesTNS changes Plafond4
 * and Plafond8, so the ceiling has to be set again before RepartitTranchesPlafond can cut at 4 and
 * 8 ceilings.
 */
#include "services/dossier/PlafondSecu.h"

#include "services/ConstantesAnnuelles.h"

#include <algorithm>

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

double Plafond1 = 0;
double Plafond4 = 0;
double Plafond8 = 0;
double& PlafondSecu = Plafond1;
double PlafondRevenu085 = 0;
double PlafondRevenuRCI = 0;
double PlafondRevenu4 = 0;
double TrancheA = 0;
double TrancheB = 0;
double TrancheC = 0;
double MontantSeuilHaut = 0;
double MontantSeuilBas = 0;

void ChargePlafondSecu(const std::string& annee, const std::string& mode)
{
    const std::string voulue = Gauche(annee, 4);
    HLitRecherche("PLAFSECU", "ANNEE", voulue);
    if (HEnDehors() || PLAFSECU.text(plafsecu::ANNEE) != voulue)
        HLitDernier("PLAFSECU", "ANNEE");
    if (HEnDehors())
        PLAFSECU.clear();
    if (mode == "A")
        Plafond1 = PLAFSECU.real(plafsecu::PLAFOND);
    else if (mode == "M1")
        Plafond1 = PLAFSECU.real(plafsecu::PlafondM1) / 6.0;
    else if (mode == "M2")
        Plafond1 = PLAFSECU.real(plafsecu::PlafondM2) / 6.0;
    // A mode other than the three above leaves Plafond1 as it was, and the bands are rebuilt from
    // that earlier ceiling.
    FixePlafondSecu(Plafond1);
}

void FixePlafondSecu(double plafond)
{
    Plafond1 = plafond;
    Plafond4 = 4.0 * Plafond1;
    Plafond8 = 8.0 * Plafond1;
}

TranchesPlafond Tranches(double montant, double plafond1, double plafond4, double plafond8)
{
    // With limits 100, 400 and 800, an amount of 500 gives 100, 300 and 100; 1000 gives 100, 300
    // and 400, the last 200 being in no part.
    if (montant > plafond8)
        return {plafond1, plafond4 - plafond1, plafond8 - plafond4};
    if (montant > plafond4)
        return {plafond1, plafond4 - plafond1, montant - plafond4};
    if (montant > plafond1)
        return {plafond1, montant - plafond1, 0};
    return {montant, 0, 0};
}

void RepartitTranchesPlafond(double montant)
{
    const TranchesPlafond t = Tranches(montant, Plafond1, Plafond4, Plafond8);
    TrancheA = t.A;
    TrancheB = t.B;
    TrancheC = t.C;
    // Both limits are strict: exactly 28108.08 goes to MontantSeuilBas, exactly 25945.92 sets
    // neither amount.
    if (montant > 28108.08) {
        MontantSeuilHaut = montant;
        MontantSeuilBas = 0;
    } else if (montant > 25945.92) {
        MontantSeuilHaut = 0;
        MontantSeuilBas = montant;
    } else {
        MontantSeuilHaut = 0;
        MontantSeuilBas = 0;
    }
}

void RepartitTranchesTNS(double revenu)
{
    // These three overlap and must not be added up: with a ceiling of 100, an income of 250 gives
    // 100, 250 and 250.
    TrancheA = std::min(revenu, Plafond1);
    TrancheB = std::min(revenu, 3 * Plafond1);
    TrancheC = std::min(revenu, 5 * Plafond1);
    PlafondRevenu085 = std::min(revenu, ConstantesTNS::Code6Part085 * Plafond1);
    PlafondRevenuRCI = std::min(revenu, ConstantesTNS::PlafondRCI);
    PlafondRevenu4 = std::min(revenu, 4 * Plafond1);
    Plafond4 = 3 * Plafond1;
    Plafond8 = 5 * Plafond1;
}
