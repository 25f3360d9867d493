/*
 * Builds four yearly charts for the external grapher: balance sheet, income statement, working
 * capital and liquidity. The first two read a column of TableauFinancier directly, so the caller
 * must have loaded the right statement. The other two draw from TableauGraphe, which
 * ValeursFondsRoulement and ValeursLiquidite both clear and refill: run the matching one first,
 * and draw its columns before running the other. A chart is a run of commands from INIT to FIN in
 * which series numbers link amounts to colours.
 */
#include "studies/GraphesFinanciers.h"

#include "print/Grapheur.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "studies/TableauxFinanciers.h"
#include "studies/TamponsGraphiques.h"

#include <cmath>
#include <initializer_list>

namespace {

void envoie(const std::string& commande, const std::string& contenu)
{
    Grapheur(commande, contenu, false, 90, 120);
}

constexpr const char* kParametresBarres[] = {
    "TYPEGRAPHE=2", "STYLEGRAPHE=1", "COLONNEGRADUATIONS=1", "LIGNEGRADUATIONS=1", "NOMBRECOLONNESGRAPHE=9600",
    "COLONNE=0", "COLONNEGRAPHE=0", "NOMBRELIGNESGRAPHE=5500", "LIGNE=0", "LIGNEGRAPHE=0", "LEGENDE=0", "DEGRADE=0"};

// Stacked bars, graduations, the legend left to the document.
void parametresBarres()
{
    for (const char* c : kParametresBarres)
        envoie("#PARAMETRES", c);
}

// The year gives a chart its own file per year: "BIL" with 2021 ends in "BIL2021".
std::string nomGraphe(const char* prefixe, int16_t annee)
{
    return "NOMGRAPHE=" + RepertoireTravail + prefixe + EntierEnChaine(annee, 4);
}

// A value line of the statement charts: "#" series, a blank, the amount rounded.
std::string valeur(int serie, double montant)
{
    return "#" + std::to_string(serie) + " " + ReelEnChaine(1, 0, montant);
}

// Value lines carry no bar number, so a series missing from a bar still needs its "0"; without it,
// that series' next amount would land one bar too early.
void zeros(std::initializer_list<int> series)
{
    for (int s : series)
        envoie("#VALEURS", "#" + std::to_string(s) + " 0");
}

std::string couleurTheme(int numero)
{
    return "$" + ThemeCouleur.CouleursGraphiques[static_cast<size_t>(numero)];
}

// Head of the statement charts.
void enteteEtat(const std::string& imprimeSansVoir, const char* prefixe, int16_t annee)
{
    // Opens the chart and sets what both statements share; the caller adds the values and must
    // close with FIN.
    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + Gauche(imprimeSansVoir, 1));
    envoie("#PARAMETRES", nomGraphe(prefixe, annee));
    envoie("#PARAMETRES", "EXTENSIONGRAPHE=WMF");
    parametresBarres();
}

// A value line of the working-capital and liquidity charts.
std::string valeurCourte(int serie, double montant)
{
    return "#" + EntierEnChaineCourte(serie, 1) + " " + ReelEnChaineCourte(-9, 0, montant);
}

// A RESULTAT rubric and the (bar, series) of TableauGraphe that takes it.
struct Emplacement {
    const char* rubrique;
    int barre, serie;
};

// The rubrics of the last three study years into columns 1 to 3.
void chargeResultats(std::initializer_list<Emplacement> emplacements)
{
    // Every rubric is read back from the same line of TableauFinancier, so its three amounts are
    // copied out before the next rubric is loaded.
    for (const Emplacement& e : emplacements) {
        ChargeRubriqueResultat(e.rubrique);
        for (int c = 1; c <= 3; ++c)
            FixeTableauGraphe(e.barre, e.serie, c, TableauFinancier[kLigneRubriqueResultat].Montant(c));
    }
}

} // namespace

std::string CouleurSerieBilan(int serie)
{
    // Assets are series 6 (first row) to 1, liabilities 13 to 7.
    constexpr int kElements[] = {0, 7, 6, 9, 13, 10, 1, 8, 4, 2, 12, 14, 5, 11};
    // Valid for series 1 to 13, slot 0 being a filler; the index is not checked. Series 6 gives
    // element 1 and series 13 element 11.
    return CouleursGraphe[static_cast<size_t>(kElements[serie])];
}

