/*
 * Builds the printed finance document: print options become a chapter selection string, the
 * document is queued, then the preparer of each ticked section writes named values under one
 * prefix. The balance-sheet and income-statement chapters are built here, from INTERFA rows loaded
 * once into memory and then written year by year. The remaining sections draw on the
 * year-to-column mapping and the RESULTAT walk defined further down. All of it relies on shared
 * state (current company code, SOCIETE buffer, study years, amount unit), so ImpFinances sets the
 * unit before running a preparer.
 */
#include "studies/DocumentFinances.h"

#include "print/Tgraphe.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentFinances_p.h"
#include "studies/DocumentsEtude.h"
#include "studies/OptionsEtude.h"
#include "studies/GraphesFinanciers.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace document_finances;

namespace {

constexpr int kLignesLues = 15; // data rows kept per statement

// The 18 options whose flags follow "O,O,O," in the chapter selection.
using enum OptionEtude;
// The order is the position in the selection string. The first six entries are year slots, three
// per statement, and ImpFinances recognises them by index (below 3, below 6), so inserting among
// them would shift the year flags.
constexpr std::array<OptionEtude, 18> kOptionsSelection = {
    EBILAN, EBILAN, EBILAN, ECPTERESULT, ECPTERESULT, ECPTERESULT,
    ESIG, ESIG1, EBILANFONCTA, EBILANFONCTP, EBILANFONCTG, EBILANLIQA,
    EBILANLIQP, EBILANLIQG, ECHIFFRESCLE, ERATIOSL, ERATIOSF, ERATIOSE};

// The statement rows of "BIL"/"CPR" + company: heading years and, per year
// position 1 to 3, the amount text of each data row 1 to 15.
struct Releve {
    int premiere = 0;
    int derniere = 0;
    // One extra slot in each dimension lets positions and rows serve as 1-based indexes; a cell
    // that no row filled stays empty.
    std::array<std::array<std::string, kLignesLues + 1>, 4> montants;

    const std::string& montant(int position, int ligne) const { return montants[position][ligne]; }
};

std::string motInterfa(const std::string& racine)
{
    return Majuscule(NettoieChaine(racine + CompleteChaine(CodeSocieteCourante, 8), 2));
}

// A search or a step forward can land past the rows of this key, so the row is checked here before
// its fields are used.
bool ligneDe(const std::string& mot)
{
    return !HEnDehors() && Gauche(INTERFA.text(interfa::MOTCLEF), static_cast<int>(mot.size())) == mot;
}

std::vector<std::string> champs(const std::string& texte)
{
    std::vector<std::string> v(64);
    DecoupeCaractere(texte, v, ",", 64);
    return v;
}

// Loads a statement in one pass. The heading row has to be taken first, because its two years give
// n, and n places the amounts inside each data row. With no matching row, the years stay 0 and the
// amounts empty.
Releve litReleve(const std::string& racine)
{
    Releve r;
    const std::string mot = motInterfa(racine);
    HLitRecherche("INTERFA", "CODMOT", mot);
    if (!ligneDe(mot))
        return r;
    // A blank NUMERO1 marks the heading row, and the cursor moves past it so that data row 1 comes
    // next. A first row with a NUMERO1 is itself taken as data row 1.
    if (SupprimeEspaces(INTERFA.text(interfa::NUMERO1)).empty()) {
        const std::vector<std::string> entete = champs(INTERFA.longText());
        r.premiere = PartieEntiere(entete[0]);
        r.derniere = PartieEntiere(entete[1]);
        HLitSuivant("INTERFA", "CODMOT");
    }
    const int n = r.derniere - r.premiere + 1;
    auto champ = [](const std::vector<std::string>& v, int i) {
        return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : std::string();
    };
    for (int ligne = 1; ligneDe(mot) && ligne <= kLignesLues; ++ligne, HLitSuivant("INTERFA", "CODMOT")) {
        // Amounts come after two leading fields, oldest year first. With n = 3, position 1 (the
        // last year) reads index 4, position 2 index 3 and position 3 index 2; with n = 1,
        // position 1 reads index 2.
        const std::vector<std::string> v = champs(INTERFA.longText());
        // Field n + 3 - p (1-based) holds the amount of position p.
        for (int p = 1; p <= 3 && p <= n; ++p)
            r.montants[static_cast<size_t>(p)][static_cast<size_t>(ligne)] = champ(v, n + 2 - p);
    }
    return r;
}

std::string nomEntreprise()
{
    return NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
}

// Runs `chapitre` for each ticked year position whose year the study holds;
// returns the last position written (the report prints none after it), 0
// when none.
template <typename Chapitre>
int chapitres(FamilleOptions annees, const Releve& r, Chapitre chapitre)
{
    // With all positions ticked, a study of 2020 to 2021 runs 2021 at position 1 and 2020 at
    // position 2; position 3 would be 2019 and is skipped. Positions are not renumbered, so
    // ticking 1 and 3 of a three-year study returns 3.
    int derniere = 0;
    for (int p = 1; p <= 3; ++p) {
        if (!OptionEtudeCochee({annees, std::to_string(p)}) || r.derniere - (p - 1) < r.premiere)
            continue;
        derniere = p;
        chapitre(p, r.derniere - (p - 1));
    }
    return derniere;
}

struct Legende {
    const char* libelle;
    int serie; // of the chart the legend stands beside
};

void chapitreBilan(const std::string& prefixe, const Releve& r, int p, int annee)
{
    const std::string d = std::to_string(p);
    auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(prefixe, d + nom, valeur); };
    EcritVariableEntier(prefixe, d + "FBIANNEE", annee);

