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

void AjusteEffectifs(int sens, const std::string& categorie, const std::string& naissance, const std::string& routine)
{
    const int champ = ChampEffectifs(categorie);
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
    // The person is added to, or taken from, what the arrays count: the part
    // typed by hand beside the persons entered stays as typed.
    // Banded as the arrays' other persons are; a row without that date takes
    // the working date's.
    const std::string date = DateTranchesEffectifs(DateDuJour(0));
    SOCIETE.setText(kChampDateEffectifs, date);
    const int element = ElementTrancheAge(naissance, date);
    ajoute(champ, 1, sens);
    ajoute(champ, element, sens);
    if (categorie != "0") {
        ajoute(societe::TOTEFF, 1, sens);
        ajoute(societe::TOTEFF, element, sens);
    }
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
}

} // namespace salaries
