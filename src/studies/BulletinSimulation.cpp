/*
 * Computes and shows a person's payslip for the existing situation or with a simulated article 82
 * amount, and from there the comparison of both, the self-employed statement and the print
 * previews. EtatChargesAnnuelles has a person picked from a list and calls SimulationBulletin,
 * which loads the amounts through LitRubriquesArt82 and then loops: calcule fills the global
 * TableSalariesEtat, the window is filled from it, and the answer code picks the next step.
 * EtatSimule and that table are shared by these screens, so each step must set or recompute them
 * before relying on them.
 */
#include "studies/BulletinSimulation.h"

#include "payroll/EtatSalarie.h"
#include "payroll/EtatTNS.h"
#include "payroll/ImpEtatCharges.h"
#include "payroll/TableSalariesEtat.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/EtatRemuneration.h"
#include "studies/ImpEtatRemuneration.h"

#include <vector>

namespace {

const std::string kFormeSARL = "01002";
const std::string kEuro = "€";

// Filled by LitRubriquesArt82 for the current person. salaire is held without the existing article
// 82 amount, so the gross pay has to be summed from these parts.
RubriquesArt82 rubriques;

// The code given to EtatChargesAnnuelles decides: one starting with "I", such as "IRB", opens with
// the simulation on.
bool simulationDemandee()
{
    return Gauche(ChoixCourant, 1) == "I";
}

std::string nomFenetre(const std::string& nom)
{
    if (CodeLogiciel == "CALVENTO")
        return nom + "_OP";
    if (CodeLogiciel == "MERIDOCASTEL")
        return "OR_" + nom;
    return nom;
}

// Amounts of the payslip: 2 decimals, blank for 0; grouped, with thousands
// separators on the whole part.
std::string montant(double valeur)
{
    return ReelEnChaine(-7, 2, valeur);
}

std::string groupe(double valeur)
{
    return FormatMilliersDecimales(montant(valeur));
}

std::string groupeEntier(double valeur)
{
    return FormatMilliers(ReelEnChaine(-7, 0, valeur));
}

// Rates are held as fractions: 0.069 is shown as 6.9, with 3 decimals.
std::string taux(double valeur)
{
    return ReelEnChaine(-6, 3, valeur * 100);
}

bool litPersonne()
{
    return salaries::litPersonne(salaries::clePersonne(CodePersonneCourante, CodeSocieteCourante));
}

std::string nomPersonne()
{
    return NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
}

std::string lit(const std::string& champ)
{
    std::string valeur;
    RecupereChamp(champ, 0, valeur);
    return valeur;
}

// The simulation switch of the payslip (a described switch reads "O"/"N").
bool simulationCochee()
{
    const std::string valeur = lit("Interr1");
    return valeur == "1" || valeur == "O";
}

// Leaves the row it read in RETSURCO, so a caller that also needs its OPTION must take it before
// the next call.
double montantRubrique(const std::string& rubrique)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, CodePersonneCourante, rubrique);
    return RETSURCO.real(retsurco::MONTANT);
}

// The preview of a fill routine, run again after a theme or numbering change.
void apercu(void (*remplissage)(const std::string&), const std::string& texte)
{
    for (;;) {
        // Cleared before each pass, or one request to run the preview again would repeat it
        // without end.
        RelancerApercu = false;
        Visualiser(remplissage, texte);
        if (!RelancerApercu)
            break;
        AttenteTheme();
    }
}

struct Situation {
    double patronal = 0;
    double salarial = 0;
    double net = 0;
    double netImposable = 0;
};

// The statement of the existing situation or of the simulation (with the
// simulated article 82 amount), and its totals.
Situation calcule(bool simule)
{
    // Stays set after the return, so a caller that needs the former value must set it again.
    EtatSimule = simule;
    const RubriquesArt82& r = rubriques;
    CalculeEtatRemuneration(CodePersonneCourante, r.drapeauExistante, simule ? r.drapeauSimulee : std::string(),
                            r.salaire, r.existante, simule ? r.simulee : 0);
    const double brut = r.salaire + r.existante + (simule ? r.simulee : 0);
    Situation s;
    s.patronal = TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
    s.salarial = TableSalariesEtat[LigneTotaux].MontantSalarial.valeur();
    // Article 82 amounts count in the gross but not here. With salaire 50000, existante 3000,
    // simulee 2000 and employee contributions of 10000, the simulation gives a net of 40000, while
    // the taxable net starts from 55000 - 10000 = 45000.
    s.net = r.salaire - s.salarial;
    s.netImposable = brut - s.salarial + TableSalariesEtat[LigneExcedentFiscal].MontantSalarial.valeur();
    // The employee amounts of codes 01 and 41 are added back to the taxable net after the whole
    // employee total was taken off. The loop stays below LigneTotaux to keep the totals line out.
    for (int i = 1; i <= NbSalariesEtat && i < LigneTotaux; ++i) {
        const std::string code = TableSalariesEtat[i].Code();
        if (code == "01" || code == "41")
            s.netImposable += TableSalariesEtat[i].MontantSalarial.valeur();
    }
    return s;
}