    std::string phrase;
    const std::string cloture = SOCIETE.text(societe::FinEtude);
    if (!SupprimeEspaces(cloture).empty()) {
        const std::string date = DateJJMMAAAA(cloture);
        // Later positions keep the day and month of the close but take their own year: from
        // 31/12/2021, the first six characters give 31/12/ and position 2 prints 31/12/2020.
        phrase = p == 1 ? "L'inventaire au " + date + " de l'ensemble des actifs et des dettes de l'entreprise " + nomEntreprise() + " permet d'établir le bilan suivant :"
                        : "Au " + Gauche(date, 6) + std::to_string(annee) + ", le bilan s'établit comme suit : ";
    }
    ecrit("FBILG1", phrase);
    EcritVariableEntier(prefixe, d + "FBINB", 7);

    static constexpr std::array<const char*, 9> kActif = {"",
                                                          "Capital souscrit non appelé",
                                                          "Actif immobilisé net",
                                                          "Stocks",
                                                          "Créances",
                                                          "Disponibilités",
                                                          "Comptes de régularisation",
                                                          "",
                                                          "Total Actif"};
    static constexpr std::array<const char*, 9> kPassif = {"",
                                                           "Capitaux propres",
                                                           "Provisions pour risques et charges",
                                                           "Dettes financières",
                                                           "Dettes d'exploitation",
                                                           "Dettes diverses",
                                                           "Concours bancaire courant",
                                                           "Compte de régularisation",
                                                           "Total Passif"};
    // Statement rows 1 to 6 are the asset lines and row 7 their total, printed on row 8 to face
    // the liabilities total; the assets leave printed row 7 unwritten. Liabilities are offset by
    // 7, so printed row 1 reads statement row 8 and row 8 reads row 15.
    for (int l = 1; l <= 8; ++l) {
        const std::string n = std::to_string(l);
        if (l != 7) {
            ecrit("FBICOL1" + n, kActif[static_cast<size_t>(l)]);
            ecrit("FBICOL2" + n, FormatMontantTexte(r.montant(p, l == 8 ? 7 : l), false));
        }
        ecrit("FBICOL3" + n, kPassif[static_cast<size_t>(l)]);
        ecrit("FBICOL4" + n, FormatMontantTexte(r.montant(p, 7 + l), false));
    }

