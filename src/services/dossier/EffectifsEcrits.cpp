#include "services/dossier/EffectifsEcrits.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

namespace {

std::string codeDuTampon()
{
    return SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC);
}

// Changes the company row the SOCIETE table stands on.
bool modifieSocieteLue()
{
    HModifie("SOCIETE");
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

} // namespace

void RetientEffectifsSaisis(EffectifsEcrits& e)
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    if (EstVide(code) || e.saisis.count(code))
        return;
    if (SOCIETE.keyText(1) == code) {
        e.saisis[code] = PartSaisie::lue();
        return;
    }
    const KeptRecord garde(SOCIETE, "CODSOC");
    HLitRecherche("SOCIETE", "CODSOC", code);
    e.saisis[code] = !HEnDehors() && SOCIETE.keyText(1) == code ? PartSaisie::lue() : PartSaisie{};
}

void CompteEffectifs(EffectifsEcrits& e)
{
    const auto saisis = e.saisis.find(CompleteChaine(CodeSocieteCourante, 8));
    e.occupees += CompteEffectifs(saisis == e.saisis.end() ? PartSaisie{} : saisis->second);
}

bool ModifieSocieteOuverte()
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    if (HEnDehors() || SOCIETE.keyText(1) != CodeSocieteCourante)
        return false;
    SOCIETE.restore(garde);
    return modifieSocieteLue();
}

bool RecompteEffectifs(EffectifsEcrits& e)
{
    const std::string dernier = CodeSocieteCourante;
    for (const std::string& code : e.societes) {
        CodeSocieteCourante = code;
        const auto saisis = e.saisis.find(CompleteChaine(code, 8));
        int occupees = 0;
        // The recount stands on the row it read: no need to seek it again.
        const bool lue
            = LitEffectifs(saisis == e.saisis.end() ? PartSaisie{} : saisis->second, occupees) && SOCIETE.keyText(1) == code;
        if (codeDuTampon() != code || !(lue ? modifieSocieteLue() : ModifieSocieteOuverte())) {
            CodeSocieteCourante = dernier;
            return false;
        }
        e.occupees += occupees;
    }
    CodeSocieteCourante = dernier;
    return true;
}
