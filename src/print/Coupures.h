#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where lines and pages break, decided on counts and texts alone; the style
// interpreter and the table model apply the answers.

// The bytes of the next word of `texte` as the line breaker takes it: up to
// and including the first blank a line may break at, the whole text when
// there is none. A line never starts with ":", ";", "?", "!", "»", "%" or
// "€": the blanks before them hold the two words together. Nor does an
// amount split: the blank between the groups of a figure ("1 500 000"),
// after its lone sign ("- 123 456") and before its unit ("12 mois", "5 ans")
// holds too.
size_t longueurMot(std::string_view texte);

// The text with the blanks that hold (those above) made no-break spaces, for
// a reader that breaks the lines itself.
std::string espacesInsecables(std::string_view texte);

// How many of the `restantes` lines of a paragraph go on the current page
// when `tiennent` more lines fit on it: all of them when they fit; else
// never one alone on either side of the break (at least two stay, at least
// two go), 0 meaning the break comes before the first of them. A page that
// holds nothing yet (`pageVide`) takes at least one line, so that a frame
// too short for two lines still moves on.
int lignesAvantSaut(int restantes, int tiennent, bool pageVide);

// A table of at most this many body rows is a short list: it goes to the
// next page whole, with its heading, rather than break.
inline constexpr int kListeCourte = 5;

// What a table row shows, as the page breaks read a calculation.
enum class ContenuRangee {
    Vide, // no text
    Regle, // a rule alone (underscores): the bar between a sum's terms and its result
    Texte, // anything else
};

// The rows of a calculation, from its first term to its result.
struct BlocCalcul {
    int premiere = 0;
    int derniere = 0;
    bool operator==(const BlocCalcul&) const = default;
};

// A calculation holds at most this many rows: a longer one keeps its last
// terms with the rule and the result.
inline constexpr int kBlocCalcul = 12;

// The calculations of a table whose rows show `contenus`: each rule alone
// on its row, with the result under it (the first row of text after it,
// empty rows between) and its terms above it (the rows of text up to the
// first row, two empty rows in a row, another rule or the calculation
// before). A calculation stays on one page: when it does not fit at the
// page's end it goes whole to the next, as a heading with its first lines
// does, so that no result is read apart from its terms.
std::vector<BlocCalcul> blocsDeCalcul(const std::vector<ContenuRangee>& contenus);
