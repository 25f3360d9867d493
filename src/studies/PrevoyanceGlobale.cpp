/*
 * Fills the print variables of the collective welfare study, as one document for the existing
 * variant "E" and one for the simulated variant "S". ImpPrevoyanceGlobale reads the switches of
 * the current category, and each document added then runs its chapters through variante. The two
 * rate chapters here take contribution rates from CHARSOC and guarantees from PREVSOC, and write
 * nothing when their own three rates do not sum above 0. CodeSocieteCourante and CategorieCourante
 * say which rows are read, so both must be set beforehand. Each read leaves its table's shared
 * buffer on the row found, or cleared.
 */
#include "studies/PrevoyanceGlobale.h"

#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentsEtude.h"
#include "studies/OptionsEtude.h"
#include "studies/PrevoyanceGlobale_p.h"

#include <array>
#include <string>

namespace {

// Ten characters: 8 of company, 1 of variant, 1 of category. The readers accept a row when its key
// starts with them.
std::string cleCategorie(const std::string& variante, const std::string& categorie)
{
    return CompleteChaine(CodeSocieteCourante, 8) + Gauche(variante, 1) + Gauche(categorie, 1);
}

// The category word of the rate sentences: another category has none.
std::string motTaux(const std::string& categorie)
{
    if (categorie == "1")
        return "cadres";
    if (categorie == "2")
        return "articles 36";
    if (categorie == "3")
        return "non cadres";
    return {};
}

// "rait" after "cotise" and "procure" in the simulated variant.
std::string mode(const std::string& variante)
{
    return variante == "E" ? "" : "rait";
}

std::string taux(float valeur)
{
    return ReelEnPourcentage(false, 2, valeur);
}

std::string jours(float valeur)
{
    return FormatPourcentageReel(false, 2, valeur);
}

// Rows of the death-benefit table: heading cells, or a guarantee field.
struct LigneDeces {
    int rang;
    const char* libelle;
    int champ; // 0: no amounts
};
// Rows 7, 13 and 19 are absent, so no cell is written for them; row 1 takes the tranche headings
// in PrepareTauxDeces. champ is the field number of the guarantee, the index g.g() is called with.
constexpr LigneDeces kLignesDeces[] = {
    {2, "Prestations", 0},
    {3, "MALADIE", 0},
    {4, "Célibataire, Veuf, Divorcé, Séparé", 4},
    {5, "Marié sans enfant", 5},
    {6, "Majoration par enfant à charge", 6},
    {8, "ACCIDENT", 0},
    {9, "Capital supplémentaire *", 0},
    {10, "Célibataire, Veuf, Divorcé, Séparé", 7},
    {11, "Marié sans enfant", 8},
    {12, "Majoration par enfant à charge", 9},
    {14, "ACCIDENT DE CIRCULATION", 0},
    {15, "Capital supplémentaire *", 0},
    {16, "Célibataire, Veuf, Divorcé, Séparé", 10},
    {17, "Marié sans enfant", 11},
    {18, "Majoration par enfant à charge", 12},
    {20, "AUTRES GARANTIES", 0},
    {21, "Rente éducation par enfant", 13},
    {22, "Décès conjoint d'un assuré prédécédé", 14},
    {23, "Décès conjoint d'un assuré actif", 15},
    {24, "Rente de conjoint", 16},
    {25, "* En plus des garanties prévues en cas de décès par maladie", 0},
};
// Sent as the row count, so it must follow the last rang of kLignesDeces; the absent rows count
// too.
constexpr int kDernierRangDeces = 25;

constexpr const char* kTranches[] = {" % sur la tranche A", " % sur la tranche B", " % sur la tranche C"};
// Indexed by the category digit less 1; the closing space separates the word from the suffix put
// after it, as in "cadres (existant)".
constexpr const char* kTitresCategories[] = {"cadres ", "article 36 ", "non cadres "};

// The rate lines of tranches A to C that are not 0, under nom + first..first+2.
void lignesTranches(const std::string& prefixe, const std::string& nom, int premier, const std::array<float, 3>& t)
{
    for (size_t i = 0; i < 3; ++i)
        if (t[i] != 0)
            EcritVariable(prefixe, nom + std::to_string(premier + static_cast<int>(i)), taux(t[i]) + kTranches[i]);
}

} // namespace

