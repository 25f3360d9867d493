#include "services/dossier/Salaries.h"
#include "services/dossier/Salaries_p.h"

#include <algorithm>

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/ParametresIR.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

double RemunerationSaisie = 0;

namespace salaries {

namespace {

std::string lit(const char* nom, int largeur)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return Gauche(valeur, largeur);
}

std::string unChiffre(int valeur)
{
    return std::to_string(std::clamp(valeur, 0, 9));
}

// An agreement code that is blank or not a number other than 0 takes the
// company's agreement.
void conventionParDefaut()
{
    const std::string code = NettoieChaine(CLISOC.text(kConvention), 3);
    if (code.empty() || ChaineEnEntier(code) == 0)
        CLISOC.setText(kConvention, SOCIETE.text(kCodeConvention));
}

} // namespace

std::string clePersonne(const std::string& personne, const std::string& societe)
{
    return CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
}

bool litPersonne(const std::string& cle)
{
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
    if (!HEnDehors() && SOCIETE.keyText(1) == code && companyIsOpen())
        return true;
    SOCIETE.clear();
    CodeSocieteCourante.clear();
    return false;
}

bool codeSocieteVerifie(const std::string& societe)
{
    const std::string code = Gauche(SOCIETE.text(kNumCommer) + SOCIETE.text(kNumSoc), 8);
    return !EstVide(code) && NettoieChaine(code, 2) == NettoieChaine(societe, 2);
}

// "COTPREV" for the regime "3", "COTCNBF" for "9", each filled with the class.
void afficheClasses(const std::string& regime)
{
    for (const auto& [champ, code] : {std::pair{"COTPREV", "3"}, std::pair{"COTCNBF", "9"}}) {
        if (regime == code) {
            ExecuteWinDev(std::string("ECRAN,SELECTION,+,") + champ);
            AfficheChamp(champ, EntierEnChaineCourte(CLISOC.integer(kClasse), 1));
        } else {
            ExecuteWinDev(std::string("ECRAN,SELECTION,i,") + champ);
        }
    }
}

void AfficheRemunerationSalarie()
{
    if (CLISOC.integer(kAgeRetraite) <= 0)
        CLISOC.setInteger(kAgeRetraite, 65);
    AfficheChamp("AGERET", EntierEnChaine(CLISOC.integer(kAgeRetraite), 2));
    RemunerationSaisie = CLISOC.real(kRemuneration);
    AfficheChamp(CategorieCourante == "0" ? "Remune" : "SalBrut", ReelEnChaineCourte(8, 0, RemunerationSaisie));
}

void AfficheFicheSalarie()
{
    std::string ligne;
    RemplitListeTranches(Gauche(DateDuJour(0), 4), true, ligne, static_cast<float>(CLISOC.real(kTrancheImpot)));

    if (EstVide(CLISOC.text(kQualification))) {
        if (CategorieCourante == "1")
            CLISOC.setText(kQualification, "2");
        else if (CategorieCourante == "2")
            CLISOC.setText(kQualification, "3");
        else if (CategorieCourante == "3")
            CLISOC.setText(kQualification, "4");
    }
    AfficheChamp("DteEnt", CLISOC.text(kDateEntree));
    AfficheChamp("Telecopie", CLISOC.text(kTelecopie));
    if (CategorieCourante == "1") {
        AfficheChamp("Dirigeant", CLISOC.text(kDirigeant));
        AfficheChamp("QUALIF1", CLISOC.text(kQualification));
    } else if (CategorieCourante == "3") {
        AfficheChamp("QUALIF3", unChiffre(ChaineEnEntier(CLISOC.text(kQualification)) - 2));
    }
    AfficheChamp("Coeff", ReelEnChaineCourte(5, 2, CLISOC.real(kCoefficient) * 100));

    conventionParDefaut();
    RemplitListeConventions(CLISOC.text(kConvention));
}

void RecupereFicheSalarie()
{
    CLISOC.setText(kRegime, lit("CCI", 1));
    CLISOC.setText(kDateEntree, lit("Dteent", 8));
    CLISOC.setText(kTelecopie, lit("Telecopie", 15));
    if (CategorieCourante == "1") {
        CLISOC.setText(kDirigeant, lit("Dirigeant", 1));
        CLISOC.setText(kQualification, lit("QUALIF1", 1));
    } else if (CategorieCourante == "2") {
        CLISOC.setText(kQualification, "3");
    } else if (CategorieCourante == "3") {
        CLISOC.setText(kQualification, unChiffre(ChaineEnEntier(lit("QUALIF3", 1)) + 2));
    }
    CLISOC.setReal(kCoefficient, ChaineEnReel(lit("Coeff", 30)) / 100);
    CLISOC.setText(kCategorie, CategorieCourante);
    std::string convention;
    LitConvention(convention);
    CLISOC.setText(kConvention, convention);
    conventionParDefaut();
}

void RecupereRemunerationSalarie()
{
    CLISOC.setInteger(kAgeRetraite, static_cast<int16_t>(ChaineEnEntier(NettoieChaine(lit("AGERET", 30), 3))));
    ExecuteWinDev("LISTE,SELECT,?,LSTTMI");
    CLISOC.setReal(kTrancheImpot, ChaineEnReel(TexteRetourWinDev) / 100);

    RemunerationSaisie = ChaineEnReel(lit(CategorieCourante == "0" ? "remune" : "salbrut", 30));
    CLISOC.setReal(kRemuneration, RemunerationSaisie);

    if (CategorieCourante != "1" && CategorieCourante != "2" && CategorieCourante != "3")
        return;
    const std::string cle = CompleteChaine(CodeSocieteCourante, 8) + "E" + CategorieCourante;
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    if (HEnDehors() || CHARSOC.keyText(1) != cle)
        return;
    const double r1 = CHARSOC.real(6, 1);
    const double r2 = CHARSOC.real(6, 2);
    const double r3 = CHARSOC.real(6, 3);
    const bool cadre = CategorieCourante == "1" || (CategorieCourante == "2" && SOCIETE.text(kStatutArticle36) == "1");
    const double taux[4] = {r1, cadre ? 0 : r2, cadre ? r2 : 0, cadre ? r3 : 0};
    for (int i = 0; i < 4; ++i)
        CLISOC.setReal(kTauxCharges, taux[i], i + 1);
    CharSocCourant.restore(CHARSOC.save());
}

} // namespace salaries
