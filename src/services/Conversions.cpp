#include "services/Conversions.h"

#include "services/Encodage.h"

namespace {

char32_t sansAccent(char32_t c)
{
    switch (c) {
    case U'Ä': case U'Å': case U'à': case U'á': case U'â': case U'ä': case U'å': return U'a';
    case U'Ç': case U'ç': return U'c';
    case U'è': case U'é': case U'ê': case U'ë': return U'e';
    case U'ì': case U'í': case U'î': case U'ï': return U'i';
    case U'Ö': case U'ò': case U'ô': case U'ö': return U'o';
    case U'Ü': case U'ù': case U'ú': case U'û': return U'u';
    default: return c;
    }
}

} // namespace

std::string SupprimeAccents(std::string_view texte)
{
    std::u32string points = VersCodePoints(texte);
    for (char32_t& c : points)
        c = sansAccent(c);
    return DepuisCodePoints(points);
}

std::string Majuscule(std::string_view texte)
{
    std::string out(texte);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Minuscule(std::string_view texte)
{
    std::string out(texte);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string MajusculeSansAccent(std::string_view texte)
{
    return Majuscule(SupprimeAccents(texte));
}
