/*
 * Queues the company valuation document and fills two of its parts itself, the hypotheses and the
 * net assets. ImpEvaluation first submits the ticked chapters, then loads the DIVSOC row, sets the
 * shared LibelleUnite and runs the preparers, which write named texts under one prefix through
 * Valeurs. The unit has to be set before the preparers run, because titles and sentences read it.
 * The helpers in document_evaluation (company data, amount texts, DIVSOC loading) also serve the
 * other method chapters.
 */
#include "studies/DocumentEvaluation.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"
#include "studies/DocumentEvaluation_p.h"
#include "studies/DocumentsEtude.h"
#include "studies/EvaluationSociete_p.h"
#include "studies/OptionsEtude.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace document_evaluation {

// Reads the open company's name, capital, nominal value and study years. The row found counts only
// if its key equals the 8-character code; otherwise the default structure is returned, so callers
// must cope with an empty name.
SocieteEvaluation LitSocieteEvaluation()
{
    SocieteEvaluation s;
    KeptRecord garde(SOCIETE, "CODSOC");
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code)
        return s;
    s.nom = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
    s.capital = SOCIETE.real(societe::CAPITAL);
    s.nominal = SOCIETE.real(societe::VALPART);
    // The year is the first four characters of the stored date: a text starting with "2024" gives
    // 2024.
    s.anneeDebut = ChaineEnEntier(Gauche(NettoieChaine(SOCIETE.text(societe::DebutEtude), 3), 4));
    s.anneeFin = ChaineEnEntier(Gauche(NettoieChaine(SOCIETE.text(societe::FinEtude), 3), 4));
    return s;
}

// Leaves the open company's DIVSOC row current for the caller, who reads its fields directly
// afterwards. When no row matches, the record is cleared so that another company's rates or unit
// are not picked up.
void LitDivsoc()
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("DIVSOC", "CODSOC", code);
    if (HEnDehors() || DIVSOC.text(divsoc::CODSOC) != code)
        DIVSOC.clear();
}

// Amount without the currency sign. The result can be empty, which tableauActifNet tests for; the
// formula chapters use the "Phrase" formatters instead, to get a "0".
std::string Montant(std::string_view valeur)
{
    return FormatMontantTexte(valeur, false);
}

std::string MontantMonnaie(std::string_view valeur)
{
    return FormatMontantTexte(valeur, true);
}

// Writes one text under the prefix held by the object. `indice` carries the table row apart from
// the name, so a column keeps one name, such as "PATCOL3", over all its rows.
void Valeurs::operator()(std::string_view nom, std::string_view valeur, std::string_view indice) const
{
    EcritVariable(prefixe_, nom, valeur, indice);
}

void Valeurs::entier(std::string_view nom, int valeur) const
{
    EcritVariableEntier(prefixe_, nom, valeur);
}

} // namespace document_evaluation

using namespace document_evaluation;

