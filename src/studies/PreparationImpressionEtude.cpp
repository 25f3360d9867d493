/*
 * Runs the computations that the ticked options of a study ask for, ahead of its printing. One
 * object lives for one run: it carries the wizard's selection, the trace callback and the shared
 * valuations through the sections, which run in a fixed order from the age pyramid to the pay
 * syntheses. Sections that work by staff category set the global CategorieCourante and then check
 * the contribution rates before computing, so those two steps must stay first and in that order.
 * The statement context is read once and serves both the payslip and the synthesis sections.
 */
#include "studies/ImpressionsEtude.h"

#include "ifc/EcritGraphesIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/CalculeEtudeCCA.h"
#include "studies/DocumentsEtude.h"
#include "studies/EtatsSalariesEtude.h"
#include "studies/EvaluationSociete.h"
#include "studies/GraphePyramideAges.h"
#include "studies/GraphesFinanciers.h"
#include "studies/LignesRemuneration.h"
#include "studies/OptionsEtude.h"
#include "studies/RetraitesPersonnes.h"
#include "studies/TableauxFinanciers.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using enum OptionEtude;

// One preparation: the wizard's choices, and what each computation is told.
class PreparationEtude {
public:
    // Keeps references to all three arguments and copies none, so they must outlive the object.
    PreparationEtude(const SelectionEtude& selection, const std::function<void(const std::string&)>& trace,
                     ValorisationsImpression& valorisations)
        : selection_(selection)
        , trace_(trace)
        , valorisations_(valorisations)
    {
    }

    void prepare();

private:
    // The computation about to run, for the trace.
    void appel(const std::string& nom) const
    {
        // An empty callback is legal and means no trace; calling an empty std::function would
        // throw.
        if (trace_)
            trace_(nom);
    }
    static void intitule(const std::string& texte) { AfficheChamp("INTITULE", texte); }
    // A section is ticked under a chain of keywords when the last row read,
    // stopping at the first flag that is not "N", says "O".
    static bool chaine(std::initializer_list<MotClefOption> motsClefs)
    {
        // Flags "N" then "O" give true. Flags "" then "O" give false, because the empty flag
        // already differs from "N" and ends the walk. With every flag at "N" the last one read
        // decides, again false. The order of the keywords therefore matters: a later one counts
        // only when those before it say "N".
        std::string drapeau;
        for (const MotClefOption& m : motsClefs) {
            drapeau = DrapeauOptionEtude(m);
            if (drapeau != "N")
                break;
        }
        return drapeau == "O";
    }

    void graphesDerniers(void (*graphe)(const std::string&, int16_t, int16_t), const char* nom) const;
    void graphesFin(void (*graphe)(const std::string&, int16_t, int16_t), const char* nom) const;
    void graphe(void (*graphe)(const std::string&, int16_t, int16_t), const char* nom, int16_t colonne,
                int16_t annee) const;
    void finances() const;
    void evaluation() const;
    void retraite() const;
    void bulletins() const;
    void syntheses() const;
    // What every statement of the study reads alike, read the first time one
    // is asked for.
    const ContexteEtats& etats() const
    {
        // Filled on first use, so a run without any statement never pays for this read. Later
        // calls return the same object, which keeps the references handed out valid for the whole
        // run.
        if (!etats_)
            etats_.emplace(ContexteEtats::lu(valorisations_.personnel()));
        return *etats_;
    }

    const SelectionEtude& selection_;
    const std::function<void(const std::string&)>& trace_;
    ValorisationsImpression& valorisations_;
    // Mutable because the const section methods fill it through etats().
    mutable std::optional<ContexteEtats> etats_;
};

void PreparationEtude::graphe(void (*graphe)(const std::string&, int16_t, int16_t), const char* nom, int16_t colonne,
                              int16_t annee) const
{
    // The trace text repeats the arguments of the call below, with the leading "1" fixed in both
    // places; change them together.
    appel(std::string(nom) + ",1," + std::to_string(colonne) + "," + std::to_string(annee));
    graphe("1", colonne, annee);
}

