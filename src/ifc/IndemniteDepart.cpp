/*
 * Prepares a company's persons for the valuation of their departure indemnities. A CLISOC row is
 * copied into a SalarieIFC, completed from the company's settings and the career, checked for
 * points worth a warning, and the fields that changed are written back. Other functions work out
 * the departure and retirement ages, word the messages, and run valuations in passes, over rows
 * read in batches or over persons already in memory. Much of this goes through the shared CLISOC,
 * SOCIETE, RETSURCO and PLAFSECU buffers, so a row must be read before the functions that take it
 * from its buffer are called.
 */
#include "ifc/IndemniteDepart.h"

#include "ifc/TableauxIFC.h"
#include "pensions/CarriereClient.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Real48.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const std::string kRubriqueArticle82 = "82001";

// The company's departure ages (choices "2" and "4") lie in this range; an
// age outside it is taken as the default one.
constexpr int16_t kAgeDepartSocieteMinimum = 45;
constexpr int16_t kAgeDepartSocieteMaximum = 70;
constexpr int16_t kAgeDepartSocieteParDefaut = 67;
// No full pension before this age, whatever the quarters insured.
constexpr int kAgeRetraiteMinimum = 60;
// A departure age outside this range is valued but named in a warning.
constexpr int16_t kAgeDepartPlausibleMinimum = 45;
constexpr int16_t kAgeDepartPlausibleMaximum = 75;

double annees(const std::string& debut, const std::string& fin)
{
    return DureeEnAnnees(debut, fin, 0);
}

std::string cleSalarie(const std::string& personne)
{
    // Both codes are brought to fixed widths, 9 and 8 characters, so that the result can be
    // compared whole with the key of the row found.
    return CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
}

// Reads the person into CLISOC; a missing person leaves the buffer cleared.
bool litSalarie(const std::string& personne)
{
    const std::string cle = cleSalarie(personne);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // A search can stop on a row with another key, so reaching a row is not enough: its key must
    // be the one asked for.
    if (HEnDehors() || CLISOC.keyText(1) != cle) {
        CLISOC.clear();
        return false;
    }
    return true;
}

std::string nomSalarie(const SalarieIFC& s)
{
    std::string nom = NettoieChaine(s.nom, 3) + " " + NettoieChaine(s.prenom, 3);
    // The second cleaning removes the space left when the surname or the first name is missing.
    // With neither, the result is empty and the person's code is shown instead.
    nom = NettoieChaine(nom, 3);
    return nom.empty() ? NettoieChaine(s.code, 3) : nom;
}

// The amount of rubric 82001 of `personne`, read.
double rubrique82001(const std::string& personne)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, personne, kRubriqueArticle82);
    return RETSURCO.real(retsurco::MONTANT);
}

// Reads (unless `dejaLu`), prepares and writes the person; the single-person
// path's outputs set. The row written is the row read, by its number: the
// preparation's reads by the person's code may find another row of that
// code (a row without a code finds the first row without one).
bool prepareSalarie(bool dejaLu, std::vector<std::string>* avertissements)
{
    // A row already read counts as found; litSalarie is called only otherwise.
    SalarieIFC s = SalarieIFCDuTampon(dejaLu || litSalarie(CodePersonneCourante));
    const int32_t numero = HNumEnr();
    PrepareSalarieIFC(s, CodePersonneCourante, avertissements);
    AnneeRetraiteSalarie = s.anneeRetraite;
    AgeRetraiteSalarie = s.ageRetraite;
    CategorieCourante = s.categorie;
    // A missing person is never marked as changed, so this also returns true for one, after the
    // three outputs have been set.
    if (!s.modifie)
        return true;
    // CopieSalarieIFC puts the differences into the CLISOC buffer and returns the fields to write,
    // so the other fields of the row are not rewritten.
    HModifieRubriques("CLISOC", numero, CopieSalarieIFC(s));
    return hfLastWriteStatus() != HFWriteStatus::Failed && hfLastWriteStatus() != HFWriteStatus::NoCurrentRecord;
}

} // namespace

