// The user copy of a standard agreement offered to the open company and its
// persons, once its rules are saved.
#include "ifc/ConventionsIFC.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PyramideAges.h"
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

// The persons of company `entreprise` whose agreement is `origine` or none
// (they take the company's), told apart as the study counts them at its
// date: its staff, its directors (named) and the later hires; `autres`
// counts the staff of that date of another agreement.
struct PersonnesConcernees {
    std::vector<std::string> cles; // CODCLISOC, every one of them
    int32_t salaries = 0;
    std::vector<std::string> dirigeants; // "NOM Prénom", present at the date
    int32_t embauches = 0;
    int32_t autres = 0;
};

// Walks the company's rows of CLISOC in key order, stopping at the first row of another company.
// `entreprise` must come padded as the column stores it, since the loop compares the two texts
// whole. The walk overwrites the CLISOC buffer, hence the save and the restore around it.
PersonnesConcernees personnesDe(const std::string& entreprise, const std::string& origine)
{
    const std::vector<uint8_t> garde = CLISOC.save();
    const std::string date = DateDuJour(0);
    PersonnesConcernees p;
    for (HLitRecherche("CLISOC", "CODSOCCLI", entreprise); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == entreprise;
         HLitSuivant("CLISOC", "CODSOCCLI")) {
        const std::string convention = nettoye(CLISOC.text(clisoc::CodeConvention));
        // A blank agreement on the card means the person follows the company, so it goes on with
        // those who name `origine`. Persons of another agreement are only counted, and their keys
        // never reach the list that gets rewritten.
        if (!convention.empty() && convention != origine) {
            p.autres += SalarieALaDate(CLISOC, date) ? 1 : 0;
            continue;
        }
        // The key is kept before the person is placed: someone whose place matches no case below
        // is still given the copy, though the question does not mention them.
        p.cles.push_back(CLISOC.keyText(1));
        switch (PlaceDeLaPersonne(CLISOC, date)) {
        case PlaceALaDate::EmbaucheApres:
            ++p.embauches;
            break;
        // A director who is also an employee is named here and so left out of the staff count;
        // nobody is announced twice.
        case PlaceALaDate::DirigeantNonSalarie:
        case PlaceALaDate::DirigeantSalarie:
            p.dirigeants.push_back(nettoye(CLISOC.text(clisoc::NOM)) + " " + nettoye(CLISOC.text(clisoc::PRENOM)));
            break;
        case PlaceALaDate::Salarie:
            ++p.salaries;
            break;
        }
    }
    CLISOC.restore(garde);
    return p;
}

std::string sesSalaries(int32_t n)
{
    return n == 1 ? "son salarié" : "ses " + std::to_string(n) + " salariés";
}

// Writes the copy's code on the company, then on each person of `cles`. Returns false, with
// nothing written, when the company's row cannot be found.
bool appliqueConvention(const std::string& entreprise, const std::string& copie, const std::vector<std::string>& cles)
{
    // The row is read again rather than trusted from before the question, because HModifie writes
    // the current record.
    HLitRecherche("SOCIETE", "CODSOC", entreprise);
    if (HEnDehors() || SOCIETE.keyText(1) != entreprise)
        return false;
    SOCIETE.setText(societe::CODCCN, copie);
    HModifie("SOCIETE");
    const std::vector<uint8_t> garde = CLISOC.save();
    for (const std::string& cle : cles) {
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // A search can stop on a neighbouring key. A person whose row is no longer there is
        // skipped, so that the neighbour is not changed in their place.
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
    // Padded to 8 characters to compare equal to the key text of SOCIETE below.
    const std::string entreprise = CompleteChaine(CodeSocieteCourante, 8);
    bool utilisee = false;
    if (!EstVide(CodeSocieteCourante)) {
        HLitRecherche("SOCIETE", "CODSOC", entreprise);
        utilisee = !HEnDehors() && SOCIETE.keyText(1) == entreprise && nettoye(SOCIETE.text(societe::CODCCN)) == origine;
    }
    // Covers no open company, a company row not found and a company on another agreement: the
    // message is shown and nothing is written.
    if (!utilisee) {
        ExecuteWinDev("INFO," + lieu
                      + " Pour qu'elles s'appliquent, choisissez cette convention sur la fiche de l'entreprise et sur "
                        "celle de chaque salarié concerné.");
        return;
    }

    const PersonnesConcernees p = personnesDe(entreprise, origine);
    // Relies on the SOCIETE buffer still holding the company's row found above.
    const std::string nomSociete = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2);
    std::string question = lieu + " Appliquer cette convention à l'entreprise " + nomSociete;
    // The staff as the study counts it at its date; its directors and a
    // later hire are named apart.
    std::vector<std::string> complements;
    if (p.salaries > 0)
        complements.push_back("à " + sesSalaries(p.salaries));
    if (!p.dirigeants.empty())
        complements.push_back((p.dirigeants.size() == 1 ? "à son dirigeant " : "à ses dirigeants ")
                              + EnumerationFrancaise(p.dirigeants));
    if (p.embauches > 0) {
        const std::string apres = " embauchée" + std::string(p.embauches > 1 ? "s" : "") + " après le "
            + DateAvecSeparateur(DateDuJour(0), "-", false);
        complements.push_back(p.embauches == 1 ? "à la personne" + apres
                                               : "aux " + std::to_string(p.embauches) + " personnes" + apres);
    }
    // With three parts the question reads " et à ses 4 salariés, à son dirigeant X ainsi qu'à la
    // personne embauchée...", with two " et ... ainsi qu'...". The elision "qu'" holds because
    // every part begins with "à" or "aux"; a new kind of part must do the same.
    for (size_t i = 0; i < complements.size(); ++i)
        question += (i == 0 ? " et " : i + 1 == complements.size() ? " ainsi qu'"
                                                                   : ", ")
            + complements[i];
    question += " ?";
    if (p.autres > 0)
        question += p.autres == 1 ? " Le salarié relevant d'une autre convention conserve la sienne."
                                  : " Les " + std::to_string(p.autres)
                + " salariés relevant d'une autre convention conservent la leur.";
    // « Oui » replaces the agreement on the cards: « Non » keeps them.
    QuestionQuiGarde(question, "OuiNon");
    // Only an explicit yes (1) goes on; any other return leaves the cards as they are.
    if (ValeurRetourWinDev != 1)
        return;
    EnregistreFiche([&] { return appliqueConvention(entreprise, copie, p.cles); });
}