namespace {

// The "EV1" rows of the open company from line 1, up to the total line
// (excluded); `ligne` gets each row's values. True when the walk stopped on
// the total line, whose values are then in `total`.
template <typename Ligne>
bool parcourtActifNet(Ligne ligne, std::vector<std::string>& total)
{
    // "EV1" and the 8-character code make 11 characters, padded to 12 behind 14 blanks to form the
    // search key. The blanks stand where the CODE field is, hence the test for an empty CODE
    // below.
    const std::string mot = Majuscule("EV1" + CompleteChaine(CodeSocieteCourante, 8));
    for (HLitRecherche("INTERFA", "CODINT", std::string(14, ' ') + CompleteChaine(mot, 12)); !HEnDehors();
         HLitSuivant("INTERFA", "CODINT")) {
        // The index runs on into other companies and methods, so the walk ends at the first row
        // whose CODE is filled or whose key word differs.
        if (!EstVide(INTERFA.text(interfa::CODE)) || NettoieChaine(INTERFA.text(interfa::MOTCLEF), 2) != mot)
            break;
        std::vector<std::string> valeurs(kValeursEvaluation);
        DecoupeCaractere(INTERFA.longText(), valeurs, ",", kValeursEvaluation);
        // Shifts the values by one so that indexes count from 1: v[2] is the second value of the
        // row's text. The indexes used by the callers rely on this empty element 0.
        valeurs.insert(valeurs.begin(), std::string());
        // The total line is recognised by its text starting with "77999". It goes to `total` and
        // not to `ligne`, so callers number and format it themselves.
        if (Gauche(INTERFA.longText(), 5) == "77999") {
            total = std::move(valeurs);
            return true;
        }
        ligne(valeurs);
    }
    // No total line was met: `total` is untouched and must not be indexed, though `ligne` may
    // already have received detail rows.
    return false;
}

// The lines of the revalued net assets are the rubrics of list "77", which
// the program does not ship: a dossier without them gets no line.
bool listeActifNetVide()
{
    // The row reached need not be 77100 itself: a key starting with "77" is enough to show that
    // the list is filled.
    HLitRecherche("RUBRIQUE", "CODRUBR", "77100");
    return HEnDehors() || Gauche(RUBRIQUE.keyText(1), 2) != "77";
}

const char* const kListeActifNetVide = "Les rubriques de l'actif net réévalué (liste 77 des rubriques) ne sont pas "
                                       "renseignées dans ce dossier : l'actif net ne peut être détaillé et vaut 0.";

// Writes the net-asset table row by row: headings, one row per "EV1" line, the total, then the
// value per share. Without a total line the last two are left out, but detail rows already written
// stay and are counted.
void tableauActifNet(const Valeurs& ecrit, const SocieteEvaluation& societe, bool reevalue)
{
    const bool vide = listeActifNetVide();
    ecrit("PATLG2", vide ? kListeActifNetVide : "Les différentes valeurs composant l'actif net prises dans le bilan sont des valeurs à la "
                                                "clôture des différents exercices. Les valeurs réelles se substituent à ces valeurs "
                                                "comptables pour donner l'actif net réévalué.");
    // `r` is the row being written, starting at the heading row. Both lambdas below hold it by
    // reference, so it must be increased before a row's cells are written.
    int r = 1;
    const std::string entete = rowNumber(r);
    // A past year gets a heading only if the study covers it. With a study from 2023 to 2024, 2023
    // is titled and 2022 is not.
    const bool n2 = societe.anneeFin - 2 >= societe.anneeDebut;
    const bool n1 = societe.anneeFin - 1 >= societe.anneeDebut;
    if (n2)
        ecrit("PATCOL5", std::to_string(societe.anneeFin - 2), entete);
    if (n1)
        ecrit("PATCOL4", std::to_string(societe.anneeFin - 1), entete);
    ecrit("PATCOL3", std::to_string(societe.anneeFin), entete);
    if (reevalue)
        ecrit("PATCOL2", "Réévalué", entete);

    // Amounts of N-2, N-1, N and the revalued one at values a, b, c, d; with
    // `zero`, a column that has a heading shows 0 rather than nothing.
    auto montants = [&](const std::vector<std::string>& v, int a, int b, int c, int d, bool zero = false) {
        const std::string ligne = rowNumber(r);
        // `i` is the index in the row's values; `titree` tells whether the column has a heading.
        // An untitled column stays blank even when `zero` is asked for.
        const auto cellule = [&](int i, bool titree) {
            const std::string m = Montant(v[static_cast<size_t>(i)]);
            return m.empty() && zero && titree ? std::string("0") : m;
        };
        ecrit("PATCOL5", cellule(a, n2), ligne);
        ecrit("PATCOL4", cellule(b, n1), ligne);
        ecrit("PATCOL3", cellule(c, true), ligne);
        if (reevalue)
            ecrit("PATCOL2", cellule(d, true), ligne);
    };
    std::vector<std::string> total;
    const bool trouve = parcourtActifNet(
        [&](const std::vector<std::string>& v) {
            ++r;
            ecrit("PATCOL1", v[2], rowNumber(r));
            // Detail rows hold one amount per column, at 3 to 6. The total row holds pairs, amount
            // then value per share, so its amounts are at 3, 5, 7, 9 and its per-share values at
            // 4, 6, 8, 10.
            montants(v, 3, 4, 5, 6);
        },
        total);
    if (trouve) {
        ++r;
        ecrit("PATCOL1", total[2] + " " + LibelleUnite, rowNumber(r));
        // Without the lines of list 77 the net assets are 0, as the sentence
        // above the table says.
        montants(total, 3, 5, 7, 9, vide);
        // The per-share row needs both a nominal value and a capital, since without them there is
        // no number of shares to divide by.
        if (societe.nominal != 0 && societe.capital != 0) {
            ++r;
            ecrit("PATCOL1", "Valeur par action (€)", rowNumber(r));
            montants(total, 4, 6, 8, 10);
        }
    }
    // Number of the last row written, headings included: five detail lines, the total and the
    // per-share row give 8.
    ecrit.entier("PATNB", r);
}

// Splits the revalued total among the associates. The walk over "EV1" serves only to reach the
// total line, hence the empty row callback; without that line "PATNB2" is 0 and no text is
// written.
void repartitionAssocies(const Valeurs& ecrit)
{
    std::vector<std::string> total;
    if (!parcourtActifNet([](const std::vector<std::string>&) {}, total)) {
        ecrit.entier("PATNB2", 0);
        return;
    }
    ecrit("PATLG3", listeActifNetVide() ? std::string(kListeActifNetVide) : "Selon l'approche de l'actif net réévalué, la valeur économique de l'entreprise est de " + FormatMontantTextePhrase(total[9], false) + " " + LibelleUnite + ".");
    ecrit("PATLG4", "Avec cette hypothèse, la valeur détenue par chaque associé est la suivante :");
    ecrit("PATCOL2", "%", rowNumber(1, 4));
    ecrit("PATCOL3", "Valeur", rowNumber(1, 4));
    ecrit("PATCOL1", "Nom", rowNumber(2, 4));
    ecrit("PATCOL2", "détenu", rowNumber(2, 4));
    ecrit("PATCOL3", "détenue", rowNumber(2, 4));
    // Shares are taken from the whole part of the total: 250000.75 counts as 250000, so a part of
    // 0.25 gives 62500.
    const double valeur = std::trunc(ChaineEnReel(total[9]));
    // Rows 1 and 2 hold the two-line heading, so the first associate is on row 3.
    int r = 3;
    {
        KeptRecord garde(CLISOC, "CODCLISOC");
        const std::string code = CompleteChaine(CodeSocieteCourante, 8);
        for (HLitRecherche("CLISOC", "CODSOCCLI", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
             HLitSuivant("CLISOC", "CODSOCCLI")) {
            const double part = CLISOC.real(clisoc::PartCapital);
            // `part` is a fraction of 1. Persons not marked "O" as associates and parts that round
            // to nothing once multiplied by 100 are skipped without using up a row.
            if (CLISOC.text(clisoc::Associe) != "O" || Arrondi(part * 100) <= 0)
                continue;
            const std::string ligne = rowNumber(r, 4);
            ecrit("PATCOL1",
                  NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3),
                  ligne);
            ecrit("PATCOL2", ReelEnPourcentage(false, 2, part), ligne);
            ecrit("PATCOL3", FormatMontant(false, valeur * part), ligne);
            ++r;
        }
    }
    // Last row written; it is 2, the headings alone, when no associate qualifies.
    ecrit.entier("PATNB2", r - 1);
}

} // namespace

