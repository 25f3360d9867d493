#include "services/dossier/Salaries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/IdentiteClient.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

namespace {

// SOCIETE headcount arrays, seven integers each: the headcount, then the age
// bands under 20, 20-29, 30-39, 40-49, 50-59, 60 and over.

int champEffectifs(const std::string& categorie)
{
    if (categorie == "0" || categorie == "1" || categorie == "2" || categorie == "3")
        return societe::NBDIR + (categorie[0] - '0');
    return 0;
}

void ajoute(int champ, int element, int sens)
{
    // A count never goes below 0: a headcount kept by hand may be lower than
    // the persons deleted.
    SOCIETE.setInteger(champ, static_cast<int16_t>(std::max(0, SOCIETE.integer(champ, element) + sens)), element);
}

} // namespace

bool PresentALaDate(std::string_view entree, std::string_view date)
{
    while (!entree.empty() && entree.back() == ' ')
        entree.remove_suffix(1);
    return entree <= date;
}

int ElementTrancheAge(double age)
{
    // The first band counts everyone under 20, so a very young (or undated)
    // person is never counted in element 1, the headcount itself.
    const int element = static_cast<int>(std::floor(age / 10)) + 1;
    return std::clamp(element, 2, 7);
}

namespace salaries {

void AjusteEffectifs(int sens, const std::string& categorie, const std::string& naissance, const std::string& routine)
{
    AjusteEffectifs(sens, categorie, naissance, routine, NbPersonnesListe);
}

void AjusteEffectifs(int sens, const std::string& categorie, const std::string& naissance, const std::string& routine,
                     int32_t listees)
{
    const int champ = champEffectifs(categorie);
    const std::string aujourdhui = DateDuJour(0);
    if (champ == 0)
        return;
    // Read again rather than trusting the buffer: another company may have
    // been read since, and the write goes to the row read last.
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
    if (HEnDehors() || !codeSocieteVerifie(CodeSocieteCourante)) {
        ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine + " ("
                      + std::to_string(champ - societe::NBDIR + 1) + ")");
        return;
    }
    const int16_t effectif = SOCIETE.integer(champ, 1);
    const bool compte = sens > 0 ? listees >= effectif : effectif >= listees;
    if (compte) {
        const int element = EstVide(naissance) ? 2 : ElementTrancheAge(DureeEnAnnees(naissance, aujourdhui, 0));
        ajoute(champ, 1, sens);
        ajoute(champ, element, sens);
        if (categorie != "0") {
            ajoute(societe::TOTEFF, 1, sens);
            ajoute(societe::TOTEFF, element, sens);
        }
    }
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
}

} // namespace salaries
