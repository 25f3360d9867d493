// Sections of the finance document drawn from the rubric groups of RESULTAT:
// intermediate management balances, functional and liquidity balance sheets.

#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "studies/DocumentFinances.h"
#include "studies/DocumentFinances_p.h"
#include "studies/DocumentsEtude.h"
#include "studies/GraphesFinanciers.h"

#include <array>
#include <initializer_list>
#include <string>

using namespace document_finances;

namespace {

// Looks at characters 3 to 5, after the two-character group: 41000 is a heading rubric, 41001 is
// not.
bool estEntete(const std::string& rubrique)
{
    return Milieu(rubrique, 3, 3) == "000";
}

// A label without letters, even an empty one, equals its own capitals and so passes this test;
// solde adds the check that excludes it.
bool enMajuscules(const std::string& libelle)
{
    return libelle == Majuscule(libelle);
}

// A label with letters, all in capitals.
bool solde(const std::string& libelle)
{
    // Differing from its lower-case form proves that the label holds at least one letter; without
    // that, a label made of digits or signs would count as a balance.
    const std::string t = NettoieChaine(libelle, 3);
    return t != Minuscule(t) && enMajuscules(t);
}

// The five blanks count within the 35 characters, so an indented label keeps at most its first 30,
// against 35 for a title.
std::string decale(const std::string& libelle)
{
    return Gauche("     " + libelle, 35);
}

// The management balances of group `groupe` under the names `nom`…: every
// rubric on a row of its own (with or without a closing-year amount), the
// result rubric ("999") on the next row without label.
void soldesIntermediaires(const std::string& prefixe, const std::string& groupe, const std::string& nom,
                          std::initializer_list<const char*> phrases)
{
    const std::string p = Gauche(prefixe, 14);
    int n = 0;
    // Sentences are numbered from 1 in list order, so adding one to the list creates the next LG
    // name without further change.
    for (const char* phrase : phrases)
        EcritVariable(p, nom + "LG" + std::to_string(++n), phrase);
    const ColonnesAnnees annees;
    EcritVariable(p, nom + "COL02", annees.cloture);
    if (annees.precedente)
        EcritVariableEntier(p, nom + "COL03", annees.annee - 1);
    if (annees.anterieure)
        EcritVariableEntier(p, nom + "COL04", annees.annee - 2);

    int ligne = 0; // the last row written
    std::string derniere;
    ParcourtResultat(groupe, [&](const LigneResultat& l) {
        // A rubric has one RESULTAT row per year, so a new table row opens only when the code
        // changes; the later years then fill other columns of the same row. This relies on the
        // rows of one rubric following each other in the walk.
        if (l.rubrique != derniere) {
            derniere = l.rubrique;
            ++ligne;
            // The result rubric still advances ligne, so its amounts get a row of their own
            // although no label is written.
            if (Milieu(l.rubrique, 3, 3) != "999") {
                EcritVariable(p, nom + "COL1" + std::to_string(ligne), l.libelle);
                // At factor cost a balance, its label in capitals, takes a
                // rule above it (the border of its row's style).
                if (nom == "SIG1" && solde(l.libelle))
                    EcritVariable(p, "SIG1TITRE" + std::to_string(ligne), "1H");
            }
        }
        // A year outside the study gives 0 and is not printed, but its rubric has already received
        // its row and label. Rows are not padded here: column 2 of row 10 is SIGCOL210.
        if (const int c = annees.colonne(l.annee))
            EcritVariable(p, nom + "COL" + std::to_string(c) + std::to_string(ligne), FormatMontant(false, l.montant));
    });
    EcritVariableEntier(p, nom + "NB", ligne + 1);
}

// The three year columns of a rubric table and their totals.
struct Totaux {
    // Indexed directly by column number, which is why there are five slots; 0 and 1 stay unused.
    std::array<float, 5> montants{}; // columns 2 to 4