std::string QualificationIFC(const std::string& qualification, const std::string& categorie)
{
    // A text that reads as 0, empty included, counts as missing and is derived from the category:
    // category "2" gives "3". With a category outside "1" to "3" it is returned unchanged.
    if (ChaineEnEntier(qualification) != 0)
        return qualification;
    return categorie == "1" ? "2" : categorie == "2" ? "3"
        : categorie == "3"                           ? "4"
                                                     : qualification;
}

void PrepareSalarieIFC(SalarieIFC& s, const std::string& personne, std::vector<std::string>* avertissements)
{
    PrepareSalarieIFC(s, personne, rubrique82001(personne), avertissements);
}

void PrepareSalarieIFC(SalarieIFC& s, const std::string& personne, double rubrique82001,
                       std::vector<std::string>* avertissements)
{
    // The person is changed in memory only; `modifie` tells the caller whether there is something
    // to write. The order of the steps matters: ages are completed before the warnings look at
    // them, and the years of contribution before the retirement age is worked out from them.
    s.modifie = false;
    s.completionSignalee = false;
    const bool trouve = s.trouve;
    s.rubrique82001 = static_cast<float>(rubrique82001);
    // The name is for the warnings only: built when one is added.
    const auto nom = [&s] { return nomSalarie(s); };
    const auto avertit = [avertissements](std::string texte) {
        // Without a list the messages are dropped and the preparation is otherwise the same.
        if (avertissements)
            avertissements->push_back(std::move(texte));
    };

    // Only an empty agreement is filled in, and only when the company has one, so a row is not
    // marked as changed for nothing.
    if (trouve && EstVide(s.convention) && !EstVide(SOCIETE.text(societe::CODCCN))) {
        s.convention = SOCIETE.text(societe::CODCCN);
        s.modifie = true;
    }
    if (trouve) {
        std::string qualification = QualificationIFC(s.qualification, s.categorie);
        if (qualification != s.qualification) {
            s.qualification = std::move(qualification);
            s.modifie = true;
        }
    }
    // A read-only company's rows keep the ages Recalcule_Options_generales
    // could not write: the person is prepared with those it would have
    // written, as a writable company's is.
    if (LectureSeule && AppliqueAgesSelonOptionIFC(s, OptionDepartSocieteIFC()))
        s.modifie = true;
    if (trouve && s.ageVolontaire == 0 && s.ageMiseRetraite == 0) {
        // Estimates the years insured before joining the company. With 102 quarters in all and 10
        // years in the company, 102 - 40 leaves 62 quarters, 15.5 years, kept as 15. The floor at
        // 0 covers a career with fewer quarters than the time spent in the company.
        if (s.anneesCotisees == 0) {
            const int32_t trimestres = TrimestresActivite(personne, CodeSocieteCourante);
            const double dansEntreprise = std::floor(annees(s.entree, DateDuJour(0)) * 4);
            const double avant = std::max(0.0, std::floor(trimestres - dansEntreprise) / 4);
            s.anneesCotisees = static_cast<int16_t>(std::floor(avant));
        }
        const int16_t prevu = s.ageRetraitePrevu;
        if (prevu != 0) {
            // A planned age below the full-rate age is a voluntary departure, otherwise the
            // employer retires the person. With a full rate at 67, a planned 64 is voluntary and
            // 67 is not.
            if (AgeTauxPlein(s.naissance) > prevu)
                s.ageVolontaire = prevu;
            else
                s.ageMiseRetraite = prevu;
        } else {
            // No age at all: the company's departure option decides.
            const AgesDepartIFC ages
                = AgesSelonOptionIFC(OptionDepartSocieteIFC(), s.naissance, s.anneesCotisees, s.entree);
            s.ageVolontaire = ages.volontaire;
            s.ageMiseRetraite = ages.miseRetraite;
            avertit(nom() + " : aucun âge de départ ni âge de retraite prévu, l'option de départ de "
                            "l'entreprise est retenue ("
                    + EntierEnTexte(s.ageDepart()) + " ans).");
            // Set only when a list has received the message, so the flag means that the completion
            // was really reported.
            s.completionSignalee = avertissements != nullptr;
        }
        s.modifie = true;
    }

    if (trouve) {
        // Read after the completion above, so the warnings speak of the ages the valuation will
        // find.
        const int16_t volontaire = s.ageVolontaire;
        const int16_t miseRetraite = s.ageMiseRetraite;
        const int16_t depart = s.ageDepart();
        if (volontaire > 0 && miseRetraite > 0)
            avertit(nom() + " : deux âges de départ saisis (" + EntierEnTexte(volontaire) + " et "
                    + EntierEnTexte(miseRetraite) + " ans), la mise à la retraite à "
                    + EntierEnTexte(miseRetraite) + " ans est retenue.");
        if (depart < kAgeDepartPlausibleMinimum || depart > kAgeDepartPlausibleMaximum)
            avertit(nom() + " : âge de départ de " + EntierEnTexte(depart) + " ans, hors de la plage de "
                    + EntierEnTexte(kAgeDepartPlausibleMinimum) + " à "
                    + EntierEnTexte(kAgeDepartPlausibleMaximum) + " ans.");
        // A departure age already reached: the person is valued as leaving
        // at the working date, at his age then.
        const std::string aujourdhui = DateDuJour(0);
        // Dates are year, month, day without separators: the first four characters are the year,
        // the next four the month and day.
        const int anneeNaissance = ChaineEnEntier(Gauche(s.naissance, 4));
        const std::string moisJour = Milieu(s.naissance, 5, 4);
        // With the year first and fixed widths, comparing the texts compares the dates. Born
        // 19600315 with a departure at 64 gives "20240315", reached if today is "20240610".
        if (depart > 0 && anneeNaissance > 0 && EntierEnChaine(anneeNaissance + depart, 4) + moisJour <= aujourdhui) {
            // One year less while this year's birthday is still to come: born 19581120, on
            // 20240610, 66 - 1 gives 65. This age only words the warning; the ages held in `s`
            // stay as they are.
            const int age = ChaineEnEntier(Gauche(aujourdhui, 4)) - anneeNaissance
                - (moisJour > Milieu(aujourdhui, 5, 4) ? 1 : 0);
            avertit(nom() + " : l'âge de départ (" + EntierEnTexte(depart)
                    + " ans) est déjà atteint à la date de l'étude (" + DateImprimee(aujourdhui, true)
                    + "), le départ est évalué à cette date, à " + EntierEnTexte(age) + " ans.");
        }
        // Both sides are floats: comparing a double with the rounded float could report equal
        // amounts as different.
        if (static_cast<float>(s.salaire) < s.rubrique82001)
            avertit(nom() + " : la rubrique " + kRubriqueArticle82
                    + " dépasse le salaire, le salaire retenu est ramené à 0.");
    }

    // Done last because it needs the years of contribution completed above. It also runs for a
    // person who was not found.
    AgeRetraiteIFC(s.naissance, s.anneesCotisees, s.entree, s.anneeRetraite, s.ageRetraite);
}

