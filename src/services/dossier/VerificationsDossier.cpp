/*
 * Checks window entries before they are saved and returns whether the save may go on. The age
 * pyramid check compares the window with the staff figures computed for today and lets the user
 * keep totals that do not add up. The period check gathers its faults first, then shows them
 * together and places the cursor, so one pass reports both dates. Both read the window's fields as
 * texts, and the period check also reads PERIOCLI and CLISOC.
 */
#include "services/dossier/VerificationsDossier.h"

#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/tables/KeptRecord.h"
#include "services/dossier/MessagesErreur.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

#include <cstdint>

namespace {

struct CategorieEffectif {
    const char* tableau;
    const char* question;
};

// The order must match the rows of TableauEffectifs, since VerifieTranchesAge uses one index for
// both; otherwise a category would be compared with another one's figures.
constexpr CategorieEffectif kCategories[] = {
    {"NBDIR", "Le total des dirigeants non salariés n'est pas égal à la répartition par tranche d'âge. "
              "Désirez-vous corriger ?"},
    {"NBCAD", "Le total des cadres n'est pas égal à la répartition par tranche d'âge. Désirez-vous corriger ?"},
    {"NBART36", "Le total des articles 36 n'est pas égal à la répartition par tranche d'âge. "
                "Désirez-vous corriger ?"},
    {"NBNCAD", "Le total des non cadres n'est pas égal à la répartition par tranche d'âge. Désirez-vous corriger ?"},
    {"NBAUT", "Le total des salariés autres n'est pas égal à la répartition par tranche d'âge. "
              "Désirez-vous corriger ?"},
};

const char* const kFaussePeriode = "0062";
const char* const kChevauchement = "0071";

int32_t entierFenetre(const std::string& champ)
{
    std::string valeur;
    RecupereChamp(champ, 0, valeur);
    return ChaineEnEntier(NettoieChaine(valeur, 3));
}

std::string champFenetre(const std::string& champ, int longueur)
{
    std::string valeur;
    RecupereChamp(champ, 0, valeur);
    return Gauche(valeur, longueur);
}

} // namespace

bool VerifieTranchesAge()
{
    // A row as the window showed it is the program's, saved as it is: only
    // the rows the user changed are checked.
    const TableauEffectifs montres = EffectifsALaDate(DateDuJour(0));
    for (size_t l = 0; l < std::size(kCategories); ++l) {
        const CategorieEffectif& c = kCategories[l];
        const std::string prefixe = std::string(c.tableau) + ",";
        int32_t tranches = 0;
        bool change = false;
        for (int n = 1; n <= 7; ++n) {
            const int32_t valeur = entierFenetre(prefixe + std::to_string(n));
            // Column 1 is the category's total and columns 2 to 7 its age bands, so only the bands
            // are added up, while a change in either counts.
            tranches += n > 1 ? valeur : 0;
            change = change || valeur != montres[l][static_cast<size_t>(n - 1)];
        }
        const int32_t total = entierFenetre(prefixe + "1");
        // Bands that add up to 0 count as not filled in: a total of 12 passes with bands at 0 or
        // 12, but raises the question with 11.
        if (!change || tranches == 0 || tranches == total)
            continue;
        ExecuteWinDev(std::string("OuiNon,") + c.question);
        // Choosing to correct stops here, so the categories further down are not checked until the
        // next call.
        if (ValeurRetourWinDev == 1)
            return false;
    }
    return true;
}

bool VerifiePeriode(const std::string& cle, const std::string& mode)
{
    RazMessages();
    const std::string aujourdhui = DateDuJour(0);
    const std::string debut = champFenetre("DATEDEB", 8);
    const std::string enCours = champFenetre("YES_NO", 1);
    // A switch reads back as "O"; a plain field as "1".
    const std::string fin = enCours == "1" || enCours == "O" ? aujourdhui : champFenetre("DATEFIN", 8);

    bool debutFautif = false;
    bool finFautive = false;
    auto faute = [](const char* code, bool& champ) {
        AjouteMessage(code);
        champ = true;
    };
    // Dates are YYYYMMDD texts, so text order is date order. An empty end date sorts before the
    // start entered and is refused here.
    if (debut > fin || debut > aujourdhui)
        faute(kFaussePeriode, debutFautif);
    if (fin > aujourdhui)
        faute(kFaussePeriode, finFautive);

    {
        const KeptRecord periode(PERIOCLI, "CODCLISOCPER");
        // Only a new period is compared with the others: one already stored would meet its own row
        // under the same prefix and overlap itself.
        if (Gauche(mode, 3) == "NEW") {
            const std::string prefixe = CompleteChaine(cle, 22);
            HLitRecherche("PERIOCLI", "CODCLISOCPER", prefixe);
            while (!HEnDehors() && Gauche(PERIOCLI.keyText(1), 22) == prefixe) {
                const std::string autreDebut = PERIOCLI.text(periocli::DEBUT);
                const std::string autreFin = PERIOCLI.text(periocli::ENCOURS) == "O" ? aujourdhui : PERIOCLI.text(periocli::FIN);
                // Both tests are strict, so a shared day is an overlap: against 20100101 to
                // 20101231, a period starting on 20101231 is refused and one starting on 20110101
                // passes.
                const bool avant = debut < autreDebut && fin < autreDebut;
                const bool apres = debut > autreFin && fin > autreFin;
                if (!avant && !apres)
                    faute(kChevauchement, debutFautif);
                HLitSuivant("PERIOCLI", "CODCLISOCPER");
            }
        }

        // The first 17 characters of the prefix make the CLISOC key. Someone under 16 on the start
        // date makes that date faulty; without a CLISOC row the age is not checked.
        const std::string personne = Gauche(CompleteChaine(cle, 22), 17);
        HLitRecherche("CLISOC", "CODCLISOC", personne);
        if (!HEnDehors() && CLISOC.keyText(1) == personne
            && AgeEnAnnees(CLISOC.text(clisoc::DateNaiss), debut, 0) < 16)
            faute(kFaussePeriode, debutFautif);
    }

    if (!debutFautif && !finFautive)
        return true;
    // The general text covers a fault that left no message in the list, so a refusal is never
    // silent.
    if (NbMessages() > 0)
        AfficheMessages();
    else
        ExecuteWinDev("ERREUR,La période saisie est incorrecte.");
    // The start date takes the cursor when both dates are faulty.
    ExecuteWinDev(std::string("ECRAN,PREMIER,") + (debutFautif ? "DATEDEB" : "DATEFIN"));
    return false;
}
