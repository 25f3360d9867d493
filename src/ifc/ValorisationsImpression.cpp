#include "ifc/ValorisationsImpression.h"

#include "ifc/TableauxIFC.h"

const EntreesIFC& ValorisationsImpression::entreesIFC()
{
    if (!ifc_)
        ifc_ = ValoriseIFC();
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
        medailles_ = ValoriseMedailles(parametres_);
        // Sorted once: the rows are read only.
        if (!PermuteLignesMedailles(medailles_->lignes, OrdreMedailles(medailles_->lignes)))
            medailles_->lignes.clear();
    }
    TableMedailles = parametres_;
    return medailles_->lignes;
}
