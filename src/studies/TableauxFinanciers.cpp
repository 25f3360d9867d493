#include "studies/TableauxFinanciers.h"

#include "studies/TableauxFinanciers_p.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

TTableRubriques TableRubriques;
int16_t NbRubriques = 0;
TTableauFinancier TableauFinancier;
int16_t NbLignesTableau = 0;

double& LigneFinanciere::Montant(int colonne)
{
    if (colonne >= 1 && colonne <= kMontantsLigne)
        return Montants[static_cast<size_t>(colonne - 1)];
    horsLimites_ = 0;
    return horsLimites_;
}

double LigneFinanciere::Montant(int colonne) const
{
    return colonne >= 1 && colonne <= kMontantsLigne ? Montants[static_cast<size_t>(colonne - 1)] : 0.0;
}

void AlloueTablesFinancieres()
{
    TableRubriques.allocate();
    NbRubriques = 0;
    TableauFinancier.allocate();
    NbLignesTableau = 0;
}

void LibereTablesFinancieres()
{
    TableRubriques.release();
    NbRubriques = 0;
    TableauFinancier.release();
    NbLignesTableau = 0;
}

namespace tableaux_financiers {

std::string codeSociete()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

std::string annee(int valeur)
{
    return EntierEnChaine(valeur, 4);
}

// Pads each part to its fixed width, so that company, rubric and year start at positions 1, 9 and
// 14 and two keys can be compared as plain strings.
std::string cleRubrique(const std::string& societe, const std::string& rubrique, const std::string& annee)
{
    return CompleteChaine(societe, 8) + CompleteChaine(rubrique, 5) + CompleteChaine(annee, 4);
}

// Tests positions 11 to 13, the last three digits of the rubric: "56000" is a group, "56001" is
// not. The year plays no part, so a 13-character prefix does as well as a full key.
bool estGroupe(const std::string& cle)
{
    return Milieu(cle, 11, 3) == "000";
}

Montant choixMontant(const std::string& colonne)
{
    const std::string c = Gauche(NettoieChaine(MajusculeSansAccent(colonne), 3), 5);
    if (c == "BRUT")
        return Montant::Brut;
    if (c == "AMORT")
        return Montant::Amortissement;
    return Montant::Net;
}

// The table holds the net amount and the depreciation, so the gross amount is rebuilt: net 80 and
// depreciation 20 give 100.
double montant(Montant choix, double net, double amortissement)
{
    switch (choix) {
    case Montant::Brut: return net + amortissement;
    case Montant::Amortissement: return amortissement;
    case Montant::Net: break;
    }
    return net;
}

void cumule(double& total, const std::string& signe, double valeur)
{
    if (signe == "-")
        total -= valeur;
    else
        total += valeur;
}

} // namespace tableaux_financiers

using namespace tableaux_financiers;

namespace {

// The key of the row in the buffer of FINANCES or RESULTAT (one layout):
// company, rubric and year.
std::string cleLue(const RecordBuffer& table)
{
    return cleRubrique(table.text(finances::CODSOC), table.text(finances::RUBRIQUE), table.text(finances::ANNEE));
}

bool classeRetenue(int16_t voulue, int16_t classe)
{
    return voulue == 99 || voulue == classe;
}

} // namespace

void ChargeRubriques(const std::string& Bas, const std::string& Haut)
{
    std::string bas = Gauche(Bas, 5);
    std::string haut = Gauche(Haut, 5);
    if (EstVide(bas))
        bas = "00000";
    if (EstVide(haut))
        haut = "99999";
    TableRubriques.clear();
    NbRubriques = 0;

    const std::string societe = codeSociete();
    const std::string premiere = annee(AnneeDebutEtude);
    const std::string derniere = annee(AnneeFinEtude);
    bool signale = false;
    for (HLitRecherche("FINANCES", "CODCLEF17", societe + bas); !HEnDehors(); HLitSuivant("FINANCES", "CODCLEF17")) {
        const std::string cle = cleLue(FINANCES);
        const std::string rubrique = Milieu(cle, 9, 5);
        // Keys come in order, so the first one outside the company or the bounds ends the walk.
        if (Gauche(cle, 8) != societe || rubrique < bas || rubrique > haut)
            break;
        const std::string an = Milieu(cle, 14, 4);
        // A year outside the study is skipped rather than ending the walk: years run within each
        // rubric, so the next rubric may still have rows to keep.
        if (an < premiere || an > derniere)
            continue;
        if (NbRubriques >= kMaxRubriques) {
            // Said once per load: the first 1000 rows stay usable.
            if (!signale)
                ExecuteWinDev("erreur,trop de rubriques");
            signale = true;
            continue;
        }
        ++NbRubriques;
        RubriqueFinanciere& r = TableRubriques[NbRubriques];
        r.CodeSociete = FINANCES.text(finances::CODSOC);
        r.CodeRubrique = FINANCES.text(finances::RUBRIQUE);
        r.Annee = FINANCES.text(finances::ANNEE);
        r.Libelle = FINANCES.text(finances::LIBELLE);
        // Amounts are kept as singles here, so a total made from TableRubriques can differ in its
        // last digits from the one MontantRubrique makes from FINANCES.
        r.MontantNet = static_cast<float>(FINANCES.real(finances::MONTANT));
        r.Amortissement = static_cast<float>(FINANCES.real(finances::AMORTISSEMENT));
        r.Echeance = FINANCES.integer(finances::ECHEANCE);
    }
}

