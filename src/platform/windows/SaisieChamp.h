#pragma once

#include <string>
#include <string_view>

struct WindowField;

// What a field of a window description accepts, checked by both runtimes
// before the program reads the field, as the windows' input masks did:
// - a date is a calendar date or empty, typed as DD/MM/YYYY (day and month
//   may have one digit) or as eight digits; the field keeps it as YYYYMMDD;
// - a number is written in French or point notation ("1 234,56", "-12.5"),
//   blanks between digit groups allowed, without exponent, and lies within
//   the field's "min" and "max" (by default a magnitude below one thousand
//   billion);
// - text (text, memo, password) holds only characters Windows-1252 can store.
// Other kinds take anything.
struct SaisieChamp {
    bool acceptee = true;
    std::string valeur; // what the field keeps
    std::string message; // the French reason of a refusal
};

// How eight digits typed in a date read: as the user types a date on screen
// (DDMMYYYY) or as the program stores it (YYYYMMDD, what window scripts give).
enum class ChiffresDate { JourMoisAnnee,
                          AnneeMoisJour };

SaisieChamp verifieSaisie(const WindowField& champ, std::string_view saisie,
                          ChiffresDate huitChiffres = ChiffresDate::AnneeMoisJour);
