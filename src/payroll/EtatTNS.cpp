/*
 * Draws up the remuneration statement of a self-employed person: from an income and dividends it
 * works out the contribution base, writes one block of lines per kind of contribution into
 * TableSalariesEtat, then sums the table to get the CSG base and the total returned as text. The
 * first character of the person's Regime chooses the lines. Rates and bands depend on globals
 * (PlafondSecu, the tranches, the plan and row buffers), so the ceilings are loaded first and the
 * income is complete before it is split. The CLISOC and SOCIETE buffers are borrowed and put back.
 */
#include "payroll/EtatTNS.h"

#include "payroll/EtatSalarie.h"
#include "payroll/LignesEtat.h"
#include "payroll/MargesLegales.h"
#include "payroll/ProduitsEpargne.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TauxGeneraux.h"
#include "pensions/PointsTNS.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ConstantesTNS;
using namespace BlocTauxGeneraux;

namespace {

// PERCO record: employer top-up of the year, as in the other plan records.
constexpr size_t kOctetAbondementPERCO = 1271;

std::string libelle(const std::string& texte)
{
    return EspacesInsecables(3) + texte;
}

double arrondi4(double taux)
{
    return Arrondi(taux * 10000) / 10000.0;
}

// Piecewise linear between (x PASS, rate) points; flat outside them.
double interpole(double revenu, const double (&points)[3], const double (&taux)[3])
{
    // Reads the global PlafondSecu, so the ceilings must be loaded before any of the rate
    // functions is called. With a ceiling of 0, an income of 0 or less takes the first rate and a
    // positive one falls through to the last, so the division by the width of a segment is never
    // reached.
    const double pass = PlafondSecu;
    if (revenu <= points[0] * pass)
        return taux[0];
    // The first upper point not below the income gives the segment. With points at 1 and 2 PASS, a
    // PASS of 100, rates of 4 and 6 and an income of 150, the result is 4 + 50 / 100 * 2 = 5.
    for (int k = 0; k < 2; ++k) {
        if (revenu <= points[k + 1] * pass)
            return taux[k] + (revenu - points[k] * pass) / ((points[k + 1] - points[k]) * pass) * (taux[k + 1] - taux[k]);
    }
    return taux[2];
}

constexpr double kPoints[3] = {MaladiePoint1, MaladiePoint2, MaladiePoint3};

// Goes through the shared RETSURCO buffer, so the amount is copied out at once, before the next
// item is read.
double montantRubriquePersonne(const std::string& personne, const char* code)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, personne, code);
    return RETSURCO.real(retsurco::MONTANT);
}

// Reads whichever plan ChargeProduitPERCO loaded last. The offset is odd, so the float is copied
// byte by byte rather than read through a misaligned pointer.
float abondementPERCO()
{
    float valeur;
    std::memcpy(&valeur, ProduitPERCO.octets.data() + kOctetAbondementPERCO, sizeof valeur);
    return valeur;
}

// The inter-company plan of `personne` (the loader reads the current person).
void chargePEEPEI(const std::string& personne)
{
    // The person is passed to the loader through the global CodePersonneCourante, which is put
    // back afterwards so that the caller's current person does not change.
    const std::string courante = CodePersonneCourante;
    CodePersonneCourante = personne;
    ChargeProduitPEEPEI();
    CodePersonneCourante = courante;
}

// The employer rate is 0: the whole contribution goes to the employee side, which step 7 sums. A
// negative rate makes the line a deduction.
void taux(const char* code, const std::string& texte, double base, double tauxSalarial)
{
    AjouteLigneEtat(code, libelle(texte), base, 0, tauxSalarial);
}

void montant(const char* code, const std::string& texte, double montantSalarial)
{
    AjouteMontantsEtat(code, libelle(texte), 0, montantSalarial);
}

void autreMontant(const char* code, const std::string& texte, double montantAutre)
{
    AjouteLigneEtat(code, libelle(texte), 0, 0, montantAutre, GenreLigneEtat::AutreMontant);
}

