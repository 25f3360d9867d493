#pragma once

#include <string>
#include <string_view>

// Text and number conversions shared by every subsystem. Texts are UTF-8 in
// memory; the operations work on characters.

// Accent table: ÄÅàáâäå→a, Çç→c, èéêë→e, ìíîï→i, Öòôö→o, Üùúû→u; every other
// character (other upper-case accented letters included) is unchanged.
std::string SupprimeAccents(std::string_view texte);
// "a" to "z" upper-cased; accented letters unchanged.
std::string Majuscule(std::string_view texte);
// "A" to "Z" lower-cased; accented letters unchanged.
std::string Minuscule(std::string_view texte);
// SupprimeAccents, then "a" to "z" upper-cased.
std::string MajusculeSansAccent(std::string_view texte);
