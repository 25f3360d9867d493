/*
 * Answers the legal and tax questions of the studies from steps written in the code, completed by
 * the PLAFSECU ceiling, the SOCIETE rate and the yearly levy rates. Birth years are compared as
 * four-character texts, which sort as the numbers do. An empty birth text falls on the oldest step
 * in AgeTauxPlein and TrimestresRequis, but means the working year in NombreMeilleuresAnnees. The
 * net amount and both life-insurance rates start from the same levy sum, so a change there moves
 * all three.
 */
#include "services/dossier/TablesLegales.h"

#include "services/ConstantesAnnuelles.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/KeptRecord.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <string_view>

namespace {

std::string anneeDeNaissance(const std::string& texte)
{
    return Gauche(texte, 4);
}

std::string anneeDeTravail()
{
    return Gauche(DateDuJour(0), 4);
}

// The three levies of the working year: the two social rates and the 0.5 %
// rate (TauxCrds).
double prelevementsSociaux(bool avecCrds)
{
    return static_cast<double>(TauxSocialA()) + TauxSocialB() + (avecCrds ? TauxCrds() : 0.0f);
}

int32_t anneeDeDate(const std::string& date)
{
    return ChaineEnEntier(Gauche(date.empty() ? DateDuJour(0) : date, 4));
}

} // namespace

int16_t AgeTauxPlein(const std::string& naissance)
{
    // A year alone sorts before a full date that begins with it: "1951" is below "19510701" and
    // gives 65, "1953" is below "19530101" and gives 66.
    const std::string annee = anneeDeNaissance(naissance);
    if (annee < "19510701")
        return 65;
    if (annee < "19530101")
        return 66;
    return 67;
}

int32_t TrimestresRequis(const std::string& naissance, const std::string&)
{
    // Last birth year of each step.
    struct Palier {
        std::string_view jusqua;
        int32_t trimestres;
    };
    static constexpr Palier kPaliers[] = {
        {"1933", 150},
        {"1934", 151},
        {"1935", 152},
        {"1936", 153},
        {"1937", 154},
        {"1938", 155},
        {"1939", 156},
        {"1940", 157},
        {"1941", 158},
        {"1942", 159},
        {"1948", 160},
        {"1949", 161},
        {"1950", 162},
        {"1951", 163},
        {"1952", 164},
        {"1954", 165},
        {"1957", 166},
        {"1960", 167},
        {"1963", 168},
        {"1966", 169},
        {"1969", 170},
        {"1972", 171},
    };
    const std::string annee = anneeDeNaissance(naissance);
    // The first step not before the birth year wins, so kPaliers must stay in rising order: 1943
    // passes "1942" and stops at "1948", which gives 160.
    for (const Palier& p : kPaliers)
        if (std::string_view(annee) <= p.jusqua)
            return p.trimestres;
    return 172;
}

int32_t NombreMeilleuresAnnees(const std::string& naissance, const std::string& anneeDepart)
{
    const std::string annee = naissance.empty() ? anneeDeTravail() : anneeDeNaissance(naissance);
    const std::string depart = anneeDepart.empty() ? anneeDeTravail() : Gauche(anneeDepart, 4);
    // Born in 1940, the base is 10 + 7 = 17; leaving in 1998 adds 5 for 22, and leaving in 2003
    // makes 27, cut to 25.
    int32_t nombre = 25;
    if (annee <= "1933")
        nombre = 10;
    else if (annee <= "1947")
        nombre = 10 + (ChaineEnEntier(annee) - 1933);
    if (depart > "1993")
        nombre += ChaineEnEntier(depart) - 1993;
    return std::min(nombre, 25);
}