std::string CouleurSerieCompteResultat(int serie)
{
    // Valid for series 1 to 10. Series 9 is the base under a negative stored production and takes
    // element 15 in both styles, so the block above it seems to float.
    constexpr int kTheme[] = {0, 6, 5, 4, 3, 2, 1, 9, 8, 0, 7}; // 0: element 15 of CouleursGraphe
    constexpr int kElements[] = {0, 7, 9, 12, 14, 13, 10, 5, 11, 15, 2};
    const auto i = static_cast<size_t>(serie);
    if (StyleImpression2015)
        return kTheme[i] != 0 ? couleurTheme(kTheme[i]) : CouleursGraphe[15];
    return CouleursGraphe[static_cast<size_t>(kElements[i])];
}

std::string CouleurSerieFondsRoulement(int serie)
{
    // Series 6 carries the bases: element 15, left uncoloured by the themes.
    constexpr int kTheme[] = {0, 2, 4, 5, 1, 3, 0, 6, 7};
    constexpr int kElements[] = {0, 2, 10, 7, 3, 11, 15, 12, 14};
    const auto i = static_cast<size_t>(serie);
    // A 0 in kTheme means no theme colour, so it is tested before the lookup. Series 1 takes theme
    // colour 2, or element 2 without the theme.
    if (StyleImpression2015)
        return kTheme[i] != 0 ? couleurTheme(kTheme[i]) : CouleursGraphe[15];
    return CouleursGraphe[static_cast<size_t>(kElements[i])];
}

std::string CouleurSerieLiquidite(int serie)
{
    // Palette numbers without the theme; series 5, the bases, element 15 with it.
    constexpr const char* kPalette[] = {"", "2", "10", "3", "11", "15", "12"};
    constexpr int kTheme[] = {0, 2, 4, 1, 3, 0, 5};
    const auto i = static_cast<size_t>(serie);
    // Without the theme the result is the palette number itself, not an element of CouleursGraphe:
    // series 2 gives "10", and with the theme colour 4.
    if (!StyleImpression2015)
        return kPalette[i];
    return kTheme[i] != 0 ? couleurTheme(kTheme[i]) : CouleursGraphe[15];
}

