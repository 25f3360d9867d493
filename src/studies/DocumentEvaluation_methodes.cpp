/*
 * Writes the chapters of the valuation methods other than net assets, and the synthesis that sets
 * all methods side by side. Each preparer raises its chapter flag, loads its method's stored row
 * with ValeursEvaluation and turns the values into sentences and formula cells. Results are copied
 * from that row, not recalculated; the cash-flow chapter alone also reads yearly EVASOC rows and
 * works out tax and flow for its table. The value indexes are a contract with the stored rows, and
 * the synthesis repeats them, so both must change together. LibelleUnite must be set before the
 * synthesis runs.
 */
#include "studies/DocumentEvaluation.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentEvaluation_p.h"
#include "studies/DocumentsEtude.h"
#include "studies/EvaluationSociete_p.h"

#include <cmath>
#include <string>
#include <vector>

using namespace document_evaluation;

namespace {

// A stored rate (blanks when nil) where a sentence or a cell names it:
// "0.00" rather than a gap.
std::string tauxPhrase(std::string_view valeur)
{
    // Gives the number without its sign: callers add " %" themselves, while the PER multiple is
    // shown bare. Cells that need the sign call FormatPourcentagePhrase with true.
    return FormatPourcentagePhrase(valeur, false, 2);
}

// The figures of a formula: "0" (or "0 €") at 0, so that no term and no
// result is left blank.
std::string montantFormule(std::string_view valeur)
{
    return FormatMontantTextePhrase(valeur, false);
}

std::string montantMonnaieFormule(std::string_view valeur)
{
    return FormatMontantTextePhrase(valeur, true);
}

// The end of the goodwill sentence: the years the method used (none below
// 1), and its full stop.
std::string dureeGoodwill(const std::string& valeur)
{
    const int annees = ChaineEnEntier(NettoieChaine(valeur, 3));
    return annees > 0 ? " pendant " + std::to_string(annees) + " ans." : std::string(".");
}

// Explains the "n" of the formula; unlike dureeGoodwill it returns an empty text when there is no
// duration, so the cell stays blank.
std::string noteDureeGoodwill(const std::string& valeur)
{
    const int annees = ChaineEnEntier(NettoieChaine(valeur, 3));
    return annees > 0 ? "n = durée de l'étude " + std::to_string(annees) + " ans" : std::string();
}

// The value-per-share fraction of method X: `valeur` (the numerator's text)
// over the number of shares, equal to the value per share. Without shares
// (no nominal value) the quotient means nothing: nothing is written and the
// report leaves the fraction out.
void fractionParAction(const Valeurs& ecrit, const std::string& x, const std::string& valeur,
                       std::string_view parAction, std::string_view actions)
{
    // The number of shares decides, not the value per share: a value of 0 is still written when
    // there are shares. The cash-flow and goodwill chapters repeat this test because their cells
    // have other names.
    if (!(ChaineEnReel(NettoieChaine(actions, 3)) > 0))
        return;
    ecrit(x + "COL12", valeur);
    ecrit(x + "COL22", "Valeur par action");
    ecrit(x + "COL32", montantMonnaieFormule(parAction));
    ecrit(x + "COL42", "Nombre d'actions " + FormatMontantTexte(actions, false));
}

} // namespace