void AfficheAvertissementsIFC(std::vector<std::string>& avertissements)
{
    if (avertissements.empty())
        return;
    std::string message = "INFO,Calcul des IFC : points à vérifier";
    for (const std::string& a : avertissements)
        message += "\n\r" + a;
    // The message already holds the texts. Emptying the list keeps a later call from showing them
    // again.
    avertissements.clear();
    ExecuteWinDev(message);
}

bool MontantTenuIFC(long double montant, long double limite)
{
    // The limit itself is accepted on both sides. Infinities and not-a-number values are refused
    // before the comparison, even if the limit is infinite.
    return std::isfinite(montant) && montant <= limite && montant >= -limite;
}

std::string ErreurMontantIFC(const std::string& calcul, const std::string& personne, double progression)
{
    // An empty name means that a total overflowed rather than one person's amount; the progression
    // is then not used.
    if (personne.empty())
        return calcul + " impossible : un total est trop grand pour être calculé. Aucun montant n'est donné. Vérifiez "
                        "les salaires et les taux d'évolution annuels du salaire des fiches des salariés.";
    return calcul + " impossible pour " + personne
        + " : un de ses montants est trop grand pour être calculé. Aucun montant n'est donné. Corrigez sur la fiche "
          "du salarié son taux d'évolution annuel du salaire ("
        + ReelEnPourcentagePhrase(true, 2, static_cast<float>(progression)) + ") ou son salaire.";
}

