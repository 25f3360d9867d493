#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers read from what a person types or a file holds, the same way
// wherever they are read: a window's field, a rule's check, a stored value.

// The text without its blanks and no-break spaces (between digit groups).
std::string SansBlancsNombre(std::string_view texte);

// One or more ASCII digits and nothing else.
inline bool QueDesChiffres(std::string_view texte)
{
    if (texte.empty())
        return false;
    for (const char c : texte)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The value of one to eighteen ASCII digits and nothing else (no sign, no
// blank); nothing for any other text.
std::optional<int64_t> EntierDeChiffres(std::string_view chiffres);

// The value of one to eighteen ASCII digits a caller has already checked
// (QueDesChiffres): read without checking them again.
inline int64_t ValeurDeChiffres(std::string_view chiffres)
{
    int64_t n = 0;
    for (const char c : chiffres)
        n = n * 10 + (c - '0');
    return n;
}

// A number as a person types it: French or point notation ("1 234,56",
// "-12.5"), blanks and no-break spaces between digit groups, leading zeros
// of any count ("000050000" is 50 000), no exponent; a magnitude past what a
// double holds reads as infinite. Nothing for a blank text or one that is no
// number.
std::optional<double> nombreSaisi(std::string_view saisie);
