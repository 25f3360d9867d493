#include "ifc/EcransIFC.h"

#include "ifc/ApercuIFC.h"
#include "ifc/ConventionsIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/EcransMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/GraphesIFC.h"
#include "ifc/IndemniteDepart.h"
#include "payroll/EtatSalarie.h"
#include "ifc/OptionsIFC.h"
#include "ifc/RapportsPassifIFC.h"
#include "ifc/ResultatsIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "pensions/CarriereClient.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

namespace {

const std::string kPileDetail = "IFC**1";

std::string fenetre(const std::string& base)
{
    return CodeLogiciel == "IFC" ? base + "_IFC" : base;
}

std::string reponseCourte()
{
    return Gauche(ReponseWinDev, 3);
}

void toutesCategories()
{
    QualitesRetenues = {"", "O", "O", "O"};
}

// "QUA": the window switches become the retained categories.
void relitCategories()
{
    for (int c = 1; c <= 3; ++c) {
        std::string v;
        RecupereChamp("QUALITE," + std::to_string(c), -1, v);
        QualitesRetenues[static_cast<size_t>(c)] = v == "O" || v == "1" ? "O" : "N";
    }
}

bool detailOuvert()
{
    return PileFenetres.find(kPileDetail) != std::string::npos;
}

// The liability of the entries valued: the sum of the persons' liabilities
// each rounded to the euro, as the results window and the printed study
// total them (one figure for the dossier, whatever the window).
double passifEntrees()
{
    long double total = 0;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        total += TableauxIFC[i].Passif;
    return static_cast<double>(total);
}

// The liability of the company valued afresh (passifEntrees), the entries in
// the order of the names. Only in the short layout (0 otherwise); the entries
// are then left valued, in the order of the layout, and `valorisation` holds
// what the valuation gave.
// Runs the writes of a calculation: results that cannot be stored are still
// shown, and said once (`dit`), about them, for all the calculations of the
// windows, instead of a box for each write.
void calculeEtConserve(bool& dit, const std::function<void()>& calcul)
{
    const EchecsEcritureHF echecs;
    calcul();
    const EchecEcritureHF* echec = echecs.premier();
    if (!echec || dit)
        return;
    dit = true;
    std::string message = "Les résultats du calcul n'ont pas pu être enregistrés dans le dossier de données « "
        + echec->dossier + " »" + (echec->cause.empty() ? "" : " : " + echec->cause)
        + ". Ils sont affichés, mais ne sont pas conservés.";
    if (echec->sansPlace)
        message += " Libérez de la place sur ce disque.";
    BoiteMessage("Erreur", message, BoutonsOk);
}

double totalPassif(std::optional<ResultatValorisationIFC>& valorisation, SuiviValorisationIFC* suivi = nullptr)
{
    if (!AffichageSyntheseIFC)
        return 0;
    AffichageSyntheseIFC = false;
    valorisation = suivi ? suivi->calcule() : CalculeIFCSalaries();
    const double total = passifEntrees();
    AffichageSyntheseIFC = true;
    TrieSalariesIFC();
    return total;
}

// The IFC result window of the layout, with the notice of an agreement that
// cannot be processed automatically: that of the last person `valorisation`
// valued; before any valuation, the agreement row the CCN buffer holds.
void ouvreFenetreResultats(const std::optional<ResultatValorisationIFC>& valorisation)
{
    OuvreFenetreListe(fenetre(AffichageSyntheseIFC ? "IFC1" : "IFC2"));
    const bool nonTraitee = valorisation && valorisation->conventionNonTraitee
        ? *valorisation->conventionNonTraitee
        : drapeauConventionNonTraitee(CCN) == "O";
    if (nonTraitee) {
        ExecuteWinDev("INFO,Les spécificités de la convention collective ne permettent pas de la traiter "
                      "automatiquement. Le minimum légal est appliqué, ou les règles de la convention lorsqu'elles "
                      "sont saisies et plus favorables. Ces règles se saisissent par le menu « Simulations », "
                      "« Conventions collectives et règles IFC », bouton « Modifier ».");
        ExecuteWinDev("execute,AIDE.Clic");
    }
    toutesCategories();
}

void afficheManuel(bool manuel, const char* horsManuel)
{
    AfficheChamp("IFCMANUEL", manuel ? "O" : "N");
    if (manuel) {
        ExecuteWinDev("ECRAN,SELECTION,+,NBANNEE");
        ExecuteWinDev("ECRAN,SELECTION,+,TABLE1");
        ExecuteWinDev("ECRAN,SELECTION,+,CLICAGE1");
    } else {
        ExecuteWinDev("ECRAN,SELECTION,G,NBANNEE");
        ExecuteWinDev("ECRAN,SELECTION,G,TABLE1");
        ExecuteWinDev(std::string("ECRAN,SELECTION,") + horsManuel + ",CLICAGE1");
    }
}

std::string cle(const std::string& code)
{
    return CompleteChaine(Gauche(code, 9), 9) + CompleteChaine(CodeSocieteCourante, 8);
}

bool periodesConnues(const std::string& code)
{
    const std::string debut = cle(code);
    HLitRecherche("PERIOCLI", "CODCLISOCPER", debut);
    return !HEnDehors() && PERIOCLI.keyText(1).compare(0, debut.size(), debut) == 0;
}

// Years insured before the company from the career: the quarters of the
// periods less those since the hiring, in whole years, never below 0.
int32_t anneesAvantEntreprise(const std::string& code, const std::string& entree)
{
    double q = TrimestresActivite(code, CodeSocieteCourante);
    q -= std::trunc(DureeEnAnnees(entree, DateDuJour(0), 0) * 4);
    q = std::trunc(q) / 4;
    return std::max<int32_t>(0, static_cast<int32_t>(std::trunc(q)));
}

std::string ligneAge(int16_t age, const TResultatIndemnite& r)
{
    std::string ligne = ReelEnChaine(-2, 0, age) + "\t" + r.AnneeDepart + "\t" + ReelEnChaine(-5, 2, r.AncienneteDepart);
    for (int c = 1; c <= 2; ++c) {
        const ColonneIndemnite& col = r.Colonne[static_cast<size_t>(c)];
        const double charges = col.Charges.valeur();
        ligne += "\t" + ReelEnChaine(-6, 3, col.NbMois.valeur()) + "\t" + ReelEnChaine(-9, 0, col.Montant.valeur() - charges) + "\t" + ReelEnChaine(-9, 0, charges);
    }
    return ligne;
}

// Writes the detail window's fields into the person `code` (nothing when it
// is gone); `volontaire` and `miseRetraite` are the ages it showed. False
// when the write failed.
bool enregistreDetail(const std::string& code, bool manuel, int16_t volontaire, int16_t miseRetraite)
{
    std::string annees, colonne, ligne;
    RecupereChamp("NBANNEE", -1, annees);
    RecupereChamp("X01", -1, colonne);
    RecupereChamp("Y01", -1, ligne);
    HLitRecherche("CLISOC", "CODCLISOC", cle(code));
    if (HEnDehors() || CLISOC.keyText(1) != cle(code))
        return true;
    CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(ChaineEnEntier(annees)), clisoc::NbCotisee);
    CLISOC.setText(clisoc::IFCMANUEL, manuel ? "O" : "N");
    const int32_t choix = ChaineEnEntier(colonne);
    const auto age = static_cast<int16_t>(ChaineEnEntier(ligne) + 59);
    // Without a chosen cell the stored ages stay. Ages chosen other than the
    // stored ones are the person's own from now on: the company's options no
    // longer set them.
    if (choix == 1 || choix == 2) {
        const int16_t nouveauVolontaire = choix == 1 ? age : int16_t{0};
        const int16_t nouvelleMiseRetraite = choix == 2 ? age : int16_t{0};
        if (nouveauVolontaire != volontaire || nouvelleMiseRetraite != miseRetraite)
            CLISOC.setText(clisoc::IFCMANUEL, "O");
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, nouveauVolontaire);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, nouvelleMiseRetraite);
    }
    CLISOC.setText(clisoc::MARQUE, "E");
    HModifie("CLISOC");
    return hfLastWriteStatus() != HFWriteStatus::Failed;
}

