#pragma once

#include <array>
#include <string>
#include <vector>

// Settings kept as comma lists under named keys: in INI-format files (the
// parameter file "..\FIC01\PARAM.DTA", section "COMPOSANTS", and the station
// file "NETWORK.DTA") and in the data table "PARAMDTA".

// A list read into 33 texts: slot 0 holds the count as two digits ("00" to
// "32"), the position of the last non-empty value; slots 1 to 32 the values.
using TTableParam = std::array<std::string, 33>;

// The shared list table: holds the last list read by any caller, who copies
// what it needs before the next read.
extern TTableParam TableParam;

// The one-character list separator, "," unless a caller changes it.
extern std::string SeparateurListe;

// Empties the 33 slots.
void VideTableParam(TTableParam& table);

// Reads the value list of `cle` in `section` of the INI file `fichier` (a path
// written with "\", relative to the current folder) into `table`. Keys and
// sections compare without regard to case; the value is the text after the
// first "=", untrimmed. A missing file or key leaves the table empty. A
// missing "NETWORK.DTA" is looked for as ".\NETWORK.DTA".
void LitListeIni(const std::string& fichier, const std::string& cle, TTableParam& table, const std::string& section);

// Writes slots 1 to 32 of `table`, each followed by SeparateurListe, as the
// value of `cle`; the other lines of the file are kept as they are, and the
// file and the section are created when missing. False when the file cannot
// be written (it is then left as it was).
bool EcritListeIni(const std::string& fichier, const std::string& cle, const TTableParam& table, const std::string& section);

// Splits `texte` into `table` (emptied first) at `separateur` (its first
// character; SeparateurListe when empty). Values are kept untrimmed; past the
// 32nd they are dropped.
void DecoupeListe(const std::string& texte, TTableParam& table, const std::string& separateur = {});

// Reads the row of table "PARAMDTA" with key `cle` (accents taken off,
// upper-cased, blanks reduced) with a lock and splits its value list into
// `table`. A row locked by another station is tried again for about ten
// seconds; after that the table stays empty and the user is told.
void LitListeParamDTA(const std::string& cle, TTableParam& table);

// Elements of the parameter file; nothing fills the list.
class TElemsDTA : public std::vector<std::string> {
};

// Single-value access to section "COMPOSANTS" of "..\FIC01\PARAM.DTA", taken
// from the program's folder whatever the current folder is.
class TParamDTA {
public:
    TParamDTA();

    // Value 1 of the key's list; empty when absent or on any error.
    std::string Lit(const std::string& cle);
    // Writes the key as a one-value list (the value and 32 separators).
    bool Ecrit(const std::string& cle, const std::string& valeur);

    std::string NomFichier;
    TElemsDTA Elements;
};
