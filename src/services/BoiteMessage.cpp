/*
 * Shows message boxes through one common call, and runs one of two procedures according to a
 * condition.
 */
#include "services/BoiteMessage.h"

int32_t BoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut)
{
    return showMessageBox(titre, message, boutons, defaut);
}

int32_t MessageInformation(const std::string& message)
{
    return BoiteMessage("Information", message, BoutonsOk);
}

int32_t MessageInformationChoix(const std::string& message, uint16_t boutons)
{
    return BoiteMessage("Information", message, boutons);
}

void SiProcedure(bool condition, const ProcedureTexte& siVrai, const ProcedureTexte& siFaux,
                 const std::string& texteVrai, const std::string& texteFaux)
{
    const ProcedureTexte& procedure = condition ? siVrai : siFaux;
    const std::string& texte = condition ? texteVrai : texteFaux;
    if (!procedure)
        return;
    // The catch takes exceptions of whatever type, and nothing is returned, so the caller cannot
    // tell a failed procedure from one that ran or was empty.
    try {
        procedure(texte.empty() ? std::nullopt : std::optional<std::string>(texte));
    } catch (...) {
    }
}
