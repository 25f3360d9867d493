// The user copy of a standard agreement offered to the open company and its
// persons, once its rules are saved.
#include "ifc/ConventionsIFC.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <string>
#include <vector>

namespace {

std::string nettoye(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

// The persons' keys (CODCLISOC) of company `entreprise` whose agreement is
// `origine` or none (they take the company's); `embauches` counts those of
// them hired after the study date, `autres` the staff of that date of
// another agreement.
std::vector<std::string> personnesDe(const std::string& entreprise, const std::string& origine, int32_t& embauches,
                                     int32_t& autres)
{
    const std::vector<uint8_t> garde = CLISOC.save();
    const std::string date = DateDuJour(0);
    std::vector<std::string> cles;
    embauches = 0;
    autres = 0;
    for (HLitRecherche("CLISOC", "CODSOCCLI", entreprise); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == entreprise;
         HLitSuivant("CLISOC", "CODSOCCLI")) {
        const std::string convention = nettoye(CLISOC.text(clisoc::CodeConvention));
        const bool present = PresentALaDate(CLISOC.text(clisoc::DateEntreprise), date);
        if (convention.empty() || convention == origine) {
            cles.push_back(CLISOC.keyText(1));
            embauches += present ? 0 : 1;
        } else {
            autres += present ? 1 : 0;
        }
    }
    CLISOC.restore(garde);
    return cles;
}

std::string sesSalaries(int32_t n)
{
    return n == 1 ? "son salarié" : "ses " + std::to_string(n) + " salariés";
}

bool appliqueConvention(const std::string& entreprise, const std::string& copie, const std::vector<std::string>& cles)
{
    HLitRecherche("SOCIETE", "CODSOC", entreprise);
    if (HEnDehors() || SOCIETE.keyText(1) != entreprise)
        return false;
    SOCIETE.setText(societe::CODCCN, copie);
    HModifie("SOCIETE");
    const std::vector<uint8_t> garde = CLISOC.save();
    for (const std::string& cle : cles) {
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            continue;
        CLISOC.setText(clisoc::CodeConvention, copie);
        CLISOC.setText(clisoc::MARQUE, "E");
        HModifie("CLISOC");
    }
    CLISOC.restore(garde);
    return true;
}

} // namespace

void ProposeCopieConvention(const std::string& origine, const std::string& copie, const std::string& nom)
{
    const std::string lieu = "Les règles sont enregistrées dans la convention « " + copie + " " + nettoye(nom)
        + " », copie de la convention standard " + origine + ", qui reste inchangée.";
    const std::string entreprise = CompleteChaine(CodeSocieteCourante, 8);
    bool utilisee = false;
    if (!EstVide(CodeSocieteCourante)) {
        HLitRecherche("SOCIETE", "CODSOC", entreprise);
        utilisee = !HEnDehors() && SOCIETE.keyText(1) == entreprise && nettoye(SOCIETE.text(societe::CODCCN)) == origine;
    }
    if (!utilisee) {
        ExecuteWinDev("INFO," + lieu
                      + " Pour qu'elles s'appliquent, choisissez cette convention sur la fiche de l'entreprise et sur "
                        "celle de chaque salarié concerné.");
        return;
    }

    int32_t embauches = 0;
    int32_t autres = 0;
    const std::vector<std::string> cles = personnesDe(entreprise, origine, embauches, autres);
    const std::string nomSociete = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2);
    std::string question = lieu + " Appliquer cette convention à l'entreprise " + nomSociete;
    // The staff as the study counts it at its date; a later hire is named apart.
    const int32_t presents = static_cast<int32_t>(cles.size()) - embauches;
    if (presents > 0)
        question += " et à " + sesSalaries(presents);
    if (embauches > 0) {
        const std::string apres = " embauchée" + std::string(embauches > 1 ? "s" : "") + " après le "
            + DateAvecSeparateur(DateDuJour(0), "-", false);
        question += std::string(presents > 0 ? " ainsi qu'" : " et ")
            + (embauches == 1 ? "à la personne" + apres : "aux " + std::to_string(embauches) + " personnes" + apres);
    }
    question += " ?";
    if (autres > 0)
        question += autres == 1 ? " Le salarié relevant d'une autre convention conserve la sienne."
                                : " Les " + std::to_string(autres)
                + " salariés relevant d'une autre convention conservent la leur.";
    ExecuteWinDev("OuiNon," + question);
    if (ValeurRetourWinDev != 1)
        return;
    EnregistreFiche([&] { return appliqueConvention(entreprise, copie, cles); });
}
