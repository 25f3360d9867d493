#include "ifc/ContexteValorisationIFC.h"

#include "pensions/CarriereClient.h"
#include "services/ContexteDossier.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Enregistrement.h"

ContexteValorisationIFC::ContexteValorisationIFC()
    // Read in the order a valuation first needs them: the rules' ceiling,
    // then the statements' (the PLAFSECU buffer ends as the statements leave it).
    : plafondEtude_(LitPlafondSecu(AnneeParametres))
    , etats_(ContexteEtats::lu())
    , facteurs_(FacteursSociete::lus())
{
}

void ContexteValorisationIFC::chargeTauxCategorie()
{
    const auto trouve = taux_.find(CategorieCourante);
    if (trouve != taux_.end()) {
        CharSocCourant.restore(trouve->second.courant);
        CharSocSimule.restore(trouve->second.simule);
        return;
    }
    VerifieTauxCotisations();
    taux_[CategorieCourante] = {CharSocCourant.save(), CharSocSimule.save()};
}

bool ContexteValorisationIFC::tauxCharges(const std::string& categorie) const
{
    return taux_.count(categorie) > 0;
}

std::optional<double> ContexteValorisationIFC::rubrique82001(const std::string& personne)
{
    if (!rubriques82001_)
        rubriques82001_.emplace(CodeSocieteCourante, "82001");
    return rubriques82001_->montant(personne);
}
