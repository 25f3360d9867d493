/*
 * Shows the pay statement of one person, recalculating it on each pass, and prints it on request.
 * EcranEtatRemuneration loads the company and the person, then loops on afficheEtat, which builds
 * the contribution bases, fills the screen table from TableSalariesEtat and keeps four amounts as
 * text. Printing starts from what is on display: ImpEtatRemunerationTNS reads the table and totals
 * back from the window and takes the four texts, so it must run after a display and before the
 * window closes. The CLISOC buffer holds the person during the loop, and code here that moves it
 * puts it back.
 */
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "studies/EtatRemuneration.h"

#include "payroll/EtatTNS.h"
#include "payroll/MargesLegales.h"
#include "payroll/TableSalariesEtat.h"
#include "print/Numerotation.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ImpEtatRemuneration.h"
#include "studies/LignesRemuneration.h"

using namespace salaries;

// Amounts as last displayed, in the order of the four printed lines. The first two receive the
// same figure, the entered pay.
std::array<std::string, 4> TextesEtatRemuneration;

namespace {

const std::string kEuro = "€";

// The preview of the statement; true when it must run again (a theme or
// numbering change).
bool apercu()
{
    // Cleared first, so that a request left by an earlier preview does not start another run.
    RelancerApercu = false;
    Visualiser([](const std::string& cle) { ImpEtatRemunerationTNS(cle); }, "");
    return RelancerApercu;
}

std::string montant(double valeur, int decimales)
{
    return MontantEcran(valeur, decimales);
}

std::string taux(double valeur)
{
    // Rates are fractions shown as percentages: 0.065 gives 6.5.
    return ReelEnChaine(-5, 2, valeur * 100);
}

double montantRubrique(const std::string& rubrique)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, CodePersonneCourante, rubrique);
    return RETSURCO.real(retsurco::MONTANT);
}

std::string lit(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// One pass of the screen: the bases, the statement, its lines and totals.
void afficheEtat(uint8_t interrupteur, double societeT, bool& plafondsSignales)
{
    double base = RemunerationSaisie;
    AfficheChamp("SALAIRE_1", "Rémunération imposable " + montant(base, 0) + " " + kEuro + ". ");
    TextesEtatRemuneration[0] = montant(base, 0);
    TextesEtatRemuneration[1] = montant(base, 0);

    // Only the local base grows; RemunerationSaisie stays as entered, because the statement's
    // calculation and the net pay below start from it.
    base += montantRubrique("84001") + montantRubrique("85001");
    if (interrupteur != 0)
        base += montantRubrique("84002");

    const double dividendes = CLISOC.real(clisoc::Dividendes);
    if (dividendes > 0.1) {
        // The person is set aside during the company lookup and put back after it, since the later
        // steps, printing included, read CLISOC as this person.
        const std::vector<uint8_t> personne = CLISOC.save();
        HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
        if (!HEnDehors() && codeSocieteVerifie(CodeSocieteCourante)) {
            // Dividends count only above a tenth of the person's share of capital and accounts.
            // With a capital of 10000, accounts of 40000 and a share of 0.5, the limit is 2500,
            // and dividends of 6000 add 3500.
            const double limite = (SOCIETE.real(societe::CAPITAL) + societeT) * CLISOC.real(clisoc::PartCapital) * 0.1;
            if (limite < dividendes)
                base += dividendes - limite;
        }
        CLISOC.restore(personne);
    }
    AfficheChamp("SALAIRE_2", "Assiette cotisations " + montant(base, 0) + " " + kEuro + ". ");
    TextesEtatRemuneration[2] = montant(base, 0);

    std::string baseCsg;
    CalculeEtatTNS(CodePersonneCourante, baseCsg, RemunerationSaisie, dividendes, plafondsSignales);
    AfficheChamp("SALAIRE_3", "Assiette cotisations CSG/CRDS " + FormatMilliers(baseCsg) + " " + kEuro + ". ");
    TextesEtatRemuneration[3] = FormatMilliers(baseCsg);

    RempliTableEtatRemuneration();
    double s5 = 0;
    // Stops before LigneTotaux, whose row holds totals and must not be added to the lines.
    for (int i = 1; i <= NbSalariesEtat && i < LigneTotaux; ++i) {
        const LigneEtat& l = TableSalariesEtat[i];
        const std::string code = l.Code();
        // These three codes are left out here because s3 totals them separately.
        if (code != "01" && code != "41" && code != "45")
            s5 += l.MontantSalarial.valeur();
    }
    const double s3 = double(TotalLignesEtat("01", 7)) + TotalLignesEtat("41", 7) + TotalLignesEtat("45", 7);
    const double s4 = TableSalariesEtat[LigneTotaux].MontantAutre.valeur();
    ExecuteWinDev("Affiche,TOTCOT5=" + montant(s5, 2));
    ExecuteWinDev("Affiche,TOTCOT3=" + montant(s3, 2));
    ExecuteWinDev("Affiche,TOTCOT4=" + montant(s4, 2));
    ExecuteWinDev("Affiche,TOTCOT6=" + montant(s5 + s3 + s4, 2));

    // Codes 01 and 41 reduce the pay here; code 45, though part of s3, does not.
    const double net = RemunerationSaisie - TotalLignesEtat("01", 7) - TotalLignesEtat("41", 7);
    AfficheChamp("SALAIRE", "Rémunération nette " + montant(net, 0) + " " + kEuro + ". ");
}

} // namespace

