/*
 * Guards writes of the SOCIETE buffer by comparing the code it carries with the code of the open
 * company, so a buffer loaded for another company is not written. A mismatch clears
 * CodeSocieteCourante, and the read-only flag comes from the same buffer.
 */
#include "services/dossier/SocieteVerifiee.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

namespace {

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

} // namespace

bool CodeSocieteVerifie(const std::string& code)
{
    const std::string duTampon = Gauche(SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC), 8);
    // Trailing blanks do not count on either side, and a blank code never matches, even against a
    // blank buffer.
    return !sansBlancsFinaux(code).empty() && sansBlancsFinaux(duTampon) == sansBlancsFinaux(code);
}

bool ModifieSocieteVerifiee(const std::string& routine)
{
    if (!CodeSocieteVerifie(CodeSocieteCourante)) {
        ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine);
        CodeSocieteCourante.clear();
        return false;
    }
    // The company's row under the buffer: a unit rolled back (a save tried
    // again) leaves no current row.
    const std::vector<uint8_t> fiche = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(sansBlancsFinaux(CodeSocieteCourante), 8));
    // The search loads the stored row over the buffer, so the saved copy goes back before
    // HModifie; without it the edits would be lost.
    SOCIETE.restore(fiche);
    HModifie("SOCIETE");
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

void FixeLectureSeuleSociete()
{
    LectureSeule = SOCIETE.text(societe::LECTSEULE) == "O" || SOCIETE.integer(societe::ARCHIVE) == 1;
}
