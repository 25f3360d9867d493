#include "print/Coupures.h"

#include <algorithm>

namespace {

constexpr std::string_view kInsecable = "\xC2\xA0";

// The bytes of the mark at the start of `texte` that a line may not start
// with; 0 for any other text.
size_t marqueTenue(std::string_view texte)
{
    if (texte.empty())
        return 0;
    if (texte[0] == ':' || texte[0] == ';' || texte[0] == '?' || texte[0] == '!' || texte[0] == '%')
        return 1;
    if (texte.substr(0, 3) == "\xE2\x82\xAC") // €
        return 3;
    return texte.substr(0, 2) == "\xC2\xBB" ? 2 : 0; // »
}

// Where the run of blanks from `blanc` ends.
size_t finDesBlancs(std::string_view texte, size_t blanc)
{
    while (blanc < texte.size() && texte[blanc] == ' ')
        ++blanc;
    return blanc;
}

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

bool lettreAscii(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `texte` starts with the word `mot`, a blank or a mark after it.
bool commencePar(std::string_view texte, std::string_view mot)
{
    if (!texte.starts_with(mot))
        return false;
    const size_t fin = mot.size();
    return fin == texte.size() || !(lettreAscii(texte[fin]) || chiffre(texte[fin]) || (texte[fin] & 0x80));
}

// The units a figure keeps on its line, besides "%" and "€" (the currency's
// other names are those LibelleMonnaie writes).
constexpr std::string_view kUnites[] = {"mois", "an", "ans", "euros", "francs", "Frs"};

// A figure (its groups, its decimals, its unit) and the full stop that ends
// the text: "0.", "12 500 €.", "2,5 %.".
bool chiffreFinal(std::string_view texte)
{
    while (!texte.empty() && texte.back() == ' ')
        texte.remove_suffix(1);
    if (texte.size() < 2 || texte.back() != '.' || !chiffre(texte[0]))
        return false;
    texte.remove_suffix(1);
    for (const std::string_view unite : {std::string_view("%"), std::string_view("\xE2\x82\xAC")})
        if (texte.ends_with(unite)) {
            texte.remove_suffix(unite.size());
            while (!texte.empty() && texte.back() == ' ')
                texte.remove_suffix(1);
            break;
        }
    return !texte.empty() && chiffre(texte.back()) && texte.find_first_not_of("0123456789 ,") == std::string_view::npos;
}

// Whether the `blancs` blanks between the word `avant` and the text `apres`
// hold the two together: before a mark a line may not start with; between
// the groups of a figure ("1 500 000") and after its lone sign
// ("- 123 456"), one blank each; between a figure and its unit ("12 mois").
bool blancsTenus(std::string_view avant, size_t blancs, std::string_view apres)
{
    if (marqueTenue(apres))
        return true;
    if (avant.empty() || apres.empty())
        return false;
    // Nor does a figure start the text's last line alone before its full
    // stop ("vaut" / "0.").
    if (chiffreFinal(apres))
        return true;
    if (blancs == 1 && (avant == "-" || avant == "+") && chiffre(apres[0]))
        return true;
    if (!chiffre(avant.back()))
        return false;
    size_t figures = 0;
    while (figures < avant.size() && chiffre(avant[avant.size() - 1 - figures]))
        ++figures;
    // A group of one to three figures that is no decimal part nor the end of
    // a word ("2,5", "A12"), then a group of three.
    const char devant = figures < avant.size() ? avant[avant.size() - 1 - figures] : ' ';
    const bool groupeAvant = figures <= 3 && !lettreAscii(devant) && devant != ',' && devant != '.';
    const bool groupeApres = apres.size() >= 3 && chiffre(apres[0]) && chiffre(apres[1]) && chiffre(apres[2])
        && (apres.size() == 3 || !chiffre(apres[3]));
    if (blancs == 1 && groupeAvant && groupeApres)
        return true;
    return std::any_of(std::begin(kUnites), std::end(kUnites),
                       [&](std::string_view unite) { return commencePar(apres, unite); });
}

// The word of `texte` that ends at `blanc`.
std::string_view motAvant(std::string_view texte, size_t blanc)
{
    const std::string_view avant = texte.substr(0, blanc);
    const size_t blancAvant = avant.rfind(' ');
    return blancAvant == std::string_view::npos ? avant : avant.substr(blancAvant + 1);
}

} // namespace

size_t longueurMot(std::string_view texte)
{
    for (size_t blanc = texte.find(' '); blanc != std::string_view::npos; blanc = texte.find(' ', blanc + 1)) {
        const size_t fin = finDesBlancs(texte, blanc);
        if (!blancsTenus(motAvant(texte, blanc), fin - blanc, texte.substr(fin)))
            return blanc + 1;
        blanc = fin;
    }
    return texte.size();
}

std::string espacesInsecables(std::string_view texte)
{
    std::string s;
    s.reserve(texte.size() + 8);
    for (size_t i = 0; i < texte.size();) {
        if (texte[i] != ' ') {
            s += texte[i++];
            continue;
        }
        const size_t fin = finDesBlancs(texte, i);
        const bool tenus = blancsTenus(motAvant(texte, i), fin - i, texte.substr(fin));
        for (; i < fin; ++i)
            s += tenus ? kInsecable : std::string_view(" ");
    }
    return s;
}

int lignesAvantSaut(int restantes, int tiennent, bool pageVide)
{
    if (restantes <= 0)
        return 0;
    tiennent = std::max(tiennent, 0);
    if (tiennent >= restantes)
        return restantes;
    int avant = std::min(tiennent, restantes - 2);
    if (avant < 2)
        avant = 0;
    if (avant == 0 && pageVide)
        avant = std::clamp(tiennent, 1, restantes);
    return avant;
}

std::vector<BlocCalcul> blocsDeCalcul(const std::vector<ContenuRangee>& contenus)
{
    std::vector<BlocCalcul> blocs;
    const int n = static_cast<int>(contenus.size());
    int libre = 0; // the first row no calculation holds yet
    for (int regle = 0; regle < n; ++regle) {
        if (contenus[regle] != ContenuRangee::Regle)
            continue;
        BlocCalcul b{regle, regle};
        for (int i = regle - 1; i >= libre && contenus[i] != ContenuRangee::Regle; --i) {
            if (contenus[i] == ContenuRangee::Texte)
                b.premiere = i;
            else if (i > libre && contenus[i - 1] == ContenuRangee::Vide)
                break; // two empty rows part the calculation from what is above
        }
        for (int i = regle + 1; i < n && contenus[i] != ContenuRangee::Regle; ++i)
            if (contenus[i] == ContenuRangee::Texte) {
                b.derniere = i;
                break;
            }
        b.premiere = std::max(b.premiere, b.derniere - kBlocCalcul + 1);
        blocs.push_back(b);
        libre = b.derniere + 1;
        regle = b.derniere;
    }
    return blocs;
}
