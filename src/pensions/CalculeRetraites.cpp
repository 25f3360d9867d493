/*
 * Runs the pension calculators of a person, one layer per entry point. The professions are
 * gathered into a list before the first calculator starts, because calculators read PROFCLI too
 * and would disturb a walk in progress. Each profession then goes from its PROFES scheme code,
 * through the layer's table, to a function called with the person, company and profession key.
 * Each entry point does this inside one transaction, validated as its last step.
 */
#include "pensions/CalculeRetraites.h"

#include "pensions/CalculRetraite.h"
#include "pensions/RetraiteBaseIndependants.h"
#include "pensions/RetraiteCaisses.h"
#include "pensions/RetraiteCommercantsArtisans.h"
#include "pensions/RetraiteComplementaireSalarie.h"
#include "pensions/RetraiteRegimeGeneral.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

using Calculateur = void (*)(const std::string& cle);

// A scheme code of PROFES and its calculator.
struct Regime {
    int code;
    Calculateur calcul;
};

// Codes 4, 6 and 7 share one function, and CalculeRetraitesBase relies on that to recognise the
// general scheme. A new code for that scheme must point to the same function to be covered by the
// single run.
constexpr Regime kRegimesBase[] = {
    {1, RetraiteBasePROFLIB},
    {2, RetraiteBasePROFLIB},
    {3, RetraiteBaseProrata},
    {4, RetraiteRegimeGeneral},
    {5, RetraiteBaseEXPLAGR1},
    {6, RetraiteRegimeGeneral},
    {7, RetraiteRegimeGeneral},
    {8, RetraiteBaseFONCTION01},
};

constexpr Regime kRegimesComplementaires[] = {
    {1, RetraiteComplementaireSalarie},
    {2, RetraiteAUXILMED},
    {3, RetraiteMEDECINS},
    {4, RetraiteDENTISTE},
    {5, RetraiteVETERINA},
    {6, RetraiteNOTAIRES},
    {7, RetraiteARCHITEC},
    {8, RetraiteARTISTES},
    {9, RetraiteARTISTES},
    {10, RetraiteARTISTES},
    {11, RetraiteOFFMINIS},
    {12, RetraiteAGENGENE},
    {13, RetraiteEXPCOMPT},
    {14, RetraiteARCHITEC},
    {15, RetraiteCAVOCATS},
    {16, RetraiteEXPLAGRI},
    {17, RetraiteArtisans},
    {18, RetraiteIndustrielsCommercants},
    {19, RetraitePHARMACI},
};

// Codes 7 and 8 have no supplementary scheme.
constexpr Regime kRegimesSupplementaires[] = {
    {1, RetraiteSAGEFSUP},
    {2, RetraiteAUXILSUP},
    {3, RetraiteMEDECSUP},
    {4, RetraiteDENTISUP},
    {5, RetraitePHARMSUP},
    {6, RetraiteARTISSUP},
    {9, RetraiteCOMPMUSI},
    {10, RetraiteCOMPDRAM},
};

// Returns nullptr for a code missing from the table, including the -1 of an unknown profession, so
// callers have one test for both cases.
Calculateur calculateur(std::span<const Regime> regimes, int code)
{
    const auto it = std::find_if(regimes.begin(), regimes.end(), [code](const Regime& r) { return r.code == code; });
    return it == regimes.end() ? nullptr : it->calcul;
}

// The scheme code of the layer (a REGIMES slot) of a profession; -1 when
// PROFES does not know the profession.
int regime(const std::string& profession, int couche)
{
    HLitRecherche("PROFES", "CODPROF", profession);
    // The search can land on the next profession, so the key must match exactly; `profession` has
    // to be padded to 5 characters for that.
    if (HEnDehors() || PROFES.keyText(1) != profession)
        return -1;
    return ChaineEnEntier(PROFES.text(profes::REGIMES, couche));
}

void ajouteProfession(std::vector<std::string>& professions, const std::string& profession)
{
    // Keeps the order of first appearance, which decides the profession that carries the general
    // scheme.
    if (std::find(professions.begin(), professions.end(), profession) == professions.end())
        professions.push_back(profession);
}

