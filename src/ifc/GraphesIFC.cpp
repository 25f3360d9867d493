/*
 * Draws two charts as WMF files through Grapheur and shows them in windows. A chart is a series of
 * text orders, from INIT through parameters, values, labels and colours to FIN, sent after its
 * file has been emptied. One chart sums the entries' indemnities by departure year, before and
 * after turnover and survival. The other cumulates amounts that the solution routines have already
 * written as text, so the solutions must be computed first. The window routines generate the file
 * before giving its path to the image field.
 */
#include "ifc/GraphesIFC.h"

#include "ifc/FacteursIFC.h"
#include "ifc/FinancementIFC.h"
#include "ifc/TableauxIFC.h"
#include "platform/process/NativePath.h"
#include "print/Grapheur.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

void envoie(const std::string& section, const std::string& contenu)
{
    Grapheur(section, contenu, false, 90, 120);
}

// The printed study's chart ("1") groups its values by thousands as the
// prints do; a window's keeps its figures together.
void imprimeSansVoir(const std::string& mode)
{
    envoie("#PARAMETRES", std::string("IMPRIMESANSVOIR=") + (mode == "1" ? "1" : "0"));
}

void parametres(std::initializer_list<const char*> lignes)
{
    for (const char* ligne : lignes)
        envoie("#PARAMETRES", ligne);
}

// A whole amount without leading blanks or zeros.
std::string montant(long double valeur)
{
    return ReelEnChaine(1, 0, static_cast<double>(valeur));
}

std::string deuxChiffres(int32_t annee)
{
    return EntierEnChaine(annee, 4).substr(2);
}

// Once the file is truncated, a chart that does not get drawn leaves it empty instead of showing
// the picture of an earlier call.
void creeVide(const std::string& fichier)
{
    std::ofstream(nativePath(fichier), std::ios::binary | std::ios::trunc);
}

void polices()
{
    envoie("#POLICES", "TAILLEXY=14+14");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#POLICES", "FAMILLETEXTES=0+5");
    envoie("#POLICES", "TAILLETEXTES=100+10");
}

bool categorieValorisee(const std::string& categorie)
{
    return categorie == "1" || categorie == "2" || categorie == "3";
}

// Amounts of one departure year: the indemnities, and the same corrected by
// turnover and survival.
struct Annee {
    long double indemnites = 0;
    long double corrigees = 0;
};

// Amount after the tab (at most 9 characters) or before it.
double apresTabulation(const std::string& texte)
{
    // A text made of 2026, a tab and 1500 gives 1500; without a tab the amount is 0.
    const size_t tab = texte.find('\t');
    return tab == std::string::npos ? 0 : ChaineEnReel(texte.substr(tab + 1, 9));
}

double avantTabulation(const std::string& texte)
{
    return ChaineEnReel(texte.substr(0, texte.find('\t')));
}

void ouvreFenetre(const char* code)
{
    // The code IFC_GRA1 opens IFC_GRA1_IFC when CodeLogiciel is "IFC", and IFC_GRA1 otherwise.
    ExecuteWinDev(std::string("Ouvre,") + code + (CodeLogiciel == "IFC" ? "_IFC" : ""));
}

} // namespace

std::string FichierGrapheIFC()
{
    // Has to match the NOMGRAPHE and EXTENSIONGRAPHE orders of GenereGrapheIFC, which give the
    // same path in two pieces.
    return RepertoireTravail + "IFC.WMF";
}

std::string FichierGrapheSolutionsIFC()
{
    return RepertoireTravail + "IFC_S.WMF";
}

bool GenereGrapheIFC(const std::string& mode)
{
    return GenereGrapheIFC(TableauxIFC.entrees(NbSalariesIFC), mode);
}

bool GenereGrapheIFC(std::span<const EntreeIFC> entrees, const std::string& mode)
{
    creeVide(FichierGrapheIFC());
    envoie("INIT", "!");
    imprimeSansVoir(mode);
    envoie("#PARAMETRES", "NOMGRAPHE=" + RepertoireTravail + "IFC");
    parametres({"TYPEGRAPHE=2", "STYLEGRAPHE=0", "EXTENSIONGRAPHE=WMF", "COLONNEGRILLE=1", "COLONNEGRADUATIONS=1",
                "LIGNEGRADUATIONS=1", "NOMBRECOLONNESGRAPHE=9200", "NOMBRELIGNESGRAPHE=5500", "LEGENDE=0", "DEGRADE=0"});
    envoie("#COULEURS", "#1 11705438");
    envoie("#COULEURS", "#2 11689583");

    // Departures already past (persons only listed) and other categories
    // stay off the chart.
    const int32_t anneeTravail = AnneeTravailIFC();
    // With no departure to show, premiere stays above derniere and the loops below send nothing.
    int32_t premiere = 9999, derniere = 0;
    std::map<int32_t, Annee> annees;
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (const EntreeIFC& e : entrees) {
        const int32_t depart = std::atoi(e.AnneeDepart.c_str());
        if (!categorieValorisee(e.Categorie) || depart < anneeTravail)
            continue;
        // The range is widened before the test on retained categories, so a category left out
        // still stretches the axis but adds no amount.
        premiere = std::min(premiere, depart);
        derniere = std::max(derniere, depart);
        if (QualitesRetenues[static_cast<size_t>(e.Categorie[0] - '0')] != "O")
            continue;
        // Each departure keeps its own year here, whereas EcheancierIFC gathers the distant ones
        // in year 70.
        Annee& a = annees[depart];
        a.indemnites += e.Indemnite;
        a.corrigees += static_cast<long double>(ProbaTurnover(facteursSociete, e)) * e.Indemnite * ProbaSurvie(facteursSociete, e);
    }

    const bool toutes = derniere - premiere <= 25;
    for (int32_t y = premiere; y <= derniere; ++y) {
        // annees[y] creates a zero entry for a year without departures, so the axis has no gaps.
        envoie("#VALEURS", "#1 " + montant(annees[y].indemnites));
        // Beyond 26 years only every other year is labelled, counting from the first: for 2025 to
        // 2060, 2025 gives (2025 + 1) % 2 = 0 and is labelled, while 2026 is not. The empty text
        // is still sent, so that there is one label for each year.
        envoie("#ETIQUETTES", toutes || (y + premiere % 2) % 2 == 0 ? deuxChiffres(y) : "");
    }
    for (int32_t y = premiere; y <= derniere; ++y)
        envoie("#VALEURS", "#2 " + montant(annees[y].corrigees));

    polices();
    envoie("#PARAMETRES", "DIMENSION=3");
    envoie("#PARAMETRES", "LEGENDE=0");
    envoie("FIN", "!");
    return true;
}

