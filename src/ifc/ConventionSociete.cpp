// The user copy of a standard agreement offered to the open company and its
// persons, once its rules are saved.
#include "ifc/ConventionsIFC.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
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
// `origine` or none (they take the company's); `autres` counts the others.
std::vector<std::string> personnesDe(const std::string& entreprise, const std::string& origine, int32_t& autres)
{
    const std::vector<uint8_t> garde = CLISOC.save();
    std::vector<std::string> cles;
    autres = 0;
    for (HLitRecherche("CLISOC", "CODSOCCLI", entreprise); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == entreprise;
         HLitSuivant("CLISOC", "CODSOCCLI")) {
        const std::string convention = nettoye(CLISOC.text(clisoc::CodeConvention));
        if (convention.empty() || convention == origine)
            cles.push_back(CLISOC.keyText(1));
        else
            ++autres;
    }
    CLISOC.restore(garde);
    return cles;
}

std::string salaries(int32_t n)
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

    int32_t autres = 0;
    const std::vector<std::string> cles = personnesDe(entreprise, origine, autres);
    const std::string nomSociete = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2);
    std::string question = lieu + " Appliquer cette convention à l'entreprise " + nomSociete;
    if (!cles.empty())
        question += " et à " + salaries(static_cast<int32_t>(cles.size()));
    question += " ?";
    if (autres > 0)
        question += autres == 1 ? " Le salarié relevant d'une autre convention la garde."
                                : " Les " + std::to_string(autres) + " salariés relevant d'une autre convention la gardent.";
    ExecuteWinDev("OuiNon," + question);
    if (ValeurRetourWinDev != 1)
        return;
    EnregistreFiche([&] { return appliqueConvention(entreprise, copie, cles); });
}
