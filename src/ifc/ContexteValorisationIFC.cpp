/*
 * Reads once, at construction, what the valuations of several employees share, such as the
 * ceiling, the statements' context, the company and today's date. For each person, indemnite
 * passes part of it to IndemniteIFC with a function that finds the employer's charges on a salary
 * by drawing up a whole statement.
 */
#include "ifc/ContexteValorisationIFC.h"

#include "ifc/IndemniteDepart.h"
#include "pensions/CarriereClient.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Enregistrement.h"

ContexteValorisationIFC::Rendus::Rendus()
    : clisoc_(CLISOC.save())
    , retsurco_(RETSURCO.save())
    , produits_(PRODUITS.save())
{
}

// Puts the three table buffers back as the constructor found them, on every way out of the scope,
// exceptions included.
ContexteValorisationIFC::Rendus::~Rendus()
{
    CLISOC.restore(clisoc_);
    RETSURCO.restore(retsurco_);
    PRODUITS.restore(produits_);
}

ContexteValorisationIFC::ContexteValorisationIFC()
    : ContexteValorisationIFC(PersonnelALaDate(DateDuJour(0)))
{
}

// Members are initialised in declaration order, and societe_ needs etats_.effectif, so etats_ must
// stay declared before it.
ContexteValorisationIFC::ContexteValorisationIFC(const PersonnelALaDate& personnel)
    // Read in the order a valuation first needs them: the rules' ceiling,
    // then the statements' (the PLAFSECU buffer ends as the statements leave it).
    : plafondEtude_(LitPlafondSecu(AnneeParametres))
    , etats_(ContexteEtats::lu(personnel))
    , societe_(SocieteEtat::lue(etats_.effectif))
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
    // Built at the first request and then kept, so it stays tied to the company that was current
    // at that moment.
    if (!rubriques82001_)
        rubriques82001_.emplace(CodeSocieteCourante, "82001");
    return rubriques82001_->montant(personne);
}

std::function<long double(double)> ContexteValorisationIFC::chargesPatronales(const SalarieIFC& s) const
{
    // Holds this and s by reference, so the function must not outlive either. The person is read
    // at the first call and kept, hence mutable: trying several salaries reads it once.
    return [this, &s, personne = std::optional<PersonneEtat>()](double salaire) mutable {
        if (!personne) {
            const std::string code = NettoieChaine(s.code, 2);
            personne = etats_.personne(code, s.categorie, s.dirigeantEtat ? *s.dirigeantEtat : DirigeantEtat(code));
        }
        // A fresh pay for each call, so nothing carries over from the salary tried before.
        RemunerationEtat paie;
        paie.salaire = salaire;
        const ResultatEtatSalarie etat = DresseEtatSalarie(etats_, societe_, *personne, paie, false);
        return static_cast<long double>(etat.etat.totaux().MontantPatronal.valeur());
    };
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
    base.chargesPatronales = chargesPatronales(s);
    return IndemniteIFC(s, age, regles, base);
}