    // Entries run against the series numbers, assets from 6 to 1 and liabilities from 13 to 7. The
    // count written after the loop must follow this array's size.
    static constexpr std::array<Legende, 13> kLegende = {{{"Capital souscrit non appelé", 6},
                                                          {"Actif immobilisé", 5},
                                                          {"Stocks", 4},
                                                          {"Créances", 3},
                                                          {"Disponibilités", 2},
                                                          {"Comptes de régularisation", 1},
                                                          {"Capitaux propres", 13},
                                                          {"Provisions pour risques et charges", 12},
                                                          {"Dettes financières", 11},
                                                          {"Dettes d'exploitation", 10},
                                                          {"Dettes diverses", 9},
                                                          {"Concours bancaire courant", 8},
                                                          {"Comptes de régularisation", 7}}};
    for (size_t k = 0; k < kLegende.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        ecrit("FBIGRCOL" + n, CouleurLegende(CouleurSerieBilan(kLegende[k].serie)));
        ecrit("FBIGRCLIB" + n, kLegende[k].libelle);
    }
    EcritVariableEntier(prefixe, d + "FBINB2", 13);
    ecrit("FBIGRNOM", FichierGraphe("BIL", annee));
}

// Profit (row 6) and loss (row 11) are separate rows, each counted only when its whole part is
// above 0. The two tests steer the sentence, the table rows and the legend together, so these must
// keep using the same flags.
void chapitreResultat(const std::string& prefixe, const Releve& r, int p, int annee)
{
    const std::string d = std::to_string(p);
    auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(prefixe, d + nom, valeur); };
    const std::string& benefice = r.montant(p, 6);
    const std::string& perte = r.montant(p, 11);
    const bool positif = PartieEntiere(benefice) > 0;
    const bool negatif = PartieEntiere(perte) > 0;

    ecrit("CRSLG1", "Compte de résultat " + std::to_string(annee));
    if (LibelleUnite == "K€")
        ecrit("CRSLG2", "(en K€)");
    std::string phrase = "L'étude de l'activité de l'entreprise " + nomEntreprise();
    phrase += p == 1 ? ", à travers le compte de résultat, permet de mettre en évidence, pour l'exercice " + std::to_string(annee) + ", un résultat net "
                     : ", pour l'exercice " + std::to_string(annee) + ", met en évidence un résultat net ";
    if (positif)
        phrase += "positif de " + FormatMontantTexte(benefice, false) + " " + LibelleUnite + ".";
    if (negatif)
        phrase += "négatif de " + FormatMontantTexte(perte, false) + " " + LibelleUnite + ".";
    if (PartieEntiere(benefice) + PartieEntiere(perte) == 0)
        phrase += "égal à zéro.";
    ecrit("CRSLG3", phrase);

    struct Cellules {
        const char* charge;
        int ligneCharge;
        const char* produit;
        int ligneProduit;
    };
    // The printed order differs from the stored one: printed row 1 pairs statement rows 5 and 10,
    // and the totals on printed row 6 read rows 7 and 12.
    static constexpr std::array<Cellules, 6> kTable = {{{"Consommations matières", 5, "Production stockée, immobilisée", 10},
                                                        {"Salaires et charges", 4, "Chiffre d'affaires H.T.", 9},
                                                        {"Autres charges", 3, "Autres produits", 8},
                                                        {"Impôts sur les sociétés", 2, "Pertes", 11},
                                                        {"Dotations aux amortissements", 1, "Bénéfice", 6},
                                                        {"Total Charges", 7, "Total Produits", 12}}};
    for (size_t i = 0; i < kTable.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        ecrit("CRSCOL1" + n, kTable[i].charge);
        ecrit("CRSCOL2" + n, FormatMontantTexte(r.montant(p, kTable[i].ligneCharge), false));
        // Index 3 carries the loss and index 4 the profit on the right-hand side. Without that
        // result only the charge on the left, already written above, appears.
        if ((i == 3 && !negatif) || (i == 4 && !positif))
            continue;
        ecrit("CRSCOL3" + n, kTable[i].produit);
        ecrit("CRSCOL4" + n, FormatMontantTexte(r.montant(p, kTable[i].ligneProduit), false));
    }
    EcritVariableEntier(prefixe, d + "CRSNB", 5);

    static constexpr std::array<Legende, 10> kLegende = {{{"Consommations matières", 6},
                                                          {"Salaires et charges", 5},
                                                          {"Autres charges", 4},
                                                          {"Impôts sur les sociétés", 3},
                                                          {"Dotations aux amortissements", 2},
                                                          {"Bénéfice", 1},
                                                          {"Production stockée, immobilisée", 10},
                                                          {"Chiffre d'affaires H.T.", 8},
                                                          {"Autres produits", 7},
                                                          {"Pertes", 1}}};
    for (size_t k = 0; k < kLegende.size(); ++k) {
        // Index 5 is the profit and 9 the loss, so these tests depend on the array order. A
        // skipped entry keeps its number, and the count below stays 10.
        if ((k == 5 && !positif) || (k == 9 && !negatif))
            continue;
        const std::string n = std::to_string(k + 1);
        ecrit("CRSCOUL" + n, CouleurLegende(CouleurSerieCompteResultat(kLegende[k].serie)));
        ecrit("CRSLIBE" + n, kLegende[k].libelle);
    }
    EcritVariableEntier(prefixe, d + "CRSNB2", 10);
    ecrit("CRSGRNOM", FichierGraphe("RES", annee));
}

} // namespace

