/*
 * Turns dates, codes, amounts, percentages and lists into French text. Numbers are first written
 * by ReelEnChaine with a decimal point, then get their thousands groups or decimal comma from the
 * functions here. The basic amount and percentage functions return an empty text for zero, and
 * their Phrase counterparts rely on that to write a zero instead. Amounts come in euros and are
 * converted when written, according to CodeMonnaie, which is read again at each call.
 */
#include "services/FormatFrancais.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"

namespace {

// Francs for one euro, the official fixed rate: euros are multiplied by it.
constexpr double francsParEuro = 6.55957;

constexpr const char* nomsMois[12] = {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin",
                                      "Juillet", "Août", "Septembre", "Octobre", "Novembre", "Décembre"};
// Starts on Monday, in step with the numbering of jourDeLaSemaine.
constexpr const char* nomsJours[7] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};

bool enEuros()
{
    // The test for an empty code protects the access to its first letter; an empty code means
    // francs.
    return !CodeMonnaie.empty() && (CodeMonnaie[0] == 'E' || CodeMonnaie[0] == 'e');
}

int32_t codeNumerique(std::string_view code)
{
    return ChaineEnEntier(SupprimeEspaces(code));
}

// Weekday (0 Monday) of a YYYYMMDD date; today's when the date is not a real
// calendar date.
int jourDeLaSemaine(std::string_view date)
{
    using namespace std::chrono;
    // Building an impossible date such as 30 February is allowed; ok() tells it apart afterwards,
    // and only a valid date may be converted to sys_days.
    const year_month_day ymd{year{ChaineEnEntier(Milieu(date, 1, 4))},
                             month{static_cast<unsigned>(ChaineEnEntier(Milieu(date, 5, 2)))},
                             day{static_cast<unsigned>(ChaineEnEntier(Milieu(date, 7, 2)))}};
    // iso_encoding runs from 1 for Monday to 7 for Sunday, hence the minus 1: 5 March 2025, a
    // Wednesday, gives 3 - 1 = 2, "mercredi".
    if (NbCaracteres(date) >= 8 && ymd.ok())
        return static_cast<int>(weekday{sys_days{ymd}}.iso_encoding()) - 1;
    int16_t a, m, j, semaine;
    DateCourante(a, m, j, semaine);
    return semaine;
}

// The value written with 4 decimals shows only zeros (either sign).
bool nulAQuatreDecimales(double valeur)
{
    // The written text is tested, not the number, so a value that rounds to zero counts as zero:
    // 0.00004 does, 0.00006 (written "0.0001") does not. A small negative value can be written
    // "-0.0000", which is why the sign is dropped first.
    std::string texte = ReelEnChaine(0, 4, valeur);
    if (!texte.empty() && texte[0] == '-')
        texte.erase(0, 1);
    return texte == "0.0000";
}

std::string pourcentage(double valeur, bool signe, int decimales, int largeur)
{
    return PourcentageVirgule(ReelEnChaine(largeur, decimales, valeur)) + (signe ? " %" : "");
}

// A word of a text is a plain number: an optional sign, figures, and
// figures after one decimal separator.
bool nombreSimple(std::string_view mot, std::string_view& signe, std::string_view& entier, std::string_view& decimales)
{
    // The three results are views into the caller's text and must not outlive it. "-1234.50" gives
    // "-", "1234" and "50".
    signe = mot.substr(0, !mot.empty() && (mot[0] == '-' || mot[0] == '+') ? 1 : 0);
    mot.remove_prefix(signe.size());
    const size_t separateur = mot.find_first_of(".,");
    entier = mot.substr(0, separateur);
    decimales = separateur == std::string_view::npos ? std::string_view() : mot.substr(separateur + 1);
    const auto chiffres = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Figures are required on both sides of a separator, so "12." and ".5" are refused; so is
    // "1.2.3", whose decimals would be "2.3". The results are filled in even on a refusal, so read
    // them only after true.
    return chiffres(entier) && (separateur == std::string_view::npos || chiffres(decimales));
}