double PlafondEtudeIFC()
{
    return LitPlafondSecu(AnneeParametres);
}

int AnneePlafondSecuIFC(int annee)
{
    // As LitPlafondSecu reads it: the year's row, else the last one.
    HLitRecherche("PLAFSECU", "ANNEE", EntierEnChaine(annee, 4));
    if (HEnDehors())
        HLitDernier("PLAFSECU", "ANNEE");
    // With an empty table the year asked for is returned, so MentionReglesIFC sees no difference
    // in the ceiling.
    return HEnDehors() ? annee : ChaineEnEntier(PLAFSECU.text(plafsecu::ANNEE));
}

std::string MentionReglesIFC(int annee)
{
    const int sociales = AnneeReglesSociales(annee);
    const int plafond = AnneePlafondSecuIFC(annee);
    // No mention when both the social rules and the ceiling exist for the year. If both fall back
    // to the same other year, one general mention is enough.
    if (sociales == annee && plafond == annee)
        return {};
    if (sociales == plafond)
        return MentionReglesAppliquees(annee);
    std::string mention;
    if (sociales != annee)
        mention = MentionReglesAppliquees(annee) + " aux charges sociales";
    // The comma is added only after a mention of the social charges. For 2030, charges of 2026 and
    // a ceiling of 2025 give both parts; if only the ceiling differs, its part stands alone.
    if (plafond != annee)
        mention += std::string(mention.empty() ? "" : ", ") + "plafond de la Sécurité sociale de "
            + std::to_string(plafond) + " appliqué";
    return mention;
}

SalarieIFC SalarieIFCDuTampon(bool trouve)
{
    SalarieIFC s;
    SalarieIFCDuTampon(s, trouve);
    return s;
}

void SalarieIFCDuTampon(SalarieIFC& s, bool trouve)
{
    // Copies the row out of the shared buffer, so later reads of CLISOC do not disturb the person.
    // The computed members, such as the retirement age or `modifie`, are not set here.
    s.trouve = trouve;
    s.code = CLISOC.text(clisoc::CODCLI);
    s.nom = CLISOC.text(clisoc::NOM);
    s.prenom = CLISOC.text(clisoc::PRENOM);
    s.categorie = CLISOC.text(clisoc::CATEGORIE);
    s.dirigeant = CLISOC.text(clisoc::Dirigeant);
    s.sexe = CLISOC.text(clisoc::Sexe);
    s.manuel = CLISOC.text(clisoc::IFCMANUEL);
    s.naissance = CLISOC.text(clisoc::DateNaiss);
    s.entree = CLISOC.text(clisoc::DateEntreprise);
    s.convention = CLISOC.text(clisoc::CodeConvention);
    s.qualification = CLISOC.text(clisoc::Qualification);
    s.ageVolontaire = CLISOC.integer(clisoc::AgeDepartVolontaire);
    s.ageMiseRetraite = CLISOC.integer(clisoc::AgeMiseRetraite);
    s.ageRetraitePrevu = CLISOC.integer(clisoc::AgeRetraitePrevu);
    s.anneesCotisees = CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee);
    s.anneesConvention = CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbAnciennete);
    s.salaire = SalaireExact(CLISOC);
    s.progression = CLISOC.real(clisoc::TauxProgression);
}

std::vector<int> RubriquesSalarieIFC()
{
    // Must cover the fields SalarieIFCDuTampon takes from the buffer: a field added there has to
    // be added here too. The company code is not copied there, but the walk by batches tests it.
    return {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM, clisoc::CATEGORIE, clisoc::Dirigeant,
            clisoc::Sexe, clisoc::IFCMANUEL, clisoc::DateNaiss, clisoc::DateEntreprise, clisoc::CodeConvention,
            clisoc::Qualification, clisoc::AgeDepartVolontaire, clisoc::AgeMiseRetraite, clisoc::AgeRetraitePrevu,
            clisoc::AnneesAnterieures, clisoc::Salaire, kChampSalaireCentimes, clisoc::TauxProgression};
}

