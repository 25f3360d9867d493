#include "ifc/ValorisationsImpression.h"

#include "ifc/TableauxIFC.h"

void ValorisationsImpression::entreesIFC()
{
    if (!ifc_)
        ifc_ = ValoriseIFC();
    NbSalariesIFC = static_cast<int32_t>(ifc_->entrees.size());
    TableauxIFC.remplace(ifc_->entrees);
    TrieSalariesIFC();
}

void ValorisationsImpression::medailles()
{
    if (!medailles_) {
        CopieParametresMedailles();
        parametres_ = TableMedailles;
        medailles_ = ValoriseMedailles(parametres_);
    }
    TableMedailles = parametres_;
    NbSalariesMedailles = static_cast<int32_t>(medailles_->lignes.size());
    // The former rows go before the copy is made.
    MedaillesSalaries.clear();
    MedaillesSalaries.remplace(medailles_->lignes);
    TrieMedailles();
}