// The charts of the study's last three years, the years the finance
// document shows; each from the statement's column of its year.
void PreparationEtude::graphesDerniers(void (*g)(const std::string&, int16_t, int16_t), const char* nom) const
{
    // For a study from 2018 to 2022 this draws 2020, 2021 and 2022 from columns 3, 4 and 5. For
    // one from 2021 to 2022 the max holds the start at 2021, giving columns 1 and 2, so no column
    // falls below 1.
    for (int annee = std::max<int>(AnneeDebutEtude, AnneeFinEtude - 2); annee <= AnneeFinEtude; ++annee)
        graphe(g, nom, static_cast<int16_t>(annee - AnneeDebutEtude + 1), static_cast<int16_t>(annee));
}

// Charts 1 to 3 of the study's last three years.
void PreparationEtude::graphesFin(void (*g)(const std::string&, int16_t, int16_t), const char* nom) const
{
    // Here the number passed is the position among the last three years, not the statement's
    // column: a study ending in 2022 gives 1 for 2020, 2 for 2021 and 3 for 2022. When it starts
    // in 2021, k = 2 is skipped and 2021 still gets 2, so the last year stays at 3 whatever the
    // length of the study.
    for (int16_t k = 2; k >= 0; --k)
        if (AnneeFinEtude - k >= AnneeDebutEtude)
            graphe(g, nom, static_cast<int16_t>(3 - k), static_cast<int16_t>(AnneeFinEtude - k));
}

void PreparationEtude::finances() const
{
    if (OptionEtudeCochee(EBILAN)) {
        intitule("Bilan");
        appel("ChargeBilan");
        ChargeBilan();
        appel("EcritTableauFinancier");
        EcritTableauFinancier();
        graphesDerniers(GrapheBilan, "GrapheBilan");
    }
    if (OptionEtudeCochee(ECPTERESULT)) {
        intitule("Compte de résultat");
        appel("ChargeCompteResultat");
        ChargeCompteResultat();
        appel("EcritTableauFinancier2");
        EcritTableauFinancier2();
        graphesDerniers(GrapheCompteResultat, "GrapheCompteResultat");
    }
    if (OptionEtudeCochee(EBILANFONCT)) {
        intitule("Bilan fonctionnel");
        appel("ValeursFondsRoulement");
        ValeursFondsRoulement("1");
        graphesFin(GrapheFondsRoulement, "GrapheFondsRoulement");
    }
    if (OptionEtudeCochee(EBILANLIQ)) {
        intitule("Bilan liquidité");
        appel("ValeursLiquidite");
        ValeursLiquidite("1");
        graphesFin(GrapheLiquidite, "GrapheLiquidite");
    }
    struct Annexe {
        OptionEtude option;
        const char* intitule;
        const char* nom;
        void (*calcul)();
    };
    // The functional and operating ratios read key figures (the working
    // capital need, the self-financing capacity): computed for this print
    // whether their section is ticked or not, never those an earlier print
    // left.
    const bool chiffresCles
        = OptionEtudeCochee(ECHIFFRESCLE) || OptionEtudeCochee(ERATIOSF) || OptionEtudeCochee(ERATIOSE);
    // The order of the table is part of the logic: ChargeAnnexe1 comes first because the
    // functional and operating ratios read the key figures it computes. Ticking ERATIOSF alone
    // thus runs ChargeAnnexe1, then ChargeAnnexe2.
    for (const Annexe& a : {Annexe{ECHIFFRESCLE, "Chiffres clés", "ChargeAnnexe1", ChargeAnnexe1},
                            Annexe{ERATIOSL, "Ratios liquidité", "ChargeAnnexe3", ChargeAnnexe3},
                            Annexe{ERATIOSF, "Ratios Fonctionnels", "ChargeAnnexe2", ChargeAnnexe2},
                            Annexe{ERATIOSE, "Ratios d'exploitation", "ChargeAnnexe4", ChargeAnnexe4}})
        if (a.option == ECHIFFRESCLE ? chiffresCles : OptionEtudeCochee(a.option)) {
            intitule(a.intitule);
            appel(a.nom);
            a.calcul();
        }
}

