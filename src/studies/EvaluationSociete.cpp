/*
 * Values the open company by several methods and stores each result as comma-separated INTERFA
 * rows, "EV1" to "EV7", which ValeursEvaluation reads back by position. Each calculation deletes
 * its earlier rows and writes the new ones within one transaction. The methods share
 * TableauFinancier: CalculeActifNet and CalculeGoodwill expect the net assets on line
 * kLigneRubriqueResultat, while the methods based on results load other figures over that same
 * line. The net asset table must therefore be loaded again before either of those two runs after
 * such a method.
 */
#include "studies/EvaluationSociete.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"
#include "studies/EvaluationSociete_p.h"
#include "studies/TableauxFinanciers.h"
#include "studies/TableauxFinanciers_p.h"

#include <array>
#include <string>
#include <vector>

using namespace tableaux_financiers;

namespace {

// The study parameters of the open company; all 0 when it has none (the
// user was told), so that every value divided by a rate is 0.
struct Parametres {
    // The rates are fractions, not percentages: 0.05 means 5 %, and taux() multiplies by 100 on
    // writing.
    double dividende = 0;
    double base = 0;
    double risque = 0;
    double per = 0;
    int16_t duree = 0;

    // The risk increases the base rate in proportion and is not added to it: 0.05 with a risk of
    // 0.2 gives 0.06.
    double actualisation() const { return base * (1 + risque); }
};

Parametres litParametres()
{
    Parametres p;
    if (!LitParametresEtude())
        return p;
    p.dividende = DIVSOC.real(divsoc::TauxDividende);
    p.base = DIVSOC.real(divsoc::TauxBase);
    p.risque = DIVSOC.real(divsoc::TauxRisque);
    p.per = DIVSOC.real(divsoc::PER);
    p.duree = DIVSOC.integer(divsoc::DureeGoodwill);
    return p;
}

double nombreActions()
{
    double capital = 0;
    double nominal = 0;
    {
        // The inner block ends the guard's life as soon as the two figures are copied out. A
        // company not found leaves both at 0, which gives 0 shares and then 0 per share.
        KeptRecord garde(SOCIETE, "CODSOC");
        const std::string code = codeSociete();
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (!HEnDehors() && SOCIETE.keyText(1) == code) {
            capital = SOCIETE.real(societe::CAPITAL);
            nominal = SOCIETE.real(societe::VALPART);
        }
    }
    return NombreActions(capital, nominal);
}

// In euros whatever the study's unit.
double parAction(double valeur, double actions)
{
    // With UniteMontant at 1000, a value of 500 over 2000 shares gives 250 euros each.
    return actions != 0 ? valeur / actions * UniteMontant : 0;
}

std::string montant6(double v)
{
    // The comma closes the value, so the calls can be chained to build a row, and the order of the
    // chain is the position at which the value is read back.
    return ReelEnChaine(-6, 0, v) + ",";
}

std::string montant9(double v)
{
    return ReelEnChaine(-9, 0, v) + ",";
}

std::string nombre(double v)
{
    return ReelEnChaine(-5, 2, v) + ",";
}

std::string taux(double fraction)
{
    return nombre(fraction * 100);
}

void ecritLigne(const std::string& motClef, const std::string& texte, int32_t numero = 0)
{
    // The company code is part of the key word, and ValeursEvaluation builds the same word. A row
    // written with number 0 must be read with number 0.
    AjouteLigneInterfa(motClef + codeSociete(), "", numero, 0, texte);
}

// Amount 3 (year N) of line 44 once loaded with the rubric's results.
double resultatAnnee(const std::string& rubrique)
{
    // Each call overwrites the shared line, so a figure still needed from it must be copied before
    // the next call.
    ChargeRubriqueResultat(rubrique);
    return TableauFinancier[kLigneRubriqueResultat].Montant(3);
}

// The net results after tax of N-2, N-1 and N, weighted (after ChargeRubriqueResultat).
double resultatPondere(double impot)
{
    const LigneFinanciere& ligne = TableauFinancier[kLigneRubriqueResultat];
    return ResultatPondere({ligne.Montant(1), ligne.Montant(2), ligne.Montant(3)}, impot);
}

} // namespace