void blanc()
{
    AjouteTitreEtat("00", " ");
}

// Takes the amount of the first band whose upper limit is not below the income, so the bands must
// be in ascending order and there must be at least one. An income above the last limit takes the
// last band. `rang` counts from 1: with limits 100 and 200, 100 gives 1, 150 gives 2 and 500 also
// gives 2.
double montantParTranche(double revenu, const TrancheMontant* debut, const TrancheMontant* fin, int* rang = nullptr)
{
    int n = 1;
    for (const TrancheMontant* t = debut; t != fin; ++t, ++n) {
        if (revenu <= t->jusqua) {
            if (rang)
                *rang = n;
            return t->montant;
        }
    }
    if (rang)
        *rang = n - 1;
    return (fin - 1)->montant;
}

} // namespace

// Unlike the two rates below, this one is not rounded to four decimals, only narrowed to float.
float TauxMaladieIndependant(double revenu)
{
    static constexpr double taux[3] = {MaladieIndependant1, MaladieIndependant2, MaladieIndependant3};
    return static_cast<float>(interpole(revenu, kPoints, taux));
}

double TauxMaladieLiberal(double revenu)
{
    static constexpr double taux[3] = {MaladieLiberal1, MaladieLiberal2, MaladieLiberal3};
    return arrondi4(interpole(revenu, kPoints, taux));
}

// The liberal health rate, rounded first, less a fixed abatement. The subtraction can leave a
// binary residue, which is why the statement rounds the result again.
double TauxPriseEnChargeCPAM(double revenu)
{
    static constexpr double taux[3] = {MaladieLiberal1, MaladieLiberal2, MaladieLiberal3};
    return arrondi4(interpole(revenu, kPoints, taux)) - PriseEnChargeCPAMAbattement;
}

// The flag lives for this call only, so the missing-ceilings message can appear at each call. A
// caller drawing up several statements uses the other overload and keeps one flag for all of them.
void CalculeEtatTNS(const std::string& personne, std::string& resultat, double revenu, double dividendes)
{
    bool plafondsSignales = false;
    CalculeEtatTNS(personne, resultat, revenu, dividendes, plafondsSignales);
}