// A search can land on another company's row, so a key that differs empties the buffer and the
// name is then read from a cleared record.
std::string NomSocietePrevoyance()
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code)
        SOCIETE.clear();
    return NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
}

TauxPrevoyance LitTauxPrevoyance(const std::string& variante, const std::string& categorie)
{
    const std::string cle = cleCategorie(variante, categorie);
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    TauxPrevoyance t;
    if (HEnDehors() || CHARSOC.keyText(1).compare(0, cle.size(), cle) != 0) {
        CHARSOC.clear();
        return t;
    }
    const auto r = [](int champ) { return static_cast<float>(CHARSOC.real(champ, 1)); };
    t.existe = true;
    t.maladie = r(charsoc::CM_STP);
    t.global = {r(charsoc::PREV_TA), r(charsoc::PREV_TB), r(charsoc::PREV_TC)};
    t.deces = {r(charsoc::PRED_TA), r(charsoc::PRED_TB), r(charsoc::PRED_TC)};
    t.incapacite = {r(charsoc::PREI_TA), r(charsoc::PREI_TB), r(charsoc::PREI_TC)};
    return t;
}

GarantiesPrevoyanceCategorie LitGarantiesPrevoyance(const std::string& variante, const std::string& categorie)
{
    const std::string cle = cleCategorie(variante, categorie);
    HLitRecherche("PREVSOC", "CODPREV", cle);
    GarantiesPrevoyanceCategorie g;
    if (HEnDehors() || PREVSOC.keyText(1).compare(0, cle.size(), cle) != 0) {
        PREVSOC.clear();
        return g;
    }
    g.existe = true;
    // Walks the PREVSOC field numbers from MALCVDS to RINV3, with the waiting periods FRAMALH1 to
    // FRAACCSH1 as a range inside it; renumbering those fields would break the tests. Waiting
    // periods hold one value, read into slot 0; the other fields hold three, tranches A to C in
    // slots 0 to 2.
    for (int champ = prevsoc::MALCVDS; champ <= prevsoc::RINV3; ++champ) {
        const bool unique = champ >= prevsoc::FRAMALH1 && champ <= prevsoc::FRAACCSH1;
        for (int i = 1; i <= (unique ? 1 : 3); ++i)
            g.champs[static_cast<size_t>(champ)][static_cast<size_t>(i - 1)] = static_cast<float>(PREVSOC.real(champ, i));
    }
    return g;
}

// Raises tranche A alone, the column printed as "Tranche A *"; slots 1 and 2 stay as read. A
// PRESTIN of 0.4 becomes 0.5, while 0.6 is kept.
void AppliquePlanchersIncapacite(GarantiesPrevoyanceCategorie& garanties)
{
    const std::pair<int, float> planchers[] = {
        {prevsoc::PRESTIN, 0.5f}, {prevsoc::RINV1, 0.3f}, {prevsoc::RINV2, 0.5f}, {prevsoc::RINV3, 0.7f}};
    for (const auto& [champ, plancher] : planchers) {
        float& a = garanties.champs[static_cast<size_t>(champ)][0];
        if (a < plancher)
            a = plancher;
    }
}

// The simulated guarantees count only when their CHARSOC row exists and its three overall rates do
// not sum to 0; otherwise, and for every other variant, the existing ones are read. The rate
// chapters do not go through this choice: they read the variant they are given.
GarantiesPrevoyanceCategorie GarantiesRetenues(const std::string& variante, const std::string& categorie)
{
    if (variante == "S") {
        const TauxPrevoyance t = LitTauxPrevoyance("S", categorie);
        if (t.existe && t.global[0] + t.global[1] + t.global[2] != 0)
            return LitGarantiesPrevoyance("S", categorie);
    }
    return LitGarantiesPrevoyance("E", categorie);
}

