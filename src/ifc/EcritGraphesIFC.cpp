/*
 * Turns the valued staff and the financing solutions into comma-separated INTERFA rows and two
 * chart files. The main routine allocates the working tables, empties the charts, values the
 * staff, computes the financing, draws, then replaces the rows in one transaction and frees the
 * tables. The Ligne functions only build texts from the shared parameters, solutions and entries,
 * so they must run after the calculation and before the tables are freed.
 */
#include "ifc/EcritGraphesIFC.h"

#include "ifc/FacteursIFC.h"
#include "ifc/FinancementIFC.h"
#include "ifc/GraphesIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "platform/process/NativePath.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <fstream>

namespace {

std::string champ(int largeur, int decimales, double valeur)
{
    return ReelEnChaine(-largeur, decimales, valeur) + ",";
}

// Rates are stored as fractions: 0.035 prints as 3.50.
std::string pourcentage(const Reel48& taux)
{
    return champ(5, 2, taux.valeur() * 100);
}

// A cell may hold several values parted by tabs; each becomes a field of its own.
std::string cellule(std::string texte)
{
    std::replace(texte.begin(), texte.end(), '\t', ',');
    return texte + ",";
}

void vide(const std::string& fichier)
{
    // Opening with trunc is enough: the unnamed stream closes at once and leaves an empty file.
    std::ofstream(nativePath(fichier), std::ios::binary | std::ios::trunc);
}

} // namespace

std::string LigneSalarieIFC(int32_t i)
{
    // Reads the whole mortality table on each call; a loop should read the factors once and use
    // the other overload.
    return LigneSalarieIFC(FacteursSociete::lus(), TableauxIFC[i]);
}

std::string LigneSalarieIFC(const FacteursSociete& facteurs, const EntreeIFC& e)
{
    // An indemnity of 10000 with turnover 0.8 and survival 0.95 gives 7600; the discount factor is
    // not applied here.
    const long double attendu = static_cast<long double>(e.Indemnite) * ProbaTurnover(facteurs, e) * ProbaSurvie(facteurs, e);
    return e.Code + "," + e.Categorie + "," + champ(2, 0, e.Age) + e.Sexe + "," + champ(2, 0, e.AgeDepart)
        + e.AnneeDepart + "," + e.MarqueMinimum + champ(5, 2, e.NbMois) + champ(9, 0, e.Indemnite)
        + champ(9, 0, static_cast<double>(attendu)) + champ(9, 0, e.Charges) + e.MarqueLicenciement + ","
        + champ(9, 0, e.HorsCharges);
}

std::string LigneParametresFinancementIFC()
{
    const TParametresContratIFC& p = ParametresContratIFC;
    return champ(9, 0, p.ENCOMPTE.valeur()) + pourcentage(p.PU_FRAIS) + pourcentage(p.PP_FRAIS)
        + pourcentage(p.PP_IND) + pourcentage(p.PP_REND);
}

std::string LigneTotauxSolutionsIFC()
{
    const TSolutionsIFC& s = SolutionsIFC;
    return champ(9, 0, s.PrimeUniqueSolution.valeur()) + champ(9, 0, s.TotalEcheances.valeur())
        + champ(9, 0, s.TotalPrimesPeriodiques.valeur()) + champ(8, 0, s.PrimeUniqueCombinaison.valeur())
        + champ(9, 0, s.TotalCombinaison.valeur());
}

std::string LigneAnneeSolutionIFC(int32_t k)
{
    if (k < 1 || static_cast<size_t>(k) > SolutionsIFC.LignesSolutions.size())
        return {};
    const auto& ligne = SolutionsIFC.LignesSolutions[static_cast<size_t>(k - 1)];
    // Cell 1 is moved to the end, so the output order differs from the stored one.
    return cellule(ligne[0]) + cellule(ligne[2]) + cellule(ligne[3]) + cellule(ligne[1]);
}

void EcritGraphesIFC()
{
    ValorisationsImpression valorisations;
    EcritGraphesIFC(valorisations);
}

void EcritGraphesIFC(ValorisationsImpression& valorisations)
{
    AlloueTableauxIFC();
    AlloueTablesSolutionIFC();
    vide(FichierGrapheIFC());
    vide(FichierGrapheSolutionsIFC());

    AffichageSyntheseIFC = true;
    const EntreesIFC& entrees = valorisations.entreesIFC();
    const auto n = static_cast<int32_t>(entrees.size());

    bool finance = false;
    // Without staff nothing is drawn, yet the transaction below still removes the earlier rows.
    // When only the financing fails, the staff chart and the IFC1 rows are still produced.
    if (n > 0) {
        EcheancierIFC(entrees);
        LitProduitIFC();
        std::string erreur;
        finance = CalculeSolutionsIFC(&erreur);
        if (!finance)
            ExecuteWinDev("ERREUR,Financement des IFC non calculé : " + erreur);
        GenereGrapheIFC(entrees, "1");
        if (finance)
            GenereGrapheSolutionsIFC("1");
    }

    // The rows are replaced together: a failed write leaves the earlier ones.
    const std::string societe = CodeSocieteCourante;
    TransactionHF transaction;
    SupprimeLignesInterfa("IFC1");
    SupprimeLignesInterfa("IFC2");
    const FacteursSociete facteurs = FacteursSociete::lus();
    for (int32_t i = 1; i <= n; ++i)
        AjouteLigneInterfa("IFC1", societe, i, 0, LigneSalarieIFC(facteurs, entrees[static_cast<size_t>(i - 1)]));
    if (finance) {
        // Numbers (0, 0) and (0, 1) hold the parameters and totals, which is why the years start
        // at 1.
        AjouteLigneInterfa("IFC2", societe, 0, 0, LigneParametresFinancementIFC());
        AjouteLigneInterfa("IFC2", societe, 0, 1, LigneTotauxSolutionsIFC());
        // The table folds later departures into its last year.
        const int32_t annees = HorizonSolutionIFC();
        for (int32_t k = 1; k <= annees; ++k)
            AjouteLigneInterfa("IFC2", societe, k, 0, LigneAnneeSolutionIFC(k));
    }
    transaction.valide();

    LibereTablesSolutionIFC();
    LibereTableauxIFC();
}