// A ratio of plain numbers ("21.00/27.00") with decimal commas, its figures
// kept together; any other word as it is.
std::string rapport(std::string_view mot)
{
    std::string resultat;
    for (size_t debut = 0;;) {
        const size_t barre = mot.find('/', debut);
        const std::string_view partie = mot.substr(debut, barre == std::string_view::npos ? barre : barre - debut);
        std::string_view signe, entier, decimales;
        // One part that is not a number gives back the whole word untouched, even if earlier parts
        // were already converted: "21.00/" ends with an empty part and stays as it is.
        if (!nombreSimple(partie, signe, entier, decimales))
            return std::string(mot);
        resultat += std::string(signe) + std::string(entier) + (decimales.empty() ? "" : "," + std::string(decimales));
        if (barre == std::string_view::npos)
            return resultat;
        resultat += "/";
        debut = barre + 1;
    }
}

} // namespace

std::string DateEnLettres(std::string_view date, bool jourSemaine, bool prefixe, int forme, bool jourForce)
{
    const bool anneeSeule = Milieu(date, 5, 4) == "0101" && !jourForce;
    std::string texte;
    if (prefixe)
        texte += anneeSeule ? " en " : " le ";
    // A weekday before a bare year would read " en mercredi2025".
    if (jourSemaine && forme == 1 && !anneeSeule)
        texte += nomsJours[jourDeLaSemaine(date)];
    const std::string annee = Milieu(date, 1, 4);
    // The bare year leaves before the switch, so `forme` has no effect on it.
    if (anneeSeule)
        return texte + annee;
    // Passing through an integer drops the leading zero: "05" becomes "5". The month keeps its two
    // characters for form 2.
    const std::string jour = std::to_string(ChaineEnEntier(Milieu(date, 7, 2)));
    const std::string moisTexte = Milieu(date, 5, 2);
    switch (forme) {
    case 0:
        texte += DateFormatee(date, false);
        break;
    case 1: {
        const int32_t mois = ChaineEnEntier(moisTexte);
        // The range test protects the table access. A month outside 1 to 12 leaves the name empty
        // and the rest of the date is still written.
        const std::string nom = NbCaracteres(moisTexte) == 2 && mois >= 1 && mois <= 12 ? nomsMois[mois - 1] : "";
        texte += " " + jour + " " + nom + " " + annee;
        break;
    }
    case 2:
        texte += " " + jour + "-" + moisTexte + "-" + annee;
        break;
    case 3:
        texte += annee;
        break;
    default:
        break;
    }
    return texte;
}

std::string DateImprimee(std::string_view date, bool jourForce)
{
    if (SupprimeEspaces(date).empty())
        return {};
    if (Milieu(date, 5, 4) == "0101" && !jourForce)
        return Milieu(date, 1, 4);
    return Milieu(date, 7, 2) + "-" + Milieu(date, 5, 2) + "-" + Milieu(date, 1, 4);
}

std::string AccordGenre(std::string_view sexe, std::string_view terminaison)
{
    // The code is compared as a number, so blanks around the 1 do not matter.
    const bool masculin = codeNumerique(sexe) == 1;
    if (terminaison == "e")
        return "e";
    if (terminaison == "é")
        return masculin ? "é" : "ée";
    if (terminaison == "f")
        return masculin ? "f" : "ve";
    if (terminaison == "s")
        return masculin ? "s" : "se";
    if (terminaison == "i")
        return masculin ? "i" : "ie";
    return {};
}

std::string Civilite(std::string_view code, bool court, bool inverse)
{
    int32_t c = codeNumerique(code);
    // 3 - c turns 1 into 2 and 2 into 1; code 3 is not touched by the swap.
    if (inverse && (c == 1 || c == 2))
        c = 3 - c;
    switch (c) {
    case 1: return court ? "Mr" : "Monsieur";
    case 2: return court ? "Mme" : "Madame";
    case 3: return court ? "Melle" : "Mademoiselle";
    default: return {};
    }
}

