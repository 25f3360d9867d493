/*
 * Prints the Madelin contract report from values that are already computed and looked up by name.
 * settings() ties each item to a chapter method; each chapter builds its own Tsimpression, opens
 * through ouvre() and then writes either boxed lists, a yearly table or a comparison page. The two
 * yearly tables share evolution(), and the two comparisons share comparaison(), which differ only
 * in their table, titles and number. Figures are formatted here but not calculated.
 */
#include "reports/optimisation/TIMPMadelin.h"

#include "print/ComparaisonRente.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The closing semicolon of these five entries is needed: ouvre() appends the report's Code
// straight after it, then another semicolon and the chapter number.
const char* const kParametres = "Paramètres;";
const char* const kContrat = "Évolution du contrat Madelin;";
const char* const kRentes = "Évolution des rentes;";
const char* const kArrerages = "Comparaison des arrérages de rente avec un taux tech. de 0 %;";
const char* const kCumul = "Comparaison du cumul avec un taux tech. de 0 %;";
// No table row starts below this (in mm).
constexpr float kLimiteTableauxMm = 240;

std::string cellule(const std::string& table, int colonne, int ligne)
{
    // The column goes before the row, both counted from 1 and written without padding:
    // cellule("TAB01", 2, 3) asks for "TAB01", "2", "3".
    return LitVariable(table, std::to_string(colonne), std::to_string(ligne));
}

// An amount of a parameter list, "0 €" at 0.
std::string montant(const std::string& nom)
{
    return FormatMontantTextePhrase(LitVariable(nom), true);
}

// A rate stored as a fraction, in the form of the comparison pages' legend
// wherever it prints: two decimals and a decimal comma, "0,00 %" at 0.
std::string tauxListe(const std::string& nom)
{
    return PourcentageVirgule(TextePourcentagePhrase(LitVariable(nom), true, 2));
}

// "FIN1" or "FIN2": the rows of a table; none when absent or not a number.
int lignes(const std::string& fin)
{
    return ChaineEnEntier(LitVariable(fin));
}

// Widths then alignments: the first column 15 mm, the others 20 mm.
std::string colonnes(int n, const std::string& premiere, const std::string& autres, int alignements)
{
    // colonnes(6, "c", "d", 7) gives "15,20,20,20,20,20/c,d,d,d,d,d,d": six widths but seven
    // alignments, as the two counts are separate.
    std::string largeurs = "15", sens = premiere;
    for (int c = 2; c <= n; ++c)
        largeurs += ",20";
    for (int c = 2; c <= alignements; ++c)
        sens += "," + autres;
    return largeurs + "/" + sens;
}

} // namespace

ReportFrame::Settings TIMPMadelin::settings()
{
    const std::string personne = LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM");
    Settings s;
    s.title = "Impression Madelin - " + LitVariable("PRENOM") + " " + LitVariable("NOM");
    s.defaultSelection = Selection20;
    s.dividerTitle = " Madelin ";
    s.dividerLine = LitVariable("NOMSOCIETE") + " - " + personne;
    // Items run from 4 to 8 while the chapters pass 2 to 6 to ouvre(), so a chapter's number is
    // its item less two. Both are written by hand and must be changed together.
    s.chapters.emplace_back(4, 0, [this] { ChapitreParametresMarge(); }).listedAs("Paramètres et marge disponible");
    s.chapters.emplace_back(5, 0, [this] { ChapitreEvolutionContrat(); }).listedAs("Évolution du contrat Madelin");
    s.chapters.emplace_back(6, 0, [this] { ChapitreEvolutionRentes(); }).listedAs("Évolution des rentes");
    s.chapters.emplace_back(7, 0, [this] { ChapitreComparaisonArrerages(); })
        .listedAs("Comparaison des arrérages de rente avec un taux technique à 0 %");
    s.chapters.emplace_back(8, 0, [this] { ChapitreComparaisonCumul(); })
        .listedAs("Comparaison du cumul des arrérages avec un taux technique à 0 %");
    return s;
}

