#include "studies/TableauxFinanciers.h"

#include "studies/TableauxFinanciers_p.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/Interfa.h"
#include "services/tables/HF.h"

using namespace tableaux_financiers;

namespace {

// Code, label, then the amounts: each rounded, right-aligned in six
// characters at least (never cut), six blanks for 0, each followed by ",".
std::string texteLigne(const LigneFinanciere& ligne, int montants)
{
    std::string texte = Gauche(Gauche(Gauche(ligne.Code + ",", 6) + ligne.Libelle, 36) + ",", 37);
    for (int c = 1; c <= montants; ++c)
        texte += ReelEnChaine(-6, 0, ligne.Montant(c)) + ",";
    return texte;
}

// Readers take the last year at position n of a study of n years: a
// four-year study gives its four amounts, any shorter one three.
int montantsEcrits()
{
    return AnneeFinEtude - AnneeDebutEtude + 1 >= 4 ? 4 : 3;
}

void ecritTableau(const std::string& motClef)
{
    TransactionHF unite;
    SupprimeLignesInterfa(motClef);
    const std::string cle = motClef + codeSociete();
    AjouteLigneInterfa(cle, "", 0, 0, annee(AnneeDebutEtude) + "," + annee(AnneeFinEtude) + ",");
    const int montants = montantsEcrits();
    for (int l = 1; l <= NbLignesTableau && l <= kLignesTableau; ++l)
        AjouteLigneInterfa(cle, "", l, 0, texteLigne(TableauFinancier[l], montants));
    unite.valide();
}

} // namespace

void EcritTableauFinancier()
{
    ecritTableau("BIL");
}

void EcritTableauFinancier2()
{
    ecritTableau("CPR");
}