// The suffix picks the column of the comparison window: none for the existing situation, _1 for
// the simulation, _2 for the differences.
void afficheSituation(const Situation& s, const std::string& suffixe)
{
    ExecuteWinDev("Affiche,TOTCOT3" + suffixe + "=" + montant(s.patronal));
    ExecuteWinDev("Affiche,TOTCOT2" + suffixe + "=" + montant(s.salarial));
    ExecuteWinDev("Affiche,SALNET" + suffixe + " =" + montant(s.net));
    ExecuteWinDev("Affiche,NETFISC" + suffixe + " =" + montant(s.netImposable));
}

// "ECA": the existing situation, the simulation and their differences.
void comparaison()
{
    ExecuteWinDev("OUVRE,BULPAIEC");
    // The totals are copied out because the second calculation fills the same table again.
    const Situation existante = calcule(false);
    afficheSituation(existante, "");
    const Situation simulee = calcule(true);
    afficheSituation(simulee, "_1");
    afficheSituation({simulee.patronal - existante.patronal, simulee.salarial - existante.salarial,
                      simulee.net - existante.net, simulee.netImposable - existante.netImposable},
                     "_2");
    ExecuteWinDev("EXECUTE,CALCUL.CLIC");
    ExecuteWinDev("Ecran,Saisie,/CR");
    ExecuteWinDev("Ferme");
}

// "TNS": the person's self-employed statement on the net pay of the payslip.
void ecranTNS(bool personneLue)
{
    EtatSimule = false;
    OuvreEcranEtatRemuneration(true);
    // Worked out like the payslip's net. It is taken before the loop, which later reads the
    // self-employed totals from this same line of the table.
    const double remuneration = rubriques.salaire - TableSalariesEtat[LigneTotaux].MontantSalarial.valeur();
    AfficheChamp("SALAIRE", "Rémunération " + groupeEntier(remuneration) + " " + kEuro + ".");

    std::string reponse;
    bool plafondsSignales = false;
    do {
        AfficheChamp("SALAIRE_1", "Rémunération imposable " + groupeEntier(remuneration) + " " + kEuro + ". ");
        double base = remuneration;
        const double dividendes = CLISOC.real(clisoc::Dividendes);
        // Dividends count only above a tenth of the person's share of the capital: with a capital
        // of 10000, a share of 0.5 and dividends of 2000, the threshold is 500 and 1500 joins the
        // base. Below the threshold the base is left as it is.
        const double excedent = dividendes - 0.1 * SOCIETE.real(societe::CAPITAL) * CLISOC.real(clisoc::PartCapital);
        if (excedent > 0)
            base += excedent;
        base += montantRubrique("84001") + montantRubrique("85001");
        if (EtatSimule)
            base += montantRubrique("84002");
        AfficheChamp("SALAIRE_2", "Assiette cotisations sociales " + groupeEntier(base) + " " + kEuro + ". ");

        std::string baseCsg;
        CalculeEtatTNS(CodePersonneCourante, baseCsg, remuneration, dividendes, plafondsSignales);
        AfficheChamp("SALAIRE_3", "Assiette cotisations CSG/CRDS " + FormatMilliers(baseCsg) + " " + kEuro + ". ");

        RempliTableEtatRemuneration();
        const LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
        const double salarial = totaux.MontantSalarial.valeur();
        const double autre = totaux.MontantAutre.valeur();
        double cotisations = 0;
        // The last three lines are left out: with 12 lines, only 1 to 9 are looked at. The codes
        // are compared as text, which suits two-digit codes: "09" is counted, "01" and "14" are
        // not.
        for (int i = 1; i <= NbSalariesEtat - 3 && i < LigneTotaux; ++i) {
            const std::string code = TableSalariesEtat[i].Code();
            if (code >= "02" && code <= "13")
                cotisations += TableSalariesEtat[i].MontantSalarial.valeur();
        }
        ExecuteWinDev("Affiche,TOTCOT3=" + MontantEcran(salarial, 2));
        ExecuteWinDev("Affiche,TOTCOT4=" + MontantEcran(autre, 2));
        ExecuteWinDev("Affiche,TOTCOT6=" + MontantEcran(salarial + autre, 2));
        ExecuteWinDev("Affiche,TOTCOT5=" + MontantEcran(cotisations, 2));

        ExecuteWinDev("Ecran,Saisie,/CR");
        reponse = ReponseWinDev;
        if (reponse == "IMP") {
            const std::string revenu = groupeEntier(remuneration);
            apercu(ImpEtatRemuneration, CleSimulation() + "," + nomPersonne() + "," + revenu + "," + revenu + "," + groupeEntier(base) + "," + FormatMilliers(baseCsg) + ",,SIMTNS");
        } else {
            ChangeRegimeOuClasse(reponse, personneLue);
        }
        // The window's close button answers "TF0", as in the remuneration screen.
    } while (reponse != "ESC" && reponse != "TF0");
    ExecuteWinDev("Ferme");
}

} // namespace

