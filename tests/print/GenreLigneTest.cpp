#include "print/GenreLigne.h"

#include <gtest/gtest.h>

#include <string>

TEST(GenreLigne, StyleLettersNameTheKinds)
{
    const std::pair<char, std::string_view> cas[] = {
        {'T', "T1"},
        {'L', "L1"},
        {'S', "S1"},
        {'B', "B1"},
        {'A', "F2"},
        {'F', "F1"},
        {'X', ""},
        {'t', ""},
        {'\0', ""},
    };
    for (const auto& [lettre, code] : cas)
        EXPECT_EQ(codeGenre(genreDeLettre(lettre)), code) << lettre;
}

TEST(GenreLigne, PageBreakBeforeALine)
{
    using enum GenreLigne;
    using enum CoupureAvant;
    struct Cas {
        GenreLigne genre;
        float y;
        CoupureAvant attendu;
    };
    // The lines may start above 250 mm.
    const Cas cas[] = {
        {Corps, 100, Aucune},
        {Corps, 249.9f, Aucune},
        {Corps, 250, FermetureEtSaut},
        {Corps, 280, FermetureEtSaut},
        {Aucun, 250, FermetureEtSaut},
        // A title starts the table on the new page itself.
        {Titre, 249.9f, Aucune},
        {Titre, 250, Saut},
        // A sub-heading never ends a page: 9 mm earlier.
        {SousTitre, 240.9f, Aucune},
        {SousTitre, 241, FermetureEtSaut},
        {SousTitre, 260, FermetureEtSaut},
        // Spacers and closing lines stay on the page.
        {Blanc, 241, Aucune},
        {Blanc, 270, Aucune},
        {Fermeture, 270, Aucune},
        {Finale, 270, Aucune},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(coupureAvant(c.genre, c.y, 250), c.attendu) << codeGenre(c.genre) << " at " << c.y;
}