std::string SituationFamille(std::string_view code, std::string_view sexe)
{
    const std::string c = Majuscule(NettoieChaine(code, 3));
    std::string mot = "célibataire";
    if (c == "M")
        mot = "marié";
    else if (c == "V")
        mot = "veuf";
    else if (c == "P")
        mot = "pacsé";
    else if (c == "D")
        mot = "divorcé";
    else if (c == "U")
        mot = "en union libre";
    // The last letter is cut off and replaced by its agreed ending: "veuf" becomes "veu" + "ve",
    // "marié" becomes "mari" + "ée". The length is in characters, not bytes, so that an accented
    // letter is not split. A new word must end in a letter AccordGenre knows, or it would lose
    // that letter.
    const size_t n = NbCaracteres(mot);
    return Gauche(mot, static_cast<int>(n - 1)) + AccordGenre(sexe, FinChaine(mot, static_cast<int>(n)));
}

std::string FormatMontant(bool avecMonnaie, double montant)
{
    // In the default rounding mode a half goes to the even number, so 0.5 gives an empty text
    // while 0.51 is written. The absolute value makes negative amounts follow the same rule.
    if (std::nearbyint(std::fabs(montant)) == 0)
        return {};
    // Kept in double precision: a single-precision real misprints whole
    // amounts above 16 777 216, which large companies' liabilities exceed.
    std::string texte = FormatMilliers(MontantEnMonnaie(-1, 0, montant));
    if (avecMonnaie)
        texte += " " + LibelleMonnaie(false);
    return texte;
}

std::string FormatMontantPhrase(bool avecMonnaie, double montant)
{
    const std::string texte = FormatMontant(avecMonnaie, montant);
    // An empty text is how FormatMontant reports an amount rounded to 0.
    if (!texte.empty())
        return texte;
    return avecMonnaie ? "0 " + LibelleMonnaie(false) : "0";
}

std::string FormatMontantTexte(std::string_view montant, bool avecMonnaie)
{
    return FormatMontant(avecMonnaie, ChaineEnReel(NettoieChaine(montant, 3)));
}

std::string FormatMontantTextePhrase(std::string_view montant, bool avecMonnaie)
{
    return FormatMontantPhrase(avecMonnaie, ChaineEnReel(NettoieChaine(montant, 3)));
}

std::string MontantEnMonnaie(int largeur, int decimales, double montant)
{
    // Conversion comes before rounding: 10 euros are 65.5957 francs, rounded to 66 when no
    // decimals are asked for.
    return ReelEnChaine(largeur, decimales, enEuros() ? montant : montant * francsParEuro);
}

std::string LibelleMonnaie(bool libelleLong)
{
    if (enEuros())
        return libelleLong ? "euros" : "€";
    return libelleLong ? "francs" : "Frs";
}

std::string TextePourcentage(std::string_view nombre, bool signe, int decimales)
{
    const double valeur = ChaineEnReel(NettoieChaine(nombre, 3));
    // Zero is judged on the rate, before the multiplication by 100: 0.00004 gives an empty text
    // although it is 0.004 %.
    return nulAQuatreDecimales(valeur) ? std::string() : pourcentage(valeur * 100, signe, decimales, 0);
}

std::string ReelEnPourcentage(bool signe, int decimales, double valeur)
{
    // The zero test is exact here, unlike in TextePourcentage: a rate of 0.00001 is still written,
    // as "0,00" with 2 decimals.
    return valeur * 1000 == 0 ? std::string() : pourcentage(valeur * 100, signe, decimales, 1);
}

std::string FormatPourcentage(std::string_view nombre, bool signe, int decimales)
{
    return FormatPourcentageReel(signe, decimales, ChaineEnReel(NettoieChaine(nombre, 3)));
}

std::string FormatPourcentageReel(bool signe, int decimales, double valeur)
{
    // The value is already in percent, so it is not multiplied, and zero is judged on the
    // percentage itself: 0.004 is not empty here.
    return nulAQuatreDecimales(valeur) ? std::string() : pourcentage(valeur, signe, decimales, 0);
}

std::string TextePourcentagePhrase(std::string_view nombre, bool signe, int decimales)
{
    const std::string texte = TextePourcentage(nombre, signe, decimales);
    // Calls pourcentage directly because TextePourcentage would leave the zero out again.
    return texte.empty() ? pourcentage(0, signe, decimales, 0) : texte;
}