const RubriquesArt82& RubriquesBulletin()
{
    // A live reference: its values change with the next successful LitRubriquesArt82.
    return rubriques;
}

bool LitRubriquesArt82()
{
    // The read below replaces the row in CLISOC, so the caller's row is saved and put back on both
    // ways out.
    const std::vector<uint8_t> personne = CLISOC.save();
    if (!litPersonne()) {
        CLISOC.restore(personne);
        ExecuteWinDev("Erreur,Problème grave dans la structure des fichiers !");
        return false;
    }
    RubriquesArt82 r;
    r.salaire = SalaireExact(CLISOC);
    r.existante = montantRubrique("82001");
    r.drapeauExistante = Gauche(RETSURCO.text(retsurco::OPTION), 1);
    // The exact salary includes this amount: 53000 with 3000 of article 82 is held as 50000, and
    // calcule adds the 3000 again for the gross.
    r.salaire -= r.existante;
    r.simulee = montantRubrique("82002");
    r.drapeauSimulee = Gauche(RETSURCO.text(retsurco::OPTION), 1);
    rubriques = r;
    CLISOC.restore(personne);
    return true;
}

// Shows one person's payslip and hands back in reponse the answer that ended it. A category of "9"
// keeps the current one; category "0" goes to the remuneration statement instead of the payslip.
void SimulationBulletin(const std::string& categorie, std::string& reponse)
{
    if (categorie != "9")
        CategorieCourante = Gauche(categorie, 1);
    bool personneLue = litPersonne();

    if (CategorieCourante == "0") {
        EtatSimule = simulationDemandee();
        EcranEtatRemuneration(EtatSimule ? 1 : 0, CodePersonneCourante.empty() ? 0 : SalaireExact(CLISOC));
        // Emptied so that the list loop does not act on the former answer again.
        reponse.clear();
        return;
    }
    // Each press says why no payslip opens, even when a calculation told it already.
    EffaceSignalementsTaux();
    // The rates are checked before the amounts are read. No payslip window is open yet when either
    // step fails, so there is none to close.
    if (!VerifieTauxCotisations() || !LitRubriquesArt82())
        return;
    EtatSimule = simulationDemandee();

    const std::string fenetre = CodeLogiciel == "CALVENTO" ? "BULPAI_OP"
        : CodeLogiciel == "MERIDOCASTEL"                   ? "OR_BULPAI"
                                                           : "BULPAI";
    OuvreFenetrePile(fenetre, fenetre);
    if (SOCIETE.text(societe::NUMFORME) == kFormeSARL && CLISOC.text(clisoc::Dirigeant) == "1")
        ExecuteWinDev("Ecran,Selection,+,TNS");

    for (;;) {
        ExecuteWinDev("Table,Supprime,BULPAI,*");
        ExecuteWinDev("Ecran,Premier,RETOUR1");
        // Read again so that the name and the director test use this person's row, whatever the
        // screens of the former pass left in CLISOC.
        personneLue = litPersonne();
        AfficheChamp("CLINOM", nomPersonne());
        if (simulationDemandee()) {
            ExecuteWinDev("Ecran,Selection,+,Interr1");
            ExecuteWinDev("Ecran,Selection,+,Boutecart");
        }

        const RubriquesArt82& r = rubriques;
        AfficheChamp("SALAIRE", "Salaire annuel brut " + groupe(r.salaire + r.existante + (EtatSimule ? r.simulee : 0)) + " " + kEuro + ".");
        const Situation s = calcule(EtatSimule);
        NetImposableBulletin = s.netImposable;
        for (int i = 1; i <= NbSalariesEtat && i < LigneTotaux; ++i) {
            const LigneEtat& l = TableSalariesEtat[i];
            ExecuteWinDev("Table,Ajoute,BULPAI=" + l.Libelle() + "\t" + ReelEnChaine(-7, 0, l.Base.valeur()) + "\t"
                          + taux(l.TauxSalarial.valeur()) + "\t" + montant(l.MontantSalarial.valeur()) + "\t"
                          + taux(l.TauxPatronal.valeur()) + "\t" + montant(l.MontantPatronal.valeur()));
        }
        ExecuteWinDev("Affiche,TOTCOT2=" + groupe(s.patronal));
        ExecuteWinDev("Affiche,TOTCOT3=" + groupe(s.salarial));
        ExecuteWinDev("Affiche,SALNET =" + groupe(s.net));
        ExecuteWinDev("Affiche,NETFISC =" + groupe(s.netImposable));
        // Shown before the wait and read back after it, so a change made by the user takes effect
        // in the next pass's calculation.
        AfficheChamp("Interr1", EtatSimule ? "1" : "0");

        if (DirigeantEtat(CLISOC)) {
            // The unemployment insurance a director does not pay.
            const CotisationsChomage c = CotisationsChomageTheoriques;
            ExecuteWinDev("OUVRE," + nomFenetre("Bulpai2"));
            PositionneFenetre();
            AfficheChamp("Montant,1", ReelEnChaine(-6, 0, c.Patronal));
            AfficheChamp("Montant,2", ReelEnChaine(-6, 0, c.Salarial));
            AfficheChamp("Montant,3", ReelEnChaine(-6, 0, c.Patronal + c.Salarial));
            ExecuteWinDev("Ecran,Saisie,/CR");
            ExecuteWinDev("Ferme");
        }

        ExecuteWinDev("Ecran,Saisie,/CR");
        reponse = ReponseWinDev;
        if (reponse == "ECA")
            comparaison();
        // Has to follow comparaison, whose second calculation leaves EtatSimule on.
        EtatSimule = simulationCochee();
        if (reponse == "TNS") {
            ecranTNS(personneLue);
            // The screen switched the simulation off; the next pass follows the switch again.
            EtatSimule = simulationCochee();
        }
        if (reponse == "IMP")
            apercu(ImpEtatChargesBulletin, CleSimulation() + "," + (EtatSimule ? "-1" : "0") + "," + ReelEnChaine(1, 2, r.salaire) + "," + ReelEnChaine(1, 2, r.existante + (EtatSimule ? r.simulee : 0)));
        if (reponse == "RET" || reponse == "XYZ" || reponse == "ESC")
            break;
    }
    FermeFenetrePile(fenetre, reponse);
}

// Alternates between the list and the payslip: "SEL" opens the payslip, and coming back with only
// the list on the stack asks for another person. The loop ends on "ESC", or when the stack holds
// anything else than the list.
void EtatChargesAnnuelles(const std::string& code)
{
    ChoixCourant = code;
    EtatSimule = simulationDemandee();
    // The text of PileFenetres when the list is the only window on the stack.
    const std::string liste = "LST***,";
    OuvreFenetreListe("LSTSAL2");
    std::string reponse;
    do {
        if (PileFenetres == liste)
            SelectionDirigeants("LSTSAL2", " -- État des charges annuelles --", reponse);
        // A payslip left open by "XYZ" is in the stack; PileFermee alone (set
        // by another window's "XYZ") opens none.
        if (reponse == "SEL" || PileFenetres.find("BULPAI") != std::string::npos)
            SimulationBulletin("9", reponse);
    } while (reponse != "ESC" && PileFenetres == liste);
    FermeFenetreListe();
}