    // The column is not checked, so callers must pass only the 2, 3 or 4 given by colonne() and
    // filter out its 0 first.
    void ajoute(int colonne, double montant) { montants[static_cast<size_t>(colonne)] += static_cast<float>(montant); }
    // The totals into `ligne` of the columns the study holds.
    void ecrit(const std::string& p, const std::string& nom, const std::string& ligne, const ColonnesAnnees& a) const
    {
        // Tests the same study flags as colonne(), so each column that can receive amounts also
        // gets a total, even when that total is 0.
        if (a.etudeAnterieure)
            EcritVariable(p, nom + "COL4" + ligne, FormatMontant(false, montants[4]));
        if (a.etudePrecedente)
            EcritVariable(p, nom + "COL3" + ligne, FormatMontant(false, montants[3]));
        EcritVariable(p, nom + "COL2" + ligne, FormatMontant(false, montants[2]));
    }
};

// Writes the year headings as row 1 of columns 2 to 4, which is why the tables start their rubrics
// on row 2.
void entetesTableau(const std::string& p, const std::string& nom, const ColonnesAnnees& a)
{
    EcritVariable(p, nom + "COL21", a.cloture);
    if (a.precedente)
        EcritVariable(p, nom + "COL31", std::to_string(a.annee - 1));
    if (a.anterieure)
        EcritVariable(p, nom + "COL41", std::to_string(a.annee - 2));
}

// A functional table: rows from 2, one per rubric; the heading rubrics
// ("…000") are totalled. In group "43" the title rows are the labels in
// capitals, elsewhere the heading rubrics.
void tableauFonctionnel(const std::string& prefixe, const std::string& nom, const std::string& g1,
                        const std::string& g2, const char* libelleTotal)
{
    const std::string p = Gauche(prefixe, 14);
    const ColonnesAnnees annees;
    entetesTableau(p, nom, annees);
    Totaux totaux;
    // Runs on across both groups, so the second group continues directly below the first. The last
    // rubric seen and its row start afresh with each group.
    int suivante = 2;
    for (const std::string& groupe : {g1, g2}) {
        std::string derniere;
        int ligne = 0;
        ParcourtResultat(groupe, [&](const LigneResultat& l) {
            const bool entete = estEntete(l.rubrique);
            if (l.rubrique != derniere) {
                derniere = l.rubrique;
                ligne = suivante++;
                // The title test affects only the label and its style. Even in group 43 it is the
                // code ending in 000 that decides what enters the total.
                const bool titre = groupe == "43" ? enMajuscules(l.libelle) : entete;
                EcritVariable(p, nom + "COL1" + std::to_string(ligne), titre ? Gauche(l.libelle, 35) : decale(l.libelle));
                if (titre)
                    EcritVariable(p, nom + "TITRE" + std::to_string(ligne), "G");
            }
            if (const int c = annees.colonne(l.annee)) {
                EcritVariable(p, nom + "COL" + std::to_string(c) + std::to_string(ligne), FormatMontant(false, l.montant));
                // Detail rows are printed without being added; only heading rubrics feed the
                // total, for the year columns that are shown.
                if (entete)
                    totaux.ajoute(c, l.montant);
            }
        });
    }
    // The total takes the first free row and suivante is not advanced, so NB stops at the last
    // rubric: five rubrics fill rows 2 to 6, the total goes on row 7 and NB is 6.
    const std::string total = std::to_string(suivante);
    EcritVariable(p, nom + "COL1" + total, libelleTotal);
    totaux.ecrit(p, nom, total, annees);
    EcritVariableEntier(p, nom + "NB", suivante - 1);
}

// A liquidity table: rows from "002"; a label in capitals opens a block (an
// empty row before it but at the start of a group; "OK" in TTR on a heading
// rubric, "G" in GRAS otherwise), an empty row follows a heading rubric and
// another separates the two groups.
void tableauLiquidite(const std::string& prefixe, const std::string& nom, const std::string& g1,
                      const std::string& g2, const char* colonne1, const char* libelleTotal, const char* conclusion)
{
    const std::string p = Gauche(prefixe, 14);
    if (LibelleUnite == "K€")
        EcritVariable(p, nom + "LG1", "(en K€)");
    if (nom == "ALQ")
        EcritVariable(p, "ALQLG2", "Le bilan liquidité sert à évaluer le patrimoine de l'entreprise. "
                                   "Il permet d'en apprécier la solvabilité.");
    EcritVariable(p, nom + "COL11", colonne1);
    const ColonnesAnnees annees;
    entetesTableau(p, nom, annees);
    Totaux totaux;
    int suivante = 2;
    for (const std::string& groupe : {g1, g2}) {
        // Leaves the empty row between the groups. The test is on the group code, so g1 and g2
        // must differ, or the first group would be shifted as well.
        if (groupe == g2)
            ++suivante;
        std::string derniere;
        std::string ligne;
        ParcourtResultat(groupe, [&](const LigneResultat& l) {
            const bool entete = estEntete(l.rubrique);
            if (l.rubrique != derniere) {
                int r = suivante;
                const bool titre = enMajuscules(l.libelle);
                // For example, a capital heading 45000 on row 2 is followed by 45001 on row 4, row
                // 3 staying empty, and 45002 on row 5; a further label in capitals then goes to
                // row 7. A title right after a heading rubric still gets one empty row, not two.
                // Because derniere is empty at the start of a group, the first rubric adds no gap.
                if (titre ? !derniere.empty() : !derniere.empty() && estEntete(derniere))
                    ++r;
                ligne = rowNumber(r);
                EcritVariable(p, nom + "COL1" + ligne, titre ? Gauche(l.libelle, 35) : decale(l.libelle));
                // The style depends on both tests: capitals on a heading rubric give TTR, capitals
                // elsewhere give GRAS. A heading rubric whose label is not in capitals gets
                // neither, though it still feeds the total.
                if (titre)
                    EcritVariable(p, nom + (entete ? "TTR" : "GRAS") + ligne, entete ? "OK" : "G");
                suivante = r + 1;
                // Has to come after the gap test above, which needs the previous rubric. The row
                // text in ligne is kept for the other years of this rubric.
                derniere = l.rubrique;
            }
            if (const int c = annees.colonne(l.annee)) {
                EcritVariable(p, nom + "COL" + std::to_string(c) + ligne, FormatMontant(false, l.montant));
                if (entete)
                    totaux.ajoute(c, l.montant);
            }
        });
    }
    EcritVariableEntier(p, nom + "NB", suivante - 1);
    // The total sits directly below the last rubric, with no empty row, and NB excludes it.
    const std::string total = rowNumber(suivante);
    EcritVariable(p, nom + "COL1" + total, libelleTotal);
    totaux.ecrit(p, nom, total, annees);
    EcritVariable(p, nom + "LG3", conclusion);
}

// The place in the array numbers the legend variables, while serie only selects the colour, so
// entries can be reordered without changing their colours.
struct EntreeLegende {
    const char* libelle;
    int serie; // of the chart beside the legend
};

// A charts page: title by the unit, the legend in the colours of the chart
// series and the charts of the years the tables show.
template <size_t N>
void pageGraphiques(const std::string& prefixe, const std::string& nom, const std::string& titre,
                    const std::string& genre, const std::array<EntreeLegende, N>& legende,
                    std::string (*couleurSerie)(int))
{
    const std::string p = Gauche(prefixe, 14);
    EcritVariable(p, nom + "LIG1", titre + (LibelleUnite == "K€" ? " (en K€)" : " (en €)"));
    for (size_t k = 0; k < N; ++k) {
        const std::string n = std::to_string(k + 1);
        // The colour function is supplied by the caller and must belong to the same chart as the
        // series numbers, since each chart has its own function.
        EcritVariable(p, nom + "COUL" + n, CouleurLegende(couleurSerie(legende[k].serie)));
        EcritVariable(p, nom + "LIBE" + n, legende[k].libelle);
    }
    EcritVariableEntier(p, nom + "NB2", static_cast<int>(N));
    const ColonnesAnnees annees;
    // Slot 1 is the closing year, 2 the year before and 3 the one before that. For a close in
    // 2021, genre FONC names FONC2021.WMF, FONC2020.WMF and FONC2019.WMF; slots for years before
    // the study are not written.
    EcritVariable(p, nom + "GPH1", FichierGraphe(genre, annees.annee));
    EcritVariable(p, nom + "TIR1", annees.cloture);
    if (annees.precedente) {
        EcritVariable(p, nom + "GPH2", FichierGraphe(genre, annees.annee - 1));
        EcritVariable(p, nom + "TIR2", std::to_string(annees.annee - 1));
    }
    if (annees.anterieure) {
        EcritVariable(p, nom + "GPH3", FichierGraphe(genre, annees.annee - 2));
        EcritVariable(p, nom + "TIR3", std::to_string(annees.annee - 2));
    }
}

} // namespace

