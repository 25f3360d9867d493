/*
 * Takes a copy of one company's record, the current company's when the code is empty, and leaves
 * the shared buffer as it found it.
 */
#include "print/Numerotation.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

TDetailSociete::TDetailSociete(const std::string& codeSociete)
{
    RecordBuffer* societe = recordBuffer("SOCIETE");
    if (!societe)
        return;
    const std::string code = codeSociete.empty() ? CodeSocieteCourante : codeSociete;
    // Kept because the search changes the record in this buffer.
    const std::vector<uint8_t> garde = societe->save();
    // The search gives the next company for a code that has none.
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (!EstVide(code) && !HEnDehors() && societe->keyText(1) == code)
        copie_ = societe->save();
    societe->restore(garde);
}
