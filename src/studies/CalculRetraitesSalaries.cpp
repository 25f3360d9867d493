/*
 * Reruns the retirement calculators for the chosen employees of the open company, each person in
 * turn. The selection is complete before the first calculation, because both sides read CLISOC and
 * would disturb each other's position. For each person the base, complementary and supplementary
 * calculations run first, then the loading of the article 82 and 83 contracts. One unit of work
 * spans the whole list and is validated after the last person.
 */
#include "studies/RetraitesPersonnes.h"

#include "pensions/CalculeRetraites.h"
#include "pensions/ContratsSurcomplementaires.h"
#include "pensions/TableMortalite.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/SituationClient.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <string>
#include <vector>

namespace {

// A person of the walk, as read from his CLISOC row.
struct PersonneACalculer {
    std::string code;
    std::string societe;
    std::string nom;
    std::string prenom;
    bool marie = false;
};

// The persons of the open company within the bounds, read in one walk
// before any computation: the calculators read CLISOC rows of their own.
std::vector<PersonneACalculer> personnes(const std::string& categorie, const std::string& personne)
{
    // An empty category opens the range to "1" through "3"; a given one serves as both bounds, so
    // "2" keeps category 2 alone. The comparison is on text.
    const std::string premiereCategorie = categorie.empty() ? "1" : categorie;
    const std::string derniereCategorie = categorie.empty() ? "3" : categorie;
    // Bounds and row codes go through the same completion to 9 characters, so the text comparison
    // sets like against like.
    const std::string premier = personne.empty() ? "000000000" : CompleteChaine(personne, 9);
    const std::string dernier = personne.empty() ? "ZZ9999999" : CompleteChaine(personne, 9);
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);

    std::vector<PersonneACalculer> liste;
    for (HLitRecherche("CLISOC", "CODSOC", CompleteChaine(societe, 8));
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        const std::string cat = CLISOC.text(clisoc::CATEGORIE);
        const std::string code = CompleteChaine(CLISOC.text(clisoc::CODCLI), 9);
        // Rows outside the bounds are skipped and do not end the walk: the key orders rows by
        // company, not by category or person.
        if (cat < premiereCategorie || cat > derniereCategorie || code < premier || code > dernier)
            continue;
        liste.push_back({NettoieChaine(code, 2), CLISOC.text(clisoc::CODSOC), NettoieChaine(CLISOC.text(clisoc::NOM), 2),
                         NettoieChaine(CLISOC.text(clisoc::PRENOM), 2),
                         CLISOC.text(clisoc::SituationFamille) == "M"});
    }
    return liste;
}

} // namespace

void CalculeRetraitesSalaries(const std::string& categorie, const std::string& personne)
{
    HFerme("");
    const std::vector<PersonneACalculer> liste = personnes(categorie, personne);
    // Leaves before the unit of work is opened when nobody matches.
    if (liste.empty())
        return;
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    TableMortaliteLue mortalite; // read by the first annuity to convert
    TransactionHF unite;
    const StatusTextScope etat;
    for (const PersonneACalculer& p : liste) {
        ExecuteWinDev("Message," + p.nom + " " + p.prenom);
        // This flag outlives the iteration, so it is set for each person; otherwise a single
        // person listed after a married one would be calculated with it still true.
        AvecReversion = p.marie;
        CalculeRetraitesBase(p.code, p.societe);
        CalculeRetraitesComplementaires(p.code, p.societe, "");
        CalculeRetraitesSupplementaires(p.code, p.societe);
        // Both contract loads share the one table object declared outside the loop, and take the
        // completed company code rather than the one read from the row.
        ChargeContratsArt82(societe, p.code, mortalite);
        ChargeContratsArt83(societe, p.code, mortalite);
    }
    unite.valide();
}
