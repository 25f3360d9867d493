/*
 * Repeats a window's entry until the answer is "ESC", which leaves the field unchecked, or the
 * field's SIRET draws no refusal.
 */
#include "exchange/SaisieSiret.h"

#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "services/dossier/Siret.h"

void SaisieSiretVerifie(const std::string& champ)
{
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        if (ReponseWinDev == "ESC")
            return;
        std::string siret;
        RecupereChamp(champ, 0, siret);
        const std::string refus = RefusSiretFiche(siret);
        if (refus.empty())
            return;
        ExecuteWinDev("ERREUR," + refus);
    }
}
