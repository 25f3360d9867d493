/*
 * Moves a person's pay and employment data between the CLISOC buffer and the window, and supplies
 * the key, lookup and check helpers that go with it. The Affiche functions fill defaults into the
 * buffer and show it; the Recupere functions read the fields back into it, and none of them writes
 * a row. CategorieCourante decides which fields and qualification codes apply, and the SOCIETE
 * buffer must hold the person's company, since the default agreement and the contribution rates
 * depend on it.
 */
#include "services/dossier/Salaries.h"

#include <algorithm>

#include "platform/text/Nombres.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/ParametresIR.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

// The pay last shown or last read from the window; AfficheRemunerationSalarie and
// RecupereRemunerationSalarie both set it.
double RemunerationSaisie = 0;

namespace {

// A fraction, not a percentage, and allowed on both sides of zero with the bounds included.
constexpr double kTauxEvolutionMax = 0.20;

} // namespace

bool TauxEvolutionPlausible(double taux)
{
    // Compared as the 4-byte field holds it: 0.2 stored is 20 % still.
    const float stocke = static_cast<float>(taux);
    // The limit is narrowed to float too: 0.2 as a float is slightly above 0.2 as a double, so a
    // double limit would refuse exactly 20 %. A NaN fails the comparison and is not plausible.
    return stocke >= -static_cast<float>(kTauxEvolutionMax) && stocke <= static_cast<float>(kTauxEvolutionMax);
}

std::string QuestionTauxEvolution(const std::string& nom, const std::string& prenom, double taux)
{
    std::string personne = NettoieChaine(prenom, 3);
    const std::string n = NettoieChaine(nom, 3);
    // The space is added only between two non-empty parts, so a first name alone or a last name
    // alone has no stray blank.
    personne += personne.empty() || n.empty() ? n : " " + n;
    // Narrowed to float like the test in TauxEvolutionPlausible, so the question quotes the rate
    // that was judged.
    const std::string pourcentage = ReelEnPourcentagePhrase(true, 2, static_cast<float>(taux));
    return "Le taux d'évolution annuel du salaire de " + (personne.empty() ? std::string("ce salarié") : personne)
        + " est de " + pourcentage + " : la valorisation augmenterait son salaire de " + pourcentage
        + " chaque année jusqu'à son départ. Un taux au-delà de 20 % ou en deçà de -20 % par an est rarement "
          "voulu (un coefficient de classification ?). Voulez-vous conserver ce taux ?";
}

namespace salaries {

namespace {

std::string lit(const char* nom, int largeur)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return Gauche(valeur, largeur);
}

// A number field's value, read whole ("000…050000" is 50 000); 0 when blank
// or no number.
double nombreLu(const char* nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return nombreSaisi(valeur).value_or(0);
}

std::string unChiffre(int valeur)
{
    // Keeps the result to one character: a qualification "1" less 2 gives -1, shown as "0".
    return std::to_string(std::clamp(valeur, 0, 9));
}

// An agreement code that is blank or not a number other than 0 takes the
// company's agreement.
void conventionParDefaut()
{
    // Must run after the buffer's agreement code is set. A code such as "000" counts as 0 and is
    // replaced too.
    const std::string code = NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3);
    if (code.empty() || ChaineEnEntier(code) == 0)
        CLISOC.setText(clisoc::CodeConvention, SOCIETE.text(societe::CODCCN));
}

} // namespace

std::string clePersonne(const std::string& personne, const std::string& societe)
{
    // Fixed widths put the company code at position 10 and give a 17-character key that can be
    // compared directly with keyText(1).
    return CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
}

bool litPersonne(const std::string& cle)
{
    // The search result is not enough: the key read must equal the key asked for, so `cle` has to
    // be padded as clePersonne does.
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (!HEnDehors() && CLISOC.keyText(1) == cle)
        return true;
    CLISOC.clear();
    return false;
}

bool litSociete()
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // A row that is found but that companyIsOpen refuses is treated like a missing one, and the
    // current company code is emptied as well.
    if (!HEnDehors() && SOCIETE.keyText(1) == code && companyIsOpen())
        return true;
    SOCIETE.clear();
    CodeSocieteCourante.clear();
    return false;
}

bool codeSocieteVerifie(const std::string& societe)
{
    const std::string code = Gauche(SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC), 8);
    // A blank code fails even against a blank `societe`, so a cleared SOCIETE buffer never passes
    // the check.
    return !EstVide(code) && NettoieChaine(code, 2) == NettoieChaine(societe, 2);
}

// "COTPREV" for the regime "3", "COTCNBF" for "9", each filled with the class.
void afficheClasses(const std::string& regime)
{
    // The two fields are handled independently: a regime other than "3" or "9" hides both.
    for (const auto& [champ, code] : {std::pair{"COTPREV", "3"}, std::pair{"COTCNBF", "9"}}) {
        if (regime == code) {
            ExecuteWinDev(std::string("ECRAN,SELECTION,+,") + champ);
            AfficheChamp(champ, EntierEnChaineCourte(CLISOC.integer(clisoc::Classe), 1));
        } else {
            ExecuteWinDev(std::string("ECRAN,SELECTION,i,") + champ);
        }
    }
}

void AfficheRemunerationSalarie()
{
    // The default goes into the buffer, not just the window, so a later save of the buffer carries
    // 65.
    if (CLISOC.integer(clisoc::AgeRetraitePrevu) <= 0)
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, 65);
    AfficheChamp("AGERET", EntierEnChaine(CLISOC.integer(clisoc::AgeRetraitePrevu), 2));
    RemunerationSaisie = SalaireExact(CLISOC);
    AfficheChamp(CategorieCourante == "0" ? "Remune" : "SalBrut", MontantSaisi(8, RemunerationSaisie));
}