namespace document_finances {

// A text starting with $ passes through unchanged. Otherwise the low 24 bits of the colour are
// written as six hex digits, 255 giving $0000FF; the mask also keeps the text within the buffer.
std::string CouleurLegende(const std::string& couleur)
{
    if (!couleur.empty() && couleur[0] == '$')
        return couleur;
    char texte[16];
    std::snprintf(texte, sizeof texte, "$%06X", static_cast<unsigned>(CouleurDescripteur(couleur) & 0xFFFFFF));
    return texte;
}

// No separator is added after RepertoireTravail, so it has to end with one. BIL and 2021 give
// BIL2021.WMF; the file itself is not checked here.
std::string FichierGraphe(const std::string& genre, int annee)
{
    return RepertoireTravail + genre + EntierEnChaine(annee, 4) + ".WMF";
}

// Takes its values from the SOCIETE buffer and the study years at construction, so the buffer must
// already hold the right company. Members initialise in the order the class declares them: cloture
// must precede annee, debut must precede depart, and the two etude flags must precede precedente
// and anterieure. For a study of 2020 to 2021, etudePrecedente is true and etudeAnterieure false,
// since the difference of 1 is not above 1.
ColonnesAnnees::ColonnesAnnees()
    : cloture(Gauche(SOCIETE.text(societe::FinEtude), 4))
    , debut(Gauche(SOCIETE.text(societe::DebutEtude), 4))
    , annee(PartieEntiere(cloture))
    , depart(PartieEntiere(debut))
    , etudePrecedente(AnneeDebutEtude != AnneeFinEtude)
    , etudeAnterieure(AnneeFinEtude - AnneeDebutEtude > 1)
    , precedente(etudePrecedente && annee - 1 >= depart)
    , anterieure(etudeAnterieure && annee - 2 >= depart)
{
}

// Gives the printed column of a line's year, or 0 for a line to leave out, which callers use as
// their test. With a close in 2021, a three-year study maps 2021 to 2, 2020 to 3 and 2019 to 4.
// Years are compared as text, which orders four-digit years correctly.
int ColonnesAnnees::colonne(const std::string& anneeLigne, bool parNombre) const
{
    if (anneeLigne < debut)
        return 0;
    if (etudeAnterieure && anneeLigne == std::to_string(annee - 2))
        return 4;
    if (etudePrecedente && anneeLigne == std::to_string(annee - 1))
        return 3;
    // Both forms agree for a plain year such as 2021; they differ only when the closing text is
    // not written like a plain number.
    if (anneeLigne == (parNombre ? std::to_string(annee) : cloture))
        return 2;
    return 0;
}

// Passes on the company's rows whose rubric begins with debut: 39 walks a whole group, a
// five-character code a single rubric. The callback must not move the RESULTAT cursor, because the
// loop steps on from it.
void ParcourtResultat(const std::string& debut, const std::function<void(const LigneResultat&)>& ligne)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    const int n = static_cast<int>(debut.size());
    for (HLitRecherche("RESULTAT", "CODCLEF17", societe + debut); !HEnDehors(); HLitSuivant("RESULTAT", "CODCLEF17")) {
        LigneResultat l{RESULTAT.text(resultat::RUBRIQUE), RESULTAT.text(resultat::LIBELLE),
                        RESULTAT.text(resultat::ANNEE), RESULTAT.real(resultat::MONTANT)};
        // Rows arrive in key order, so the first one from another company or rubric ends the walk.
        // Both company codes are padded to 8 before comparison.
        if (CompleteChaine(RESULTAT.text(resultat::CODSOC), 8) != societe || Gauche(l.rubrique, n) != debut)
            break;
        ligne(l);
    }
}

} // namespace document_finances

