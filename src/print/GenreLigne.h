#pragma once

#include <string_view>

// The kinds of a table line, named in a line's style by its first letter:
// "T1" title, "L1" body, "S1" sub-heading, "B1" spacer, "F2" closing, "F1"
// final (draws the table).
enum class GenreLigne { Aucun,
                        Titre,
                        Corps,
                        SousTitre,
                        Blanc,
                        Fermeture,
                        Finale };

// The kind of a style letter (T, L, S, B, A, F); Aucun for any other.
GenreLigne genreDeLettre(char lettre);
// "T1", "L1", "S1", "B1", "F2", "F1"; "" for Aucun.
std::string_view codeGenre(GenreLigne genre);
// A closing or final line.
bool estFermeture(GenreLigne genre);

// What comes before a line drawn at the height `y` (mm from the top of the
// page) when no line may start at or below `limite`.
enum class CoupureAvant {
    Aucune,
    Saut, // a new page (a title line starts the table again there)
    FermetureEtSaut, // the table closed on this page, a new page, the title and sub-heading again
};
// A sub-heading needs 9 mm more so that it never ends a page; closing lines
// and spacers never break.
CoupureAvant coupureAvant(GenreLigne genre, float y, float limite);