double NombreActions(double capital, double nominal)
{
    // A zero or negative nominal gives 0, which parAction() takes as "no value per share".
    return nominal > 0 ? capital / nominal : 0;
}

double ResultatPondere(const std::array<double, 3>& resultats, double impot)
{
    double poids = 0;
    double sommePoids = 0;
    double somme = 0;
    for (double r : resultats) {
        // A year at 0 counts as absent and takes no weight. Results of 100, 0 and 200 taxed at
        // 0.25 weigh 1 and 2: (75 + 2 x 150) / 3 = 125.
        if (r == 0)
            continue;
        poids += 1;
        sommePoids += poids;
        somme += r * (1 - impot) * poids;
    }
    return sommePoids != 0 ? somme / sommePoids : 0;
}

double ValeurCashFlows(const std::array<double, 5>& flux, double actualisation, double dettes)
{
    if (actualisation == 0)
        return flux[0] + flux[1] + flux[2] + flux[3] + flux[4];
    double valeur = 0;
    double facteur = 1;
    for (double f : flux) {
        // Compounded before the division, so the first flow is already discounted by one year. A
        // rate of -1 brings the factor to 0, hence the tests.
        facteur *= 1 + actualisation;
        if (facteur != 0)
            valeur += f / facteur;
    }
    // Beyond year 5 the last flow is taken as lasting for ever, discounted from that year. Five
    // flows of 100 at 0.10 are worth about 379, the continuation about 621, and debts of 50 leave
    // about 950.
    if (facteur * actualisation != 0)
        valeur += flux[4] / (facteur * actualisation) - dettes;
    return valeur;
}

int AnneesGoodwill(int16_t duree)
{
    // 1 and 2 are codes, for 3 and 7 years; any other positive number is the count of years
    // itself, so 5 gives 5. Zero and negative numbers give no years.
    switch (duree) {
    case 1: return 3;
    case 2: return 7;
    default: return duree > 0 ? duree : 0;
    }
}

double Goodwill(double superProfit, double actualisation, int annees)
{
    // Sums the yearly excess profit, each year discounted by its rank. At rate 0, 1000 over 3
    // years gives 3000; a negative excess gives a negative goodwill, and no years give 0.
    double goodwill = 0;
    for (int i = 1; i <= annees; ++i)
        goodwill += superProfit / Puissance(1 + actualisation, i, 1);
    return goodwill;
}

std::vector<std::string> ValeursEvaluation(const std::string& motClef, int32_t numero)
{
    // Slot 0 stays unused, so value n is at index n. The full size is returned even when the row
    // is missing, so callers may index it without a test and read empty texts.
    std::vector<std::string> valeurs(kValeursEvaluation + 1);
    const std::string mot = motClef + codeSociete();
    const std::string numeroTexte = numero == 0 ? std::string() : EntierEnChaineZero(numero, 5);
    // The key is fixed-width: 14 blanks for the empty code, 12 characters for the word, 5 for the
    // number. Number 44 is searched as "00044", and 0 as blanks.
    HLitRecherche("INTERFA", "CODINT", std::string(14, ' ') + CompleteChaine(mot, 12) + CompleteChaine(numeroTexte, 5));
    // Each part of the key is checked again on the row reached, so that a neighbouring row is not
    // taken for the one asked for.
    if (HEnDehors() || !EstVide(INTERFA.text(interfa::CODE)) || NettoieChaine(INTERFA.text(interfa::MOTCLEF), 2) != Majuscule(mot) || SupprimeEspaces(INTERFA.text(interfa::NUMERO1)) != numeroTexte)
        return valeurs;
    std::vector<std::string> lues(kValeursEvaluation);
    DecoupeCaractere(INTERFA.longText(), lues, ",", kValeursEvaluation);
    for (int i = 0; i < kValeursEvaluation; ++i)
        valeurs[static_cast<size_t>(i + 1)] = lues[static_cast<size_t>(i)];
    return valeurs;
}

