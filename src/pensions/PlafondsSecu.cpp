/*
 * Copies the yearly PLAFSECU values into memory at construction and answers from that copy, so
 * later changes to the table are not seen.
 */
#include "pensions/PlafondsSecu.h"

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

PlafondsSecu::PlafondsSecu()
{
    for (HLitPremier("PLAFSECU", "ANNEE"); !HEnDehors(); HLitSuivant("PLAFSECU", "ANNEE")) {
        const double coefficient = PLAFSECU.real(plafsecu::COEFREVAL);
        // A coefficient of 0 becomes 1.0, which leaves a multiplied amount unchanged.
        annees_[ChaineEnEntier(PLAFSECU.text(plafsecu::ANNEE))] = {PLAFSECU.real(plafsecu::PLAFOND),
                                                                   coefficient == 0 ? 1.0 : coefficient};
    }
}

PlafondsSecu::Annee PlafondsSecu::annee(int32_t annee) const
{
    const auto it = annees_.find(annee);
    // An unknown year, even an early one, gets the values of derniere().
    return it != annees_.end() ? it->second : derniere();
}

PlafondsSecu::Annee PlafondsSecu::derniere() const
{
    return annees_.empty() ? Annee{} : annees_.rbegin()->second;
}
