/*
 * Draws one person's salary, pension and survivor's pension as stacked bars. GrapheRetraite finds
 * the person's row, has the helpers add contract and profession amounts into one Barres object,
 * then sends the chart to the grapher as commands between INIT and FIN. The helpers read through
 * shared table buffers, so an amount has to be taken before the next read moves them. Series
 * numbers 1 to 6 tie values, titles and colours together.
 */
#include "studies/RetraitesPersonnes.h"

#include "print/Grapheur.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <array>
#include <string>

namespace {

// The six series of the bars: 1 salary, 2 base schemes, 3 complementary
// schemes of the salaried profession, 4 other complementary schemes,
// 5 article 83, 6 article 39.
constexpr size_t kSeries = 6;
using Barre = std::array<double, kSeries + 1>; // numbered 1 to 6

// Starts at zero because the helpers only add to the pension and reversion bars. Slot 0 stays
// unused, so an index is the series number sent.
struct Barres {
    Barre salaire{};
    Barre retraite{};
    Barre reversion{};
};

// Narrows the value to single precision before it joins a double sum; dropping the cast can change
// the last digits of a total.
double reel(const RecordBuffer& b, int champ, int indice = 1)
{
    return static_cast<float>(b.real(champ, indice));
}

// The pensions of the person's professions in the open company.
void ajoutePensions(const std::string& personne, const std::string& societe, Barres& barres)
{
    // A 17-character key prefix, 9 for the person and 8 for the company. The loop stops at the
    // first key with another prefix, so a person without a profession adds nothing.
    const std::string debut = CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
         HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
        // The two RetraiteBase values are added, RBDECOTE taken off and RBMAJOR added: 800 + 300 -
        // 50 + 20 puts 1070 in series 2, on top of earlier professions.
        barres.retraite[2] += reel(PROFCLI, profcli::RetraiteBase, profcli::RBACQUIS)
            + reel(PROFCLI, profcli::RetraiteBase, profcli::RBFUTUR) - reel(PROFCLI, profcli::RBDECOTE)
            + reel(PROFCLI, profcli::RBMAJOR);
        barres.reversion[2] += reel(PROFCLI, profcli::ReversionBase, profcli::RBREVRET);
        const double complementaires
            = reel(PROFCLI, profcli::RetraiteComplA, profcli::RCACQUIS)
            + reel(PROFCLI, profcli::RetraiteComplA, profcli::RCFUTUR) - reel(PROFCLI, profcli::RCDECOTE)
            + reel(PROFCLI, profcli::RCMAJOR) + reel(PROFCLI, profcli::RetraiteComplB, profcli::RC2ACQUIS)
            + reel(PROFCLI, profcli::RetraiteComplB, profcli::RC2FUTUR) - reel(PROFCLI, profcli::RC2DECOTE)
            + reel(PROFCLI, profcli::RC2MAJOR);
        const double reversions = reel(PROFCLI, profcli::ReversionComplA, profcli::RCREVRET)
            + reel(PROFCLI, profcli::ReversionComplB, profcli::RC2REVRET);
        // The profession code picks one series for both the pension and the reversion.
        const size_t serie = PROFCLI.text(profcli::CODPROF) == "03000" ? 3 : 4;
        barres.retraite[serie] += complementaires;
        barres.reversion[serie] += reversions;
    }
}

// The existing contract of a rubric: its pension (value 2) and reversion
// (value 3) into the series.
void ajouteContrat(const std::string& personne, const std::string& societe, const std::string& rubrique,
                   size_t serie, Barres& barres)
{
    LitRubriquesSurcomplementaires("", societe, personne, rubrique);
    barres.retraite[serie] += reel(RETSURCO, retsurco::VALEURS, 2);
    barres.reversion[serie] += reel(RETSURCO, retsurco::VALEURS, 3);
}

// The chosen annuity of the recommended article 83 contract, and the part of
// it that goes on to the spouse: none for options 1 and 4, 60 % for 2 and 5,
// all of it for 3 and 6.
void ajouteArticle83Simule(const std::string& personne, const std::string& societe, Barres& barres)
{
    LitRubriquesSurcomplementaires("", societe, personne, "83002");
    // The option is the character at position 2. When it is missing or outside 1 to 6 the bars
    // stay untouched, which also keeps the index into VALEURS in range.
    const std::string option = Milieu(RETSURCO.text(retsurco::CODETAUXOPTION), 2, 1);
    if (option.empty() || option[0] < '1' || option[0] > '6')
        return;
    const int n = option[0] - '0';
    // The option number is also the rank of its annuity. With option 5 and a fifth value of 1000,
    // the pension gains 1000 and the reversion 600.
    const double rente = reel(RETSURCO, retsurco::VALEURS, n);
    barres.retraite[5] += rente;
    if (n == 2 || n == 5)
        barres.reversion[5] += 0.6 * rente;
    else if (n == 3 || n == 6)
        barres.reversion[5] += rente;
}

