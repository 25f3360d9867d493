/*
 * Makes the figures of one print on demand and keeps them in optionals, so that a later call
 * returns what the first one made. Both runs set the ages first and share one staff count; when
 * the age setting fails, they are replaced by an empty result and the readers get no rows.
 */
#include "ifc/ValorisationsImpression.h"

#include "ifc/OptionsIFC.h"
#include "ifc/TableauxIFC.h"
#include "services/Dates.h"
#include "services/tables/Enregistrement.h"

#include <cstdint>
#include <vector>

bool ValorisationsImpression::agesSelonOptions()
{
    // A failure is kept too: once false, later calls answer false without trying again.
    if (!ages_) {
        // The person buffer is the caller's: the walk of the ages leaves it
        // elsewhere.
        const std::vector<uint8_t> personne = CLISOC.save();
        ages_ = Recalcule_Options_generales();
        CLISOC.restore(personne);
    }
    return *ages_;
}

const EntreesIFC& ValorisationsImpression::entreesIFC()
{
    if (!ifc_)
        ifc_ = agesSelonOptions() ? ValoriseIFC(personnel()) : ResultatValorisationIFC{};
    // triIFC_ starts empty, which differs from both values, so the first call sorts as well.
    if (triIFC_ != AffichageSyntheseIFC) {
        TrieEntreesIFC(ifc_->entrees);
        triIFC_ = AffichageSyntheseIFC;
    }
    return ifc_->entrees;
}

const std::vector<R_SALMed>& ValorisationsImpression::medailles()
{
    if (!medailles_) {
        parametres_ = ParametresMedaillesSociete();
        medailles_ = agesSelonOptions() ? ValoriseMedailles(parametres_, personnel()) : ResultatMedailles{};
        // Sorted once: the rows are read only.
        if (!PermuteLignesMedailles(medailles_->lignes, OrdreMedailles(medailles_->lignes)))
            medailles_->lignes.clear();
    }
    // Set at every call, kept rows included: TableMedailles is shared and may have been loaded
    // otherwise since.
    TableMedailles = parametres_;
    return medailles_->lignes;
}

std::string ValorisationsImpression::erreurMontant() const
{
    // When both runs have an error, the IFC one is given.
    if (ifc_ && !ifc_->erreurHorsLimite.empty())
        return ifc_->erreurHorsLimite;
    return medailles_ ? medailles_->erreurHorsLimite : std::string();
}

const PersonnelALaDate& ValorisationsImpression::personnel()
{
    const std::string date = DateDuJour(0);
    if (!personnel_ || personnel_->date() != date)
        personnel_.emplace(date);
    return *personnel_;
}

const NonEvaluesIFC& ValorisationsImpression::nonEvalues()
{
    const PersonnelALaDate& p = personnel();
    if (!nonEvalues_ || dateNonEvalues_ != p.date()) {
        nonEvalues_ = NonEvaluesIFC::lus(p);
        dateNonEvalues_ = p.date();
    }
    return *nonEvalues_;
}
