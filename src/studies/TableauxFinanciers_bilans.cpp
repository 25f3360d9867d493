/*
 * Builds one of three statements in the global grid TableauFinancier: balance sheet, income
 * statement or revalued net assets. Each builder clears the grid, adds rubric amounts into it, one
 * column per year, and sets NbLignesTableau, so a new statement replaces the previous one. The
 * first two load their range of rubrics with ChargeRubriques before summing by year. The third
 * takes its codes and labels from the RUBRIQUE list, and adds to FINANCES the revalued amounts not
 * yet stored there.
 */
#include "studies/TableauxFinanciers.h"

#include "studies/TableauxFinanciers_p.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <initializer_list>

using namespace tableaux_financiers;

namespace {

// Columns of the builders that give one column per study year (at most the
// table's twelve).
int colonnesEtude()
{
    // Both end years count: 2019 to 2022 gives 4 columns. An end before the start gives 0 and the
    // builders' loops do not run; beyond the maximum, the latest years are the ones dropped.
    return std::clamp(AnneeFinEtude - AnneeDebutEtude + 1, 0, kMontantsLigne);
}

// Net amounts of TableRubriques for the year: the rubrics of `plus` added,
// those of `moins` subtracted.
double somme(const std::string& an, std::initializer_list<const char*> plus,
             std::initializer_list<const char*> moins = {})
{
    const std::string societe = codeSociete();
    double total = 0;
    for (const char* r : plus)
        MontantRubriqueAnnee("NET", 99, cleRubrique(societe, r, an), "+", total);
    for (const char* r : moins)
        MontantRubriqueAnnee("NET", 99, cleRubrique(societe, r, an), "-", total);
    return total;
}

void additionne(int ligne, int premiere, int derniere, int c)
{
    double total = 0;
    // Both bounds are included. The sum is held apart and then replaces the target line, whatever
    // it held.
    for (int l = premiere; l <= derniere; ++l)
        total += TableauFinancier[l].Montant(c);
    TableauFinancier[ligne].Montant(c) = total;
}

// Book values of the revalued net-asset table: line, rubric, maturity class.
struct LigneDetail {
    int ligne;
    const char* rubrique;
    int16_t classe;
};
constexpr LigneDetail kLignesDetail[] = {
    {2, "08002", 99},
    {3, "08005", 99},
    {4, "09001", 99},
    {5, "09002", 99},
    {6, "09003", 99},
    {7, "09004", 99},
    {8, "09999", 99},
    {9, "08999", 99},
    {10, "09005", 99},
    {11, "08006", 99},
    {12, "10001", 1},
    {14, "10002", 1},
    {15, "14003", 1},
    {16, "10999", 1},
    {17, "14999", 1},
    {18, "14001", 0},
    {19, "14002", 0},
    {21, "10002", 0},
    {22, "14003", 0},
    {23, "10999", 0},
    {24, "14999", 0},
    {25, "13001", 99},
    {26, "13002", 99},
    {28, "16001", 99},
    {29, "16002", 99},
    {32, "18001", 1},
    {35, "13001", 0},
    {36, "12000", 0},
    {37, "19002", 0},
    {38, "18001", 0},
};

// Lines of the net-asset table from list "77": the net assets take line 44.
constexpr int kLignesListe77 = kLignesTableau - 1;
// Lines 1 to 30 are assets, the following ones liabilities.
constexpr int kDerniereLigneActif = 30;

// Column 4 of line k: the revalued value of the rubric for the last study
// year, stored from column 3 when the company has none yet.
void valeurReevaluee(const std::string& code, LigneFinanciere& ligne)
{
    const std::string societe = codeSociete();
    const std::string an = annee(AnneeFinEtude);
    const std::string cle = cleRubrique(societe, code, an);
    // The search can stop on another key, so the record counts only if the key rebuilt from its
    // own three fields equals the one sought.
    HLitRecherche("FINANCES", "CODCLEF17", cle);
    if (!HEnDehors()
        && cleRubrique(FINANCES.text(finances::CODSOC), FINANCES.text(finances::RUBRIQUE),
                       FINANCES.text(finances::ANNEE))
            == cle) {
        ligne.Montant(4) = FINANCES.real(finances::MONTANT);
        return;
    }
    // The search may have left another record in the buffer; clearing it keeps that record's other
    // fields out of the new one.
    FINANCES.clear();
    FINANCES.setText(finances::CODSOC, societe);
    FINANCES.setText(finances::RUBRIQUE, code);
    FINANCES.setText(finances::ANNEE, an);
    // Single precision keeps about seven digits: 16777217 is stored as 16777216.
    FINANCES.setReal(finances::MONTANT, static_cast<float>(ligne.Montant(3)));
    FINANCES.setInteger(finances::ECHEANCE, 0);
    FINANCES.setText(finances::MARQUE, "E");
    HAjoute("FINANCES");
    // Read-only company or failed write: nothing stored, the book value
    // stands (never what the buffer held before).
    ligne.Montant(4) = hfLastWriteStatus() == HFWriteStatus::Done ? FINANCES.real(finances::MONTANT) : ligne.Montant(3);
}

} // namespace