void CalculeEtatTNS(const std::string& personne, std::string& resultat, double revenu, double dividendes,
                    bool& plafondsSignales)
{
    using ConstantesPaie::PlafondAbondementPEE;
    using ConstantesPaie::PlafondAbondementPERCO;

    // 1. Ceilings, the company's current accounts, the person, the income.
    ChargePlafondSecu(AnneeParametres, "A");
    const double pass = PlafondSecu;
    if (pass == 0 && !plafondsSignales) {
        ExecuteWinDev("INFO,Les plafonds de la sécurité sociale sont absents (table PLAFSECU vide) : "
                      "les cotisations des non-salariés sont calculées sans plafond.");
        plafondsSignales = true;
    }
    // Saved before the walk below, which replaces the CLISOC buffer with one row after another;
    // restored at the very end, since the regime, capital share and class are read from it
    // throughout.
    const std::vector<uint8_t> personneSauvee = CLISOC.save();
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    double d = 0;
    // Adds up the four pairs of amounts of every person of the company, not just of this one: the
    // sum joins the capital in the dividend threshold. The walk follows the CODSOC key and stops
    // at the first row of another company.
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC"))
        for (int i = 1; i <= 4; ++i)
            d += CLISOC.real(clisoc::Montants1, i) + CLISOC.real(clisoc::Montants2, i);

    // Trailing blanks are dropped so that a code already padded and a bare one give the same key:
    // 9 characters for the person, then 8 for the company.
    std::string code = personne;
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    const std::string cle = CompleteChaine(code, 9) + societe;
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // A search can stop on a neighbouring key, so the key found is compared. Without an exact
    // match the buffer is cleared, lest another person's regime and capital share be used.
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    EffaceEtat();

    // Two incomes run side by side. `i0` leaves out the Madelin contributions, which come back
    // through `m` in the final sums; `I` includes them and is the base of the contributions. `i0`
    // is also narrowed to float, so 16,777,217 becomes 16,777,216.
    double i0 = static_cast<float>(revenu);
    const double madelinExistant = montantRubriquePersonne(personne, "84001");
    const double madelinSimule = EtatSimule ? montantRubriquePersonne(personne, "84002") : 0.0;
    const double madelin85 = montantRubriquePersonne(personne, "85001");
    const double madelin86 = montantRubriquePersonne(personne, "86001");
    double I = revenu + madelin85 + madelin86 + madelinExistant + madelinSimule;

    if (dividendes > 1) {
        const std::vector<uint8_t> societeSauvee = SOCIETE.save();
        HLitRecherche("SOCIETE", "CODSOC", societe);
        if (!HEnDehors() && SOCIETE.keyText(1) == societe) {
            // Only the part of the dividends above the threshold counts as income, and it joins
            // both incomes: with a threshold of 10,000, dividends of 15,000 add 5,000 to each.
            // This needs the person's own row still in CLISOC for the capital share. If the
            // company row is not found, nothing is added.
            const double seuil = PartDividendesExoneree * (SOCIETE.real(societe::CAPITAL) + d) * CLISOC.real(clisoc::PartCapital);
            if (dividendes > seuil) {
                I += dividendes - seuil;
                i0 += dividendes - seuil;
            }
        }
        SOCIETE.restore(societeSauvee);
    }

    // Top-ups of the savings line.
    const std::string annee = Gauche(DateDuJour(0), 4);
    // `pa` and `pp` serve only the savings line of step 8; the CSG base and the result use `s`,
    // summed separately there.
    double pa = 0;
    if (EtatSimule) {
        ChargeProduitPEE(personne, "SIM");
        if (ProduitPEE.abondement() > 0)
            pa = std::min<double>(ProduitPEE.abondement(), PlafondAbondementPEE);
    } else {
        chargePEEPEI(personne);
        for (int i = 1; i <= TProduitPEEPEI::kEntrees; ++i)
            if (EntierEnChaine(ProduitPEEPEI.annee(i), 4) == annee)
                pa = ProduitPEEPEI.abondement(i);
    }
    ChargeProduitPERCO(personne, EtatSimule ? "SIM" : "SOC");
    const double pp = abondementPERCO() > 0 ? std::min<double>(abondementPERCO(), PlafondAbondementPERCO) : 0.0;

    // Splits the income into the bands that the retirement and provident steps read as globals, so
    // `I` must be final here, Madelin and dividends included.
    RepartitTranchesTNS(I);
    // A blank regime is treated as "1". Only the first character counts from here on.
    std::string cci = Gauche(CLISOC.text(clisoc::Regime), 1);
    if (cci.empty() || cci == " ")
        cci = "1";
    const char c = cci[0];

    // 2. Health.
    AjouteTitreEtat("00", "MALADIE (REGIME OBLIGATOIRE)");
    if (c == '1' || c == '2') {
        const double r = TauxMaladieIndependant(I);
        const double plafond = MaladiePlafondsIndependant * pass;
        // The rate follows the real income, but below the first point the base is raised to that
        // point, giving a minimum contribution. Above the upper limit the excess goes on a second
        // line at its own rate. With a PASS of 0 the limit is 0 too, so a positive income falls
        // entirely on that second line.
        if (I < MaladiePoint1 * pass) {
            taux("02", ". Maladie et maternité", static_cast<float>(MaladiePoint1 * pass), r);
        } else if (I < plafond) {
            taux("02", ". Maladie et maternité", I, r);
        } else {
            taux("02", ". Maladie et maternité", plafond, r);
            taux("02", ". Maladie et marternité > 5 PASS", I - plafond, MaladieAuDela);
        }
    } else {
        const double r = TauxMaladieLiberal(I);
        const double plafond = MaladiePlafondsLiberal * pass;
        // No minimum base here, unlike regimes 1 and 2: a low income is charged on its actual
        // amount.
        if (I < plafond) {
            taux("02", ". Maladie et maternité", I, r);
        } else {
            taux("02", ". Maladie et maternité", plafond, r);
            taux("02", ". Maladie et marternité > 3 PASS", I - plafond, MaladieAuDela);
        }
        // Written with a negative rate, so it reduces the contributions summed in step 7.
        if (c == '5' || c == '6' || c == '7')
            taux("02", ". Prise en charge CPAM", I, -arrondi4(TauxPriseEnChargeCPAM(I)));
        if (c != '9')
            taux("03", ". Indemnités journalières CNAVPL", std::min(I, MaladiePlafondsLiberal * pass),
                 IndemnitesJournalieresCNAVPL);
    }

    // 3. Family allowances, training, professional unions.
    blanc();
    AjouteTitreEtat("00", "URSSAF");
    double a = 0;
    // Nothing up to the lower threshold, the full rate above the upper one, and a straight line
    // between: halfway, the rate is half of FamilleTaux. With a PASS of 0 a positive income takes
    // the first branch, so the division is not reached.
    if (I > FamilleSeuilHaut * pass)
        a = FamilleTaux;
    else if (I > FamilleSeuilBas * pass)
        a = arrondi4(FamilleTaux * (I - FamilleSeuilBas * pass) / ((FamilleSeuilHaut - FamilleSeuilBas) * pass));
    taux("04", ". Allocations familiales", I, a);
    if (c == '7') {
        // Up to the upper family threshold the deduction cancels the allowance line in full;
        // beyond it, only a fraction of the rate is covered, in two steps.
        const double prise = I <= FamilleSeuilHaut * pass ? a
            : I <= FamilleSeuilPriseEnCharge * pass       ? a * FamillePriseEnCharge2_5
                                                          : a * FamillePriseEnChargeAuDela;
        taux("04", ". prise en charge CPAM", I, -prise);
    }
    // The base is the PASS and not the income, so the amount is the same whatever the person
    // earns.
    taux("05", ". Cotisation Formation Professionnelle", pass, c == '2' ? FormationArtisan : Formation);
    if (c >= '5' && c <= '8') {
        const double t = c == '5' ? URPSCode5 : c == '6' ? URPSCode6
                                                         : URPSCodes7et8;
        // The cap applies to the contribution, not to its base, hence an amount line. It shares
        // code "05" with training, so step 7 takes both out of the CSG base.
        montant("05", ". Contribution URPS", std::min(I * t, PlafondURPS));
    }

    // 4. Retirement.
    blanc();
    blanc();
    AjouteTitreEtat("00", "RETRAITE");
    if (c >= '3' && c <= '8') {
        taux("06", ". Régime de base tranche1", TrancheA, BaseLiberalTranche1);
        taux("07", ". Régime de base tranche2 (limité à 5 plafonds)", TrancheC, BaseLiberalTranche2);
    }
    switch (c) {
    case '1':
    case '2':
        taux("06", ". Régime de base (limité à 1 plafond)", TrancheA, BaseIndependantPlafond);
        taux("07", ". Régime de base au-delà du plafond", I - TrancheA, BaseIndependantAuDela);
        taux("08", ". Complémentaire (limité au plafond RCI)", PlafondRevenuRCI, ComplementaireRCI);
        taux("09", ". Complémentaire (du plafond RCI à 4 plafonds SS)", PlafondRevenu4 - PlafondRCI,
             ComplementaireRCIAuDela);
        break;
    case '3':
        // The first band stops at one PASS and the second covers the next two. With a PASS of
        // 40,000, an income of 100,000 gives bases of 40,000 and 60,000; at 150,000 the second
        // stays at 80,000.
        taux("09", ". Complémentaire T1", I < pass ? I : pass, Code3Tranche1);
        if (I >= pass)
            taux("09", ". Complémentaire T2", I <= 3 * pass ? I - pass : 2 * pass, Code3Tranche2);
        break;
    case '4':
        montant("09", ". Complémentaire",
                montantParTranche(I, std::begin(Code4Complementaire), std::end(Code4Complementaire)));
        break;
    case '5':
        montant("09", ". Complémentaire forfaitaire", Code5Forfait);
        taux("09", ". Complémentaire proportionnelle", std::min(I, Code5Plafond) - Code5Seuil, Code5Taux);
        montant("35", ". Supplémentaire forfaitaire", Code5SupplementaireForfait);
        taux("35", ". Supplémentaire proportionnelle", I, Code5SupplementaireTaux);
        break;
    case '6':
        // Below the Code6Part085 share of the PASS the flat amount is prorated, so half that
        // income pays half of it. Above, the flat amount is due in full, plus a rate on the part
        // of TrancheC beyond PlafondRevenu085.
        montant("09", ". Complémentaire",
                I < Code6Part085 * pass ? I / (Code6Part085 * pass) * Code6Forfait
                                        : Code6Forfait + Code6Taux * (TrancheC - PlafondRevenu085));
        montant("35", ". Supplémentaire forfaitaire", Code6SupplementaireForfait);
        taux("35", ". Supplémentaire proportionnelle (limité à 5 plafonds)", TrancheC, Code6SupplementaireTaux);
        break;
    case '7':
    case '8':
        // Regime 7 alone gets this deduction, a negative rate chosen by the same two income
        // thresholds as its family allowance cover.
        if (c == '7')
            taux("08", ". Abattement participation CPAM", I,
                 I <= FamilleSeuilHaut * pass                ? -AbattementCPAM1_4
                     : I <= FamilleSeuilPriseEnCharge * pass ? -AbattementCPAM2_5
                                                             : -AbattementCPAMAuDela);
        montant("09", ". Complémentaire", I <= Code78Plafond ? Code78Taux * I : Code78Maximum);
        montant("35", ". ASV ", c == '7' ? ASVCode7 : ASVCode8);
        montant("35", ". ASV Cotisation d'ajustement ",
                I <= AjustementPlafond ? (c == '7' ? AjustementCode7 : AjustementCode8) * I
                                       : (c == '7' ? AjustementMaximumCode7 : AjustementMaximumCode8));
        break;
    case '9':
        montant("06", ". Régime de base (Forfait )", Code9Forfait);
        taux("07", ". Régime de base (Proportionnel)", std::min(I, Code9Plafond), Code9Taux);
        montant("09", ". Complémentaire",
                CotisationComplementaireClasse(std::to_string(CLISOC.integer(clisoc::Classe)), static_cast<float>(I)));
        break;
    default:
        break;
    }
    // `m` gathers the Madelin amounts as their lines are written, here and in step 6, and then
    // starts the total `t`.
    double m = madelinExistant + madelinSimule;
    autreMontant("10", ". Cotisation Madelin", m);

    // 5. Provident cover.
    blanc();
    AjouteTitreEtat("00", "PRÉVOYANCE");
    switch (c) {
    case '1':
        taux("11", ". Décès Invalidité", TrancheA, PrevoyanceCodes1et2);
        break;
    case '2':
        taux("11", ". Invalidité Décès", TrancheA, PrevoyanceCodes1et2);
        break;
    case '3':
        // The base is held between a floor and a ceiling, and the label says which one applied.
        // With a floor of 20,000, an income of 5,000 is charged on 20,000.
        if (I < PrevoyanceCode3Seuil * pass)
            taux("11", ". Régime complémentaire (seuil)", PrevoyanceCode3Seuil * pass, PrevoyanceCode3);
        else if (I > PrevoyanceCode3Plafond * pass)
            taux("11", ". Régime complémentaire (plafond)", PrevoyanceCode3Plafond * pass, PrevoyanceCode3);
        else
            taux("11", ". Régime complémentaire", I, PrevoyanceCode3);
        break;
    case '4': {
        int classe = 1;
        const double forfait = montantParTranche(I, std::begin(Code4Prevoyance), std::end(Code4Prevoyance), &classe);
        CLISOC.setInteger(clisoc::Classe, static_cast<int16_t>(classe));
        montant("11", ". Forfait", forfait);
        break;
    }
    case '5':
        montant("11", ". Forfait", PrevoyanceCode5);
        break;
    case '6':
        montant("12", ". Forfait incapacité permanente", IncapacitePermanenteCode6);
        montant("13", ". Forfait incapacité temporaire", IncapaciteTemporaireCode6);
        break;
    case '7':
    case '8':
        montant("11", ". Forfait",
                I < pass ? PrevoyanceCodes78[0] : I < 3 * pass ? PrevoyanceCodes78[1]
                                                               : PrevoyanceCodes78[2]);
        break;
    case '9':
        montant("11", ". Forfait(Ancienneté)", PrevoyanceCode9);
        break;
    default:
        break;
    }

    // 6. Madelin contracts.
    autreMontant("14", ". Cotisation Madelin", madelin85);
    m += madelin85;
    // An amount that rounds to 0 gets no line and is left out of `m`.
    if (Arrondi(madelin86) > 0) {
        autreMontant("14", ". Cotisation Madelin (perte emploi)", madelin86);
        m += madelin86;
    }

    // 7. Contributions of the person, training and URPS.
    double t = m;
    double f = 0;
    for (int i = 1; i <= NbSalariesEtat; ++i) {
        const LigneEtat& l = TableSalariesEtat[i];
        const std::string codeLigne = l.Code();
        // Codes are two digits, so comparing them as text follows their numeric order. Titles and
        // blank lines, coded "00", stay out. A new contribution line needs a code from "02" to
        // "40" and must be written before this loop to be counted.
        if (codeLigne >= "02" && codeLigne <= "40")
            t += l.MontantSalarial.valeur();
        if (codeLigne == "05")
            f += l.MontantSalarial.valeur();
    }

    // 8. Savings.
    double s = 0;
    ChargeProduitPERCO(personne, EtatSimule ? "SIM" : "SOC");
    s += abondementPERCO();
    if (EtatSimule)
        ChargeProduitPEE(personne, "SIM");
    chargePEEPEI(personne);
    const int32_t anneeTravail = ChaineEnEntier(annee);
    // Every entry of the working year is added, so two top-ups in the same year both count.
    for (int i = 1; i <= TProduitPEEPEI::kEntrees; ++i)
        if (ProduitPEEPEI.annee(i) == anneeTravail)
            s += ProduitPEEPEI.abondement(i);
    blanc();
    AjouteTitreEtat("00", "EPARGNE ENTREPRISE");
    if (Arrondi(pa) > 0 || Arrondi(pp) > 0)
        autreMontant("33", ". Abondement PEE/PERCO", pa + pp);

    // 9. CSG and CRDS.
    blanc();
    // The base is the income plus contributions and savings, less the code "05" lines: 50,000 +
    // 20,000 + 1,000 - 300 gives 70,700. The three lines below are written after the sum of step
    // 7, so CSG and CRDS enter neither their own base nor the result.
    const double cb = i0 + t + s - f;
    taux("01", ". CSG non déductible", cb, TauxSalarialGeneral(CsgNonDeductible));
    taux("45", ". CSG déductible", cb, TauxSalarialGeneral(CsgDeductible));
    taux("41", ". CRDS", cb, TauxSalarialGeneral(CRDS));

    // 10.
    CLISOC.restore(personneSauvee);
    // Unlike the CSG base, the total keeps the code "05" lines: with the same figures, 71,000.
    resultat = NettoieChaine(ReelEnChaine(1, 0, i0 + t + s), 3);
}
