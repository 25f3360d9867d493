/*
 * Collects message codes in one pending list, then shows their texts together in a window. A
 * screen calls RazMessages, then AjouteMessage for each fault, and finally AfficheMessages.
 * Showing does not empty the list, so without a new RazMessages the old codes come back next time.
 */
#include "services/dossier/MessagesErreur.h"

#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kCodesMax = 100;
constexpr size_t kLignesMax = 256;
// A line of text may start with "ÿ" (character 255) as a filler; it is not shown.
const std::string kRemplissage = "\xC3\xBF";

// The static vector lives as long as the program and is shared by all the functions here.
std::vector<std::string>& codesEnAttente()
{
    static std::vector<std::string> codes;
    return codes;
}

// Cut and trimmed the same way as the table's code is trimmed, so that duplicates and rows compare
// equal.
std::string codeMessage(const std::string& code)
{
    return NettoieChaine(Gauche(code, 4), 2);
}

// Reads the first row of `code` in MESSAGES; false when there is none.
bool premiereLigne(const std::string& code)
{
    HLitRecherche("MESSAGES", "CODRUBR", code);
    return !HEnDehors() && NettoieChaine(MESSAGES.text(messages::CODRUBR), 2) == code;
}

} // namespace

void RazMessages()
{
    codesEnAttente().clear();
}

void AjouteMessage(const std::string& code)
{
    std::vector<std::string>& codes = codesEnAttente();
    const std::string c = codeMessage(code);
    if (c.empty() || std::find(codes.begin(), codes.end(), c) != codes.end() || codes.size() >= kCodesMax)
        return;
    if (premiereLigne(c))
        codes.push_back(c);
}

int16_t NbMessages()
{
    return static_cast<int16_t>(codesEnAttente().size());
}

void AfficheMessages()
{
    std::vector<std::string> lignes;
    for (const std::string& code : codesEnAttente()) {
        if (lignes.size() >= kLignesMax)
            break;
        // Follows the rows of one code, a line of text each, until the code changes or the overall
        // limit is reached, even in the middle of a message.
        for (bool trouve = premiereLigne(code); trouve && lignes.size() < kLignesMax;) {
            std::string ligne = MESSAGES.text(messages::TEXTE);
            // The filler takes two bytes in UTF-8, and both must go.
            if (ligne.rfind(kRemplissage, 0) == 0)
                ligne.erase(0, kRemplissage.size());
            lignes.push_back(std::move(ligne));
            HLitSuivant("MESSAGES", "CODRUBR");
            trouve = !HEnDehors() && NettoieChaine(MESSAGES.text(messages::CODRUBR), 2) == code;
        }
    }
    // The lines are gathered before the window opens, so an empty result opens nothing.
    if (lignes.empty())
        return;
    ExecuteWinDev("OUVRE,PE_messerr.WDW");
    ExecuteWinDev("TABLE,SUPPRIME,TABLE1,*");
    for (const std::string& ligne : lignes)
        ExecuteWinDev("TABLE,AJOUTE,TABLE1=" + ligne);
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Ferme");
}