// The detail window; the options are applied again on leaving when they
// changed since `suivi` last applied them.
void detail(SuiviOptionsIFC& suivi)
{
    OuvreFenetrePile(fenetre("IFC3"), kPileDetail);
    AfficheImageEditeur();
    calculeEtConserve(suivi.echecResultatsDit(), [] { ChargeSalarieIFC(); });
    const std::string code = CodePersonneCourante;
    ChargeConventionIFC(CLISOC.text(clisoc::CodeConvention));
    const int16_t volontaire = CLISOC.integer(clisoc::AgeDepartVolontaire);
    const int16_t miseRetraite = CLISOC.integer(clisoc::AgeMiseRetraite);
    const std::string entree = CLISOC.text(clisoc::DateEntreprise);
    bool manuel = CLISOC.text(clisoc::IFCMANUEL) == "O";

    AfficheChamp("NOM",
                 NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
    AfficheChamp("NBANNEE", ReelEnChaine(-2, 0, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee)));
    const std::vector<uint8_t> personne = CLISOC.save();
    if (periodesConnues(code))
        ExecuteWinDev("Ecran,Selection,+,CALCUL");
    CLISOC.restore(personne);

    ExecuteWinDev("Table,Supprime,TABLE1,*");
    bool legal = false;
    const SalarieIFC salarie = SalariePrepareIFC();
    const ReglesConventionIFC regles = ReglesConventionIFC::chargees();
    const ContexteEtats run = ContexteEtats::lu();
    for (int16_t age = 60; age <= 75; ++age) {
        const TResultatIndemnite r = IndemniteSalarieIFC(salarie, age, regles, &run);
        if (!legal && EstVide(r.MarqueLicenciement)) {
            legal = true;
            AfficheChamp("AGELEGAL", std::to_string(age - 60));
        }
        AjouteLigneTableWinDev("TABLE1", ligneAge(age, r));
        if (age == volontaire) {
            AfficheChamp("X01", "1");
            AfficheChamp("Y01", std::to_string(age - 59));
        }
        if (age == miseRetraite) {
            AfficheChamp("X01", "2");
            AfficheChamp("Y01", std::to_string(age - 59));
        }
    }
    ExecuteWinDev("execute,P_CROIX.Clic");
    ExecuteWinDev("execute,P_AGELEGAL.Clic");
    afficheManuel(manuel, "-");

    std::string reponse;
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        reponse = reponseCourte();
        if (reponse == "MAN") {
            std::string v;
            RecupereChamp("IFCMANUEL", -1, v);
            manuel = v == "O";
            afficheManuel(manuel, "I");
        } else if (reponse == "CAL") {
            AfficheChamp("NBANNEE", ReelEnChaine(-2, 0, anneesAvantEntreprise(code, entree)));
        }
        if (reponse == "ESC")
            break;
        if (reponse != "TF0" && reponse != "XYZ")
            continue;
        // A save that failed is said: the window keeps what was typed.
        const IssueEnregistrement issue = EnregistreFiche([&] {
            return enregistreDetail(code, manuel, volontaire, miseRetraite);
        });
        if (issue != IssueEnregistrement::Echec)
            break;
    }
    if (reponse == "ESC")
        calculeEtConserve(suivi.echecResultatsDit(), [&] { Recalcule_Options_generales(&suivi); });
    else
        RecalculeAgesApres("Les modifications du salarié sont enregistrées", &suivi);
    FermeFenetrePile(kPileDetail, reponse);
}

