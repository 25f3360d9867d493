#pragma once

#include <optional>
#include <string>

// The rules of a person's values, wherever they are typed: the person card
// and the DADS staff list call the same check, which gives the French message
// that names the field and what it needs, empty when the values may be saved.
// Imports and archives write their persons as they come.

// A yearly amount fits the card's field: eight digits before the decimal
// point.
inline constexpr double kRemunerationMaxFiche = 99'999'999.99;

// The values as typed (texts as the screen gives them). A field the screen
// does not carry is left empty (std::nullopt) and not checked: the staff list
// gives only its cells, the card every field.
//
// A non-salaried director (category "0") needs a name; an employee (categories
// "1" to "3") also needs what his valuation reads: a sex ("1" or "2"), a birth
// date and a date of entry into the company (calendar dates YYYYMMDD, the
// entry after the birth). For either, an amount is a number from 0 (a person
// may be paid nothing over the year) to kRemunerationMaxFiche, a count of
// children a whole number from 0 to 99, a growth rate a number; a family
// situation is a list code from 1 to 6, a category a list code from 0 to 7
// (the staff list's codes). A blank amount, count or rate is 0.
struct SaisieFicheSalarie {
    std::string categorie;
    std::optional<std::string> nom;
    std::optional<std::string> sexe;
    std::optional<std::string> naissance;
    std::optional<std::string> entree;
    std::optional<std::string> salaire;
    std::optional<std::string> enfants;
    std::optional<std::string> enfantsACharge;
    std::optional<std::string> situation;
    std::optional<std::string> codeCategorie;
    std::optional<std::string> taux;
    // How the dates are typed, as the refusal tells it ("jj/mm/aaaa" on the
    // card, whose date fields give YYYYMMDD; "aaaammjj" in the list's cells).
    std::string formeDate = "jj/mm/aaaa";
    // The birth date typed beside the entry as stored: an entry that does
    // not follow the birth then blames the birth date, else the entry.
    bool naissanceSaisie = false;
};

enum class ChampSalarie {
    Aucun,
    Nom,
    Sexe,
    Naissance,
    Entree,
    Salaire,
    Enfants,
    EnfantsACharge,
    Situation,
    CodeCategorie,
    Taux,
};

// The first value refused, in the order of the fields above (an entry that
// does not follow the birth is the entry's, or the birth date's when only it
// was typed), and why; champ Aucun and an empty message
// when everything may be saved.
struct RefusSalarie {
    ChampSalarie champ = ChampSalarie::Aucun;
    std::string message;
};
RefusSalarie RefusFicheSalarie(const SaisieFicheSalarie& saisie);
