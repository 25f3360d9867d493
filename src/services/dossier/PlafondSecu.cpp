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
    FixePlafondSecu(Plafond1);
}

void FixePlafondSecu(double plafond)
{
    Plafond1 = plafond;
    Plafond4 = 4.0 * Plafond1;
    Plafond8 = 8.0 * Plafond1;
}

void RepartitTranchesPlafond(double montant)
{
    if (montant > Plafond8) {
        TrancheC = Plafond8 - Plafond4;
        TrancheB = Plafond4 - Plafond1;
        TrancheA = Plafond1;
    } else if (montant > Plafond4) {
        TrancheC = montant - Plafond4;
        TrancheB = Plafond4 - Plafond1;
        TrancheA = Plafond1;
    } else if (montant > Plafond1) {
        TrancheC = 0;
        TrancheB = montant - Plafond1;
        TrancheA = Plafond1;
    } else {
        TrancheA = montant;
        TrancheB = 0;
        TrancheC = 0;
    }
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
    TrancheA = std::min(revenu, Plafond1);
    TrancheB = std::min(revenu, 3 * Plafond1);
    TrancheC = std::min(revenu, 5 * Plafond1);
    PlafondRevenu085 = std::min(revenu, ConstantesTNS::Code6Part085 * Plafond1);
    PlafondRevenuRCI = std::min(revenu, ConstantesTNS::PlafondRCI);
    PlafondRevenu4 = std::min(revenu, 4 * Plafond1);
    Plafond4 = 3 * Plafond1;
    Plafond8 = 5 * Plafond1;
}
