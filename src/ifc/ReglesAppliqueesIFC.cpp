/*
 * Counts the persons of a valuation by agreement and turns the counts into French sentences.
 * salaries reads the row of each entry's person, ajouteSalarie passes the buffer's fields on, and
 * ajoute picks the agreement and raises exactly one of its counters, so parConvention plus
 * parMinimumLegal gives the number of persons added. sujet and phraseChapitre read nothing but
 * these counters and names. The agreements stay in the order in which they were first met, and the
 * sentences name them in that order.
 */
#include "ifc/ReglesAppliqueesIFC.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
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

ReglesAppliqueesIFC ReglesAppliqueesIFC::salaries(std::span<const EntreeIFC> entrees)
{
    ReglesAppliqueesIFC r;
    const std::string entreprise = CompleteChaine(CodeSocieteCourante, 8);
    const std::string convention = SOCIETE.text(societe::CODCCN);
    const std::vector<uint8_t> garde = CLISOC.save();
    for (const EntreeIFC& e : entrees) {
        const std::string cle = CompleteChaine(Gauche(e.Code, 9), 9) + entreprise;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // The search can end on another person's row, hence the comparison of the whole key.
        // Clearing the buffer makes a missing person count with blank fields, under the company's
        // agreement, rather than with the fields of the row found.
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            CLISOC.clear();
        r.ajouteSalarie(convention, e.MarqueMinimum == "*");
    }
    CLISOC.restore(garde);
    return r;
}

void ReglesAppliqueesIFC::ajouteSalarie(const std::string& societe, bool minimum)
{
    ajoute(CLISOC.text(clisoc::CodeConvention), societe,
           QualificationIFC(CLISOC.text(clisoc::Qualification), CLISOC.text(clisoc::CATEGORIE)), minimum);
}

bool ReglesAppliqueesIFC::Convention::saisies() const
{
    // One qualification with months is enough: the agreement then counts as entered, and sujet
    // names the qualifications left without rules instead of the agreement alone.
    return std::any_of(avecMois.begin(), avecMois.end(), [](bool m) { return m; });
}

int32_t ReglesAppliqueesIFC::Convention::minimum() const
{
    // The sum starts from plusFavorable, so both reasons for the legal minimum are counted:
    // parMinimum {0, 0, 2, 0, 1, 0} with plusFavorable 3 gives 6.
    return std::accumulate(parMinimum.begin(), parMinimum.end(), plusFavorable);
}

void ReglesAppliqueesIFC::ajoute(const std::string& convention, const std::string& entreprise,
                                 const std::string& qualification, bool minimum)
{
    // When both codes are blank the person still gets an entry, under the empty code.
    std::string code = NettoieChaine(convention, 3);
    if (code.empty())
        code = NettoieChaine(entreprise, 3);
    auto c = std::find_if(conventions_.begin(), conventions_.end(),
                          [&](const Convention& v) { return v.code == code; });
    if (c == conventions_.end()) {
        Convention nouvelle;
        nouvelle.code = code;
        // The empty code and the legal one keep an empty name and no months. Their persons
        // therefore fall under parMinimum, and sujet leaves them out of the agreements whose rules
        // are missing.
        if (!code.empty() && code != kConventionLegale) {
            nouvelle.libelle = NettoieChaine(LitReglesConventionIFC(code).libelle(), 2);
            nouvelle.avecMois = QualificationsAvecMois(code);
        }
        // Two agreements of one name (a shipped one and its user copy) are
        // told apart by their codes.
        for (Convention& autre : conventions_)
            if (!nouvelle.libelle.empty() && NettoieChaine(autre.libelle, 2) == nouvelle.libelle) {
                // The older entry is renamed first because it copies the bare name, which the next
                // line changes. Two agreements "X" coded 00012 and 00345 become "X (00012)" and "X
                // (00345)".
                autre.libelle = nouvelle.libelle + " (" + autre.code + ")";
                nouvelle.libelle += " (" + code + ")";
            }
        conventions_.push_back(std::move(nouvelle));
        // Adding an element can move the vector's storage and always invalidates the old end, so
        // the iterator is taken again.
        c = conventions_.end() - 1;
    }
    const std::string q = NettoieChaine(qualification, 3);
    // The length test is needed because strings compare by character: "12" lies between "1" and
    // "5" too. "3" gives 3, while "", "7" and "12" give 0, the slot for another qualification.
    const size_t rang = q.size() == 1 && q >= "1" && q <= "5" ? static_cast<size_t>(q[0] - '0') : 0;
    // The "*" mark matters only where the agreement grants months to the qualification. Without
    // months the person goes to parMinimum, marked or not, so he is explained by missing rules and
    // not by a better minimum.
    if (rang > 0 && c->avecMois[rang])
        ++(minimum ? c->plusFavorable : c->parRegles);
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

// Joins names as "A", "A et B" or "A, B et C" after the wording for one or for several. An empty
// list gives the plural wording alone, which the callers never print.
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
    int32_t plusFavorable = 0;
    for (const Convention& c : conventions_) {
        if (c.parRegles > 0)
            avecRegles.push_back(c.libelle);
        plusFavorable += c.plusFavorable;
        // Equality means that parMinimum is all zero: whoever has the legal minimum here has it
        // because it gives more, so no rules are missing.
        if (c.minimum() == c.plusFavorable || c.libelle.empty())
            continue;
        // Rules entered for other qualifications: those left without are named.
        std::vector<std::string> qualifications;
        // Slot 0 has no wording and is skipped. If its persons are the only ones without rules,
        // the agreement is named with no qualification after it.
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
    // Why the legal minimum: it gives more than the rules entered, or the
    // rules are not entered.
    std::string raisons;
    // With 2 such persons among 2 at the legal minimum the reason stands alone; among 5 it reads
    // "plus favorable pour 2", as the other 3 have another reason.
    if (plusFavorable > 0)
        raisons = plusFavorable == legal ? "plus favorable"
                                         : "plus favorable pour " + std::to_string(plusFavorable);
    if (!sansRegles.empty())
        raisons += (raisons.empty() ? "les règles " : ", les règles ")
            + liste(sansRegles, "de la convention collective", "des conventions collectives") + " n'étant pas saisies";
    const std::string nonSaisies = raisons.empty() ? std::string() : " (" + raisons + ")";
    const std::string regles = liste(avecRegles, "de la convention collective", "des conventions collectives");
    if (legal == 0)
        return "L'application " + regles;
    if (convention == 0)
        return "L'application du minimum légal" + nonSaisies;
    // Both groups exist here, so 12 persons by the rules and 3 by the minimum read "à 12 salariés
    // et du minimum légal aux 3 autres".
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
    // Past this test at least one agreement has parRegles above 0, so the list of names below is
    // not empty.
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