// Prepares nothing and leaves LibelleUnite as it was when AjouteDocument refuses the request.
void ImpEvaluation(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    struct Section {
        OptionEtude option;
        void (*preparateur)(const std::string&);
    };
    using enum OptionEtude;
    // Pairs each option with its preparer, in the order in which they run. The lambda is needed
    // because a function pointer cannot use the default value of `reevalue`.
    const Section sections[] = {{EEVAHYP, PrepareEvaHypotheses},
                                {EEVAPAT, [](const std::string& q) { PrepareEvaPatrimoniale(q, true); }},
                                {EEVAREND, PrepareEvaRendement},
                                {EEVAPROD, PrepareEvaProductivite},
                                {EEVAMIXTE, PrepareEvaMixte},
                                {EEVACASH, PrepareEvaCashFlows},
                                {EEVAPER, PrepareEvaPER},
                                {EEVAGOOD, PrepareEvaGoodwill},
                                {EEVASYN, PrepareEvaSynthese}};
    // The section options are read once, so the chapters requested and the preparers run agree.
    std::map<OptionEtude, bool> cochees;
    for (const Section& s : sections)
        cochees[s.option] = OptionEtudeCochee(s.option);
    // The net assets print in two chapters, the table and the associates'
    // shares, each under its own switch.
    const bool actifNet = cochees[EEVAPAT] && OptionEtudeCochee(EEVAPATA);
    const bool associes = cochees[EEVAPAT] && OptionEtudeCochee(EEVAPATB);
    // Ten flags for nine options, because EEVAPAT covers two chapters. Their order sets which
    // chapter each flag belongs to, so it must not be changed alone.
    if (!AjouteDocument("IWPIMPEVA", p,
                        {cochees[EEVAHYP], actifNet, associes, cochees[EEVAREND], cochees[EEVAPROD], cochees[EEVAMIXTE],
                         cochees[EEVACASH], cochees[EEVAPER], cochees[EEVAGOOD], cochees[EEVASYN]}))
        return;

    LitDivsoc();
    // Only a stored "2" selects thousands; any other value, including that of a cleared record,
    // gives "€".
    LibelleUnite = SupprimeEspaces(DIVSOC.text(divsoc::UniteMontant)) == "2" ? "K€" : "€";
    for (const Section& s : sections)
        if (cochees[s.option])
            s.preparateur(p);
}

