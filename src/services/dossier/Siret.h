#pragma once

#include <string>

// The one rule for a SIRET, wherever it is typed, read or looked up: its
// digits alone, blanks ignored ("900 000 001 00017" is 90000000100017). A
// SIRET names an establishment with 14 digits: the company's SIREN (9) and
// the establishment's number (5); a card may hold the SIREN alone.

// The text without its blanks (spaces, tabs, non-breaking spaces).
std::string SiretSansBlancs(const std::string& texte);

// What is wrong with a SIRET, in French, to follow "n'est pas valide : "; ""
// when it is blank or made of 14 digits (or of 9, the SIREN alone, when
// `sirenSeul`), blanks ignored.
std::string DefautSiret(const std::string& texte, bool sirenSeul);

// The company card's check: "" when the SIRET may be saved (blank, 14 digits
// or the SIREN alone), else the message naming the value typed.
std::string RefusSiretFiche(const std::string& texte);

// The SIREN of a valid SIRET or SIREN (its first 9 digits); "" otherwise.
std::string SirenDuSiret(const std::string& texte);

// Whether two SIRET texts name one establishment: neither blank, and equal
// once their blanks are removed.
bool MemeSiret(const std::string& a, const std::string& b);