void PrepareTauxDeces(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string nomSociete = NomSocietePrevoyance();
    const TauxPrevoyance t = LitTauxPrevoyance(variante, CategorieCourante);
    // This test precedes the first EcritVariable, so a chapter without death rates writes no
    // variable, TXDC included.
    if (!(t.deces[0] + t.deces[1] + t.deces[2] > 0))
        return;
    EcritVariable(p, "TXDC", "1");
    EcritVariable(p, "TXDCLG1", "PRÉVOYANCE DÉCÈS");
    EcritVariable(p, "TXDCLG2", variante == "E" ? " (existant)" : " (simulé)");
    EcritVariable(p, "TXDCLG3", "Au titre de la garantie décès, la société " + nomSociete + " cotise" + mode(variante) + " pour les salariés " + motTaux(CategorieCourante) + " aux taux suivants :");
    lignesTranches(p, "TXDCLG", 4, t.deces);
    EcritVariable(p, "TXDCLG7", "Ce qui procure" + mode(variante) + " à ses salariés, les prestations suivantes :");

    const GarantiesPrevoyanceCategorie g = LitGarantiesPrevoyance(variante, CategorieCourante);
    const std::string un = rowNumber(1);
    EcritVariable(p, "TXDCCOL2" + un, "Tranche A");
    EcritVariable(p, "TXDCCOL3" + un, "Tranche B");
    EcritVariable(p, "TXDCCOL4" + un, "Tranche C");
    // Column 1 takes the label and columns 2 to 4 tranches A to C, hence c + 2: the row 5 cell of
    // tranche B is TXDCCOL3 followed by rowNumber(5), with field 5. Row 2 gets the unit instead of
    // amounts.
    for (const LigneDeces& l : kLignesDeces) {
        const std::string rang = rowNumber(l.rang);
        EcritVariable(p, "TXDCCOL1" + rang, l.libelle);
        if (l.rang == 2)
            for (int c = 2; c <= 4; ++c)
                EcritVariable(p, "TXDCCOL" + std::to_string(c) + rang, "en %");
        if (l.champ != 0)
            for (int c = 0; c < 3; ++c)
                EcritVariable(p, "TXDCCOL" + std::to_string(c + 2) + rang, taux(g.g(l.champ, c)));
    }
    EcritVariableEntier(p, "TXDCNB1", kDernierRangDeces);
}

void PrepareTauxIncapacite(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string nomSociete = NomSocietePrevoyance();
    const TauxPrevoyance t = LitTauxPrevoyance(variante, CategorieCourante);
    if (!(t.incapacite[0] + t.incapacite[1] + t.incapacite[2] > 0))
        return;
    const std::string mot = motTaux(CategorieCourante);
    EcritVariable(p, "TXI", "1");
    EcritVariable(p, "TXILG1", "PRÉVOYANCE INCAPACITÉ INVALIDITÉ");
    EcritVariable(p, "TXILG2", variante == "E" ? "(existant)" : "(simulé)");
    EcritVariable(p, "TXILG3", "Au titre de la garantie incapacité, invalidité, la société " + nomSociete + " cotise" + mode(variante) + " pour les salariés " + mot + " aux taux suivants :");
    lignesTranches(p, "TXILG", 4, t.incapacite);
    EcritVariable(p, "TXILG7", "Ce qui procure" + mode(variante) + " à ses salariés, les prestations suivantes :");

    GarantiesPrevoyanceCategorie g = LitGarantiesPrevoyance(variante, CategorieCourante);
    // The floors change the local copy that is printed, not the PREVSOC row.
    AppliquePlanchersIncapacite(g);
    const auto cellule = [&](int rang, int colonne, const std::string& texte) {
        EcritVariable(p, "TXICOL" + std::to_string(colonne) + rowNumber(rang), texte);
    };
    const auto tranches = [&](int rang, int champ) {
        for (int c = 0; c < 3; ++c)
            cellule(rang, c + 2, taux(g.g(champ, c)));
    };
    cellule(1, 1, "Incapacité temporaire");
    cellule(1, 2, "Franchise (en jours)");
    cellule(2, 2, "Maladie");
    cellule(2, 3, "Accident");
    cellule(3, 1, "Avec hospitalisation");
    cellule(3, 2, jours(g.g(prevsoc::FRAMALH1)));
    cellule(3, 3, jours(g.g(prevsoc::FRAACCH1)));
    cellule(4, 1, "Sans hospitalisation");
    cellule(4, 2, jours(g.g(prevsoc::FRAMALSH1)));
    cellule(4, 3, jours(g.g(prevsoc::FRAACCSH1)));
    // The tranche headings come twice, above the daily allowances of row 6 and above the annuities
    // of rows 9 to 11.
    for (int rang : {5, 8}) {
        cellule(rang, 2, "Tranche A *");
        cellule(rang, 3, "Tranche B");
        cellule(rang, 4, "Tranche C");
    }
    cellule(6, 1, "Montant des indemnités journalières");
    tranches(6, prevsoc::PRESTIN);
    cellule(7, 1, "Invalidité permanente");
    cellule(7, 2, "Montant de la rente annuelle");
    cellule(9, 1, "1 ère catégorie");
    tranches(9, prevsoc::RINV1);
    cellule(10, 1, "2 ème catégorie");
    tranches(10, prevsoc::RINV2);
    cellule(11, 1, "3 ème catégorie");
    tranches(11, prevsoc::RINV3);
    EcritVariableEntier(p, "TXINB1", 11);

    EcritVariable(p, "TXILG8", "* Prestations sécurité sociale comprises");
    EcritVariable(p, "TXILG9", "Globalement, au titre de la prévoyance, la société " + nomSociete + " cotise" + mode(variante) + " pour les salariés " + mot + " aux taux suivants :");
    // Numbers 10 to 12 hold the overall rates, which leaves 13 and 14 for the health rate, printed
    // for the existing variant only.
    lignesTranches(p, "TXILG", 10, t.global);
    if (variante == "E" && t.maladie > 0) {
        EcritVariable(p, "TXILG13", "Le taux de cotisation de la garantie complémentaire maladie est le suivant :");
        EcritVariable(p, "TXILG14", taux(t.maladie) + " % sur le plafond sécurité sociale");
    }
}