// The detail window of the current person. "XYZ" leaves it for the
// simulation pop-up (PileFermee set): the detail window closes then, so that
// the caller closes its own and the pop-up's works find the window stack free.
// True in that case.
bool detailVersMenu(SuiviOptionsIFC& suivi)
{
    detail(suivi);
    if (!PileFermee)
        return false;
    FermeFenetrePile(kPileDetail, "ESC");
    PileFermee = true;
    return true;
}

// The results window of one session: the persons' ages follow the options
// once, when `suivi` has not applied them yet; the company is valued once on
// entry (its warnings shown once), then after each answer, each valuation
// given again by `suivi` when nothing it reads changed since the last.
void resultats(std::string& reponse, SuiviOptionsIFC& suivi)
{
    const bool value = AffichageSyntheseIFC;
    std::optional<ResultatValorisationIFC> valorisation;
    double passif = 0;
    calculeEtConserve(suivi.echecResultatsDit(), [&] {
        Recalcule_Options_generales(&suivi);
        passif = totalPassif(valorisation, &suivi.valorisations());
    });
    ouvreFenetreResultats(valorisation);
    bool aValoriser = !value;
    do {
        if (aValoriser)
            calculeEtConserve(suivi.echecResultatsDit(), [&] { suivi.valorisations().calcule(); });
        aValoriser = true;
        AfficheResultatsIFC(reponse);
        if (reponse == "QUA") {
            relitCategories();
        } else if (reponse == "OPT") {
            std::string options;
            Options_generales(options, &suivi);
        } else if (reponse == "GRA") {
            AfficheGrapheIFC();
        } else if (reponse == "SOL") {
            // The detailed layout computed no total: the liability of the
            // entries it shows, valued in the order of the names as the
            // short layout's total is.
            SolutionIFC(value ? passif : passifEntrees());
        }
        if ((reponse == "SEL" || detailOuvert()) && detailVersMenu(suivi)) {
            reponse = "XYZ";
            break;
        }
    } while (reponse != "ESC" && reponse != "MED");
    FermeFenetreListe();
}

} // namespace