void CalculeActifNet()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV1");
    // Stops before kLigneRubriqueResultat, which holds the total written separately below.
    for (int l = 1; l <= NbLignesTableau && l < kLigneRubriqueResultat; ++l) {
        const LigneFinanciere& ligne = TableauFinancier[l];
        // A comma within the label would shift the amounts after it when the row is split, so it
        // becomes ";".
        std::string texte = NettoieChaine(ligne.Code, 2) + "," + RemplaceCaractere(NettoieChaine(Gauche(ligne.Libelle, 30), 2), ",", ";") + ",";
        for (int c = 1; c <= 4; ++c)
            texte += montant6(ligne.Montant(c));
        ecritLigne("EV1", texte, l);
    }
    const double actions = nombreActions();
    const LigneFinanciere& actifNet = TableauFinancier[kLigneRubriqueResultat];
    std::string texte = "77999,Actif Net,";
    // Amount and amount per share alternate after the two texts: column 1 gives values 3 and 4,
    // column 4 gives values 9 and 10.
    for (int c = 1; c <= 4; ++c)
        texte += montant6(actifNet.Montant(c)) + montant9(parAction(actifNet.Montant(c), actions));
    ecritLigne("EV1", texte, kLigneTotalActifNet);
    unite.valide();
}

void CalculeValeurRendement()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV2");
    const Parametres p = litParametres();
    double dividende = 0;
    MontantRubrique("NET", 99, cleRubrique(codeSociete(), "19002", annee(AnneeFinEtude)), "+", dividende);
    // Capitalises the dividend: 5000 at a rate of 0.05 is worth 100000. This is value 3 of the
    // row, where CalculeValeurMixte looks for it.
    const double valeur = p.dividende != 0 ? dividende / p.dividende : 0;
    const double actions = nombreActions();
    ecritLigne("EV2", montant9(dividende) + taux(p.dividende) + montant9(valeur) + montant6(actions) + montant9(parAction(valeur, actions)));
    unite.valide();
}

void CalculeValeurProductivite()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV3");
    const double resultat = resultatAnnee("40007") * (1 - TauxImpotSociete(codeSociete()));
    const double k = litParametres().actualisation();
    // Same principle with the after-tax result and the risk-adjusted rate: 60000 at 0.06 gives
    // 1000000.
    const double valeur = k != 0 ? resultat / k : 0;
    const double actions = nombreActions();
    ecritLigne("EV3", montant9(resultat) + taux(k) + montant9(valeur) + montant6(actions) + montant9(parAction(valeur, actions)));
    unite.valide();
}

void CalculeValeurMixte()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV4");
    // Both rows are recomputed first, so the mean never rests on values left by an earlier run.
    CalculeValeurRendement();
    CalculeValeurProductivite();
    // Read back from the rows, so the mean uses the figures as written, without decimals.
    const double rendement = ChaineEnReel(ValeursEvaluation("EV2")[3]);
    const double productivite = ChaineEnReel(ValeursEvaluation("EV3")[3]);
    // Needs both values: if either is 0 the mixed value is 0, not half of the other.
    const double valeur = rendement != 0 && productivite != 0 ? (rendement + productivite) / 2 : 0;
    const double actions = nombreActions();
    ecritLigne("EV4", montant9(rendement) + montant9(productivite) + montant9(valeur) + montant6(actions) + montant9(parAction(valeur, actions)));
    unite.valide();
}

