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

} // namespace

size_t longueurMot(std::string_view texte)
{
    for (size_t blanc = texte.find(' '); blanc != std::string_view::npos; blanc = texte.find(' ', blanc + 1)) {
        const size_t fin = finDesBlancs(texte, blanc);
        if (!marqueTenue(texte.substr(fin)))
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
        const bool tenus = marqueTenue(texte.substr(fin)) > 0;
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
