/*
 * Sorts table lines into kinds by style letter and decides from kind and height what page break
 * comes before a line.
 */
#include "print/GenreLigne.h"

GenreLigne genreDeLettre(char lettre)
{
    switch (lettre) {
    case 'T': return GenreLigne::Titre;
    case 'L': return GenreLigne::Corps;
    case 'S': return GenreLigne::SousTitre;
    case 'B': return GenreLigne::Blanc;
    // 'A' gives the kind written "F2", while 'F' gives "F1": the first letter of a code does not
    // lead back to its kind.
    case 'A': return GenreLigne::Fermeture;
    case 'F': return GenreLigne::Finale;
    default: return GenreLigne::Aucun;
    }
}

std::string_view codeGenre(GenreLigne genre)
{
    switch (genre) {
    case GenreLigne::Titre: return "T1";
    case GenreLigne::Corps: return "L1";
    case GenreLigne::SousTitre: return "S1";
    case GenreLigne::Blanc: return "B1";
    case GenreLigne::Fermeture: return "F2";
    case GenreLigne::Finale: return "F1";
    case GenreLigne::Aucun: break;
    }
    return {};
}

bool estFermeture(GenreLigne genre)
{
    return genre == GenreLigne::Fermeture || genre == GenreLigne::Finale;
}

CoupureAvant coupureAvant(GenreLigne genre, float y, float limite)
{
    // Tested before the plain limit, which would let it through: with a limit of 270, a
    // sub-heading breaks from 261, a body line from 270.
    if (genre == GenreLigne::SousTitre && y >= limite - 9)
        return CoupureAvant::FermetureEtSaut;
    if (y < limite || estFermeture(genre) || genre == GenreLigne::Blanc)
        return CoupureAvant::Aucune;
    return genre == GenreLigne::Titre ? CoupureAvant::Saut : CoupureAvant::FermetureEtSaut;
}