// Loads DIVSOC itself, so it does not depend on the record ImpEvaluation left current.
void PrepareEvaHypotheses(const std::string& prefixe)
{
    const Valeurs ecrit(prefixe);
    ecrit("HYP", "1");
    LitDivsoc();
    ecrit("HYPLG1", "Les évaluations de l'entreprise " + LitSocieteEvaluation().nom + " sont faites sur la base des hypothèses suivantes :");
    struct Hypothese {
        const char* libelle;
        std::string valeur;
        const char* texte;
    };
    // Each value named, "0,00 %" at 0.
    const Hypothese hypotheses[] = {
        {"Taux de capitalisation des dividendes", ReelEnPourcentagePhrase(true, 2, DIVSOC.real(divsoc::TauxDividende)),
         "5 % est considéré comme un taux raisonnable par l'administration fiscale. Ce taux peut être augmenté "
         "pour une entreprise à hauts risques et diminué pour une entreprise à fortes immobilisations."},
        {"Taux de base", ReelEnPourcentagePhrase(true, 2, DIVSOC.real(divsoc::TauxBase)),
         "Taux de rendement auquel l'investisseur peut prétendre dans le cadre d'un arbitrage opéré par rapport "
         "à d'autres placements"},
        {"Taux de risque", ReelEnPourcentagePhrase(true, 2, DIVSOC.real(divsoc::TauxRisque)),
         "Taux directement lié à l'activité et à l'exploitation de l'entreprise."},
        {"Price Earning Ratio (PER)", FormatPourcentageReelPhrase(true, 2, DIVSOC.real(divsoc::PER)),
         "Dans une entreprise cotée prise par référence, il est défini comme le rapport entre le cours actuel de "
         "l'action et le bénéfice net estimé par action, pour l'exercice en cours."}};
    // Hypotheses take the odd indexes 1, 3, 5 and 7, which is why the count below is 7 and not 4.
    // A fifth one would need 9.
    int n = 1;
    for (const Hypothese& h : hypotheses) {
        const std::string indice = std::to_string(n);
        ecrit("HYPCOL1", h.libelle, indice);
        ecrit("HYPCOL2", h.valeur, indice);
        ecrit("HYPTXT", h.texte, indice);
        n += 2;
    }
    ecrit.entier("HYPNB", 7);
}

// Reads LibelleUnite, so the unit must be set beforehand. ImpEvaluation calls it on EEVAPAT alone,
// and the two sub-options are tested again here to choose what is written.
void PrepareEvaPatrimoniale(const std::string& prefixe, bool reevalue)
{
    const Valeurs ecrit(prefixe);
    ecrit("PAT", "1");
    // The unit goes in the titles of both chapters: the associates' values
    // are in it too.
    ecrit("PATLG1", LibelleUnite == "K€" ? "(en K€)" : "(en €)");
    // Without revaluation the table is written whatever the option says; otherwise an unticked
    // EEVAPATA gives a row count of 0.
    if (OptionEtudeCochee(OptionEtude::EEVAPATA) || !reevalue)
        tableauActifNet(ecrit, LitSocieteEvaluation(), reevalue);
    else
        ecrit.entier("PATNB", 0);
    if (reevalue && OptionEtudeCochee(OptionEtude::EEVAPATB))
        repartitionAssocies(ecrit);
}
