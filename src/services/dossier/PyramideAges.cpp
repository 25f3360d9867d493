#include "services/dossier/PyramideAges.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr int kElements = 7;

struct Tableau {
    int champ;
    const char* nom;
};
// The arrays entered in the window, in the order of its rows.
constexpr Tableau kSaisis[] = {
    {societe::NBDIR, "NBDIR"},
    {societe::NBCAD, "NBCAD"},
    {societe::NBART36, "NBART36"},
    {societe::NBNCAD, "NBNCAD"},
    {societe::NBAUT, "NBAUT"},
};
constexpr int kSalaries[] = {societe::NBCAD, societe::NBART36, societe::NBNCAD, societe::NBAUT};

int16_t borne(int32_t valeur)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(valeur, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void ajoute(int champ, int element, int32_t quantite)
{
    SOCIETE.setInteger(champ, borne(SOCIETE.integer(champ, element) + quantite), element);
}

// TOTEFF from the four salaried arrays.
void totaliseSalaries()
{
    for (int n = 1; n <= kElements; ++n) {
        int32_t somme = 0;
        for (int champ : kSalaries)
            somme += SOCIETE.integer(champ, n);
        SOCIETE.setInteger(societe::TOTEFF, borne(somme), n);
    }
}

// The age band of an array (2 to 7): under 20, then one per ten years, 60 and
// over. A child or an undated person goes into the first band, never into
// element 1, the total.
int elementTranche(double age)
{
    const double dizaines = std::floor(age / 10);
    if (!(dizaines < kElements))
        return kElements;
    return std::clamp(static_cast<int>(dizaines) + 1, 2, kElements);
}

int champCategorie(const std::string& categorie)
{
    if (categorie == "0")
        return societe::NBDIR;
    if (categorie == "1")
        return societe::NBCAD;
    if (categorie == "2")
        return societe::NBART36;
    if (categorie == "3")
        return societe::NBNCAD;
    return 0;
}

std::string codeOuvert()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

// The arrays of the SOCIETE buffer counted from the company's persons in it
// at the working date (read with the fields counted only); `positionne`:
// CLISOC is left as a walk of whole records leaves it.
void compte(bool positionne)
{
    for (int champ : {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD})
        for (int n = 1; n <= kElements; ++n)
            SOCIETE.setInteger(champ, 0, n);
    const std::string code = codeOuvert();
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    const std::string aujourdhui = DateDuJour(0);
    const auto personne = [&](int32_t) {
        if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != societe)
            return false;
        if (!PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            return true;
        if (const int champ = champCategorie(CLISOC.text(clisoc::CATEGORIE))) {
            const int element = elementTranche(DureeEnAnnees(CLISOC.text(clisoc::DateNaiss), aujourdhui, 0));
            ajoute(champ, 1, 1);
            ajoute(champ, element, 1);
        }
        return true;
    };
    const std::vector<int> rubriques = {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::DateEntreprise};
    if (positionne)
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", code, rubriques, personne);
    else
        HParcourtRubriques("CLISOC", "CODSOC", code, rubriques, personne);
    totaliseSalaries();
}

} // namespace

bool LitEffectifs()
{
    if (!companyIsOpen())
        return false;
    const std::string code = codeOuvert();
    const std::vector<uint8_t> avant = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code) {
        SOCIETE.restore(avant);
        return false;
    }
    compte(true);
    return true;
}

void CompteEffectifs()
{
    compte(false);
}

void AfficheEffectifs()
{
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + std::to_string(n);
        int32_t total = 0;
        for (const Tableau& t : kSaisis)
            AfficheChamp(t.nom + indice, EntierEnChaineCourte(SOCIETE.integer(t.champ, n), 4));
        for (int champ : kSalaries)
            total += SOCIETE.integer(champ, n);
        AfficheChamp("TOTEFF" + indice, EntierEnChaineCourte(total, 4));
    }
}

bool Ecrit_Pyramide()
{
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + EntierEnChaineCourte(n, 2);
        for (const Tableau& t : kSaisis) {
            std::string valeur;
            RecupereChamp(t.nom + indice, 0, valeur);
            SOCIETE.setInteger(t.champ, borne(ChaineEnEntier(NettoieChaine(valeur, 3))), n);
        }
    }
    // The window's totals are not read back: they are the sums of what it
    // showed, not of what the user typed since.
    totaliseSalaries();

    SOCIETE.setText(societe::ETATFICHE, "E");
    return ModifieSocieteVerifiee("Ecrit_Pyramide");
}
