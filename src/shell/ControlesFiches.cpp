/*
 * Checks a company card's name before its SIRET and returns the first refusal, so an entry wrong
 * in both reports only the name.
 */
#include "shell/ControlesFiches.h"

#include "services/dossier/Siret.h"

namespace {

bool blanc(const std::string& texte)
{
    return texte.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

std::string RefusFicheSociete(const std::string& raisonSociale, const std::string& siret)
{
    if (blanc(raisonSociale))
        return "La raison sociale est obligatoire : saisissez le nom de l'entreprise.";
    return RefusSiretFiche(siret);
}
