// Key figures and ratios of the finance document, read back from the RESULTAT
// lines their builders saved.

#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "studies/DocumentFinances.h"
#include "studies/DocumentFinances_p.h"
#include "studies/DocumentsEtude.h"

#include <array>
#include <string>

using namespace document_finances;

namespace {

// One rubric's figures into row `ligne` of table t, by `format`.
template <typename Format>
void remplitColonnes(const std::string& prefixe, const std::string& racine, const std::string& rubrique,
                     int tableau, int ligne, bool anneeParNombre, Format format)
{
    // The variable name is stem, table, column, then row: RLTCOL, table 1, year 2020 of a study
    // closing in 2021 (column 3) and row 2 give RLTCOL13002. The column digit must stay a single
    // character for these names to remain distinct.
    const std::string p = Gauche(prefixe, 14);
    const std::string t = std::to_string(tableau);
    const std::string r = rowNumber(ligne);
    const ColonnesAnnees annees;
    // Padding the rubric to five characters makes the walk match one full code rather than a group
    // of codes sharing a beginning.
    ParcourtResultat(CompleteChaine(rubrique, 5), [&](const LigneResultat& l) {
        if (const int c = annees.colonne(l.annee, anneeParNombre))
            EcritVariable(p, racine + t + std::to_string(c) + r, format(l.montant));
    });
}

// The formula is only printed. The figure itself is read from the RESULTAT rows of rubrique, so
// changing the text does not change the calculation.
struct Ratio {
    const char* rubrique;
    const char* nom;
    const char* formule;
};

// A ratio section: table 1, ratio k on row 3k - 1 (name, "OK" in TTR and the
// figures), its formula on the next row, an empty row between two ratios.
template <size_t N>
void ratios(const std::string& prefixe, const std::string& nom, const std::array<Ratio, N>& table)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string racine = nom + "COL";
    RemplitEntetesAnnees(p, racine, 1);
    for (size_t k = 1; k <= N; ++k) {
        const Ratio& ratio = table[k - 1];
        // Ratio 1 takes row 2 with its formula on 3, leaving 4 empty; ratio 2 takes rows 5 and 6.
        // Row 1 is left out of the numbering.
        const int r = static_cast<int>(3 * k - 1);
        EcritVariable(p, racine + "11" + rowNumber(r), ratio.nom);
        EcritVariable(p, nom + "TTR" + rowNumber(r), "OK");
        RemplitColonnesResultatPct(p, racine, ratio.rubrique, 1, r);
        EcritVariable(p, racine + "11" + rowNumber(r + 1), ratio.formule);
    }
    // The last formula falls on row 3N, so this is also the last row written: 30 for ten ratios.
    // NB0 is 1 because only table 1 is filled, as CFCNB0 is 3 for the three key-figure tables.
    EcritVariableEntier(p, nom + "NB1", static_cast<int>(3 * N));
    EcritVariableEntier(p, nom + "NB0", 1);
}

// The rubric is the full five-character code whose rows supply the amounts; the label is printed
// as given.
struct ChiffreCle {
    const char* libelle;
    const char* rubrique;
};

// Table t of the key figures: headings, then a row from "002" per figure;
// "CFCNB"t the row after the last.
template <size_t N>
void tableauChiffresCles(const std::string& p, int tableau, const std::array<ChiffreCle, N>& chiffres)
{
    const std::string t = std::to_string(tableau);
    RemplitEntetesAnnees(p, "CFCCOL", tableau);
    for (size_t i = 0; i < N; ++i) {
        // Figures start on row 2. Three of them take rows 2 to 4, and the N + 1 written after the
        // loop is then 4.
        const int r = static_cast<int>(i) + 2;
        EcritVariable(p, "CFCCOL" + t + "1" + rowNumber(r), chiffres[i].libelle);
        RemplitColonnesResultat(p, "CFCCOL", chiffres[i].rubrique, tableau, r);
    }
    EcritVariableEntier(p, "CFCNB" + t, static_cast<int>(N) + 1);
}

} // namespace

void RemplitEntetesAnnees(const std::string& prefixe, const std::string& racine, int tableau)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string t = std::to_string(tableau);
    // Headings follow precedente and anterieure, which also require the year not to fall before
    // the company's study start. Column 2 has no condition and takes the closing year as text, so
    // it is written even when that text is empty.
    const ColonnesAnnees annees;
    if (annees.anterieure)
        EcritVariable(p, racine + t + "4", std::to_string(annees.annee - 2));
    if (annees.precedente)
        EcritVariable(p, racine + t + "3", std::to_string(annees.annee - 1));
    EcritVariable(p, racine + t + "2", annees.cloture);
}

void RemplitColonnesResultat(const std::string& prefixe, const std::string& racine, const std::string& rubrique,
                             int tableau, int ligne)
{
    // Amounts match the closing column against the year text cut from the closing date, whereas
    // ratios match it against the year as a number; hence the flag that differs between the two
    // functions.
    remplitColonnes(prefixe, racine, rubrique, tableau, ligne, false,
                    [](double montant) { return FormatMontant(false, montant); });
}