void envoie(const std::string& section, const std::string& contenu)
{
    Grapheur(section, contenu, true, 90, 120);
}

// A bar: its values of series `premiere` to `derniere` as whole numbers on
// seven characters ("0045000"), the other series at "0".
void barre(const Barre& valeurs, size_t premiere, size_t derniere)
{
    // A value line names its series but not its bar, so the order of calls tells the bars apart.
    // The zeros keep six lines per bar.
    for (size_t s = 1; s <= kSeries; ++s)
        envoie("#VALEURS", "#" + std::to_string(s) + " " + (s >= premiere && s <= derniere ? ReelEnChaine(7, 0, valeurs[s]) : std::string("0")));
}

std::string couleur(size_t serie)
{
    constexpr std::array<const char*, kSeries + 1> kCalvento
        = {"", "$59A3B6", "$749B8A", "$B29C5E", "$B77559", "$CE6AA1", "$B29C5E"};
    // Maps a series to its theme colour, series 2 taking colour 4. The theme serves only when the
    // software is not CALVENTO.
    constexpr std::array<size_t, kSeries + 1> kTheme = {0, 1, 4, 2, 5, 3, 6};
    constexpr std::array<const char*, kSeries + 1> kBase = {"", "10", "14", "12", "13", "8", "9"};
    std::string texte;
    if (CodeLogiciel == "CALVENTO")
        texte = kCalvento[serie];
    else if (StyleImpression2015)
        texte = "$" + ThemeCouleur.CouleursGraphiques[kTheme[serie]];
    else
        texte = kBase[serie];
    return "#" + std::to_string(serie) + " " + texte;
}

} // namespace

// The first letter keeps a person's simulated and existing charts in separate files.
std::string NomGrapheRetraite(const std::string& personne, bool simule)
{
    return RepertoireTravail + (simule ? "S" : "E") + NettoieChaine(personne, 3);
}

void GrapheRetraite(const std::string& imprimeSansVoir, const std::string& personne, bool simule)
{
    // Must come before the search below, which moves the shared CLISOC buffer to the chart's
    // person.
    const KeptRecord personneGardee(CLISOC, "CODCLISOC");
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    const std::string cle = CompleteChaine(personne, 9) + societe;
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // The search can stop on a neighbouring key, so the full key is compared; without the
    // clearing, someone else's name, salary and family status would enter the chart.
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    const StatusTextScope etat;
    ExecuteWinDev("Message," + NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
    const std::string situation = CLISOC.text(clisoc::SituationFamille);
    const bool enCouple = situation == "M" || situation == "P" || situation == "N";

    Barres barres;
    barres.salaire[1] = SalaireExact(CLISOC);
    ajouteContrat(personne, societe, "39001", 6, barres);
    ajouteContrat(personne, societe, "83001", 5, barres);
    // Added to the existing contract, not put in its place: 400 from 83001 and 600 from 83002 show
    // as 1000 in series 5.
    if (simule)
        ajouteArticle83Simule(personne, societe, barres);
    ajoutePensions(personne, societe, barres);

    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + imprimeSansVoir);
    envoie("#PARAMETRES", "NOMGRAPHE=" + NomGrapheRetraite(personne, simule));
    for (const char* parametre :
         {"EXTENSIONGRAPHE=WMF", "COLONNEGRILLE=1", "DIMENSION=3", "TYPEGRAPHE=2", "STYLEGRAPHE=1", "DEGRADE=0"})
        envoie("#PARAMETRES", parametre);
    for (const char* serie : {"#1 Salaire brut", "#2 Sécurité sociale", "#3 ARRCO / AGIRC",
                              "#4 Autres complémentaires", "#5 Article 83", "#6 Article 39"})
        envoie("#SERIES", serie);
    // Call order is bar order and matches the labels below. The reversion bar comes last, so
    // leaving it out does not shift the other two.
    barre(barres.salaire, 1, 1);
    barre(barres.retraite, 2, kSeries);
    if (enCouple)
        barre(barres.reversion, 2, kSeries);
    for (const char* etiquette : {"Salaire", "Retraite", "Réversion"})
        envoie("#ETIQUETTES", etiquette);
    for (size_t s = 1; s <= kSeries; ++s)
        envoie("#COULEURS", couleur(s));
    envoie("#PARAMETRES", "DIMENSION=4");
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#PARAMETRES", "LEGENDEPOSITION=3");
    envoie("FIN", "!");
}