std::string profession()
{
    // Padded to the width of the PROFES key, which regime compares in full.
    return CompleteChaine(PROFCLI.text(profcli::CODPROF), 5);
}

// The distinct professions of the person's PROFCLI rows, whatever the
// company, in key order.
std::vector<std::string> professionsPersonne(const std::string& personne)
{
    std::vector<std::string> professions;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", personne);
         !HEnDehors() && Gauche(PROFCLI.keyText(1), 9) == personne; HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        ajouteProfession(professions, profession());
    return professions;
}

// Runs the calculator of each profession's scheme of the layer, under the
// dispatcher's company.
void calculeCouche(std::span<const Regime> regimes, int couche, const std::vector<std::string>& professions,
                   const std::string& personne, const std::string& societe, int filtre = -1)
{
    for (const std::string& p : professions) {
        const int code = regime(p, couche);
        // A negative `filtre` lets every known scheme through. An unknown profession is dropped
        // first, whatever the filter.
        if (code < 0 || (filtre >= 0 && code != filtre))
            continue;
        if (const Calculateur calcul = calculateur(regimes, code))
            calcul(CleCalculRetraite(personne, societe, p));
    }
}

} // namespace

void CalculeRetraitesBase(const std::string& personne, const std::string& societe)
{
    const std::string p = CompleteChaine(personne, 9);
    const std::string s = CompleteChaine(societe, 8);
    // Companies are compared without their blanks, so differences in padding do not matter. For a
    // blank company the search starts at the person's first row and the loop accepts rows with a
    // blank company.
    const std::string compacte = SupprimeEspaces(s);
    TransactionHF transaction;

    std::vector<std::string> professions;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", p + compacte);
         !HEnDehors() && Gauche(PROFCLI.keyText(1), 9) == p
         && SupprimeEspaces(Milieu(PROFCLI.keyText(1), 10, 8)) == compacte;
         HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
        // The row is cleared and written before HLitSuivant replaces the buffer. Clearing here
        // also covers professions that no calculator handles below: their old base amounts do not
        // survive.
        EffaceResultats(CoucheRetraite::Base);
        ajouteProfession(professions, profession());
        HModifie("PROFCLI");
    }

    bool regimeGeneral = false;
    for (const std::string& prof : professions) {
        const Calculateur calcul = calculateur(kRegimesBase, regime(prof, profes::REGBASE));
        if (!calcul)
            continue;
        // The test is on the function, not on the code: with professions of codes 4 then 7, the
        // first one is calculated under its own key and the second is skipped. Other calculators
        // run once per profession, even when two codes share them.
        if (calcul == RetraiteRegimeGeneral) {
            if (regimeGeneral)
                continue;
            regimeGeneral = true;
        }
        calcul(CleCalculRetraite(p, s, prof));
    }
    transaction.valide();
}

void CalculeRetraitesComplementaires(const std::string& personne, const std::string& societe,
                                     const std::string& filtre)
{
    const std::string p = CompleteChaine(personne, 9);
    TransactionHF transaction;
    const std::vector<std::string> professions = professionsPersonne(p);
    // A profession of code 3 as filter keeps the professions whose complementary code is also 3.
    // An empty filter, one longer than 5 characters or an unknown profession gives -1, which means
    // no filter, not an empty result.
    const int code = EstVide(filtre) || filtre.size() > 5 ? -1 : regime(CompleteChaine(filtre, 5), profes::REGCOMPL);
    calculeCouche(kRegimesComplementaires, profes::REGCOMPL, professions, p, societe, code);
    transaction.valide();
}

void CalculeRetraitesSupplementaires(const std::string& personne, const std::string& societe)
{
    const std::string p = CompleteChaine(personne, 9);
    TransactionHF transaction;
    // Unlike the base layer, this dispatcher clears no result before the calculators run.
    calculeCouche(kRegimesSupplementaires, profes::REGSUPPL, professionsPersonne(p), p, societe);
    transaction.valide();
}