namespace {

// One variant's chapters whose switches are on: death and incapacity rates,
// then death and incapacity guarantees.
void variante(const std::string& prefixe, const std::string& variante, const std::array<bool, 4>& chapitres)
{
    // The order must match the four switches of chapitres, as each function is called by the index
    // of its switch.
    void (*const preparateurs[])(const std::string&, const std::string&)
        = {PrepareTauxDeces, PrepareTauxIncapacite, PrepareGarantiesDeces, PrepareGarantiesIncapacite};
    for (size_t i = 0; i < chapitres.size(); ++i)
        if (chapitres[i])
            preparateurs[i](prefixe, variante);
}

} // namespace

void ImpPrevoyanceGlobale(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string categorie = CategorieCourante;
    // An option is the category followed by a letter, for instance "1B" for the existing death
    // rates of category 1.
    const auto option = [&](char lettre) { return OptionEtudeCochee({FamilleOptions::EPREVOYANG, categorie + lettre}); };
    const auto titre = [&](const std::string& document, const std::string& suffixe) {
        // Guards the table read below: only "1", "2" and "3" give an index from 0 to 2. Another
        // category gets no title.
        if (categorie != "1" && categorie != "2" && categorie != "3")
            return;
        EcritVariable(document, "PREVGTITRE1",
                      std::string("Prévoyance des salariés ") + kTitresCategories[categorie[0] - '1'] + suffixe);
    };

    // Each variant's four chapters, in the order of its selection; "A" is
    // the documents' titles, not a chapter.
    const bool titres = option('A');
    const std::array<bool, 4> existant = {option('B'), option('C'), option('D'), option('E')};
    const std::array<bool, 4> simule = {option('F'), option('G'), option('H'), option('I')};

    // The returned name is not used here; the call leaves SOCIETE on the company's row, or
    // cleared.
    NomSocietePrevoyance();
    if (AjouteDocument("IWIMPPREVG", p, {existant[0], existant[1], existant[2], existant[3]})) {
        if (titres)
            titre(p, "(existant)");
        variante(p, "E", existant);
    }
    std::string cle = p;
    // The second document needs its own key because both variants write the same names, such as
    // TXDC and TXI, and would otherwise share them under one prefix.
    const std::string p2 = IncrementeCle(cle, 1);
    if (AjouteDocument("IWIMPPREVG", p2, {simule[0], simule[1], simule[2], simule[3]})) {
        EcritVariable(p2, "NOMSOCIETE", NomSocieteEtude());
        if (titres)
            titre(p2, "(simulé)");
        variante(p2, "S", simule);
    }
}
