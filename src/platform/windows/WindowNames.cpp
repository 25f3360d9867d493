/*
 * Upper-cases, compares and orders names on ASCII letters alone, so memeNom and NomSansCasse agree
 * on which names are equal and bytes outside a-z keep their value.
 */
#include "platform/windows/WindowNames.h"

#include <algorithm>

std::string nomMajuscule(std::string_view nom)
{
    std::string out(nom);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool memeNom(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && nomMajuscule(a) == nomMajuscule(b);
}

bool NomSansCasse::operator()(std::string_view a, std::string_view b) const
{
    const auto majuscule = [](char c) {
        // Compared as unsigned, the bytes of accented letters sort after ASCII whether or not char
        // is signed.
        return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (const unsigned char x = majuscule(a[i]), y = majuscule(b[i]); x != y)
            return x < y;
    return a.size() < b.size();
}

bool commenceParNom(std::string_view texte, std::string_view debut)
{
    return texte.size() >= debut.size() && memeNom(texte.substr(0, debut.size()), debut);
}
