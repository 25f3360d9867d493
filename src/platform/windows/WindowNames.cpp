#include "platform/windows/WindowNames.h"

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

bool commenceParNom(std::string_view texte, std::string_view debut)
{
    return texte.size() >= debut.size() && memeNom(texte.substr(0, debut.size()), debut);
}
