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

std::string pourcentage(std::string_view valeur, bool signe)
{
    return FormatPourcentage(valeur, signe, 2);
}

// A stored rate (blanks when nil) where a sentence or a cell names it:
// "0.00" rather than a gap.
std::string tauxPhrase(std::string_view valeur)
{
    return FormatPourcentagePhrase(valeur, false, 2);
}

// Duration texts of the goodwill years the method used (none below 1).
std::string dureeGoodwill(const std::string& valeur)
{
    const int annees = ChaineEnEntier(NettoieChaine(valeur, 3));
    return annees > 0 ? " pendant " + std::to_string(annees) + " ans." : std::string();
}

std::string noteDureeGoodwill(const std::string& valeur)
{
    const int annees = ChaineEnEntier(NettoieChaine(valeur, 3));
    return annees > 0 ? "n = durée de l'étude " + std::to_string(annees) + " ans" : std::string();
}

} // namespace

void PrepareEvaRendement(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("RND", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV2");
    ecrit("RNDLG1", "Cette valeur est fondée sur la capitalisation des dividendes nets futurs au taux de " + tauxPhrase(v[2]) + " %.");
    ecrit("RNDCOL11", "Bénéfice distribué " + Montant(v[1]));
    ecrit("RNDCOL21", "Valeur de rendement");
    ecrit("RNDCOL31", MontantMonnaie(v[3]));
    ecrit("RNDCOL41", "Taux de rendement " + tauxPhrase(v[2]) + " %");
    ecrit("RNDCOL12", "Valeur de rendement " + Montant(v[3]));
    ecrit("RNDCOL22", "Valeur par action");
    ecrit("RNDCOL32", MontantMonnaie(v[5]));
    ecrit("RNDCOL42", "Nombre d'actions " + v[4]);
}

void PrepareEvaProductivite(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("PRD", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV3");
    ecrit("PRDLG1", "Cette valeur est fondée sur la capitalisation des bénéfices disponibles après impôts au taux de " + tauxPhrase(v[2]) + " %.");
    ecrit("PRDCOL11", "Résultat net " + Montant(v[1]));
    ecrit("PRDCOL21", "Valeur de productivité");
    ecrit("PRDCOL31", MontantMonnaie(v[3]));
    ecrit("PRDCOL41", "Taux de capitalisation du bénéfice net " + tauxPhrase(v[2]) + " %");
    ecrit("PRDLG2", "Taux de capitalisation = Taux de base * (1+Taux de risque)");
    ecrit("PRDCOL12", "Valeur de productivité " + Montant(v[3]));
    ecrit("PRDCOL22", "Valeur par action");
    ecrit("PRDCOL32", MontantMonnaie(v[5]));
    ecrit("PRDCOL42", "Nombre d'actions " + v[4]);
}

void PrepareEvaMixte(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("MXT", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV4");
    ecrit("MXTLG1", "La combinaison valeur de rendement et valeur de productivité donne pour l'entreprise " + LitSocieteEvaluation().nom + " la valeur suivante :");
    const double rendement = std::trunc(ChaineEnReel(v[1]));
    ecrit("MXTCOL11", "Rendement " + ReelEnChaine(1, 0, rendement) + " + Productivité " + Montant(v[2]));
    ecrit("MXTCOL21", "Valeur combinée");
    ecrit("MXTCOL31", MontantMonnaie(v[3]));
    ecrit("MXTCOL41", "2");
    ecrit("MXTCOL12", "Valeur combinée " + MontantMonnaie(v[3]));
    ecrit("MXTCOL22", "Valeur par action");
    ecrit("MXTCOL32", MontantMonnaie(v[5]));
    ecrit("MXTCOL42", "Nombre d'actions " + v[4]);
}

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
    const int annee = LitSocieteEvaluation().anneeFin;
    cellule(2, 1, "Résultat");
    cellule(5, 1, "Prévisions");
    cellule(2, 2, std::to_string(annee));
    const struct {
        int ligne;
        const char* libelle;
        int valeur; // of the row, in column 2 (0: none)
    } lignes[] = {{3, "Chiffre d'affaires", 9}, {4, "Résultat d'exploitation", 10}, {6, "E.B.E.", 1}, {7, "Taux d'imposition", 2}, {8, "- Impôts", 3}, {9, "- Variation BFR", 0}, {10, "- Investissements", 0}, {11, "Flux de trésorerie", 0}};
    for (const auto& l : lignes) {
        cellule(1, l.ligne, l.libelle);
        if (l.valeur != 0)
            cellule(2, l.ligne, Montant(v[static_cast<size_t>(l.valeur)]));
    }

    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    const double taux = ChaineEnReel(NettoieChaine(v[2], 3));
    for (int j = 1; j <= 5; ++j) {
        const int colonne = j + 2;
        const std::string an = EntierEnChaine(annee + j, 4);
        cellule(colonne, 2, std::to_string(annee + j));
        HLitRecherche("EVASOC", "CLEEVA", societe + an);
        if (HEnDehors() || EVASOC.text(evasoc::CODSOC) != societe || NettoieChaine(EVASOC.text(evasoc::ANNEE), 3) != an)
            EVASOC.clear();
        cellule(colonne, 3, FormatMontant(false, EVASOC.real(evasoc::ChiffreAffaires)));
        cellule(colonne, 4, FormatMontant(false, EVASOC.real(evasoc::ResultatExploitation)));
        float flux = static_cast<float>(EVASOC.real(evasoc::EBE));
        cellule(colonne, 6, FormatMontant(false, EVASOC.real(evasoc::EBE)));
        cellule(colonne, 7, pourcentage(v[2], false));
        const double impot = taux * EVASOC.real(evasoc::ResultatExploitation) / 100;
        cellule(colonne, 8, FormatMontant(false, impot));
        flux = static_cast<float>(flux - impot);
        cellule(colonne, 9, FormatMontant(false, EVASOC.real(evasoc::VariationBFR)));
        flux = static_cast<float>(flux - EVASOC.real(evasoc::VariationBFR));
        cellule(colonne, 10, FormatMontant(false, EVASOC.real(evasoc::Investissements)));
        flux = static_cast<float>(flux - EVASOC.real(evasoc::Investissements));
        cellule(colonne, 11, FormatMontant(false, flux));
    }
    ecrit.entier("CFWNB", 11);

    ecrit("CFWCEL1", Montant(v[4]));
    ecrit("CFWCEL2", MontantMonnaie(v[6]));
    ecrit("CFWCEL3", "TA = Taux d'actualisation = Taux de base * (1 + Taux de risque) = " + tauxPhrase(v[5]) + " %");
    ecrit("CFWCEL4", Montant(v[6]));
    ecrit("CFWCEL5", v[7]);
    ecrit("CFWCEL6", MontantMonnaie(v[8]));
}

void PrepareEvaPER(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("PER", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV6");
    ecrit("PERLG1", "La valeur PER de l'entreprise " + LitSocieteEvaluation().nom + ", basée sur les comparaisons boursières de sociétés prises par référence, est la suivante :");
    ecrit("PERCOL11", "Bénéfice courant");
    ecrit("PERCOL21", "Valeur PER");
    ecrit("PERCOL31", FormatMontantTextePhrase(v[1], false) + " x PER " + tauxPhrase(v[2]));
    ecrit("PERCOL41", MontantMonnaie(v[3]));
    ecrit("PERCOL51", "Moyen pondéré");
    ecrit("PERCOL12", "Valeur PER " + Montant(v[3]));
    ecrit("PERCOL22", "Valeur par action");
    ecrit("PERCOL32", MontantMonnaie(v[5]));
    ecrit("PERCOL42", "Nombre d'actions " + v[4]);
}

void PrepareEvaGoodwill(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("GWL", "1");
    const std::vector<std::string> v = ValeursEvaluation("EV7");
    ecrit("GWLLG1", "La valeur patrimoniale reflète une rentabilité normale. L'entreprise peut bénéficier d'une "
                    "surrentabilité, qui peut être due à sa supériorité technologique, à une rente de situation, "
                    "à la qualité des facteurs humains, donc à des éléments incorporels. Pour l'entreprise "
              + LitSocieteEvaluation().nom + " ce superprofit sera capitalisé au taux de " + tauxPhrase(v[6]) + " %" + dureeGoodwill(v[5]));
    ecrit("GWLLG2", "Cette survaleur, appelée Goodwill, s'ajoute à la valeur patrimoniale.");
    ecrit("GWLCOL11", Montant(v[1]));
    ecrit("GWLCOL21", pourcentage(v[2], true));
    ecrit("GWLCOL31", MontantMonnaie(v[3]));
    ecrit("GWLCOL12", MontantMonnaie(v[4]));
    ecrit("GWLCOL22", "Super profit " + Montant(v[4]));
    ecrit("GWLCOL32", MontantMonnaie(v[7]));
    ecrit("GWLCOL42", FormatPourcentagePhrase(v[6], true, 2));
    ecrit("GWLCOL52", noteDureeGoodwill(v[5]));
    ecrit("GWLCOL13", Montant(v[8]));
    ecrit("GWLCOL23", MontantMonnaie(v[8]));
    ecrit("GWLCOL33", MontantMonnaie(v[10]));
    ecrit("GWLCOL43", v[9]);
}

void PrepareEvaSynthese(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("SYN", "1");
    ecrit("SYNLG2", "Les évaluations de l'entreprise " + LitSocieteEvaluation().nom + " à partir des différentes méthodes donnent le tableau récapitulatif suivant :");
    ecrit("SYNCOL2", "Valeur", rowNumber(1));
    ecrit("SYNCOL3", "Valeur", rowNumber(1));
    ecrit("SYNCOL3", "par action", rowNumber(2));
    if (LibelleUnite == "K€")
        ecrit("SYNLG1", "(en K€)");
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
    int r = 3;
    for (const auto& m : methodes) {
        const std::vector<std::string> v = ValeursEvaluation(m.motClef, m.numero);
        const std::string ligne = rowNumber(r++);
        ecrit("SYNCOL1", m.libelle, ligne);
        ecrit("SYNCOL2", Montant(v[static_cast<size_t>(m.valeur)]), ligne);
        ecrit("SYNCOL3", Montant(v[static_cast<size_t>(m.parAction)]), ligne);
    }
    ecrit.entier("SYNNB", 9);
}
