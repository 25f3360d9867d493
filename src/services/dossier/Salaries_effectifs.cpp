#include "services/dossier/Salaries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

namespace {

void ajoute(int champ, int element, int sens)
{
    // A count never goes below 0: a headcount kept by hand may be lower than
    // the persons deleted.
    SOCIETE.setInteger(champ, static_cast<int16_t>(std::max(0, SOCIETE.integer(champ, element) + sens)), element);
}

bool dateComplete(std::string_view date)
{
    return date.size() >= 8 && std::all_of(date.begin(), date.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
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
    // The first band counts everyone under 20, so a very young person is
    // never counted in element 1, the headcount itself.
    const double dizaines = std::floor(age / 10);
    if (!(dizaines < 7))
        return 7;
    return std::clamp(static_cast<int>(std::max(dizaines, 0.0)) + 1, 2, 7);
}

int ElementTrancheAge(std::string_view naissance, std::string_view date)
{
    if (EstVide(naissance))
        return 2;
    return ElementTrancheAge(DureeEnAnnees(naissance, date, 0));
}

int ChampEffectifs(std::string_view categorie)
{
    if (categorie == "0" || categorie == "1" || categorie == "2" || categorie == "3")
        return societe::NBDIR + (categorie[0] - '0');
    return 0;
}

std::string DateTranchesEffectifs(const std::string& date)
{
    return DateTranchesEffectifs(SOCIETE, date);
}

std::string DateTranchesEffectifs(const RecordBuffer& societe, const std::string& date)
{
    const std::string stockee = societe.text(kChampDateEffectifs);
    return dateComplete(stockee) ? stockee.substr(0, 8) : date;
}

namespace salaries {

namespace {

// The open company read again for a write, rather than trusting the buffer:
// another company may have been read since, and the write goes to the row
// read last. False after the error naming `routine` and the point of
// `champ`'s category.
bool societeRelue(int champ, const std::string& routine)
{
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
    if (!HEnDehors() && codeSocieteVerifie(CodeSocieteCourante))
        return true;
    ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine + " ("
                  + std::to_string(champ - societe::NBDIR + 1) + ")");
    return false;
}

void ajouteEnTranche(int champ, bool salarie, int element, int sens)
{
    ajoute(champ, element, sens);
    if (salarie)
        ajoute(societe::TOTEFF, element, sens);
}

} // namespace

void AjusteEffectifs(int sens, const RecordBuffer& personne, const std::string& routine)
{
    const std::string categorie = personne.text(clisoc::CATEGORIE);
    const int champ = ChampEffectifs(categorie);
    if (champ == 0 || !societeRelue(champ, routine))
        return;
    // Banded as the arrays' other persons are; a row without that date takes
    // the working date's.
    const std::string date = DateTranchesEffectifs(DateDuJour(0));
    SOCIETE.setText(kChampDateEffectifs, date);
    // A person added takes the place of one typed by hand when he can, a
    // person deleted gives back the one he took; the rest of that part stays
    // as typed.
    OccupePlaceSaisie(personne, sens);
    const int element = ElementTrancheAge(personne.text(clisoc::DateNaiss), date);
    ajouteEnTranche(champ, categorie != "0", 1, sens);
    ajouteEnTranche(champ, categorie != "0", element, sens);
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
}

void ChangeNaissanceEffectifs(const std::string& categorie, const std::string& avant, const std::string& apres,
                              const std::string& routine)
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0 || avant == apres || !societeRelue(champ, routine))
        return;
    const std::string date = DateTranchesEffectifs(DateDuJour(0));
    const int ancien = ElementTrancheAge(avant, date);
    const int nouveau = ElementTrancheAge(apres, date);
    if (ancien == nouveau)
        return;
    SOCIETE.setText(kChampDateEffectifs, date);
    ajouteEnTranche(champ, categorie != "0", ancien, -1);
    ajouteEnTranche(champ, categorie != "0", nouveau, 1);
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
}

} // namespace salaries