void EcranDetailIFC()
{
    SuiviOptionsIFC suivi;
    detail(suivi);
}

void EcranResultatsIFC(std::string& reponse)
{
    SuiviOptionsIFC suivi;
    resultats(reponse, suivi);
}

void EcranCalculIFC(std::string& code, SuiviOptionsIFC* suivi)
{
    // The ages the results window would value, whichever window comes first.
    if (suivi)
        suivi->entree();
    bool echecDitIci = false;
    bool& echecDit = suivi ? suivi->echecResultatsDit() : echecDitIci;
    calculeEtConserve(echecDit, [&] { Recalcule_Options_generales(suivi); });
    AlloueTableauxIFC();
    const bool value = AffichageSyntheseIFC;
    std::optional<ResultatValorisationIFC> valorisation;
    SuiviValorisationIFC* valorisations = suivi ? &suivi->valorisations() : nullptr;
    double passif = 0;
    calculeEtConserve(echecDit, [&] { passif = totalPassif(valorisation, valorisations); });
    ouvreFenetreResultats(valorisation);
    if (!value) {
        calculeEtConserve(echecDit, [&] {
            if (valorisations)
                valorisations->calcule();
            else
                CalculeIFCSalaries();
        });
    }
    // The results window under the financing one shows what it finances,
    // drawn before the financing window covers it (it waits for nothing).
    RemplitResultatsIFC();
    ExecuteWinDev("MULTITACHE");
    SolutionIFC(passif);
    if (detailOuvert()) {
        SuiviOptionsIFC suivi;
        detailVersMenu(suivi);
    }
    code = "ESC";
    FermeFenetreListe();
    LibereTableauxIFC();
}

void EcranPassifMedailles(std::string& reponse, std::string* erreurDite)
{
    ExecuteWinDev("Ouvre," + fenetre("PASSIFMEDAILLE"));
    AfficheImageEditeur();
    toutesCategories();
    std::string dite; // said once while the window stays open
    if (!erreurDite)
        erreurDite = &dite;
    do {
        CalculeMedaillesSalaries(erreurDite);
        AfficheResultatsMedailles(reponse);
        if (reponse == "QUA")
            relitCategories();
    } while (reponse != "ESC" && reponse != "RET");
    ExecuteWinDev("FERME");
}