void PrepareBilan(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    const Releve r = litReleve("BIL");
    const int n = chapitres(FamilleOptions::EBILAN, r, [&](int position, int annee) { chapitreBilan(p, r, position, annee); });
    EcritVariableEntier(p, "FBIGRNBANNE", n);
}

void PrepareCompteResultat(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    const Releve r = litReleve("CPR");
    const int n = chapitres(FamilleOptions::ECPTERESULT, r, [&](int position, int annee) { chapitreResultat(p, r, position, annee); });
    EcritVariableEntier(p, "CRSNBANNE", n);
}

// The unit is set first because preparers test LibelleUnite for their captions. The selection is
// completed before anything is queued, so that the early return leaves no document behind.
void ImpFinances(const std::string& prefixe)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("DIVSOC", "CODSOC", societe);
    // Clearing keeps another company's unit from being used; with no row the unit falls back to €.
    if (HEnDehors() || DIVSOC.text(divsoc::CODSOC) != societe)
        DIVSOC.clear();
    LibelleUnite = SupprimeEspaces(DIVSOC.text(divsoc::UniteMontant)) == "2" ? "K€" : "€";

    std::string selection = "O,O,O,";
    bool chapitre = false;
    int position = 0; // of the balance-sheet and income-statement years
    for (const OptionEtude option : kOptionsSelection) {
        std::string drapeau = Gauche(DrapeauOptionEtude(option), 1);
        // A ticked statement prints the years ticked for it.
        const FamilleOptions annees = position < 3 ? FamilleOptions::EBILAN : FamilleOptions::ECPTERESULT;
        // In the year slots the statement option only opens the way and the year option decides:
        // index 4 tests ECPTERESULT for year 4 % 3 + 1 = 2. A statement ticked without a year
        // therefore does not count as a chapter.
        if (position < 6 && drapeau == "O")
            drapeau = Gauche(DrapeauOptionEtude({annees, std::to_string(position % 3 + 1)}), 1);
        ++position;
        // A missing flag becomes N, so the string keeps its 22 fields: 3 fixed ones, 18 from the
        // options and the closing one.
        selection += (drapeau.empty() ? std::string("N") : drapeau) + ",";
        chapitre = chapitre || drapeau == "O";
    }
    // Every chapter switched off: no document.
    if (!chapitre)
        return;
    selection += "O";
    const std::string p = Gauche(prefixe, 14);
    AjouteImpression("IWPIMPFIN", p, selection);

    CompleteDatesExercice();

    struct Section {
        OptionEtude option;
        void (*preparateur)(const std::string&);
    };
    // Each statement appears once here but three times in kOptionsSelection. A new section needs
    // an entry in both tables, or it would be selected without values or written without being
    // selected.
    static constexpr std::array<Section, 14> kSections = {{{EBILAN, PrepareBilan},
                                                           {ECPTERESULT, PrepareCompteResultat},
                                                           {ESIG, PrepareSIG},
                                                           {ESIG1, PrepareSIGCoutsFacteurs},
                                                           {EBILANFONCTA, PrepareBilanFonctionnelActif},
                                                           {EBILANFONCTP, PrepareBilanFonctionnelPassif},
                                                           {EBILANFONCTG, PrepareGraphiquesFonctionnels},
                                                           {EBILANLIQA, PrepareBilanLiquiditeActif},
                                                           {EBILANLIQP, PrepareBilanLiquiditePassif},
                                                           {EBILANLIQG, PrepareGraphiquesLiquidite},
                                                           {ECHIFFRESCLE, PrepareChiffresCles},
                                                           {ERATIOSL, PrepareRatiosLiquidite},
                                                           {ERATIOSF, PrepareRatiosFonctionnels},
                                                           {ERATIOSE, PrepareRatiosExploitation}}};
    // Only the section's own option is tested here. The years are tested in chapitres, so a
    // statement ticked without a year still writes its year count, as 0.
    for (const Section& s : kSections)
        if (OptionEtudeCochee(s.option))
            s.preparateur(p);
}
