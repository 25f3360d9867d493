#pragma once

#include <string>
#include <string_view>

// Window, control and verb names are compared without regard to ASCII case,
// as the window runtime does.
std::string nomMajuscule(std::string_view nom);
bool memeNom(std::string_view a, std::string_view b);
bool commenceParNom(std::string_view texte, std::string_view debut);

// The order of the upper-cased names, byte by byte, without copying them.
struct NomSansCasse {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