// The formula is laid out as numerator (COL11), result (COL31) and denominator (COL41): a
// distributed profit of 10000 at 5 % goes with a value of 200000. The three come from the row as
// stored.
void PrepareEvaRendement(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("RND", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV2");
    ecrit("RNDLG1", "Cette valeur est fondée sur la capitalisation des dividendes nets futurs au taux de " + tauxPhrase(v[2]) + " %.");
    ecrit("RNDCOL11", "Bénéfice distribué " + montantFormule(v[1]));
    ecrit("RNDCOL21", "Valeur de rendement");
    ecrit("RNDCOL31", montantMonnaieFormule(v[3]));
    ecrit("RNDCOL41", "Taux de rendement " + tauxPhrase(v[2]) + " %");
    // In "EV2", "EV3", "EV4" and "EV6" alike, value 3 is the result, 4 the number of shares and 5
    // the value per share, which lets these chapters share fractionParAction.
    fractionParAction(ecrit, "RND", "Valeur de rendement " + montantFormule(v[3]), v[5], v[4]);
}

// Same layout as the yield chapter, with the net result over the capitalisation rate.
void PrepareEvaProductivite(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("PRD", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV3");
    ecrit("PRDLG1", "Cette valeur est fondée sur la capitalisation des bénéfices disponibles après impôts au taux de " + tauxPhrase(v[2]) + " %.");
    ecrit("PRDCOL11", "Résultat net " + montantFormule(v[1]));
    ecrit("PRDCOL21", "Valeur de productivité");
    ecrit("PRDCOL31", montantMonnaieFormule(v[3]));
    ecrit("PRDCOL41", "Taux de capitalisation du bénéfice net " + tauxPhrase(v[2]) + " %");
    // States how the rate was obtained, without computing it: a base rate of 5 % and a risk rate
    // of 40 % give 7 %.
    ecrit("PRDLG2", "Taux de capitalisation = Taux de base * (1+Taux de risque)");
    fractionParAction(ecrit, "PRD", "Valeur de productivité " + montantFormule(v[3]), v[5], v[4]);
}

// Shows the average of the yield and productivity values: (200000 + 300000) / 2 gives 250000. The
// sum is the numerator and the result comes from the row.
void PrepareEvaMixte(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("MXT", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV4");
    ecrit("MXTLG1", "La combinaison valeur de rendement et valeur de productivité donne pour l'entreprise " + LitSocieteEvaluation().nom + " la valeur suivante :");
    // Both terms in one form, the yield value by its whole part.
    const double rendement = std::trunc(ChaineEnReel(v[1]));
    ecrit("MXTCOL11", "Rendement " + FormatMontantPhrase(false, rendement) + " + Productivité " + montantFormule(v[2]));
    ecrit("MXTCOL21", "Valeur combinée");
    ecrit("MXTCOL31", montantMonnaieFormule(v[3]));
    // The fixed denominator, since two values are averaged.
    ecrit("MXTCOL41", "2");
    fractionParAction(ecrit, "MXT", "Valeur combinée " + montantMonnaieFormule(v[3]), v[5], v[4]);
}

// Builds a table of 11 rows by 7 columns (labels, reference year, five forecast years), then the
// formula cells. The table is worked out from EVASOC for display; the discounted values below it
// come from the "EV5" row.
void PrepareEvaCashFlows(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("CFW", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV5");
    ecrit("CFWLG1", "Cette méthode est basée sur l'hypothèse selon laquelle la valeur globale de l'entreprise est "
                    "égale à la valeur actualisée des flux de trésorerie, ou cash flows, qu'elle est censée dégager.");
    ecrit("CFWLG2", "À ce montant s'ajoute la valeur de l'entreprise à la fin de la période de prévision. Pour "
                    "être crédible, la période de prévision sera limitée à 5 ans.");

    auto cellule = [&](int colonne, int ligne, const std::string& valeur) {
        ecrit("CFWCOL" + std::to_string(colonne), valeur, rowNumber(ligne));
    };
    // Last year of the study, the reference the five forecast years are counted from. It is 0 when
    // the company row is not found.
    const int annee = LitSocieteEvaluation().anneeFin;
    cellule(2, 1, "Résultat");
    cellule(5, 1, "Prévisions");
    cellule(2, 2, std::to_string(annee));
    // `ligne` is the table row. Row 5 is left empty and row 7, the tax rate, is written apart
    // because it repeats one text in every year's column.
    const struct {
        int ligne;
        const char* libelle;
        int valeur; // of the row, in column 2 (0: none)
    } lignes[] = {{3, "Chiffre d'affaires", 9}, {4, "Résultat d'exploitation", 10}, {6, "E.B.E.", 1}, {8, "- Impôts", 3}, {9, "- Variation BFR", 0}, {10, "- Investissements", 0}, {11, "Flux de trésorerie", 0}};
    for (const auto& l : lignes) {
        cellule(1, l.ligne, l.libelle);
        // 0 can mark "no value" because the values used count from 1. Working-capital change,
        // investments and cash flow have no figure for the reference year.
        if (l.valeur != 0)
            cellule(2, l.ligne, Montant(v[static_cast<size_t>(l.valeur)]));
    }
    // The company-tax rate, one form in every year's column.
    const std::string tauxImpot = FormatPourcentagePhrase(v[2], true, 2);
    cellule(1, 7, "Taux d'imposition");
    cellule(2, 7, tauxImpot);

    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    // The same rate as a number, still in percent, hence the division by 100 in the tax below.
    const double taux = ChaineEnReel(NettoieChaine(v[2], 3));
    // Forecast year j goes in column j + 2: after 2024, 2025 is in column 3 and 2029 in column 7.
    for (int j = 1; j <= 5; ++j) {
        const int colonne = j + 2;
        // Four characters, to complete the key made of the 8-character company code and the year.
        const std::string an = EntierEnChaine(annee + j, 4);
        cellule(colonne, 2, std::to_string(annee + j));
        HLitRecherche("EVASOC", "CLEEVA", societe + an);
        // Both the company and the year must match, as the search may stop on another row. A
        // missing year is cleared and so shows figures of 0 instead of its neighbour's.
        if (HEnDehors() || EVASOC.text(evasoc::CODSOC) != societe || NettoieChaine(EVASOC.text(evasoc::ANNEE), 3) != an)
            EVASOC.clear();
        cellule(colonne, 3, FormatMontant(false, EVASOC.real(evasoc::ChiffreAffaires)));
        cellule(colonne, 4, FormatMontant(false, EVASOC.real(evasoc::ResultatExploitation)));
        // The flow starts from the EBE and is reduced step by step in single precision, each
        // result being rounded back to float. With an EBE of 100000, a tax of 20000, a
        // working-capital change of 5000 and investments of 10000, it ends at 65000.
        float flux = static_cast<float>(EVASOC.real(evasoc::EBE));
        cellule(colonne, 6, FormatMontant(false, EVASOC.real(evasoc::EBE)));
        cellule(colonne, 7, tauxImpot);
        // The tax is taken on the operating result, not on the EBE the flow starts from: 80000 at
        // 25 % gives 20000.
        const double impot = taux * EVASOC.real(evasoc::ResultatExploitation) / 100;
        cellule(colonne, 8, FormatMontant(false, impot));
        flux = static_cast<float>(flux - impot);
        cellule(colonne, 9, FormatMontant(false, EVASOC.real(evasoc::VariationBFR)));
        flux = static_cast<float>(flux - EVASOC.real(evasoc::VariationBFR));
        cellule(colonne, 10, FormatMontant(false, EVASOC.real(evasoc::Investissements)));
        flux = static_cast<float>(flux - EVASOC.real(evasoc::Investissements));
        cellule(colonne, 11, FormatMontant(false, flux));
    }
    // The table always has 11 rows, even when no forecast year is found. Adding a row means
    // changing this number too.
    ecrit.entier("CFWNB", 11);

    ecrit("CFWCEL1", montantFormule(v[4]));
    // Value 6 is the method's result. It appears here with its currency and again in CFWCEL4
    // without it, as a term of the next formula.
    ecrit("CFWCEL2", montantMonnaieFormule(v[6]));
    ecrit("CFWCEL3", "TA = Taux d'actualisation = Taux de base * (1 + Taux de risque) = " + tauxPhrase(v[5]) + " %");
    ecrit("CFWCEL4", montantFormule(v[6]));
    // The value per share, only with shares (as fractionParAction).
    if (ChaineEnReel(NettoieChaine(v[7], 3)) > 0) {
        ecrit("CFWCEL5", FormatMontantTexte(v[7], false));
        ecrit("CFWCEL6", montantMonnaieFormule(v[8]));
    }
}

// The value is a product, not a quotient: a current profit of 50000 x PER 12 goes with 600000.
void PrepareEvaPER(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("PER", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV6");
    ecrit("PERLG1", "La valeur PER de l'entreprise " + LitSocieteEvaluation().nom + ", basée sur les comparaisons boursières de sociétés prises par référence, est la suivante :");
    ecrit("PERCOL11", "Bénéfice courant");
    ecrit("PERCOL21", "Valeur PER");
    ecrit("PERCOL31", FormatMontantTextePhrase(v[1], false) + " x PER " + tauxPhrase(v[2]));
    ecrit("PERCOL41", montantMonnaieFormule(v[3]));
    ecrit("PERCOL51", "Moyen pondéré");
    fractionParAction(ecrit, "PER", "Valeur PER " + montantFormule(v[3]), v[5], v[4]);
}

// Lays out linked formulas over three groups of cells, numbered by their last digit. Value 4, the
// superprofit, closes the first group and opens the second; value 8 is the final result, the one
// the synthesis shows.
void PrepareEvaGoodwill(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("GWL", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV7");
    // dureeGoodwill closes this sentence, so nothing may be added after it.
    ecrit("GWLLG1", "La valeur patrimoniale reflète une rentabilité normale. L'entreprise peut bénéficier d'une "
                    "surrentabilité, qui peut être due à sa supériorité technologique, à une rente de situation, "
                    "à la qualité des facteurs humains, donc à des éléments incorporels. Pour l'entreprise "
              + LitSocieteEvaluation().nom + " ce superprofit sera capitalisé au taux de " + tauxPhrase(v[6]) + " %" + dureeGoodwill(v[5]));
    ecrit("GWLLG2", "Cette survaleur, appelée Goodwill, s'ajoute à la valeur patrimoniale.");
    ecrit("GWLCOL11", montantFormule(v[1]));
    ecrit("GWLCOL21", FormatPourcentagePhrase(v[2], true, 2));
    ecrit("GWLCOL31", montantMonnaieFormule(v[3]));
    ecrit("GWLCOL12", montantMonnaieFormule(v[4]));
    ecrit("GWLCOL22", "Superprofit " + montantFormule(v[4]));
    ecrit("GWLCOL32", montantMonnaieFormule(v[7]));
    ecrit("GWLCOL42", FormatPourcentagePhrase(v[6], true, 2));
    ecrit("GWLCOL52", noteDureeGoodwill(v[5]));
    ecrit("GWLCOL13", Montant(v[8]));
    ecrit("GWLCOL23", montantMonnaieFormule(v[8]));
    // The value per share, only with shares (as fractionParAction).
    if (ChaineEnReel(NettoieChaine(v[9], 3)) > 0) {
        ecrit("GWLCOL33", montantMonnaieFormule(v[10]));
        ecrit("GWLCOL43", FormatMontantTexte(v[9], false));
    }
}

// Reads every method's row again, whether or not its own chapter was ticked, so the table can show
// a method that is not detailed elsewhere.
void PrepareEvaSynthese(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("SYN", "1");
    ecrit("SYNLG2", "Les évaluations de l'entreprise " + LitSocieteEvaluation().nom + " à partir des différentes méthodes donnent le tableau récapitulatif suivant :");
    ecrit("SYNCOL2", "Valeur", rowNumber(1));
    ecrit("SYNCOL3", "Valeur", rowNumber(1));
    ecrit("SYNCOL3", "par action", rowNumber(2));
    // The unit line is written for thousands only; amounts in euros get none.
    if (LibelleUnite == "K€")
        ecrit("SYNLG1", "(en K€)");
    // `valeur` and `parAction` are the indexes of the result and of the value per share in each
    // method's row. They must stay equal to those the chapters use, for instance 6 and 8 for
    // "EV5".
    const struct {
        const char* libelle;
        const char* motClef;
        int32_t numero;
        int valeur;
        int parAction;
    } methodes[] = {{"Évaluation patrimoniale", "EV1", kLigneTotalActifNet, 9, 10},
                    {"Valeur de rendement", "EV2", 0, 3, 5},
                    {"Valeur de productivité", "EV3", 0, 3, 5},
                    {"Valeur de rendement et de productivité", "EV4", 0, 3, 5},
                    {"Cash flows actualisés", "EV5", 0, 6, 8},
                    {"Valeur de comparaison : PER", "EV6", 0, 3, 5},
                    {"GOODWILL", "EV7", 0, 8, 10}};
    // Rows 1 and 2 hold the headings, so the methods start at 3.
    int r = 3;
    for (const auto& m : methodes) {
        const std::vector<std::string> v = ValeursEvaluation(m.motClef, m.numero);
        const std::string ligne = rowNumber(r++);
        ecrit("SYNCOL1", m.libelle, ligne);
        // Montant is used here and not a formula helper, so a method without a row leaves blank
        // cells and does not look as if it were worth 0.
        ecrit("SYNCOL2", Montant(v[static_cast<size_t>(m.valeur)]), ligne);
        ecrit("SYNCOL3", Montant(v[static_cast<size_t>(m.parAction)]), ligne);
    }
    // Two heading rows and seven methods make 9; a method added to the table above needs a higher
    // number here, or its row is not counted.
    ecrit.entier("SYNNB", 9);
}