void PreparationEtude::evaluation() const
{
    // Read ahead of the method table, under a keyword of its own that is separate from those of
    // the methods.
    if (OptionEtudeCochee(EEVALUATION)) {
        appel("LitParametresEtude");
        LitParametresEtude();
    }
    struct Methode {
        OptionEtude option;
        const char* intitule;
        const char* nom;
        void (*calcul)();
    };
    // Each method under the synthesis or its own keyword.
    for (const Methode& m : {Methode{EEVAPAT, "Evaluation patrimoniale", "CalculeActifNet", CalculeActifNet},
                             Methode{EEVAGOOD, "Méthode GoodWill", "CalculeGoodwill", CalculeGoodwill},
                             Methode{EEVAREND, "Valeur de rendement", "CalculeValeurRendement", CalculeValeurRendement},
                             Methode{EEVAPROD, "Valeur de productivité", "CalculeValeurProductivite",
                                     CalculeValeurProductivite},
                             Methode{EEVAMIXTE, "Valeur combinée", "CalculeValeurMixte", CalculeValeurMixte},
                             Methode{EEVACASH, "Méthode des cash flows", "CalculeCashFlows", CalculeCashFlows},
                             Methode{EEVAPER, "Valeur de comparaison", "CalculeValeurPER", CalculeValeurPER}}) {
        // The detailed balance sheet is also loaded when only the goodwill method is ticked: flags
        // "N", "N", "O" load it here, while the net asset method itself is then skipped. Tying it
        // to the first table entry makes it run once, before either method.
        if (m.option == EEVAPAT && chaine({EEVASYN, EEVAPAT, EEVAGOOD})) {
            intitule("Actif net réévalué");
            appel("ChargeBilanDetail");
            ChargeBilanDetail();
        }
        // The synthesis flag is read first: "O" runs all seven methods whatever their own flags,
        // and "N" leaves the choice to each method's keyword.
        if (chaine({EEVASYN, m.option})) {
            intitule(m.intitule);
            appel(m.nom);
            m.calcul();
        }
    }
}

void PreparationEtude::retraite() const
{
    // Cleared once before the loops; clearing inside them would drop rows already written for an
    // earlier category.
    SupprimeLignesInterfa("A82");
    for (int c = 1; c <= 3; ++c) {
        const std::string categorie = std::to_string(c);
        CategorieCourante = categorie;
        VerifieTauxCotisations(valorisations_.personnel().effectif(c));
        appel("CalculeChargesCategorie," + categorie);
        // Computed for each of the three categories, even one whose retirement options are not
        // ticked.
        CalculeChargesCategorie(valorisations_.personnel());
        if (chaine({{FamilleOptions::ERETRAITEG, categorie}, {FamilleOptions::ERETRAITEP, categorie}})) {
            // The trailing comma in the trace stands for the empty second argument of the call.
            appel("CalculeRetraitesSalaries," + categorie + ",");
            CalculeRetraitesSalaries(categorie, "");
        }
    }
    // A second pass, so the personal charts start only after the first pass has gone through all
    // three categories. That pass leaves CategorieCourante at "3", hence the category is set and
    // its rates are checked again here.
    for (int c = 1; c <= 3; ++c) {
        const std::string categorie = std::to_string(c);
        CategorieCourante = categorie;
        if (!OptionEtudeCochee({FamilleOptions::ERETRAITEP, categorie}))
            continue;
        VerifieTauxCotisations(valorisations_.personnel().effectif(c));
        // The two lists are indexed differently: persons by the category itself (1 to 3), ticks by
        // category minus one (0 to 2).
        const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
        const std::vector<bool>& coches = selection_.retraite[static_cast<size_t>(c - 1)];
        // Ticks match persons by position. Stopping at the shorter list keeps both reads in range,
        // and a person without a tick entry gets no chart.
        for (size_t i = 0; i < personnes.size() && i < coches.size(); ++i) {
            if (!coches[i])
                continue;
            // Two charts per ticked person, the trace showing "0" for the first and "1" for the
            // second.
            for (bool simule : {false, true}) {
                appel("GrapheRetraite,1," + personnes[i].Code + "," + (simule ? "1" : "0"));
                GrapheRetraite("1", personnes[i].Code, simule);
            }
        }
    }
}

void PreparationEtude::bulletins() const
{
    SupprimeLignesInterfa("BSE");
    SupprimeLignesInterfa("BSS");
    SupprimeLignesInterfa("BZ");
    for (int c = 1; c <= 3; ++c) {
        CategorieCourante = std::to_string(c);
        VerifieTauxCotisations(valorisations_.personnel().effectif(c));
        const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
        const std::vector<bool>& coches = selection_.bulletins[static_cast<size_t>(c - 1)];
        // One unit of work per category, opened after the rate check and validated once its last
        // person is written.
        TransactionHF unite;
        // A person hired after the working date, even ticked, gets no statement.
        for (size_t i = 0; i < personnes.size() && i < coches.size(); ++i)
            if (coches[i] && PresenteALaDateEtude(personnes[i].Code)) {
                appel("EcritEtatsRemuneration," + personnes[i].Code);
                EcritEtatsRemuneration(etats(), personnes[i].Code);
            }
        unite.valide();
    }
}