std::vector<int> RubriquesCopieSalarieIFC()
{
    // The fields CopieSalarieIFC compares, with the two codes that identify the row. MARQUE is
    // left out because it is only set, not compared.
    return {clisoc::CODCLI, clisoc::CODSOC, clisoc::CodeConvention, clisoc::Qualification, clisoc::AnneesAnterieures,
            clisoc::AgeDepartVolontaire, clisoc::AgeMiseRetraite};
}

std::vector<int> CopieSalarieIFC(const SalarieIFC& s)
{
    // Differences are taken against the row CLISOC holds at the time of the call, which must
    // therefore be the person's own.
    std::vector<int> rubriques;
    if (CLISOC.text(clisoc::CodeConvention) != s.convention) {
        CLISOC.setText(clisoc::CodeConvention, s.convention);
        rubriques.push_back(clisoc::CodeConvention);
    }
    if (CLISOC.text(clisoc::Qualification) != s.qualification) {
        CLISOC.setText(clisoc::Qualification, s.qualification);
        rubriques.push_back(clisoc::Qualification);
    }
    if (CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee) != s.anneesCotisees) {
        CLISOC.setInteger(clisoc::AnneesAnterieures, s.anneesCotisees, clisoc::NbCotisee);
        // This field holds several counts. It is listed whole although only the years of
        // contribution were changed.
        rubriques.push_back(clisoc::AnneesAnterieures);
    }
    if (CLISOC.integer(clisoc::AgeDepartVolontaire) != s.ageVolontaire) {
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, s.ageVolontaire);
        rubriques.push_back(clisoc::AgeDepartVolontaire);
    }
    if (CLISOC.integer(clisoc::AgeMiseRetraite) != s.ageMiseRetraite) {
        CLISOC.setInteger(clisoc::AgeMiseRetraite, s.ageMiseRetraite);
        rubriques.push_back(clisoc::AgeMiseRetraite);
    }
    // Set whatever was found above, so the list returned is never empty.
    CLISOC.setText(clisoc::MARQUE, "E");
    rubriques.push_back(clisoc::MARQUE);
    return rubriques;
}

int16_t AgeDepartSalarie()
{
    const int16_t miseRetraite = CLISOC.integer(clisoc::AgeMiseRetraite);
    // The employer's retirement age wins when both are filled in: 62 voluntary and 67 by the
    // employer give 67.
    return miseRetraite > 0 ? miseRetraite : CLISOC.integer(clisoc::AgeDepartVolontaire);
}

OptionDepartIFC OptionDepartSocieteIFC()
{
    OptionDepartIFC o;
    o.choix = Gauche(SOCIETE.text(societe::ChoixDepartIFC), 1);
    // The choice is at most one character long, so comparing texts is enough; an empty one sorts
    // before "1" and becomes "3".
    if (o.choix < "1" || o.choix > "4")
        o.choix = "3";
    o.age1 = SOCIETE.integer(societe::AGEIFC, societe::AGEIFC1);
    o.age2 = SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2);
    // Only the age the choice uses is corrected: with choice "2", an age2 of 40 or 72 becomes 67,
    // while age1 stays as stored.
    if (o.choix == "2" && (o.age2 < kAgeDepartSocieteMinimum || o.age2 > kAgeDepartSocieteMaximum))
        o.age2 = kAgeDepartSocieteParDefaut;
    if (o.choix == "4" && (o.age1 < kAgeDepartSocieteMinimum || o.age1 > kAgeDepartSocieteMaximum))
        o.age1 = kAgeDepartSocieteParDefaut;
    return o;
}

AgesDepartIFC AgesSelonOptionIFC(const OptionDepartIFC& option, const std::string& naissance, int16_t annees,
                                 const std::string& entree)
{
    AgesDepartIFC ages;
    int16_t retraite = 0;
    // The year-by-year search for the retirement age is made only for the two choices that depend
    // on it.
    if (option.choix == "1" || option.choix == "3") {
        std::string annee;
        AgeRetraiteIFC(naissance, annees, entree, annee, retraite);
    }
    // Only one of the two ages is set. The last branch takes any choice other than "1" to "3" as
    // "4", so the option should come from OptionDepartSocieteIFC, which rules out unknown ones.
    if (option.choix == "1")
        ages.miseRetraite = retraite;
    else if (option.choix == "2")
        ages.miseRetraite = option.age2;
    else if (option.choix == "3")
        ages.volontaire = retraite;
    else
        ages.volontaire = option.age1;
    return ages;
}