void MontantRubriqueAnnee(const std::string& Colonne, int16_t Echeance, const std::string& Cle,
                          const std::string& Signe, double& Total)
{
    const Montant choix = choixMontant(Colonne);
    // For a group the upper bound keeps the company and the first two digits: "56000" + "2023"
    // gives "56" + "9999999", which takes in 56001 to 56999. For a single rubric the first and
    // last keys are the same.
    const std::string fin = estGroupe(Cle) ? Gauche(Cle, 10) + "9999999" : Cle;
    const std::string an = Milieu(Cle, 14, 4);
    int i = 1;
    // Relies on the key order left by ChargeRubriques: entries below the key are passed over, then
    // the second loop stops at the first one above `fin`. With nothing loaded the total stays as
    // it was.
    while (i <= NbRubriques) {
        const RubriqueFinanciere& r = TableRubriques[i];
        if (cleRubrique(r.CodeSociete, r.CodeRubrique, r.Annee) >= Cle)
            break;
        ++i;
    }
    for (; i <= NbRubriques; ++i) {
        const RubriqueFinanciere& r = TableRubriques[i];
        if (cleRubrique(r.CodeSociete, r.CodeRubrique, r.Annee) > fin)
            break;
        // The range of a group spans several years, hence the year test on each entry.
        if (CompleteChaine(r.Annee, 4) == an && classeRetenue(Echeance, r.Echeance))
            cumule(Total, Signe, montant(choix, r.MontantNet, r.Amortissement));
    }
}

// Makes the selection of MontantRubriqueAnnee directly on FINANCES, so it needs no earlier
// ChargeRubriques and is not bound to the loaded rubrics or the study years.
void MontantRubrique(const std::string& Colonne, int16_t Echeance, const std::string& Cle, const std::string& Signe,
                     double& Total)
{
    const Montant choix = choixMontant(Colonne);
    const std::string an = Milieu(Cle, 14, 4);
    // The group's rows of every rubric up to the year asked for (and two
    // after, harmless: the year test below keeps that year only).
    const std::string fin = estGroupe(Cle) ? Gauche(Cle, 10) + "999" + annee(ChaineEnEntier(an) + 2) : Cle;
    for (HLitRecherche("FINANCES", "CODCLEF17", Cle); !HEnDehors(); HLitSuivant("FINANCES", "CODCLEF17")) {
        if (cleLue(FINANCES) > fin)
            break;
        if (CompleteChaine(FINANCES.text(finances::ANNEE), 4) == an
            && classeRetenue(Echeance, FINANCES.integer(finances::ECHEANCE)))
            cumule(Total, Signe,
                   montant(choix, FINANCES.real(finances::MONTANT), FINANCES.real(finances::AMORTISSEMENT)));
    }
}