void ChargeBilan()
{
    // The bounds must enclose every rubric summed below, here "08000" to "57000".
    ChargeRubriques("08000", "57999");
    TableauFinancier.clear();
    for (int c = 1; c <= colonnesEtude(); ++c) {
        const std::string an = annee(AnneeDebutEtude + c - 1);
        auto ligne = [c](int l) -> double& { return TableauFinancier[l].Montant(c); };
        ligne(1) = somme(an, {"13002"});
        ligne(2) = somme(an, {"08000", "09000", "10000"});
        ligne(3) = somme(an, {"14001"});
        ligne(4) = somme(an, {"14000"}, {"14001"});
        ligne(5) = somme(an, {"16000"});
        ligne(6) = somme(an, {"15000"});
        additionne(7, 1, 6, c);
        ligne(8) = somme(an, {"11000"});
        ligne(9) = somme(an, {"12000"});
        ligne(10) = somme(an, {"55000"}, {"55003"});
        ligne(11) = somme(an, {"56000"});
        ligne(12) = somme(an, {"57000"});
        ligne(13) = somme(an, {"55003"});
        ligne(14) = somme(an, {"18000"});
        additionne(15, 8, 14, c);
    }
    NbLignesTableau = 15;
}

void ChargeCompteResultat()
{
    ChargeRubriques("70000", "76999");
    TableauFinancier.clear();
    for (int c = 1; c <= colonnesEtude(); ++c) {
        const std::string an = annee(AnneeDebutEtude + c - 1);
        auto ligne = [c](int l) -> double& { return TableauFinancier[l].Montant(c); };
        ligne(1) = somme(an, {"71010", "73001", "75003"});
        ligne(2) = somme(an, {"76002"});
        ligne(3) = somme(an, {"71005", "71007", "71999", "73002", "73003", "73004", "73999", "75001", "75002", "75999", "76001"});
        ligne(4) = somme(an, {"71006", "71008", "71009"});
        ligne(5) = somme(an, {"71001", "71002", "71003", "71004"});
        additionne(7, 1, 5, c);
        ligne(8) = somme(an, {"70006", "70007", "70008", "70999", "72000", "74000"});
        ligne(9) = somme(an, {"70003"});
        ligne(10) = somme(an, {"70004", "70005"});
        additionne(12, 8, 10, c);
        // The profit balances the charges side, the loss the products side.
        if (ligne(7) > ligne(12)) {
            ligne(11) = ligne(7) - ligne(12);
            ligne(12) = ligne(7);
        } else {
            ligne(6) = ligne(12) - ligne(7);
            ligne(7) = ligne(12);
        }
    }
    NbLignesTableau = 12;
}

void ChargeBilanDetail()
{
    TableauFinancier.clear();
    const std::string societe = codeSociete();
    for (int c = 1; c <= 3; ++c) {
        // The last study year is in column 3: an end in 2022 gives 2020, 2021 and 2022. Years
        // before the study are skipped, so a two-year study leaves column 1 empty.
        const int an = AnneeFinEtude - 3 + c;
        if (an < AnneeDebutEtude)
            continue;
        for (const LigneDetail& d : kLignesDetail)
            MontantRubrique("NET", d.classe, cleRubrique(societe, d.rubrique, annee(an)), "+",
                            TableauFinancier[d.ligne].Montant(c));
        double& dettesLongues = TableauFinancier[31].Montant(c);
        double& dettesCourtes = TableauFinancier[34].Montant(c);
        for (const char* r : {"55000", "56000", "57000"}) {
            MontantRubriqueEcheance("MLT", societe + r, static_cast<int16_t>(an), "+", dettesLongues);
            MontantRubriqueEcheance("CT", societe + r, static_cast<int16_t>(an), "+", dettesCourtes);
        }
        MontantRubriqueAssocies(societe + "60003", "-", dettesLongues);
    }

    TransactionHF unite;
    int k = 0;
    // Column 3 must be filled before this loop, since valeurReevaluee may copy it into column 4.
    // The walk ends at the first code outside "77" or when the lines kept for the list are full.
    for (HLitRecherche("RUBRIQUE", "CODRUBR", "77100");
         !HEnDehors() && Gauche(RUBRIQUE.keyText(1), 2) == "77" && k < kLignesListe77;
         HLitSuivant("RUBRIQUE", "CODRUBR")) {
        ++k;
        const std::string code = Gauche(RUBRIQUE.keyText(1), 5);
        LigneFinanciere& ligne = TableauFinancier[k];
        ligne.Code = code;
        ligne.Libelle = RUBRIQUE.text(rubrique::LIBELLE);
        // Codes ending in "00", such as "77100", get no revalued amount; "77101" would.
        if (Milieu(code, 4, 2) != "00")
            valeurReevaluee(code, ligne);
    }
    unite.valide();
    NbLignesTableau = static_cast<int16_t>(k);

    // This line is not counted in NbLignesTableau. Assets of 500 and liabilities of 320 give 180,
    // in each of the three years and in the revalued column.
    LigneFinanciere& actifNet = TableauFinancier[kLigneRubriqueResultat];
    for (int c = 1; c <= 4; ++c) {
        actifNet.Montant(c) = 0;
        for (int l = 1; l <= NbLignesTableau; ++l)
            actifNet.Montant(c) += l <= kDerniereLigneActif ? TableauFinancier[l].Montant(c) : -TableauFinancier[l].Montant(c);
    }
}
