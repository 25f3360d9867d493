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

// The rows of TableauEffectifs, in order.
constexpr int kLignes[6] = {societe::NBDIR, societe::NBCAD, societe::NBART36,
                            societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
constexpr int kLigneAutres = 4;
constexpr int kLigneTotal = 5;

using Tableau7 = std::array<int32_t, kElements>;

// The persons of the open company by row (directors and the three
// categories): all those entered, and those present at `date`, each in
// element 1 and in the band of his age at `date`.
struct Personnes {
    std::array<Tableau7, 4> entrees{};
    std::array<Tableau7, 4> presentes{};
};

Personnes personnesALaDate(const std::string& date)
{
    Personnes p;
    const std::vector<uint8_t> garde = CLISOC.save();
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    HParcourtRubriques("CLISOC", "CODSOC", codeOuvert(),
                       {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::DateEntreprise}, [&](int32_t) {
                           if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != societe)
                               return false;
                           const int champ = champCategorie(CLISOC.text(clisoc::CATEGORIE));
                           if (champ == 0)
                               return true;
                           const auto ligne = static_cast<size_t>(champ - societe::NBDIR);
                           const auto bande = static_cast<size_t>(
                               elementTranche(DureeEnAnnees(CLISOC.text(clisoc::DateNaiss), date, 0)) - 1);
                           ++p.entrees[ligne][0];
                           ++p.entrees[ligne][bande];
                           if (PresentALaDate(CLISOC.text(clisoc::DateEntreprise), date)) {
                               ++p.presentes[ligne][0];
                               ++p.presentes[ligne][bande];
                           }
                           return true;
                       });
    CLISOC.restore(garde);
    return p;
}

// The part of a stored row typed by hand: what it counts beyond its persons
// entered, element by element, the bands brought back to the total's part
// when the stored bands add up to the stored total (a person who changed
// band since he was counted leaves no part in his former band).
Tableau7 partSaisie(const Tableau7& stockes, const Tableau7& entrees)
{
    Tableau7 part{};
    for (size_t e = 0; e < part.size(); ++e)
        part[e] = std::max(0, stockes[e] - entrees[e]);
    int32_t bandes = 0;
    int32_t stockesBandes = 0;
    for (size_t e = 1; e < part.size(); ++e) {
        bandes += part[e];
        stockesBandes += stockes[e];
    }
    if (stockesBandes != stockes[0] || bandes <= part[0])
        return part;
    // Largest remainders, the younger band first on a tie.
    const int32_t total = part[0];
    std::array<int64_t, kElements> restes{};
    int32_t reparti = 0;
    for (size_t e = 1; e < part.size(); ++e) {
        const int64_t produit = static_cast<int64_t>(total) * part[e];
        restes[e] = produit % bandes;
        part[e] = static_cast<int32_t>(produit / bandes);
        reparti += part[e];
    }
    for (; reparti < total; ++reparti) {
        size_t choisi = 1;
        for (size_t e = 2; e < part.size(); ++e)
            if (restes[e] > restes[choisi])
                choisi = e;
        ++part[choisi];
        restes[choisi] = -1;
    }
    return part;
}

} // namespace

TableauEffectifs EffectifsALaDate(const std::string& date)
{
    std::array<Tableau7, 6> stockes{};
    for (size_t l = 0; l < stockes.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            stockes[l][e] = SOCIETE.integer(kLignes[l], static_cast<int>(e) + 1);
    const Personnes personnes = personnesALaDate(date);

    std::array<Tableau7, 6> effectifs = stockes;
    for (size_t l = 0; l < personnes.entrees.size(); ++l) {
        const Tableau7 part = partSaisie(stockes[l], personnes.entrees[l]);
        for (size_t e = 0; e < kElements; ++e)
            effectifs[l][e] = personnes.presentes[l][e] + part[e];
    }
    // The total row: the salaried categories' changes carried into it.
    for (size_t e = 0; e < kElements; ++e) {
        int32_t total = stockes[kLigneTotal][e];
        for (size_t l = 1; l < kLigneAutres; ++l)
            total += effectifs[l][e] - stockes[l][e];
        effectifs[kLigneTotal][e] = std::max(0, total);
    }

    TableauEffectifs resultat{};
    for (size_t l = 0; l < resultat.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            resultat[l][e] = borne(effectifs[l][e]);
    return resultat;
}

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
    const TableauEffectifs effectifs = EffectifsALaDate(DateDuJour(0));
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + std::to_string(n);
        const auto element = static_cast<size_t>(n - 1);
        int32_t total = 0;
        for (size_t l = 0; l < std::size(kSaisis); ++l)
            AfficheChamp(kSaisis[l].nom + indice, EntierEnChaineCourte(effectifs[l][element], 4));
        for (size_t l = 1; l <= kLigneAutres; ++l)
            total += effectifs[l][element];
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
    // The window shows the staff of the working date: the persons entered
    // who join later stay in the arrays.
    const Personnes personnes = personnesALaDate(DateDuJour(0));
    for (size_t l = 0; l < personnes.entrees.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            ajoute(kLignes[l], static_cast<int>(e) + 1, personnes.entrees[l][e] - personnes.presentes[l][e]);
    // The window's totals are not read back: they are the sums of what it
    // showed, not of what the user typed since.
    totaliseSalaries();

    SOCIETE.setText(societe::ETATFICHE, "E");
    return ModifieSocieteVerifiee("Ecrit_Pyramide");
}
