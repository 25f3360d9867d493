#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows-1252 bytes (records, archives, files of Windows installations) and
// UTF-8 text in memory.

// Decodes Windows-1252 bytes to UTF-8. The five unassigned bytes map to the
// C1 control of the same value.
std::string Cp1252VersUtf8(std::string_view octets);

// Encodes UTF-8 text to Windows-1252; a character without a Windows-1252 byte
// becomes '?'. Invalid UTF-8 bytes are taken as Windows-1252 bytes.
std::string Utf8VersCp1252(std::string_view texte);

// True when the bytes are well-formed UTF-8.
bool EstUtf8Valide(std::string_view octets);

// Code points of a UTF-8 text (an invalid byte counts as its own code point).
std::u32string VersCodePoints(std::string_view texte);
std::string DepuisCodePoints(std::u32string_view points);

// Number of characters of a UTF-8 text.
size_t NbCaracteres(std::string_view texte);

// The first n characters of a UTF-8 text, never splitting a character.
std::string CoupeCaracteres(std::string_view texte, size_t n);

// A value quoted in a message, cut to the n characters its rule allows (a
// name to its field's length): its first n characters followed by « … » when
// it has more, else the whole text.
std::string Abrege(std::string_view texte, size_t n);