std::string MontantEcran(double valeur, int decimales)
{
    return FormatMilliersDecimales(ReelEnChaine(-9, decimales, valeur));
}

// CLISOC must already hold the person: the name, the regime and the classes shown come from its
// buffer.
void OuvreEcranEtatRemuneration(bool positionne)
{
    std::string fenetre = "ETATREMU";
    if (CodeLogiciel == "CALVENTO")
        fenetre = "ETATREMU_OP";
    else if (CodeLogiciel == "MERIDOCASTEL")
        fenetre = "OR_ETATREMU";
    ExecuteWinDev("OUVRE," + fenetre);
    if (positionne)
        PositionneFenetre();
    ExecuteWinDev("Ecran,Premier,RETOUR1");
    AfficheChamp("CLINOM", NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
    AfficheChamp("CCI", CLISOC.text(clisoc::Regime));
    afficheClasses(CLISOC.text(clisoc::Regime));
}

void RempliTableEtatRemuneration()
{
    // Emptied first because each pass adds all the rows again; the print later counts the rows
    // left here.
    ExecuteWinDev("Table,Supprime,BULPAI,*");
    for (int i = 1; i <= NbSalariesEtat && i < LigneTotaux; ++i) {
        const LigneEtat& l = TableSalariesEtat[i];
        // The cut at 70 includes the 20 characters of the command, so a label keeps at most 50.
        // The amounts are joined after the cut and stay whole.
        ExecuteWinDev(Gauche("Table,Ajoute,BULPAI=" + l.Libelle(), 70) + "\t" + montant(l.Base.valeur(), 2) + "\t"
                      + taux(l.TauxSalarial.valeur()) + "\t" + montant(l.MontantSalarial.valeur(), 2) + "\t"
                      + montant(l.MontantAutre.valeur(), 2));
    }
}

namespace {

// The buffer's fields `champs` into the person's row (found again by its
// key: the statement's reads may have moved the table), the rest of the row
// as the file holds it.
void ecritChampsPersonne(const std::vector<int>& champs)
{
    // Saved with the fields just changed, because the search below overwrites the buffer.
    const std::vector<uint8_t> personne = CLISOC.save();
    const std::string cle = CLISOC.keyText(1);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    const bool trouvee = !HEnDehors() && CLISOC.keyText(1) == cle;
    // Taken while the table is still on the row found; the write below uses this number once the
    // changed buffer is back.
    const int32_t numero = HNumEnr();
    CLISOC.restore(personne);
    // A person not found in the file is not created: the change then stays in the buffer.
    if (trouvee)
        HModifieRubriques("CLISOC", numero, champs);
}

} // namespace

// True means the reply was a regime or class change, even a refused one. When personneLue is false
// the buffer changes but the file does not.
bool ChangeRegimeOuClasse(const std::string& reponse, bool personneLue)
{
    if (reponse == "REG") {
        // No regime chosen: refused as by the person window, nothing written.
        if (Gauche(lit("CCI"), 2) == "-1") {
            ExecuteWinDev("ERREUR,Le régime social est obligatoire.");
            AfficheChamp("CCI", CLISOC.text(clisoc::Regime));
            return true;
        }
        CLISOC.setText(clisoc::Regime, Gauche(lit("CCI"), 1));
        if (personneLue) {
            CLISOC.setText(clisoc::MARQUE, "E");
            ecritChampsPersonne({clisoc::Regime, clisoc::MARQUE});
        }
        afficheClasses(CLISOC.text(clisoc::Regime));
        return true;
    }
    if (reponse == "REH" || reponse == "REB") {
        const std::string classe = lit(reponse == "REH" ? "COTPREV" : "COTCNBF");
        // Both replies end in the same field; only the control they are read from differs.
        CLISOC.setInteger(clisoc::Classe, static_cast<int16_t>(ChaineEnEntier(NettoieChaine(classe, 3))));
        if (personneLue)
            ecritChampsPersonne({clisoc::Classe});
        return true;
    }
    return false;
}

void EcranEtatRemuneration(uint8_t interrupteur, double remuneration)
{
    ChargePlafondSecu(AnneeParametres, "A");
    // Shared with the display and the print, which take the pay from this global.
    RemunerationSaisie = remuneration;

    litSociete();
    // Sums the eight account amounts of every person of the company, for the dividend limit in
    // afficheEtat.
    double societeT = 0;
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    if (companyIsOpen())
        for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe;
             HLitSuivant("CLISOC", "CODSOC"))
            for (int i = 1; i <= 4; ++i)
                societeT += CLISOC.real(clisoc::Montants1, i) + CLISOC.real(clisoc::Montants2, i);
    // Must follow the sum above, which moves CLISOC through the company's rows; the window and the
    // loop then work on this person.
    const bool personneLue = litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante));

    OuvreEcranEtatRemuneration(false);

    std::string reponse;
    // Declared outside the loop, so its value lasts from one pass to the next.
    bool plafondsSignales = false;
    do {
        afficheEtat(interrupteur, societeT, plafondsSignales);
        ExecuteWinDev("Ecran,Saisie,/CR");
        reponse = ReponseWinDev;
        if (reponse == "IMP") {
            // The rows of the kind about to be written, so that reprints replace them.
            SupprimeLignesInterfa(interrupteur != 0 ? "BSS" : "BSE");
            EcritLignesRemuneration(interrupteur != 0, RemunerationSaisie, 0);
            while (apercu())
                AttenteTheme();
        } else {
            // The result is not needed: handled or not, the next pass shows the statement again
            // unless the reply ends the loop.
            ChangeRegimeOuClasse(reponse, personneLue);
        }
    } while (reponse != "ESC" && reponse != "TF0");
    ExecuteWinDev("Ferme");
}