void PrepareSIG(const std::string& prefixe)
{
    soldesIntermediaires(prefixe, "39", "SIG",
                         {"Les soldes intermédiaires de gestion mettent en évidence plusieurs résultats partiels et "
                          "le cheminement pour atteindre le résultat final.",
                          "Ils permettent l'analyse de l'activité, la profitabilité et la rentabilité de "
                          "l'entreprise.",
                          "Les soldes intermédiaires de gestion permettent d'identifier les responsabilités des "
                          "parties prenantes pour l'obtention du résultat."});
}

void PrepareSIGCoutsFacteurs(const std::string& prefixe)
{
    // The name SIG1 is what switches on the rule above balances in soldesIntermediaires, so
    // renaming it here would drop those rules.
    soldesIntermediaires(prefixe, "40", "SIG1",
                         {"Les soldes intermédiaires de gestion aux coûts des facteurs affinent l'analyse. Le coût "
                          "du facteur travail est pris dans son ensemble, ainsi que le coût du facteur capital."});
}

void PrepareBilanFonctionnelActif(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    EcritVariable(p, "AFLLG1", "Le bilan fonctionnel explique le fonctionnement économique de l'entreprise.");
    EcritVariable(p, "AFLLG2", "Il présente les ressources de l'entreprise et les emplois qui en sont faits. Il met "
                               "en évidence les cycles : investissement, financement et exploitation.");
    tableauFonctionnel(p, "AFL", "41", "42", "Total actif");
}