bool AppliqueAgesSelonOptionIFC(SalarieIFC& s, const OptionDepartIFC& option)
{
    // Ages typed by hand are kept whatever the option says.
    if (!s.trouve || s.manuel == "O")
        return false;
    const AgesDepartIFC ages = AgesSelonOptionIFC(option, s.naissance, s.anneesCotisees, s.entree);
    // Returning false when nothing changes spares the caller a needless write. The braces follow
    // the member order, voluntary age first.
    if (ages == AgesDepartIFC{s.ageVolontaire, s.ageMiseRetraite})
        return false;
    s.ageVolontaire = ages.volontaire;
    s.ageMiseRetraite = ages.miseRetraite;
    return true;
}

void CalculeAgeRetraite(const std::string& personne, int16_t anneesAvant, const std::string& dateEntree,
                        std::string& annee, int16_t& age)
{
    // The caller may be working on another person's row: the buffer is saved, and restored once
    // the birth date has been copied out. A person not found gives an empty date.
    const std::vector<uint8_t> copie = CLISOC.save();
    litSalarie(personne);
    const std::string naissance = CLISOC.text(clisoc::DateNaiss);
    CLISOC.restore(copie);
    AgeRetraiteIFC(naissance, anneesAvant, dateEntree, annee, age);
}

void AgeRetraiteIFC(const std::string& naissance, int16_t anneesAvant, const std::string& dateEntree,
                    std::string& annee, int16_t& age)
{
    const std::string aujourdhui = DateDuJour(0);
    const int16_t tauxPlein = AgeTauxPlein(naissance);
    // Counted in years: time in the company up to today plus the years before it.
    double assure = annees(dateEntree, aujourdhui) + anneesAvant;
    int x = AgeEnAnnees(naissance, aujourdhui, 0);
    int y = ChaineEnEntier(Gauche(aujourdhui, 4));
    // The quarters required depend on the birth year alone (its first four
    // characters), not on the year y.
    const double requis = TrimestresRequis(naissance, std::string()) / 4.0;
    for (;;) {
        // Moves forward one year at a time until the person is at least 60 and has either enough
        // years or the full-rate age. Aged 58 in 2024 with 38 years insured, 43 required and a
        // full rate at 67, the loop stops at 63 in 2029.
        if ((assure < requis && x < tauxPlein) || x < kAgeRetraiteMinimum) {
            ++x;
            ++y;
            assure += 1;
        } else {
            break;
        }
    }
    // Concerns a person already past the full-rate age: at 70 with a full rate at 67 the age
    // returned is 67, while the year stays the current one.
    if (x > tauxPlein)
        x = tauxPlein;
    annee = EntierEnChaine(y, 4);
    age = static_cast<int16_t>(x);
}

bool ChargeSalarieIFC(std::vector<std::string>* avertissements)
{
    return prepareSalarie(false, avertissements);
}

bool ChargeSalarieIFCLu(std::vector<std::string>* avertissements)
{
    // The caller must already have the row in CLISOC; it is taken as found, without a search or a
    // check of its key.
    return prepareSalarie(true, avertissements);
}

SalarieIFC SalariePrepareIFC()
{
    // For a row already completed and present in CLISOC: nothing is filled in, reported or
    // written. CodePersonneCourante must name the same person, since the rubric is read by that
    // code.
    SalarieIFC s = SalarieIFCDuTampon(true);
    s.rubrique82001 = static_cast<float>(rubrique82001(CodePersonneCourante));
    AgeRetraiteIFC(s.naissance, s.anneesCotisees, s.entree, s.anneeRetraite, s.ageRetraite);
    return s;
}