namespace {

std::string indice(int i)
{
    return rowNumber(i);
}

} // namespace

void ImpEtatRemunerationTNS(const std::string&)
{
    const std::string prefixe = CleSimulation();
    std::string selection;
    for (int i = 0; i < 34; ++i)
        selection += "O,";
    AjouteImpression("IWPETATREM", prefixe, selection);
    // The footer names the company.
    EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(TDetailSociete().Nom(), 2));

    EcritVariable(prefixe, "ETRMLG1", "Rémunération annuelle : " + FormatMontantPhrase(true, RemunerationSaisie));
    static const char* const intitules[] = {"Rémunération brute", "Rémunération imposable", "Assiette de cotisations",
                                            "Assiette de cotisations CGS/CRDS"};
    for (int i = 1; i <= 4; ++i) {
        EcritVariable(prefixe, "Val1" + indice(i), intitules[i - 1]);
        EcritVariable(prefixe, "Val2" + indice(i), TextesEtatRemuneration[static_cast<size_t>(i - 1)]);
    }
    const std::string regime = CLISOC.text(clisoc::Regime);
    EcritVariable(prefixe, "regime", LibelleRegime(regime));
    EcritVariable(prefixe, "qualite", regime);

    // The rows are counted in the screen table itself, so the window must be open and filled.
    ExecuteWinDev("Table,Occurrence,BULPAI");
    const int n = ValeurRetourWinDev;
    static const char* const colonnes[] = {"LIBELLE", "BASE", "TAUX3", "MONTANT3", "MONTANT4"};
    for (int i = 1; i <= n; ++i)
        for (int c = 0; c < 5; ++c)
            EcritVariable(prefixe, "ETRMCOL" + std::to_string(c + 1) + indice(i),
                          lit(std::string(colonnes[c]) + "," + std::to_string(i)));
    static const char* const totaux[] = {"TOTCOT3", "TOTCOT4", "TOTCOT5", "TOTCOT6"};
    // Row n + 1 carries the totals. Column t + 4 puts TOTCOT3 and TOTCOT4 under MONTANT3 and
    // MONTANT4, in columns 4 and 5; TOTCOT5 and TOTCOT6 take columns 6 and 7, which the lines
    // above do not fill.
    for (int t = 0; t < 4; ++t)
        EcritVariable(prefixe, "ETRMCOL" + std::to_string(t + 4) + indice(n + 1), lit(totaux[t]));
    // The count leaves out the totals row: with 12 lines it is 12, and the totals are at row 13.
    EcritVariableEntier(prefixe, "ETRMNB1", n);
}