void CalculeCashFlows()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV5");
    const double k = litParametres().actualisation();
    const std::string societe = codeSociete();
    double chiffreAffaires = 0;
    MontantRubrique("BRUT", 99, cleRubrique(societe, "70003", annee(AnneeFinEtude)), "+", chiffreAffaires);
    const double ebe = resultatAnnee("40004");
    const double resultat = resultatAnnee("40005");
    // The two calls load the same line in turn, but each returns its amount by value, so the sum
    // holds whichever runs first.
    const double dettes = resultatAnnee("47200") + resultatAnnee("48000");
    const double impot = TauxImpotSociete(societe);

    std::array<double, 5> flux{};
    bool complet = true;
    for (int j = 1; j <= 5; ++j) {
        const std::string an = annee(AnneeFinEtude + j);
        HLitRecherche("EVASOC", "CLEEVA", societe + an);
        if (HEnDehors() || EVASOC.text(evasoc::CODSOC) != societe || NettoieChaine(EVASOC.text(evasoc::ANNEE), 3) != an) {
            // One missing forecast year is enough to make the final value 0; the row is still
            // written with its other figures.
            complet = false;
            continue;
        }
        // An EBE of 200, an operating result of 120 taxed at 0.25, a BFR change of 10 and
        // investments of 40 leave 200 - 30 - 10 - 40 = 120.
        flux[static_cast<size_t>(j - 1)] = EVASOC.real(evasoc::EBE) - impot * EVASOC.real(evasoc::ResultatExploitation) - EVASOC.real(evasoc::VariationBFR) - EVASOC.real(evasoc::Investissements);
    }
    const double valeur = complet ? ValeurCashFlows(flux, k, dettes) : 0;
    const double actions = nombreActions();
    // The value is item 6 here, not item 3 as in "EV2" to "EV4", so a reader of this row needs its
    // own positions.
    ecritLigne("EV5", montant9(ebe) + taux(impot) + montant9(resultat * impot) + montant9(dettes) + taux(k) + montant9(valeur) + montant6(actions) + montant9(parAction(valeur, actions)) + montant9(chiffreAffaires) + montant9(resultat));
    unite.valide();
}

void CalculeValeurPER()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV6");
    const Parametres p = litParametres();
    ChargeRubriqueResultat("40007");
    const double resultat = resultatPondere(TauxImpotSociete(codeSociete()));
    // A weighted result of 125 with a multiple of 8 gives 1000. No rate is involved, so no
    // division needs guarding.
    const double valeur = resultat * p.per;
    const double actions = nombreActions();
    ecritLigne("EV6", montant9(resultat) + nombre(p.per) + montant9(valeur) + montant6(actions) + montant9(parAction(valeur, actions)));
    unite.valide();
}

void CalculeGoodwill()
{
    TransactionHF unite;
    SupprimeLignesInterfa("EV7");
    // Must be read before ChargeRubriqueResultat, which puts the yearly results on this same line.
    const double actifNet = TableauFinancier[kLigneRubriqueResultat].Montant(4);
    ChargeRubriqueResultat("40007");
    const double resultat = resultatPondere(TauxImpotSociete(codeSociete()));
    const Parametres p = litParametres();
    const double k = p.actualisation();
    // What the result earns beyond the base rate on the net assets: 80 against 1000 at 0.05 leaves
    // 30. The risk only enters the discount rate k.
    const double superProfit = resultat - actifNet * p.base;
    const int annees = AnneesGoodwill(p.duree);
    const double goodwill = Goodwill(superProfit, k, annees);
    // A negative goodwill lowers the company's value below its net assets.
    const double total = actifNet + goodwill;
    const double actions = nombreActions();
    ecritLigne("EV7", montant9(resultat) + taux(p.base) + montant9(actifNet) + montant9(superProfit) + std::to_string(annees) + "," + taux(k) + montant9(goodwill) + montant9(total) + montant6(actions) + montant9(parAction(total, actions)));
    unite.valide();
}
