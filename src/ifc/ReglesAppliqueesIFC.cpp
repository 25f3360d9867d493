#include "ifc/ReglesAppliqueesIFC.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/IndemniteDepart.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

namespace {

const char* const kConventionLegale = "00000";

std::string nombreSalaries(int32_t n)
{
    return std::to_string(n) + (n == 1 ? " salarié" : " salariés");
}

} // namespace

ReglesAppliqueesIFC ReglesAppliqueesIFC::salariesSociete()
{
    ReglesAppliqueesIFC r;
    const std::string entreprise = CompleteChaine(CodeSocieteCourante, 8);
    const std::string convention = SOCIETE.text(societe::CODCCN);
    const std::string aujourdhui = DateDuJour(0);
    const std::vector<uint8_t> garde = CLISOC.save();
    std::vector<std::string> codes;
    for (HLitRecherche("CLISOC", "CODSOCCLI", entreprise); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == entreprise;
         HLitSuivant("CLISOC", "CODSOCCLI")) {
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        if (categorie == "0" || (categorie == "1" && CLISOC.text(clisoc::Dirigeant) == "1")
            || !PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            continue;
        codes.push_back(CLISOC.text(clisoc::CodeConvention));
    }
    CLISOC.restore(garde);
    for (const std::string& code : codes)
        r.ajoute(code, convention);
    return r;
}

void ReglesAppliqueesIFC::ajoute(const std::string& convention, const std::string& entreprise)
{
    std::string code = NettoieChaine(convention, 3);
    if (code.empty())
        code = NettoieChaine(entreprise, 3);
    auto c = std::find_if(conventions_.begin(), conventions_.end(),
                          [&](const Convention& v) { return v.code == code; });
    if (c == conventions_.end()) {
        Convention nouvelle;
        nouvelle.code = code;
        if (!code.empty() && code != kConventionLegale) {
            const ReglesConventionIFC regles = LitReglesConventionIFC(code);
            nouvelle.libelle = NettoieChaine(regles.libelle(), 2);
            for (size_t i = 0; i < regles.lignes().size() && !nouvelle.saisies; ++i) {
                const RegleIFC& l = regles.lignes()[i];
                nouvelle.saisies
                    = regles.convention(static_cast<int32_t>(i)) != kConventionLegale && l.NBMOISA + l.NBMOISB != 0;
            }
        }
        // Two agreements of one name (a shipped one and its user copy) are
        // told apart by their codes.
        for (Convention& autre : conventions_)
            if (!nouvelle.libelle.empty() && NettoieChaine(autre.libelle, 2) == nouvelle.libelle) {
                autre.libelle = nouvelle.libelle + " (" + autre.code + ")";
                nouvelle.libelle += " (" + code + ")";
            }
        conventions_.push_back(std::move(nouvelle));
        c = conventions_.end() - 1;
    }
    ++c->salaries;
}

int32_t ReglesAppliqueesIFC::parConvention() const
{
    int32_t n = 0;
    for (const Convention& c : conventions_)
        n += c.saisies ? c.salaries : 0;
    return n;
}

int32_t ReglesAppliqueesIFC::parMinimumLegal() const
{
    int32_t n = 0;
    for (const Convention& c : conventions_)
        n += c.saisies ? 0 : c.salaries;
    return n;
}

namespace {

std::string liste(const std::vector<std::string>& noms, const char* singulier, const char* pluriel)
{
    std::string texte = noms.size() == 1 ? singulier : pluriel;
    for (size_t i = 0; i < noms.size(); ++i)
        texte += (i == 0 ? " " : i + 1 == noms.size() ? " et "
                                                      : ", ")
            + noms[i];
    return texte;
}

} // namespace

std::string ReglesAppliqueesIFC::sujet() const
{
    std::vector<std::string> avecRegles, sansRegles;
    for (const Convention& c : conventions_)
        if (c.saisies)
            avecRegles.push_back(c.libelle);
        else if (!c.libelle.empty())
            sansRegles.push_back(c.libelle);
    const int32_t convention = parConvention(), legal = parMinimumLegal();
    if (convention + legal == 0)
        return {};
    const std::string nonSaisies = sansRegles.empty()
        ? std::string()
        : " (les règles " + liste(sansRegles, "de la convention collective", "des conventions collectives")
            + " n'étant pas saisies)";
    const std::string regles = liste(avecRegles, "de la convention collective", "des conventions collectives");
    if (legal == 0)
        return "L'application " + regles;
    if (convention == 0)
        return "L'application du minimum légal" + nonSaisies;
    return "L'application " + regles + " à " + nombreSalaries(convention) + " et du minimum légal "
        + (legal == 1 ? "à l'autre" : "aux " + std::to_string(legal) + " autres") + nonSaisies;
}

std::string ReglesAppliqueesIFC::phraseChapitre() const
{
    std::vector<std::string> avecRegles;
    for (const Convention& c : conventions_)
        if (c.saisies)
            avecRegles.push_back(c.libelle);
    const int32_t convention = parConvention(), legal = parMinimumLegal();
    if (convention == 0)
        return {};
    std::string phrase = "Les règles saisies "
        + liste(avecRegles, "de la convention collective", "des conventions collectives")
        + " sont appliquées pour le calcul des IFC";
    if (legal == 0)
        return phrase + ".";
    return phrase + " de " + nombreSalaries(convention) + ", le minimum légal pour "
        + (legal == 1 ? "l'autre." : "les " + std::to_string(legal) + " autres.");
}