void RemplitColonnesResultatPct(const std::string& prefixe, const std::string& racine, const std::string& rubrique,
                                int tableau, int ligne)
{
    // Shares the whole path with the amounts, differing only in the year comparison and in the
    // format, which keeps two decimals.
    remplitColonnes(prefixe, racine, rubrique, tableau, ligne, true,
                    [](double ratio) { return FormatPourcentageReel(false, 2, ratio); });
}

void PrepareChiffresCles(const std::string& prefixe)
{
    // LibelleUnite must already be set, as ImpFinances does before calling the sections; otherwise
    // the caption would follow whatever unit was set last.
    const std::string p = Gauche(prefixe, 14);
    if (LibelleUnite == "K€")
        EcritVariable(p, "CFCLG1", "(en K€)");
    EcritVariable(p, "CFCLG2", "Le fonds de roulement présente la différence entre les ressources stables et les "
                               "emplois stables.");
    EcritVariable(p, "CFCLG3", "Les décalages entre les achats et les ventes d'une part, les créances et les dettes "
                               "d'autre part, et les variations de stock, créent un besoin en fonds de roulement.");
    EcritVariable(p, "CFCLG4", "Le rapprochement du FR et du BFR met en évidence le solde de trésorerie.");
    // The size is spelled out because it cannot be deduced from a braced list. It has to equal the
    // number of entries: a larger one would leave null pointers for the label and the rubric.
    tableauChiffresCles<3>(p, 1, {{{"Fonds de roulement", "49001"}, {"Besoin en fonds de roulement", "49002"}, {"Trésorerie", "49003"}}});
    EcritVariable(p, "CFCLG51", "L'actif net représente la valeur patrimoniale de l'entreprise au sens comptable.");
    EcritVariable(p, "CFCLG61", "Le fonds de roulement financier est défini comme la différence entre les capitaux "
                                "permanents et leurs valeurs immobilisées à plus d'un an.");
    tableauChiffresCles<2>(p, 2, {{{"Actif net", "49004"}, {"Fonds de roulement financier", "49005"}}});
    EcritVariable(p, "CFCLG52", "La capacité d'autofinancement met en évidence les ressources dont dispose "
                                "l'entreprise pour financer ses emplois.");
    // Table 3 holds a single figure, so its amounts go to row 2 and CFCNB3 is 2.
    tableauChiffresCles<1>(p, 3, {{{"C.A.F.", "49006"}}});
    EcritVariableEntier(p, "CFCNB0", 3);
}

void PrepareRatiosLiquidite(const std::string& prefixe)
{
    // The array order is the printed order. The declared size must match the entries, since it
    // also sets the row count: ten ratios fill rows 2 to 30.
    static constexpr std::array<Ratio, 10> kRatios = {{
        {"52001", "Liquidité générale", "Actif à - d'1 an/Dettes à - d'1 an"},
        {"52003", "Liquidité réduite", "Disponibilités + créances à - d'1 an/Dettes à - d'1 an"},
        {"52005", "Autonomie financière", "Capitaux propres/Total passif"},
        {"52007", "Solvabilité", "Actif réel/Total des dettes"},
        {"52009", "Fonds de roulement", "Capitaux permanents/Valeurs immobilisées"},
        {"52011", "Endettement global", "Dettes/Fonds propres nets"},
        {"52013", "Degré d'amort. des actifs immobil.", "Amortissements/Valeur brute des actifs"},
        {"52015", "Indépendance", "Capitaux propres/Total des dettes"},
        {"52017", "Capacité d'endettement", "Capitaux propres/Capitaux permanents"},
        {"52019", "Intensité capitalistique", "Valeurs immobilisées/Actif"},
    }};
    ratios(prefixe, "RLT", kRatios);
}

void PrepareRatiosFonctionnels(const std::string& prefixe)
{
    // Three ratios end on row 9, which becomes RFTNB1.
    static constexpr std::array<Ratio, 3> kRatios = {{
        {"50001", "Couverture des emplois stables", "Ressources stables/Emplois stables"},
        {"50003", "Couverture des capitaux investis", "Ressources stables/(Emplois stables+BFR)"},
        {"50005", "Taux d'endettement", "Endettement/Capitaux propres"},
    }};
    ratios(prefixe, "RFT", kRatios);
}

void PrepareRatiosExploitation(const std::string& prefixe)
{
    // Seven ratios end on row 21. The first two compare a year with the one before, but that
    // comparison is already in the stored figure; nothing is computed here.
    static constexpr std::array<Ratio, 7> kRatios = {{
        {"54001", "Évolution de l'activité", "C.A.n - C.A.n-1/C.A.n-1"},
        {"54003", "Évolution de la valeur ajoutée", "V.A.n - V.A.n-1/V.A.n-1"},
        {"54005", "Marge bénéficiaire", "Résultat de l'exercice/C.A."},
        {"54007", "Marge brute d'exploitation", "E.B.E./C.A."},
        {"54009", "Endettement", "Charges financières/C.A."},
        {"54011", "Capacité d'endettement", "Dettes financières/CAF"},
        {"54013", "Efficacité du facteur travail", "Charges de personnel/V.A."},
    }};
    ratios(prefixe, "RET", kRatios);
}