void RemplitRecapitulatifIFC(std::string& reponse)
{
    const std::vector<uint8_t> personne = CLISOC.save();
    const std::vector<R_PassifSocial> lignes = ListePassifSocial();

    for (int c = 1; c <= 3; ++c)
        AfficheChamp("QUALITE," + std::to_string(c), QualitesRetenues[static_cast<size_t>(c)]);
    AfficheChamp("DATESIMULE", DateDuJour(0));
    ExecuteWinDev("Table,Supprime,TABLE1,*");
    // Whole amounts, each rounded once, summed exactly.
    int64_t totaux[7] = {0, 0, 0, 0, 0, 0, 0};
    const std::span<const EntreeIFC> entrees = TableauxIFC.entrees(NbSalariesIFC);
    const std::span<const R_SALMed> medailles = MedaillesSalaries.lignes(NbSalariesMedailles);
    for (const R_PassifSocial& l : lignes) {
        const std::string& cat = l.Categorie;
        if (!(cat == "1" || cat == "2" || cat == "3") || QualitesRetenues[static_cast<size_t>(cat[0] - '0')] != "O")
            continue;
        HLitRecherche("CLISOC", "CODCLISOC", cle(l.Code));
        if (HEnDehors() || CLISOC.keyText(1) != cle(l.Code))
            CLISOC.clear();
        const MontantsPassifSocial m = MontantsLignePassifSocial(l, entrees, medailles);
        std::string ligne = MajusculeSansAccent(NettoieChaine(CLISOC.text(clisoc::NOM), 3)) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3) + "\t" + std::to_string(m.ifc) + "\t";
        if (m.avecMedailles) {
            for (int j = 1; j <= kMedailles; ++j) {
                const int64_t passif = m.medailles[static_cast<size_t>(j)];
                ligne += ReelEnChaine(-1, 0, static_cast<double>(passif)) + "\t";
                totaux[j + 1] += passif;
            }
        } else {
            ligne += "\t\t\t\t";
        }
        ligne += std::to_string(m.total) + "\t" + l.Code;
        AjouteLigneTableWinDev("TABLE,AJOUTE,TABLE1=" + ligne);
        totaux[1] += m.ifc;
        totaux[6] += m.total;
    }
    for (int k = 1; k <= 6; ++k)
        AfficheChamp("TOTAL," + std::to_string(k), std::to_string(totaux[k]));

    ExecuteWinDev("Ecran,Saisie");
    reponse = reponseCourte();
    if (reponse == "IMP"
        && ValorisationImprimable(TableauxIFC.echec() ? TableauxIFC.echec() : MedaillesSalaries.echec(),
                                  !TableauxIFC.erreurMontant().empty() ? TableauxIFC.erreurMontant()
                                                                       : MedaillesSalaries.erreurMontant())) {
        RelancerApercu = false;
        do {
            if (RelancerApercu)
                AttenteTheme();
            RelancerApercu = false;
            std::string texte = CleSimulation();
            for (int c = 1; c <= 3; ++c) {
                std::string v;
                RecupereChamp("qualite," + std::to_string(c), -1, v);
                texte += "," + v;
            }
            Visualiser([](const std::string& t) { ImpRecapIFCMedailles(t); }, texte + ",SEUL");
        } while (RelancerApercu);
    }
    CLISOC.restore(personne);
}

void EcranRecapitulatifIFC(std::string& reponse)
{
    ExecuteWinDev("Ouvre," + fenetre("RECAPIFC"));
    AfficheImageEditeur();
    toutesCategories();
    do {
        RemplitRecapitulatifIFC(reponse);
        if (reponse == "QUA")
            relitCategories();
    } while (reponse != "ESC" && reponse != "RET");
    ExecuteWinDev("FERME");
}

void AssistantPassifSocial()
{
    SuiviOptionsIFC suivi;
    AssistantPassifSocialSuivi(suivi);
}

void AssistantPassifSocialSuivi(SuiviOptionsIFC& suivi)
{
    suivi.entree();
    AlloueTableauxIFC();
    int etape = 1;
    std::string reponse;
    // The medals' error, said once as the person goes back and forth.
    std::string erreurMedailles;
    while (etape != 0) {
        switch (etape) {
        case 1:
            resultats(reponse, suivi);
            etape = reponse == "MED" ? 2 : 0;
            break;
        case 2:
            EcranPassifMedailles(reponse, &erreurMedailles);
            etape = reponse == "RET" ? 3 : 1;
            break;
        default:
            EcranRecapitulatifIFC(reponse);
            etape = reponse == "RET" ? 0 : 2;
            break;
        }
    }
    LibereTableauxIFC();
}

void ParametresIFCMedailles()
{
    AlloueTableauxIFC();
    int etape = 1;
    std::string reponse;
    while (etape != 0) {
        if (etape == 1) {
            Options_generales(reponse);
            if (reponse == "TF0")
                etape = 2;
            else if (reponse == "ESC")
                etape = 0;
        } else {
            ParametresMedailles(reponse);
            if (reponse == "TF0")
                etape = 0;
            else if (reponse == "ESC")
                etape = 1;
        }
    }
    LibereTableauxIFC();
}
