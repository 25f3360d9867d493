#include "print/Numerotation.h"

#include "services/ContexteDossier.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

TDetailSociete::TDetailSociete(const std::string& codeSociete)
{
    RecordBuffer* societe = recordBuffer("SOCIETE");
    if (!societe)
        return;
    const std::vector<uint8_t> garde = societe->save();
    HLitRecherche("SOCIETE", "CODSOC", codeSociete.empty() ? CodeSocieteCourante : codeSociete);
    copie_ = societe->save();
    societe->restore(garde);
}
