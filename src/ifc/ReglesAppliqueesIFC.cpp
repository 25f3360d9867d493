#include "ifc/ReglesAppliqueesIFC.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/IndemniteDepart.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <numeric>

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
    struct Personne {
        std::string convention, qualification;
    };
    std::vector<Personne> personnes;
    for (HLitRecherche("CLISOC", "CODSOCCLI", entreprise); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == entreprise;
         HLitSuivant("CLISOC", "CODSOCCLI")) {
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        if (categorie == "0" || (categorie == "1" && CLISOC.text(clisoc::Dirigeant) == "1")
            || !PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            continue;
        personnes.push_back({CLISOC.text(clisoc::CodeConvention),
                             QualificationIFC(CLISOC.text(clisoc::Qualification), categorie)});
    }
    CLISOC.restore(garde);
    for (const Personne& p : personnes)
        r.ajoute(p.convention, convention, p.qualification);
    return r;
}

void ReglesAppliqueesIFC::ajouteSalarie(const std::string& societe)
{
    ajoute(CLISOC.text(clisoc::CodeConvention), societe,
           QualificationIFC(CLISOC.text(clisoc::Qualification), CLISOC.text(clisoc::CATEGORIE)));
}

bool ReglesAppliqueesIFC::Convention::saisies() const
{
    return std::any_of(avecMois.begin(), avecMois.end(), [](bool m) { return m; });
}

int32_t ReglesAppliqueesIFC::Convention::minimum() const
{
    return std::accumulate(parMinimum.begin(), parMinimum.end(), 0);
}

void ReglesAppliqueesIFC::ajoute(const std::string& convention, const std::string& entreprise,
                                 const std::string& qualification)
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
            nouvelle.libelle = NettoieChaine(LitReglesConventionIFC(code).libelle(), 2);
            nouvelle.avecMois = QualificationsAvecMois(code);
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
    const std::string q = NettoieChaine(qualification, 3);
    const size_t rang = q.size() == 1 && q >= "1" && q <= "5" ? static_cast<size_t>(q[0] - '0') : 0;
    if (rang > 0 && c->avecMois[rang])
        ++c->parRegles;
    else
        ++c->parMinimum[rang];
}

int32_t ReglesAppliqueesIFC::parConvention() const
{
    int32_t n = 0;
    for (const Convention& c : conventions_)
        n += c.parRegles;
    return n;
}

int32_t ReglesAppliqueesIFC::parMinimumLegal() const
{
    int32_t n = 0;
    for (const Convention& c : conventions_)
        n += c.minimum();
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
    static const char* const kQualifications[6]
        = {"", "cadres supérieurs", "cadres", "agents de maîtrise", "employés", "ouvriers"};
    std::vector<std::string> avecRegles, sansRegles;
    for (const Convention& c : conventions_) {
        if (c.parRegles > 0)
            avecRegles.push_back(c.libelle);
        if (c.minimum() == 0 || c.libelle.empty())
            continue;
        // Rules entered for other qualifications: those left without are named.
        std::vector<std::string> qualifications;
        if (c.saisies())
            for (size_t q = 1; q < c.parMinimum.size(); ++q)
                if (c.parMinimum[q] > 0)
                    qualifications.push_back(std::string("les ") + kQualifications[q]);
        std::string nom = c.libelle;
        if (!qualifications.empty())
            nom += liste(qualifications, " pour", " pour");
        sansRegles.push_back(std::move(nom));
    }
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
        if (c.parRegles > 0)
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