std::string ReelEnPourcentagePhrase(bool signe, int decimales, double valeur)
{
    const std::string texte = ReelEnPourcentage(signe, decimales, valeur);
    // The width 1 is the one ReelEnPourcentage uses, so a zero is laid out like the other values.
    return texte.empty() ? pourcentage(0, signe, decimales, 1) : texte;
}

std::string FormatPourcentagePhrase(std::string_view nombre, bool signe, int decimales)
{
    return FormatPourcentageReelPhrase(signe, decimales, ChaineEnReel(NettoieChaine(nombre, 3)));
}

std::string FormatPourcentageReelPhrase(bool signe, int decimales, double valeur)
{
    const std::string texte = FormatPourcentageReel(signe, decimales, valeur);
    return texte.empty() ? pourcentage(0, signe, decimales, 0) : texte;
}

std::string PourcentageVirgule(std::string_view pourcentage)
{
    return RemplaceCaractere(pourcentage, ".", ",");
}

std::string NombreImprime(double valeur, int decimales)
{
    // The negated count asks ReelEnChaine for at most that many decimals, without ending zeros:
    // 1.5 with 3 decimals comes back as "1.5", and ChiffresImprimes makes it "1,5".
    return ChiffresImprimes(ReelEnChaine(0, -decimales, valeur));
}

std::string MoisImprimes(std::string_view texte)
{
    const std::string mois = NettoieChaine(texte, 3);
    // Only a star in first position counts as the mark.
    const bool marque = mois.rfind('*', 0) == 0;
    // Cleaned a second time because blanks may stand between the mark and the number.
    const std::string nombre = NettoieChaine(marque ? mois.substr(1) : mois, 3);
    // A mark alone, or an empty text, comes back cleaned instead of being written as the number 0.
    if (nombre.empty())
        return mois;
    return (marque ? "* " : "") + NombreImprime(ChaineEnReel(nombre), 2);
}

std::string ChiffresImprimes(std::string_view texte)
{
    std::string resultat;
    size_t p = 0;
    // Each turn handles one word; `p` is the end of the word before it. A rest made only of blanks
    // ends the loop, which drops the trailing ones.
    while (p < texte.size()) {
        const size_t debut = texte.find_first_not_of(' ', p);
        if (debut == std::string_view::npos)
            break;
        size_t fin = texte.find(' ', debut);
        if (fin == std::string_view::npos)
            fin = texte.size();
        // The blanks before a word are copied in their exact number, except before the first word,
        // where the result is still empty.
        if (!resultat.empty())
            resultat.append(texte.substr(p, debut - p));
        const std::string_view mot = texte.substr(debut, fin - debut);
        std::string_view signe, entier, decimales;
        if (nombreSimple(mot, signe, entier, decimales)) {
            resultat.append(signe);
            // Only the integer figures are grouped: "-1234.50" is put together from "-", "1 234"
            // and ",50". Decimals are copied as they are, so their zeros remain.
            resultat += FormatMilliers(entier);
            if (!decimales.empty())
                resultat += "," + std::string(decimales);
        } else if (mot.find('/') != std::string_view::npos && mot.find('.') != std::string_view::npos) {
            // Reached only with both a slash and a point in the word, so "82221/89507" is left
            // alone.
            resultat += rapport(mot);
        } else {
            resultat.append(mot);
        }
        p = fin;
    }
    return resultat;
}

std::string MilliersDecimalesImprimes(std::string_view texte)
{
    // The figures may arrive already grouped: "-1 234.50" is then read as two words, "-1" and
    // "234.50", and the blank between them is kept.
    return ChiffresImprimes(FormatMilliersDecimales(texte));
}

std::string EnumerationFrancaise(const std::vector<std::string>& termes)
{
    std::string texte;
    // The separator is chosen before each term. The first-term test comes before the last-term
    // test, so a single term gets no " et "; an empty list gives an empty text.
    for (size_t i = 0; i < termes.size(); ++i)
        texte += (i == 0 ? "" : i + 1 == termes.size() ? " et "
                                                       : ", ")
            + termes[i];
    return texte;
}