namespace {

// The walk by batches: `traite` values the batch just read (false stops).
bool parcourtParLots(const char* cle, const std::string& societe, size_t lot, const std::function<void()>& lis,
                     const std::function<bool()>& traite)
{
    std::vector<int32_t> lus; // record numbers, in walk order
    HLitRecherche("CLISOC", cle, societe);
    for (;;) {
        bool fin = false;
        for (size_t n = 0;;) {
            // The walk ends at the first row of another company, so the key `cle` must keep a
            // company's rows together.
            if (HEnDehors() || CLISOC.text(clisoc::CODSOC) != societe) {
                fin = true;
                break;
            }
            lus.push_back(HNumEnr());
            lis();
            // The next row is not read once the batch is full. A `lot` of 0 is never reached, so
            // the whole company then forms one batch.
            if (++n == lot)
                break;
            HLitSuivant("CLISOC", cle);
        }
        // Also called for a last batch that is short or empty: four rows in batches of two give 2,
        // 2 and 0.
        if (!traite())
            return false;
        if (fin)
            return true;
        // The valuations may have moved the position in CLISOC, so the walk goes back to its last
        // row by number before stepping on. A full batch has at least one row, so the list is not
        // empty here.
        HLit("CLISOC", lus.back());
        if (!HEnDehors()) {
            HLitSuivant("CLISOC", cle);
            continue;
        }
        // The last row can no longer be reached: the walk restarts from the company's first row
        // and passes over those already read. After rows 1, 2 and 3, with 3 gone, it passes 1 and
        // 2 and stops on 4.
        const std::unordered_set<int32_t> deja(lus.begin(), lus.end());
        for (HLitRecherche("CLISOC", cle, societe);
             !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe && deja.count(HNumEnr());
             HLitSuivant("CLISOC", cle)) { }
    }
}

// Values the persons of ranks `debut` to `fin` - 1 whose pass is ready, in
// rank order; the others join `enAttente`.
bool valorisePretes(size_t debut, size_t fin, const std::function<int(size_t rang)>& passe,
                    const std::function<bool(int passe)>& pret, const std::function<bool(size_t rang)>& valorise,
                    std::vector<size_t>& enAttente)
{
    for (size_t rang = debut; rang < fin; ++rang) {
        const int c = passe(rang);
        // Pass 0 means the person is not to be valued.
        if (c == 0)
            continue;
        // Asked again for each person, because the valuations just made may have made a pass
        // ready.
        if (!pret(c))
            enAttente.push_back(rang);
        else if (!valorise(rang))
            return false;
    }
    return true;
}

// The persons that waited, in pass order.
bool valoriseEnAttente(std::vector<size_t>& enAttente, const std::function<int(size_t rang)>& passe,
                       const std::function<bool(size_t rang)>& valorise)
{
    // The stable sort keeps rank order within a pass: ranks 2, 5 and 7 waiting for passes 3, 2 and
    // 3 are valued as 5, 2, 7. Readiness is not asked again.
    std::stable_sort(enAttente.begin(), enAttente.end(), [&](size_t a, size_t b) { return passe(a) < passe(b); });
    for (const size_t rang : enAttente)
        if (!valorise(rang))
            return false;
    return true;
}

} // namespace

bool ValorisePassesSociete(const char* cle, const std::string& societe, size_t lot,
                           const std::function<void()>& lis, const std::function<int(size_t rang)>& passe,
                           const std::function<bool(int passe)>& pret,
                           const std::function<bool(size_t rang)>& valorise)
{
    std::vector<size_t> enAttente;
    size_t lus = 0;
    // Ranks count the rows in reading order from 0; `debut` is the first rank of the batch not yet
    // handled. The functions passed in must find a person by this rank, from what `lis` stored.
    size_t debut = 0;
    const bool reussi = parcourtParLots(
        cle, societe, lot,
        [&] {
            lis();
            ++lus;
        },
        [&] {
            if (!valorisePretes(debut, lus, passe, pret, valorise, enAttente))
                return false;
            debut = lus;
            return true;
        });
    // The waiting persons are taken only after the whole company has been read, and not at all if
    // a valuation stopped the walk.
    return reussi && valoriseEnAttente(enAttente, passe, valorise);
}

bool ValorisePasses(size_t nombre, const std::function<int(size_t rang)>& passe,
                    const std::function<bool(int passe)>& pret, const std::function<bool(size_t rang)>& valorise)
{
    // A person's turn depends only on the valuations of the persons before
    // it: valued at once, as they are read in batches.
    std::vector<size_t> enAttente;
    return valorisePretes(0, nombre, passe, pret, valorise, enAttente) && valoriseEnAttente(enAttente, passe, valorise);
}