void AfficheFicheSalarie()
{
    std::string ligne;
    RemplitListeTranches(Gauche(DateDuJour(0), 4), true, ligne, static_cast<float>(CLISOC.real(clisoc::TrancheImpot)));

    // Only a blank qualification is filled, by category: "1" gives "2", "2" gives "3", "3" gives
    // "4". Category "0" gets no default.
    if (EstVide(CLISOC.text(clisoc::Qualification))) {
        if (CategorieCourante == "1")
            CLISOC.setText(clisoc::Qualification, "2");
        else if (CategorieCourante == "2")
            CLISOC.setText(clisoc::Qualification, "3");
        else if (CategorieCourante == "3")
            CLISOC.setText(clisoc::Qualification, "4");
    }
    AfficheChamp("DteEnt", CLISOC.text(clisoc::DateEntreprise));
    AfficheChamp("Telecopie", CLISOC.text(clisoc::Telecopie));
    if (CategorieCourante == "1") {
        AfficheChamp("Dirigeant", CLISOC.text(clisoc::Dirigeant));
        AfficheChamp("QUALIF1", CLISOC.text(clisoc::Qualification));
    } else if (CategorieCourante == "3") {
        // The window numbers category "3" qualifications from 2 lower than the stored code: stored
        // "4" shows as "2", and RecupereFicheSalarie adds the 2 back. Change both together.
        AfficheChamp("QUALIF3", unChiffre(ChaineEnEntier(CLISOC.text(clisoc::Qualification)) - 2));
    }
    // Stored as a fraction and shown as a percentage: 0.015 appears as 1.5, and
    // RecupereFicheSalarie divides by 100.
    AfficheChamp("Coeff", ReelEnChaineCourte(5, 2, CLISOC.real(clisoc::TauxProgression) * 100));

    conventionParDefaut();
    RemplitListeConventions(CLISOC.text(clisoc::CodeConvention));
}

void RecupereFicheSalarie()
{
    CLISOC.setText(clisoc::Regime, lit("CCI", 1));
    CLISOC.setText(clisoc::DateEntreprise, lit("Dteent", 8));
    CLISOC.setText(clisoc::Telecopie, lit("Telecopie", 15));
    if (CategorieCourante == "1") {
        CLISOC.setText(clisoc::Dirigeant, lit("Dirigeant", 1));
        CLISOC.setText(clisoc::Qualification, lit("QUALIF1", 1));
    } else if (CategorieCourante == "2") {
        // Category "2" has a single qualification, so no field is read and any stored value is
        // replaced.
        CLISOC.setText(clisoc::Qualification, "3");
    } else if (CategorieCourante == "3") {
        CLISOC.setText(clisoc::Qualification, unChiffre(ChaineEnEntier(lit("QUALIF3", 1)) + 2));
    }
    CLISOC.setReal(clisoc::TauxProgression, nombreLu("Coeff") / 100);
    CLISOC.setText(clisoc::CATEGORIE, CategorieCourante);
    std::string convention;
    LitConvention(convention);
    CLISOC.setText(clisoc::CodeConvention, convention);
    conventionParDefaut();
}

void RecupereRemunerationSalarie()
{
    CLISOC.setInteger(clisoc::AgeRetraitePrevu, static_cast<int16_t>(ChaineEnEntier(NettoieChaine(lit("AGERET", 30), 3))));
    ExecuteWinDev("LISTE,SELECT,?,LSTTMI");
    // The list's reply is in TexteRetourWinDev, so it must be read before another window command
    // runs. A choice of 30 is stored as 0.30.
    CLISOC.setReal(clisoc::TrancheImpot, ChaineEnReel(TexteRetourWinDev) / 100);

    RemunerationSaisie = nombreLu(CategorieCourante == "0" ? "remune" : "salbrut");
    FixeSalaire(CLISOC, RemunerationSaisie);

    if (CategorieCourante != "1" && CategorieCourante != "2" && CategorieCourante != "3")
        return;
    // The company's charges row for the category: the code on 8 characters, then "E" and the
    // category, for example "E2" at the end. Without that row the person's rates stay as they
    // were.
    const std::string cle = CompleteChaine(CodeSocieteCourante, 8) + "E" + CategorieCourante;
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    if (HEnDehors() || CHARSOC.keyText(1) != cle)
        return;
    const double r1 = CHARSOC.real(charsoc::ARR_TA, 1);
    const double r2 = CHARSOC.real(charsoc::ARR_TA, 2);
    const double r3 = CHARSOC.real(charsoc::ARR_TA, 3);
    const bool cadre = CategorieCourante == "1" || (CategorieCourante == "2" && SOCIETE.text(societe::StatutArticle36) == "1");
    // The four slots depend on `cadre`. With r1, r2, r3 of 4, 6, 8, a cadre gets 4, 0, 6, 8 and
    // another employee gets 4, 6, 0, 0, r3 being dropped.
    const double taux[4] = {r1, cadre ? 0 : r2, cadre ? r2 : 0, cadre ? r3 : 0};
    for (int i = 0; i < 4; ++i)
        CLISOC.setReal(clisoc::TauxCharges, taux[i], i + 1);
    CharSocCourant.restore(CHARSOC.save());
}

} // namespace salaries