void MontantRubriqueEcheance(const std::string& Terme, const std::string& Prefixe, int16_t Annee,
                             const std::string& Signe, double& Total)
{
    const std::string terme = Gauche(NettoieChaine(MajusculeSansAccent(Terme), 3), 3);
    // The term is turned once into a test on the maturity class. With classes 0, 1 and 5, "MLT"
    // takes 1 and 5 and "CMT" takes 0 and 1. An unknown term returns before any table is read, the
    // total untouched.
    bool (*admis)(int16_t) = nullptr;
    if (terme.empty())
        admis = [](int16_t) { return true; };
    else if (terme == "CT")
        admis = [](int16_t c) { return c == 0; };
    else if (terme == "MT")
        admis = [](int16_t c) { return c == 1; };
    else if (terme == "LT")
        admis = [](int16_t c) { return c == 5; };
    else if (terme == "MLT")
        admis = [](int16_t c) { return c > 0; };
    else if (terme == "CMT")
        admis = [](int16_t c) { return c < 5; };
    else
        return;

    const std::string an = annee(Annee);
    // `Prefixe` has to be 13 characters long for the year to fall at positions 14 to 17.
    const std::string debut = Gauche(Prefixe + an, 17);
    const std::string fin = estGroupe(Prefixe) ? Gauche(Prefixe, 10) + "9999999" : debut;
    HLitRecherche("SOCIETE", "CODSOC", Gauche(Prefixe, 8));
    for (HLitRecherche("FINANCES", "CODCLEF17", debut); !HEnDehors(); HLitSuivant("FINANCES", "CODCLEF17")) {
        if (cleLue(FINANCES) > fin)
            break;
        if (CompleteChaine(FINANCES.text(finances::ANNEE), 4) == an && admis(FINANCES.integer(finances::ECHEANCE)))
            cumule(Total, Signe, FINANCES.real(finances::MONTANT));
    }
}

void MontantRubriqueAssocies(const std::string& Prefixe, const std::string& Signe, double& Total)
{
    if (Milieu(Prefixe, 9, 5) != "60003")
        return;
    const std::string societe = CompleteChaine(Gauche(Prefixe, 8), 8);
    double somme = 0;
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::Associe) == "O")
            for (int i = 1; i <= 4; ++i)
                somme += CLISOC.real(clisoc::Montants1, i);
    // With a unit of 1000, amounts adding up to 50000 euros bring 50 into the total.
    if (UniteMontant != 0)
        cumule(Total, Signe, somme / UniteMontant);
}

void ChargeRubriqueResultat(const std::string& Rubrique)
{
    LigneFinanciere& ligne = TableauFinancier[kLigneRubriqueResultat];
    const std::string prefixe = CompleteChaine(Gauche(codeSociete() + Rubrique, 13), 13);
    for (int c = 1; c <= 3; ++c) {
        ligne.Montant(c) = 0;
        // For a study ending in 2023, columns 1 to 3 are 2021, 2022 and 2023; if it starts in
        // 2022, column 1 keeps the 0 just set.
        const int an = AnneeFinEtude - 3 + c;
        if (an < AnneeDebutEtude)
            continue;
        const std::string cle = prefixe + annee(an);
        HLitRecherche("RESULTAT", "CODCLEF17", cle);
        // The search can stop on a following key when the wanted one is absent, so the key is
        // compared before the amount is taken.
        if (!HEnDehors() && cleLue(RESULTAT) == cle)
            ligne.Montant(c) = RESULTAT.real(resultat::MONTANT);
    }
}

void EnregistreResultat()
{
    const std::string societe = codeSociete();
    TransactionHF unite;
    for (int l = 1; l <= kLignesTableau; ++l) {
        const LigneFinanciere& ligne = TableauFinancier[l];
        if (EstVide(ligne.Code))
            continue;
        for (int c = 1; c <= 3; ++c) {
            const int an = AnneeFinEtude - 3 + c;
            if (an < AnneeDebutEtude)
                continue;
            const std::string cle = cleRubrique(societe, ligne.Code, annee(an));
            HLitRecherche("RESULTAT", "CODCLEF17", cle);
            // Must be worked out before the buffer is cleared, since cleLue reads the row just
            // found. It then decides between changing that row and adding one, so saving the table
            // again updates the same rows.
            const bool existe = !HEnDehors() && cleLue(RESULTAT) == cle;
            RESULTAT.clear();
            RESULTAT.setText(resultat::CODSOC, societe);
            RESULTAT.setText(resultat::RUBRIQUE, ligne.Code);
            RESULTAT.setText(resultat::ANNEE, annee(an));
            RESULTAT.setReal(resultat::MONTANT, static_cast<float>(ligne.Montant(c)));
            RESULTAT.setText(resultat::LIBELLE, ligne.Libelle);
            RESULTAT.setInteger(resultat::ECHEANCE, 0);
            RESULTAT.setText(resultat::MARQUE, "E");
            if (existe)
                HModifie("RESULTAT");
            else
                HAjoute("RESULTAT");
        }
    }
    // Stays outside the loops, so that the rows of all lines are confirmed together.
    unite.valide();
}
