#include "ifc/ContexteValorisationIFC.h"

#include "ifc/IndemniteDepart.h"
#include "payroll/TableSalariesEtat.h"
#include "pensions/CarriereClient.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Enregistrement.h"

ContexteValorisationIFC::Rendus::Rendus()
    : clisoc_(CLISOC.save())
    , retsurco_(RETSURCO.save())
    , produits_(PRODUITS.save())
    , categorie_(CategorieCourante)
    , personne_(CodePersonneCourante)
{
}

ContexteValorisationIFC::Rendus::~Rendus()
{
    CLISOC.restore(clisoc_);
    RETSURCO.restore(retsurco_);
    PRODUITS.restore(produits_);
    CategorieCourante = categorie_;
    CodePersonneCourante = personne_;
}

ContexteValorisationIFC::ContexteValorisationIFC()
    // Read in the order a valuation first needs them: the rules' ceiling,
    // then the statements' (the PLAFSECU buffer ends as the statements leave it).
    : plafondEtude_(LitPlafondSecu(AnneeParametres))
    , etats_(ContexteEtats::lu())
    , facteurs_(FacteursSociete::lus())
    , aujourdhui_(DateDuJour(0))
{
}

bool ContexteValorisationIFC::tauxCharges(const std::string& categorie) const
{
    return etats_.tauxCategorieLu(categorie);
}

std::optional<double> ContexteValorisationIFC::rubrique82001(const std::string& personne)
{
    if (!rubriques82001_)
        rubriques82001_.emplace(CodeSocieteCourante, "82001");
    return rubriques82001_->montant(personne);
}

long double ContexteValorisationIFC::chargesPatronales(const SalarieIFC& s, double salaire) const
{
    CalculeEtatRemuneration(etats_, etats_.tauxCategorie(s.categorie), s.categorie, CodePersonneCourante, "", "",
                            salaire, 0, 0, s.dirigeantEtat);
    return TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
}

TResultatIndemnite ContexteValorisationIFC::indemnite(const SalarieIFC& s, int16_t age,
                                                      const ReglesConventionIFC& regles) const
{
    // The category's rates read before anything else, as a statement of the
    // person reads them first.
    etats_.tauxCategorie(s.categorie);
    BaseIndemniteIFC base;
    base.aujourdhui = aujourdhui_;
    base.plafondEtude = plafondEtude_;
    base.chargesPatronales = [this, &s](double salaire) { return chargesPatronales(s, salaire); };
    return IndemniteIFC(s, age, regles, base);
}