int32_t TrimestresValides(int32_t annee, const std::string& dateDepart, float revenu)
{
    const std::string texteAnnee = EntierEnChaine(annee, 4);
    HLitRecherche("PLAFSECU", "ANNEE", texteAnnee);
    // The year read is compared because a search can stop on another row. With an empty table the
    // ceiling is 0, and an income of 0 or more keeps its 4 quarters.
    if (HEnDehors() || PLAFSECU.text(plafsecu::ANNEE) != texteAnnee)
        HLitDernier("PLAFSECU", "ANNEE");
    const double plafond = HEnDehors() ? 0.0 : PLAFSECU.real(plafsecu::PLAFOND);

    int32_t trimestres = 4;
    if (revenu < plafond) {
        // The division is cut to whole quarters: 5000 / 2376 is 2.1 and counts as 2.
        trimestres = static_cast<int32_t>(revenu / 2376.0);
        if (trimestres > 4 || revenu == 0)
            trimestres = 4;
    }
    // The quarter of departure itself is kept: leaving in May takes 2 off, so 4 becomes 2 and 2
    // becomes 0; from October nothing is taken off.
    if (!EstVide(dateDepart) && Gauche(dateDepart, 4) == texteAnnee) {
        const int32_t mois = ChaineEnEntier(Milieu(dateDepart, 5, 2));
        if (mois >= 1 && mois <= 3)
            trimestres -= 3;
        else if (mois >= 4 && mois <= 6)
            trimestres -= 2;
        else if (mois >= 7 && mois <= 9)
            trimestres -= 1;
    }
    return std::max(trimestres, 0);
}

long double FractionImposableRente(int16_t age)
{
    if (age < 50)
        return 0.7L;
    if (age < 60)
        return 0.5L;
    if (age < 70)
        return 0.4L;
    return 0.3L;
}

double TauxImpotSociete(const std::string& societe)
{
    double taux = 0;
    {
        // The guard ends with this block, so the rate must be read inside it, before SOCIETE
        // returns to the caller's row.
        KeptRecord garde(SOCIETE, "CODSOC");
        HLitRecherche("SOCIETE", "CODSOC", societe);
        if (!HEnDehors() && SOCIETE.keyText(1) == societe)
            taux = SOCIETE.real(societe::TAUXIS);
    }
    // Rounding to a whole percent only decides the fallback: 0.004 rounds to 0 and gives 0.25,
    // while an accepted rate is returned unrounded.
    const int32_t pourcent = Arrondi(taux * 100.0);
    if (pourcent == 0 || pourcent > 100)
        return 0.25;
    return taux;
}

double MontantNetPrelevements(int32_t annee, const std::string& exonere, double montant)
{
    const int32_t travail = ChaineEnEntier(anneeDeTravail());
    if (annee == 0)
        annee = travail;
    else if (annee < 100)
        annee += travail;
    if (MajusculeSansAccent(exonere) == "O")
        return montant;
    return montant * (1.0 - prelevementsSociaux(annee < 3000));
}

float TauxFiscalAssuranceVie(const std::string& dateSouscription, int32_t annees, const std::string& prelevements,
                             double taux, uint8_t mode)
{
    const double l = prelevementsSociaux(true);
    const std::string choix = MajusculeSansAccent(prelevements);
    const std::string souscription = EstVide(dateSouscription) ? DateDuJour(0) : dateSouscription;
    annees = std::max(annees, 0);

    double resultat = 0;
    if (mode == 1) {
        resultat = l + taux;
    } else {
        // For the later contracts, 4 years held give 0.522, 5 to 8 years 0.322 and 9 years or more
        // 0.247.
        if (souscription > "19970925")
            resultat = annees <= 4 ? 0.522 : annees <= 8 ? 0.322
                                                         : 0.247;
        else
            resultat = l;
        // With levies of 0.17 and `taux` at 0.10, the cap of 0.27 replaces 0.322 but leaves 0.247
        // alone.
        if (mode != 0 && l + taux < resultat)
            resultat = l + taux;
    }
    if (choix == "N")
        resultat -= l;
    // Only "O" is tested, because "N" has already taken the 0.5 % levy off as part of `l`.
    if (choix == "O" && anneeDeDate(souscription) + annees > 2999)
        resultat -= TauxCrds();
    return static_cast<float>(std::max(resultat, 0.0));
}

float TauxPrelevementsAssuranceVie(const std::string& dateSouscription, int32_t annees,
                                   const std::string& prelevements)
{
    const std::string choix = MajusculeSansAccent(prelevements);
    if (choix == "N")
        return 0;
    double l = prelevementsSociaux(true);
    const std::string souscription = EstVide(dateSouscription) ? DateDuJour(0) : dateSouscription;
    // The year that counts is the subscription year plus the years held, the same limit as in
    // TauxFiscalAssuranceVie; keep both in step.
    if (choix == "O" && anneeDeDate(souscription) + std::max(annees, 0) > 2999)
        l -= TauxCrds();
    return static_cast<float>(l);
}