void GrapheBilan(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee)
{
    // Colonne selects the amounts, while Annee only names the file, so the caller must pass a
    // matching pair.
    const auto montant = [Colonne](int ligne) { return TableauFinancier[ligne].Montant(Colonne); };
    enteteEtat(ImprimeSansVoir, "BIL", Annee);
    // Bar 1 the assets (lines 1 to 6 as series 6 to 1), bar 2 a gap, bar 3
    // the liabilities (lines 8 to 14 as series 13 to 7).
    for (int l = 1; l <= 6; ++l)
        envoie("#VALEURS", valeur(7 - l, montant(l)));
    // Completes bar 1. The next call is the empty bar 2, and the one after fills the asset series
    // of bar 3, so that each bar gets its 13 values.
    zeros({13, 12, 11, 10, 9, 8, 7});
    zeros({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    zeros({6, 5, 4, 3, 2, 1});
    for (int l = 8; l <= 14; ++l)
        envoie("#VALEURS", valeur(21 - l, montant(l)));
    for (int serie : {6, 5, 4, 3, 2, 1, 13, 12, 11, 10, 9, 8, 7})
        envoie("#COULEURS", "#" + std::to_string(serie) + " " + CouleurSerieBilan(serie));
    for (const char* e : {"Actif", " ", "Passif"})
        envoie("#ETIQUETTES", e);
    for (const char* s : {"#6 Cap. souscrit non appelé", "#5 Actifs immobilisés nets", "#4 Stocks", "#3 Créances",
                          "#2 Disponibilités", "#1 Cpte régularisation actif", "#13 Capitaux propres",
                          "#12 Prov risques et charges", "#11 Dettes financières", "#10 Dettes d'exploitations",
                          "#9 Dettes diverses", "#8 Concours bancaires courants", "#7 Cpte régularisation passif"})
        envoie("#SERIES", s);
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#LEGENDES", "3");
    envoie("FIN", "!");
}

void GrapheCompteResultat(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee)
{
    const auto montant = [Colonne](int ligne) { return TableauFinancier[ligne].Montant(Colonne); };
    enteteEtat(ImprimeSansVoir, "RES", Annee);
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#PARAMETRES", "LEGENDE=0");
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#LEGENDES", "3");

    // Bar 1 the charges with the profit, bar 2 a gap, bar 3 the income with
    // the loss.
    envoie("#VALEURS", valeur(1, montant(6)));
    for (int l = 1; l <= 5; ++l)
        envoie("#VALEURS", valeur(l + 1, montant(l)));
    zeros({7, 8, 9, 10});
    zeros({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    envoie("#VALEURS", valeur(1, montant(11)));
    zeros({2, 3, 4, 5, 6});
    envoie("#VALEURS", valeur(7, montant(8)));
    envoie("#VALEURS", valeur(8, montant(9)));
    zeros({9});
    // Decides between three and four bars. Zero or more is stacked on the income in bar 3; a
    // negative amount cannot be stacked, so bar 3 gets 0 and a fourth bar is opened.
    const double stockee = montant(10);
    if (stockee >= 0) {
        envoie("#VALEURS", valeur(10, stockee));
    } else {
        // Bar 4: a negative stored production as a block of its size on an
        // uncoloured base as high as the income that remains.
        zeros({10});
        zeros({1, 2, 3, 4, 5, 6, 7, 8});
        envoie("#VALEURS", valeur(9, montant(8) + montant(9) + stockee));
        envoie("#VALEURS", valeur(10, std::fabs(stockee)));
    }
    for (const char* e : {"Charges", " ", "Produits", " "})
        envoie("#ETIQUETTES", e);
    for (int s = 1; s <= 10; ++s)
        envoie("#COULEURS", "#" + std::to_string(s) + " " + CouleurSerieCompteResultat(s));
    envoie("FIN", "!");
}

// Prepares the three yearly columns that GrapheFondsRoulement draws. The rubrics and the need are
// stored first, because the second loop reads them back to work out the floating blocks and the
// treasury.
void ValeursFondsRoulement(const std::string&)
{
    VideTableauGraphe();
    const char* libelles[] = {" ACTIF", " BFR", " F R", " PASSIF"};
    for (int n = 1; n <= 4; ++n)
        FixeLibelleGraphe(n, libelles[n - 1]);
    chargeResultats({{"42000", 1, 1}, {"41000", 1, 4}, {"44000", 4, 2}, {"43000", 4, 5}});

    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    for (int c = 1; c <= 3; ++c) {
        // Columns 1 to 3 are the last three years, oldest first: a study ending in 2021 gives
        // 2019, 2020 and 2021. For a year before the study starts, the need stays as
        // VideTableauGraphe left it.
        const int an = AnneeFinEtude - 3 + c;
        if (an < AnneeDebutEtude)
            continue;
        const std::string annee = EntierEnChaine(an, 4);
        // Both kinds of call accumulate into this variable, the sign argument telling whether the
        // rubric raises or lowers the need. It must restart at 0 for each year.
        double besoin = 0;
        for (const char* r : {"14000", "15001", "13001", "16001"})
            MontantRubrique("BRUT", 99, societe + r + annee, "+", besoin);
        for (const char* r : {"56000", "57000"})
            MontantRubriqueEcheance("", societe + r, static_cast<int16_t>(an), "-", besoin);
        MontantRubrique("BRUT", 99, societe + "18001" + annee, "-", besoin);
        FixeTableauGraphe(2, 7, c, besoin);
    }

    for (int c = 1; c <= 3; ++c) {
        const double A = TableauGraphe(1, 1, c);
        const double B = TableauGraphe(1, 4, c);
        const double C = TableauGraphe(4, 2, c);
        const double D = TableauGraphe(4, 5, c);
        const double N = TableauGraphe(2, 7, c);
        // Height of the working capital block, without its sign. The signed D - B is taken again
        // further down, where the direction matters.
        const double W = std::fabs(D - B);
        FixeTableauGraphe(3, 8, c, W);
        // Base that lifts the block level with the taller of A and C. On a balanced sheet with A
        // 500, B 400, C 300 and D 600, W is 200 and the base 300, so the block spans 300 to 500.
        const double baseFR = C > A ? std::fabs(C - W) : std::fabs(A - W);
        FixeTableauGraphe(3, 6, c, baseFR);
        // A positive need starts at the same base as the working capital. A negative one hangs
        // below it: with a base of 300 and a need of -50, the block spans 250 to 300.
        FixeTableauGraphe(2, 6, c, N > 0 ? baseFR : std::fabs(baseFR + N));
        // The treasury follows the signed working capital: resources below
        // the stable uses leave a deficit, never a surplus.
        const double fondsRoulement = D - B;
        // A need above the working capital leaves a deficit, shown as series 3 on the liabilities
        // side. It is taken out of C, so the bar keeps its height: C 300, need 260 and working
        // capital 200 give 240 and 60.
        if (N > fondsRoulement) {
            FixeTableauGraphe(4, 2, c, C - (N - fondsRoulement));
            FixeTableauGraphe(4, 3, c, N - fondsRoulement);
        } else {
            // The surplus is split out of A in the same way: A 500, need 120 and working capital
            // 200 give 420 and 80. When the two are equal the treasury is 0.
            FixeTableauGraphe(1, 1, c, A - (fondsRoulement - N));
            FixeTableauGraphe(1, 3, c, fondsRoulement - N);
        }
    }
}

void GrapheFondsRoulement(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee)
{
    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + Gauche(ImprimeSansVoir, 1));
    envoie("#PARAMETRES", "EXTENSIONGRAPHE=WMF");
    envoie("#PARAMETRES", nomGraphe("FONC", Annee));
    parametresBarres();
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#LEGENDES", "3");
    // Values go out series by series here, bars 1 to 4 within each, which still gives a series its
    // amounts in bar order. The absolute value is needed because a negative need is stored with
    // its sign.
    for (int s = 1; s <= 8; ++s)
        for (int b = 1; b <= 4; ++b)
            envoie("#VALEURS", valeurCourte(s, std::fabs(TableauGraphe(b, s, Colonne))));
    for (int n = 1; n <= 4; ++n)
        envoie("#ETIQUETTES", LibelleGraphe(n));
    for (int s = 1; s <= 8; ++s)
        envoie("#COULEURS", "#" + std::to_string(s) + " " + CouleurSerieFondsRoulement(s));
    envoie("FIN", "!");
}

// Prepares the three columns for GrapheLiquidite, replacing whatever working capital values
// TableauGraphe held.
void ValeursLiquidite(const std::string&)
{
    VideTableauGraphe();
    const char* libelles[] = {" ACTIF", " FR Fin.", " PASSIF"};
    for (int n = 1; n <= 3; ++n)
        FixeLibelleGraphe(n, libelles[n - 1]);
    chargeResultats({{"46000", 1, 1}, {"45000", 1, 3}, {"48000", 3, 2}, {"47000", 3, 4}});
    for (int c = 1; c <= 3; ++c) {
        const double actif = TableauGraphe(1, 1, c);
        const double passif = TableauGraphe(3, 2, c);
        // The sign is dropped, so the block shows the size of the gap only. Amounts of 500 and 300
        // give a block of 200 on a base of 300, whichever side is larger.
        const double fondsRoulement = std::fabs(actif - passif);
        FixeTableauGraphe(2, 6, c, fondsRoulement);
        FixeTableauGraphe(2, 5, c, actif > passif ? std::fabs(actif - fondsRoulement) : std::fabs(passif - fondsRoulement));
    }
}

void GrapheLiquidite(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee)
{
    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + Gauche(ImprimeSansVoir, 1));
    envoie("#PARAMETRES", nomGraphe("LIQ", Annee));
    envoie("#PARAMETRES", "EXTENSIONGRAPHE=WMF");
    parametresBarres();
    // Draws the column as the last ValeursLiquidite left it. The three bars match the three labels
    // that function set.
    for (int s = 1; s <= 6; ++s)
        for (int b = 1; b <= 3; ++b)
            envoie("#VALEURS", valeurCourte(s, TableauGraphe(b, s, Colonne)));
    for (int n = 1; n <= 3; ++n)
        envoie("#ETIQUETTES", LibelleGraphe(n));
    for (int s : {1, 3, 2, 4, 5, 6})
        envoie("#COULEURS", "#" + std::to_string(s) + " " + CouleurSerieLiquidite(s));
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#LEGENDES", "3");
    envoie("FIN", "!");
}