// The outline entry before the title band; the number is the chapter's own.
void TIMPMadelin::ouvre(Tsimpression& impression, const std::string& entree, int numero, const std::string& titre)
{
    impression.EntetePiedPage("1,1");
    impression.LimiteBasPage = kLimiteTableauxMm;
    // With kParametres and 2 the entry reads "Paramètres;", then Code, then ";2".
    AjouteTitre(entree + Code + ";" + std::to_string(numero));
    impression.ExecuteCommande("Titre", titre);
    impression.AppliqueStyle("TEXTE2");
}

void TIMPMadelin::personne(Tsimpression& impression)
{
    impression.EcritTexte(LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM"));
    SautLignes(2);
}

void TIMPMadelin::listeEncadree(Tsimpression& impression,
                                const std::vector<std::pair<std::string, std::string>>& lignes)
{
    // The caller sets the text style and the spacing before the list; this method starts a fresh
    // table for it.
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string p = "70,10,30/g,c,d";
    bool premiere = true;
    for (const auto& [libelle, valeur] : lignes) {
        // The columns are defined again for each row, because the prefix changes: "TB/" on the
        // first, "LB/" on those after it, and "FB/" once the loop is done.
        impression.DefinitColonnes((premiere ? "TB/" : "LB/") + p, " ");
        premiere = false;
        impression.EcritCellule(1, libelle);
        // A pair without a label loses its colon too, so {"", ""} makes a blank row and {"",
        // "____"} a rule above a result.
        impression.EcritCellule(2, libelle.empty() ? "" : ":");
        impression.EcritCellule(3, valeur);
    }
    impression.DefinitColonnes("FB/" + p, " ");
}

void TIMPMadelin::ChapitreParametresMarge()
{
    Tsimpression impression(*this);
    ouvre(impression, kParametres, 2, "Madelin; Paramètres et marge disponible;ORANGE");
    SautLignes(3);
    impression.AppliqueStyle("TITRE GRAPHE");
    LigneSuivante();
    impression.EcritTexte("Paramètres");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    personne(impression);
    SautLignes(3);
    // The three empty pairs keep the retirement tax rate apart from the contract's own parameters.
    listeEncadree(impression, {{"Cotisation Madelin souhaitée", montant("COTISATION")}, {"Rendement annuel net moyen", tauxListe("REND")}, {"Frais sur cotisation", tauxListe("FRAISCOT")}, {"Taux de revalorisation des rentes", tauxListe("TXREVALO")}, {"Taux technique des rentes", tauxListe("TXTEC")}, {"Taux de réversion", tauxListe("REVERSION")}, {"", ""}, {"", ""}, {"", ""}, {"Tranche marginale d'imposition à la retraite", tauxListe("TMI")}});

    SautLignes(7);
    impression.AppliqueStyle("TITRE GRAPHE");
    LigneSuivante();
    impression.EcritTexte("Calcul de la marge disponible");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    // The minus sign and the rule only lay the figures out as a subtraction. "MARGE" is read like
    // the other values, so nothing here makes it agree with the lines above.
    listeEncadree(impression, {{"Rémunération", montant("REMUNERATION")}, {"Plafond Sécurité sociale", montant("PSS")}, {"Marge maximale", "   " + montant("MARGEMAX")}, {"Cotisations existantes", "-  " + montant("COTUTIL")}, {"", ""}, {"", "_________________"}, {"", ""}, {"Marge disponible", montant("MARGE")}});
    SautLignes(2);
    newPageFlag = true;
}

void TIMPMadelin::evolution(Tsimpression& impression, const std::string& table, const std::string& fin,
                            int nombre, const std::vector<std::vector<std::string>>& entetes)
{
    SautLignes(3);
    // Each header row passed in should hold `nombre` cells, since this one column list serves them
    // all.
    const std::string entete = colonnes(nombre, "c", "c", nombre);
    ReportTable tableau;
    tableau.title(entete);
    for (const std::vector<std::string>& rangee : entetes)
        tableau.heading(entete, rangee);
    tableau.bands(" \\ \\ \\ \\ ");

    // Body rows keep the header's widths but align the figures with "d", and the list carries one
    // alignment more than there are columns.
    const std::string corps = colonnes(nombre, "c", "d", nombre + 1);
    // At 0 the loop adds no row, yet the headings and the closing row are still drawn.
    const int n = lignes(fin);
    for (int i = 1; i <= n; ++i) {
        // The first column, the age, prints as stored; columns 2 to `nombre` go through the amount
        // format.
        ReportTable::Cells ligne = {cellule(table, 1, i)};
        for (int c = 2; c <= nombre; ++c)
            ligne.push_back(FormatMontantTexte(cellule(table, c, i), false));
        // Shaded "G90" then "G94" whatever the style set.
        tableau.shadedRow(i - 1, corps, std::move(ligne));
    }
    // The closing row has a blank for each column. Nothing reaches the page before draw(), which
    // needs the table complete.
    tableau.closing(corps, ReportTable::Cells(static_cast<size_t>(nombre), " ")).draw(impression);

    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    LigneSuivante();
}

void TIMPMadelin::ChapitreEvolutionContrat()
{
    Tsimpression impression(*this);
    ouvre(impression, kContrat, 3, "Madelin; Évolution du contrat Madelin ;ORANGE");
    evolution(impression, "TAB01", "FIN1", 6,
              {{" ", "Cotisations", "Frais sur", "Cotisations", "Cumul ", "Montant"},
               {"Âge", "brutes", "cotisation", "nettes", "cotisations", "en compte"}});
    newPageFlag = true;
}

void TIMPMadelin::ChapitreEvolutionRentes()
{
    Tsimpression impression(*this);
    ouvre(impression, kRentes, 4, "Madelin; Évolution des rentes ;ORANGE");
    evolution(impression, "TAB02", "FIN2", 8,
              {{" ", "Arrérages", "Cumul", "Assiette", "Impôt ", "Arrérages", " ", "Cumul"},
               {"Âge", "bruts", "arrérages", "taxable", "généré", "nets", "Réversion", "arrérages"},
               {" ", " ", "bruts", " ", " ", " ", " ", "nets"}});
    newPageFlag = true;
}

PageComparaisonRente TIMPMadelin::pageComparaison(bool cumuls)
{
    const std::string table = cumuls ? "TAB04" : "TAB03";
    PageComparaisonRente page;
    // "FIN2" counts the rows of "TAB03" and "TAB04" as well as those of "TAB02" in the annuities
    // chapter, so the three tables must have the same length.
    const int n = lignes("FIN2");
    for (int i = 1; i <= n; ++i) {
        LigneComparaisonRente l;
        l.age = cellule(table, 1, i);
        l.etiquette = l.age;
        // The figures are kept twice: as read in brut0 and brutTaux, and formatted for print in
        // rente0 and renteTaux.
        l.brut0 = cellule(table, 2, i);
        l.brutTaux = cellule(table, 3, i);
        l.rente0 = MilliersDecimalesImprimes(l.brut0);
        l.renteTaux = MilliersDecimalesImprimes(l.brutTaux);
        page.lignes.push_back(std::move(l));
    }
    // The technical rate being compared with 0 % comes from "TXTEC"; the page takes it as text
    // with two decimals.
    page.taux = TextePourcentage(LitVariable("TXTEC"), false, 2);
    page.tailleCorps = 8;
    page.lignesAvantGraphe = 12;
    page.avecTexteFinal = false;
    return page;
}

void TIMPMadelin::comparaison(bool cumuls)
{
    Tsimpression impression(*this);
    // The flag picks the outline entry, the number and the title here, and the table in
    // pageComparaison(): the two choices have to stay in step.
    if (cumuls)
        ouvre(impression, kCumul, 6, "Madelin; Comparaison du cumul avec un taux tech. de 0 % ;ORANGE");
    else
        ouvre(impression, kArrerages, 5, "Madelin; Comparaison des arrérages de rente avec un taux tech. de 0 %;ORANGE");
    SautLignes(3);
    personne(impression);
    impression.EcritTexte("Hypothèse de revalorisation du fonds : " + tauxListe("TXREVALO"));
    SautLignes(3);
    ImprimeComparaisonRente(impression, pageComparaison(cumuls));
    newPageFlag = true;
}

void TIMPMadelin::ChapitreComparaisonArrerages()
{
    comparaison(false);
}

void TIMPMadelin::ChapitreComparaisonCumul()
{
    comparaison(true);
}