void PrepareBilanFonctionnelPassif(const std::string& prefixe)
{
    // Group 43 has its own title test in tableauFonctionnel, based on capitals, so changing this
    // code would change which rows are styled as titles.
    tableauFonctionnel(prefixe, "PFL", "43", "44", "Total passif");
}

void PrepareGraphiquesFonctionnels(const std::string& prefixe)
{
    // Series numbers are those of CouleurSerieFondsRoulement and need not be consecutive; the
    // array size becomes HFTNB2.
    static constexpr std::array<EntreeLegende, 7> kLegende = {{{"Emplois Stables", 4},
                                                               {"Actif Circulant", 1},
                                                               {"Ressources Stables", 5},
                                                               {"Dettes Circulantes", 2},
                                                               {"Trésorerie", 3},
                                                               {"Besoin en fonds de roulement", 7},
                                                               {"Fonds de roulement", 8}}};
    pageGraphiques(prefixe, "HFT", "Bilan fonctionnel", "FONC", kLegende, CouleurSerieFondsRoulement);
}

void PrepareBilanLiquiditeActif(const std::string& prefixe)
{
    // The name ALQ also adds the introductory sentence in tableauLiquidite, which the liabilities
    // table does without.
    tableauLiquidite(prefixe, "ALQ", "45", "46", "Actif", "TOTAL ACTIF",
                     "Les actifs du bilan liquidités sont classés par ordre de liquidité croissante.");
}

void PrepareBilanLiquiditePassif(const std::string& prefixe)
{
    tableauLiquidite(prefixe, "PLD", "47", "48", "Passif", "TOTAL PASSIF",
                     "Les passifs du bilan liquidités sont classés par ordre d'exigibilité croissante.");
}

void PrepareGraphiquesLiquidite(const std::string& prefixe)
{
    // These numbers have a meaning only for CouleurSerieLiquidite: series 1 here is a different
    // entry from series 1 of the functional chart.
    static constexpr std::array<EntreeLegende, 5> kLegende = {{{"Actif à moins d'1 an", 1},
                                                               {"Actif à plus d'1 an", 3},
                                                               {"Capitaux permanents", 4},
                                                               {"Dettes à court terme", 2},
                                                               {"Fonds de roulement financier", 6}}};
    pageGraphiques(prefixe, "HLQ", "Bilan liquidités", "LIQ", kLegende, CouleurSerieLiquidite);
}
