#include "shell/ControlesFiches.h"

#include "platform/text/DateCalendaire.h"
#include "services/dossier/Siret.h"

#include <string_view>

namespace {

bool blanc(const std::string& texte)
{
    return texte.find_first_not_of(" \t") == std::string::npos;
}

// Eight digits that make a day of the calendar.
bool dateAAAAMMJJ(std::string_view date)
{
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto nombre = [&](size_t debut, size_t longueur) {
        int n = 0;
        for (size_t i = debut; i < debut + longueur; ++i)
            n = n * 10 + (date[i] - '0');
        return n;
    };
    const int annee = nombre(0, 4);
    return annee >= 1800 && DateCalendaire(annee, nombre(4, 2), nombre(6, 2));
}

} // namespace

std::string RefusFicheSociete(const std::string& raisonSociale, const std::string& siret)
{
    if (blanc(raisonSociale))
        return "La raison sociale est obligatoire : saisissez le nom de l'entreprise.";
    return RefusSiretFiche(siret);
}

std::string RefusFicheSalarie(const SaisieFicheSalarie& s)
{
    const bool dirigeant = s.categorie == "0";
    if (blanc(s.nom))
        return dirigeant ? "Le nom est obligatoire : saisissez le nom du dirigeant."
                         : "Le nom est obligatoire : saisissez le nom du salarié.";
    // Past the field, an amount would be stored as another one, and no
    // valuation could give its figures.
    const bool tropGrand = !(s.salaire <= kRemunerationMaxFiche);
    if (dirigeant)
        return tropGrand ? "La rémunération annuelle ne peut pas dépasser 99 999 999,99 : corrigez le montant saisi."
                         : std::string();
    if (s.sexe != "1" && s.sexe != "2")
        return "Le sexe est obligatoire : choisissez Homme ou Femme.";
    if (!dateAAAAMMJJ(s.naissance))
        return "La date de naissance est obligatoire : saisissez-la sous la forme jj/mm/aaaa.";
    if (!dateAAAAMMJJ(s.entree))
        return "La date d'entrée dans l'entreprise est obligatoire : saisissez-la sous la forme jj/mm/aaaa.";
    if (s.entree <= s.naissance)
        return "La date d'entrée dans l'entreprise doit être postérieure à la date de naissance.";
    if (s.salaire < 0)
        return "Le salaire brut annuel ne peut pas être négatif : saisissez un montant positif ou nul.";
    if (tropGrand)
        return "Le salaire brut annuel ne peut pas dépasser 99 999 999,99 : corrigez le montant saisi.";
    return {};
}
