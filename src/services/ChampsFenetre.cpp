/*
 * Exchanges field values with the current window by sending text commands through ExecuteWinDev
 * and reading the replies in TexteRetourWinDev. That reply is shared by all the functions here, so
 * a value needed later is copied before the next command goes out.
 */
#include "services/ChampsFenetre.h"

#include <string>
#include <utility>
#include <vector>

#include "services/Conversions.h"
#include "services/WinDev.h"

namespace {

constexpr int colonnesListe = 10;

// Asks the window project whether the control is a switch.
bool estUnInterrupteur(const std::string& controle)
{
    // The literal is split because "c" is a hexadecimal digit and would otherwise be read as part
    // of the \xA9 escape.
    ExecuteWinDev("Ex\xC3\xA9"
                  "cute(\"EstUnInterrupteur\", \""
                  + controle + "\")");
    ExecuteWinDev("RECUPERE,gsEstUnInterrupteurRetour");
    return TexteRetourWinDev == "OUI";
}

std::string colonne(std::string_view ligne, int32_t numero)
{
    // A column outside 1 to 10 gives an empty text, as does 0 passed by ChoixListe.
    if (numero < 1 || numero > colonnesListe)
        return {};
    std::vector<std::string> colonnes(colonnesListe);
    DecoupeCaractere(ligne, colonnes, "\t", colonnesListe);
    return colonnes[static_cast<size_t>(numero - 1)];
}

} // namespace

void AfficheChamp(std::string_view nom, std::string_view valeur)
{
    const std::string champ = SupprimeEspaces(nom);
    std::string texte = NettoieChaine(valeur, 2);
    for (char& c : texte)
        if (c == '"')
            c = '\'';
    // The window is asked only when the text is exactly "O" or "N"; other values cost no extra
    // exchange.
    if ((texte == "O" || texte == "N") && estUnInterrupteur(champ))
        texte = texte == "O" ? "1" : "0";
    std::string commande;
    commande.reserve(9 + champ.size() + texte.size());
    commande.append("AFFICHE,").append(champ).append(1, '=').append(texte);
    ExecuteWinDev(std::move(commande));
}

void RecupereChamp(std::string_view nom, int32_t numeroColonne, std::string& sortie)
{
    const std::string champ = SupprimeEspaces(nom);
    ExecuteWinDev("ECRAN,RECUPERE," + champ);
    // Copied because estUnInterrupteur overwrites the shared reply.
    std::string resultat = TexteRetourWinDev;
    if (numeroColonne > 0) {
        resultat = colonne(resultat, numeroColonne);
    } else if (resultat == "1" || resultat == "0") {
        // The index is cut off for the question: "NOM,3" asks about "NOM".
        if (estUnInterrupteur(champ.substr(0, champ.find(','))))
            resultat = resultat == "1" ? "O" : "N";
    }
    sortie = resultat;
}

void ChoixListe(std::string_view liste, int32_t numeroColonne, std::string& sortie)
{
    const std::string nom(liste);
    ExecuteWinDev("LISTE,SELECT,?," + nom);
    const std::string ligne = TexteRetourWinDev;
    ExecuteWinDev("ECRAN,RECUPERE," + nom);
    sortie = colonne(ligne, numeroColonne);
    // Puts the column in place of the reply to the second command.
    TexteRetourWinDev = sortie;
}