void PreparationEtude::syntheses() const
{
    // Cleared before the category test, so the rows go even when no category is ticked.
    SupprimeLignesInterfa("BZ");
    for (int c = 1; c <= 3; ++c) {
        CategorieCourante = std::to_string(c);
        // Done before the selection test, so an unticked category also has its rates checked.
        VerifieTauxCotisations(valorisations_.personnel().effectif(c));
        if (!selection_.synthese[static_cast<size_t>(c - 1)])
            continue;
        TransactionHF unite;
        // The staff at the working date, as the headcounts count them.
        for (const PersonneEtude& p : selection_.personnes[static_cast<size_t>(c)]) {
            if (!PresenteALaDateEtude(p.Code))
                continue;
            appel("EcritSynthesesRemuneration," + std::to_string(c) + "," + p.Code);
            EcritSynthesesRemuneration(etats(), c, p.Code);
        }
        unite.valide();
    }
}

void PreparationEtude::prepare()
{
    if (OptionEtudeCochee(EHOMMES)) {
        intitule("Pyramide des âges");
        appel("GraphePyramideAges,1,0");
        GraphePyramideAges("1", "0", valorisations_.personnel());
    }
    HLitRecherche("INTERFA", "CODINT", "EIFCG3");
    // The code is compared again after the search, so a row is used only if it really is "EIFCG3",
    // trailing spaces aside.
    if (!HEnDehors() && SupprimeEspaces(INTERFA.text(interfa::CODE)) == "EIFCG3") {
        // Sized to three beforehand because the loop reads items 0 to 2. A text "O,N,O" puts "O",
        // "N" and "O" in QualitesRetenues 1 to 3, only the first character of each item being
        // kept. This must precede EcritGraphesIFC.
        std::vector<std::string> items(3);
        DecoupeCaractere(INTERFA.longText(), items, ",", 3);
        for (size_t c = 1; c <= 3; ++c)
            QualitesRetenues[c] = Gauche(items[c - 1], 1);
        appel("EcritGraphesIFC");
        EcritGraphesIFC(valorisations_);
    }
    finances();
    evaluation();
    if (OptionEtudeCochee(ECCA)) {
        intitule("Comptes courants d'associés");
        appel("CalculeEtudeCCA");
        CalculeEtudeCCA();
    }
    // These keywords without a category open the section; retraite() then tests the same pair
    // again for each category.
    if (chaine({ERETRAITEG, ERETRAITEP})) {
        intitule("Calcul de la retraite");
        retraite();
    }
    // This section computes nothing beyond the rate check of each category.
    if (chaine({EPREVOYANG, EPREVOYANP})) {
        intitule("Calcul de la prévoyance");
        for (int c = 1; c <= 3; ++c) {
            CategorieCourante = std::to_string(c);
            appel("VerifieTauxCotisations," + CategorieCourante);
            VerifieTauxCotisations(valorisations_.personnel().effectif(c));
        }
    }
    if (OptionEtudeCochee(EBULPAI)) {
        intitule("Etablissement des bulletins");
        bulletins();
    }
    if (OptionEtudeCochee(EBULPAIZ)) {
        intitule("Création de la synthèse des salaires");
        syntheses();
    }
}

} // namespace

void PrepareImpressionEtude(const SelectionEtude& selection, const std::function<void(const std::string&)>& trace)
{
    // Valuations made for this run alone; a caller that already holds some uses the other overload
    // to share them.
    ValorisationsImpression valorisations;
    PrepareImpressionEtude(valorisations, selection, trace);
}

void PrepareImpressionEtude(ValorisationsImpression& valorisations, const SelectionEtude& selection,
                            const std::function<void(const std::string&)>& trace)
{
    // The statements re-read the person and the rates of each person.
    const MemoLecturesHF lectures;
    // The temporary lives until the end of this statement, so the references it holds stay valid
    // throughout prepare(), and `lectures` outlives it.
    PreparationEtude(selection, trace, valorisations).prepare();
}