bool GenereGrapheSolutionsIFC(const std::string& symboles)
{
    creeVide(FichierGrapheSolutionsIFC());
    envoie("INIT", "!");
    imprimeSansVoir(symboles);
    envoie("#PARAMETRES", "NOMGRAPHE=" + RepertoireTravail + "IFC_S");
    parametres({"TYPEGRAPHE=3", "STYLEGRAPHE=5", "EXTENSIONGRAPHE=WMF", "COLONNEGRILLE=1", "COLONNEGRADUATIONS=1",
                "LIGNEGRADUATIONS=1", "CONTOURGRAPHE=1", "NOMBRECOLONNESGRAPHE=9200", "NOMBRELIGNESGRAPHE=5500",
                "LEGENDE=0", "DEGRADE=0"});
    // The same "1" that asks for the printed form also gives curves 2 to 4 their symbols.
    const bool avecSymboles = symboles == "1";
    envoie("#SYMBOLE", avecSymboles ? "#2 7" : "#2 0");
    envoie("#SYMBOLE", avecSymboles ? "#3 9" : "#3 0");
    envoie("#SYMBOLE", avecSymboles ? "#4 2" : "#4 0");
    for (const char* largeur : {"#1 6", "#2 6", "#3 6", "#4 6"})
        envoie("#LARGEURLIGNE", largeur);

    // Commitment, periodic premiums, combination and single premium, each
    // cumulated from the working year.
    long double engagement = 0, periodiques = 0;
    // The combination starts from its single premium, while the curve of the single premium alone
    // stays flat because it is paid once. With a single premium of 2000 and periodic premiums of
    // 300, the combination sends 2300, then 2600.
    long double combinaison = SolutionsIFC.PrimeUniqueCombinaison.valeur();
    const long double unique = SolutionsIFC.PrimeUniqueSolution.valeur();
    const int32_t n = HorizonSolutionIFC();
    const int32_t anneeTravail = AnneeTravailIFC();
    for (int32_t k = 1; k <= n && static_cast<size_t>(k) <= SolutionsIFC.LignesSolutions.size(); ++k) {
        const auto& ligne = SolutionsIFC.LignesSolutions[static_cast<size_t>(k - 1)];
        // The amounts are read back from the texts of the solution table, so the curves add the
        // rounded figures the window displays: payouts of 1000 and 1500 give 1000, then 2500.
        engagement += apresTabulation(ligne[0]);
        periodiques += avantTabulation(ligne[2]);
        combinaison += avantTabulation(ligne[3]);
        envoie("#VALEURS", "#1 " + montant(engagement));
        envoie("#VALEURS", "#2 " + montant(periodiques));
        envoie("#VALEURS", "#3 " + montant(combinaison));
        envoie("#VALEURS", "#4 " + montant(unique));
        envoie("#ETIQUETTES", deuxChiffres(anneeTravail + k - 1));
    }

    for (const char* couleur : {"#1 5874614", "#2 7641994", "#3 11705438", "#4 12023129"})
        envoie("#COULEURS", couleur);
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#PARAMETRES", "DIMENSIONXY=185+130+5");
    polices();
    envoie("#LEGENDES", "3");
    envoie("FIN", "!");
    return true;
}

void AfficheGrapheIFC()
{
    GenereGrapheIFC("0");
    ouvreFenetre("IFC_GRA1");
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheChamp("LIBELLE43", "__ Indemnité");
    AfficheChamp("LIBELLE44", "__ Indemnité corrigée (turn-over, mortalité)");
    AfficheChamp("IMAGE1", FichierGrapheIFC());
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Ferme");
}

void AfficheGrapheSolutionsIFC()
{
    // Made again at each opening, since the parameters may have changed in the solution window
    // that calls this.
    GenereGrapheSolutionsIFC("0");
    ouvreFenetre("IFC_GRA2");
    PositionneFenetre();
    AfficheImageEditeur();
    AfficheChamp("IMAGE1", FichierGrapheSolutionsIFC());
    AfficheChamp("LIBELLE43", "__ Engagement");
    AfficheChamp("LIBELLE44", "__ Prime périodique");
    AfficheChamp("LIBELLE45", "__ Combinaison PP, PU");
    AfficheChamp("LIBELLE46", "__ Prime unique");
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Ferme");
}
