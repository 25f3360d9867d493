/*
 * Plays scripted sessions of the annual charges screens and checks the windows opened, the fields
 * shown and the records saved. SetUp builds one company and one person in a test folder and puts
 * the session globals in a known state; a test may then alter these rows, and joue installs a
 * script, runs EtatChargesAnnuelles through it and returns the runtime. Commands sent to the
 * windows land in that runtime's log, which compte, affiche and comparaison search afterwards. The
 * rows must be in place before joue, because the whole session runs inside that call.
 */
#include "payroll/TauxGeneraux.h"
#include "services/tables/Champs.h"
#include "studies/BulletinSimulation.h"

#include "payroll/EtatSalarie.h"
#include "payroll/EtatTNS.h"
#include "payroll/ImpEtatCharges.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TaxeSalaires.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/DossierTest.h"

#include <algorithm>
#include <map>

namespace {

// Company "01000001" of 5 employees, one of them a non-cadre, not subject to
// the payroll tax, every general and category rate 0 (the non-cadres' rates
// entered: ARRCO fourth element only), PASS 47,100 for 2025; the person
// "000000001", DUPONT Jean, earns 30,000.
class BulletinSimulation : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "IFC";
        CodeSocieteCourante = "01000001";
        CategorieCourante = "3";
        AnneeParametres = "2025";
        DateTravail = "20250615";
        EtatSimule = false;
        PileFenetres.clear();
        PileFermee = false;
        TauxCadresSignales = TauxArticle36Signales = TauxNonCadresSignales = false;
        proportion_ = ProportionTaxeSalaires;
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        societe("01001");
        personne("3", "0", 30000);
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        ProportionTaxeSalaires = proportion_;
        EtatSimule = false;
        PileFenetres.clear();
        PileFermee = false;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        DossierTest::TearDown();
    }

    // NUMCOMMER "01" and NUMSOC "000001" together form the code "01000001" that the other rows
    // carry in CODSOC. With taux false the company is added without its CHARSOC row, hence without
    // rates for category 3.
    static void societe(const std::string& forme, bool taux = true)
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::NUMFORME, forme);
        SOCIETE.setReal(societe::CAPITAL, 10000);
        SOCIETE.setInteger(societe::NBNCAD, 1, 1);
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        ajoute("SOCIETE");
        if (!taux)
            return;
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, "01000001");
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, "3");
        CHARSOC.setReal(charsoc::ARR_TA, 0.0472, 4);
        ajoute("CHARSOC");
    }

    // Adds the person, then reads the company again by its key, so that the SOCIETE buffer holds
    // this company when the session starts.
    static void personne(const std::string& categorie, const std::string& dirigeant, double salaire)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "000000001");
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Dirigeant, dirigeant);
        CLISOC.setText(clisoc::Regime, "1");
        CLISOC.setText(clisoc::NOM, "DUPONT");
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setReal(clisoc::Salaire, salaire);
        ajoute("CLISOC");
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
    }

    // Runs one whole session. The script must be installed before the call, since the windows
    // opened inside it take their answers there. Afterwards pending must be null: a session that
    // ends with steps left unplayed fails here.
    ScriptedRuntime& joue(const std::string& script, const std::string& code = "IRB")
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        EtatChargesAnnuelles(code);
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    // Counts whole commands, not prefixes: "OUVRE,BULPAI" does not count "OUVRE,BULPAIEC".
    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::count(r.log().begin(), r.log().end(), commande);
    }

    // The value of the last "Affiche,NAME=" command sent.
    static std::string affiche(const ScriptedRuntime& r, const std::string& nom)
    {
        // The equals sign closes the name, so "TOTCOT3" does not match "TOTCOT3_1". A trailing
        // space belongs to the name: "SALNET " and "SALNET" are different fields. When nothing
        // matches, the text returned has no number in it, and nombre throws on it instead of
        // reading 0.
        const std::string debut = "Affiche," + nom + "=";
        for (auto it = r.log().rbegin(); it != r.log().rend(); ++it)
            if (it->rfind(debut, 0) == 0)
                return it->substr(debut.size());
        return "<absent>";
    }

    // The values the comparison window was given, by field.
    static std::map<std::string, std::string> comparaison(const ScriptedRuntime& r)
    {
        std::map<std::string, std::string> v;
        // Stops at the command that starts the calculation, so values sent to the payslip before
        // or after stay out. A field sent twice keeps its last value.
        auto it = std::find(r.log().begin(), r.log().end(), "OUVRE,BULPAIEC");
        for (; it != r.log().end() && *it != "EXECUTE,CALCUL.CLIC"; ++it)
            if (it->rfind("Affiche,", 0) == 0) {
                // "Affiche," is 8 characters long, so "Affiche,SALNET_1 =50.00" gives the key
                // "SALNET_1 " with its space, and the value "50.00".
                const size_t egal = it->find('=');
                v[it->substr(8, egal - 8)] = it->substr(egal + 1);
            }
        return v;
    }

    // The person becomes a director of the cadres of a SARL.
    static void dirigeant()
    {
        // HModifie writes the record last read, so each change follows a search on its key.
        // Category "1" needs a CHARSOC row of its own, because the one from SetUp is for category
        // "3".
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        SOCIETE.setText(societe::NUMFORME, "01002");
        HModifie("SOCIETE");
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, "01000001");
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, "1");
        CHARSOC.setReal(charsoc::ARR_TA, 0.0472, 4);
        ajoute("CHARSOC");
        // The key is the person "000000001" followed by the company "01000001".
        HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
        CLISOC.setText(clisoc::CATEGORIE, "1");
        CLISOC.setText(clisoc::Dirigeant, "1");
        HModifie("CLISOC");
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        CategorieCourante = "1";
        PARAM.setReal(BlocTauxGeneraux::ChomageTrancheA, 0.0405, 2); // unemployment, tranche A
        PARAM.setReal(BlocTauxGeneraux::ChomageTrancheA, 0.0005, 3);
    }

    // Drops the spaces that group thousands, so "1 170.96" reads as 1170.96. An empty text counts
    // as 0, because std::stod would throw on it.
    static double nombre(const std::string& texte)
    {
        std::string chiffres;
        for (char c : texte)
            if (c != ' ')
                chiffres += c;
        return chiffres.empty() ? 0 : std::stod(chiffres);
    }

    float proportion_ = 0;
};

const std::string kChoix = "expect window LSTSAL2\n"
                           "expect field TITRE= -- État des charges annuelles --\n"
                           "select LSTSAL=1\n"
                           "answer SEL\n";

TEST_F(BulletinSimulation, PayslipOfANonCadreThenTheListAgain)
{
    // The figures hold together: 30,000 less the employee total of 258 leaves 29,742, and 7 % of
    // 30,000 gives the 2,100 of the second line. RET goes back to the list, which then needs its
    // own ESC.
    ScriptedRuntime& r = joue(kChoix + "expect window BULPAI\n"
                                       "expect field CLINOM=DUPONT Jean\n"
                                       "expect field SALAIRE=Salaire annuel brut 30 000.00 €.\n"
                                       "expect field TOTCOT2=1 170.96\n" // employer total
                                       "expect field TOTCOT3=258.00\n" // employee total
                                       "expect field SALNET=29 742.00\n"
                                       "expect field NETFISC=29 742.00\n"
                                       "expect field Interr1=1\n"
                                       "expect lines BULPAI=16\n"
                                       "expect line BULPAI,2=~. Maladie\t  30000\t      \t       \t 7.000\t2100.00\n"
                                       "answer RET\n"
                                       "expect window LSTSAL2\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "OUVRE,BULPAI"), 1);
    EXPECT_EQ(compte(r, "Ecran,Selection,+,Interr1"), 1); // "IRB": the simulation switch is offered
    EXPECT_EQ(compte(r, "OUVRE,Bulpai2"), 0);
    EXPECT_EQ(compte(r, "Ecran,Selection,+,TNS"), 0);
    EXPECT_EQ(PileFenetres, "");
    EXPECT_FLOAT_EQ(static_cast<float>(NetImposableBulletin), 29742.0f);
}

TEST_F(BulletinSimulation, ComparisonShowsEmployerTotalsUnderTOTCOT3)
{
    // A simulated article 82 premium subject to the charges.
    RETSURCO.clear();
    RETSURCO.setText(retsurco::CODCLI, "000000001");
    RETSURCO.setText(retsurco::RUBRIQUE, "82002");
    RETSURCO.setText(retsurco::SEQUENCE, "001");
    RETSURCO.setReal(retsurco::MONTANT, 2000);
    RETSURCO.setText(retsurco::CODSOC, "01000001");
    RETSURCO.setText(retsurco::OPTION, "O");
    ajoute("RETSURCO");
    // The payslip opens on the simulation, 30,000 plus the 2,000 premium. ECA opens the comparison
    // and TF0 leaves it with the switch unchanged; Interr1 at 0 followed by TF0 redraws the
    // payslip on the existing salary. In BULPAIEC the employer total sits in TOTCOT3 and the
    // employee total in TOTCOT2, the reverse of BULPAI.
    ScriptedRuntime& r = joue(kChoix + "expect window BULPAI\n"
                                       "expect field SALAIRE=Salaire annuel brut 32 000.00 €.\n"
                                       "expect field Interr1=1\n"
                                       "answer ECA\n"
                                       "expect window BULPAIEC\n"
                                       "expect field TOTCOT3=1170.96\n"
                                       "expect field TOTCOT2= 258.00\n"
                                       "answer TF0\n"
                                       "expect window BULPAI\n"
                                       "expect field Interr1=1\n"
                                       "expect field SALAIRE=Salaire annuel brut 32 000.00 €.\n"
                                       "set Interr1=0\n"
                                       "answer TF0\n"
                                       "expect window BULPAI\n"
                                       "expect field SALAIRE=Salaire annuel brut 30 000.00 €.\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "Ecran,Selection,+,Boutecart"), 3);
    EXPECT_EQ(compte(r, "EXECUTE,CALCUL.CLIC"), 1);
    // Differences: simulation minus existing, each of the four.
    const std::map<std::string, std::string> v = comparaison(r);
    for (const std::string nom : {"TOTCOT3", "TOTCOT2", "SALNET", "NETFISC"}) {
        // SALNET and NETFISC carry a trailing space in this window, the two totals do not: the
        // keys are "SALNET_2 " but "TOTCOT3_2".
        const std::string espace = nom.rfind("TOTCOT", 0) == 0 ? "" : " ";
        // Suffix _2 is the difference, _1 the simulation, and the bare name the existing payslip.
        // The figures come back from text with two decimals, so one cent of rounding is allowed.
        EXPECT_NEAR(nombre(v.at(nom + "_2" + espace)),
                    nombre(v.at(nom + "_1" + espace)) - nombre(v.at(nom + espace)), 0.011)
            << nom;
    }
    EXPECT_GT(nombre(v.at("TOTCOT3_2")), 0); // the premium bears employer charges
    EXPECT_EQ(v.at("NETFISC "), "29742.00");
    EXPECT_EQ(PileFenetres, ""); // ESC also closed the list
}

TEST_F(BulletinSimulation, DirectorSeesTheUnemploymentHeWouldOweAtEveryPass)
{
    dirigeant();
    // A pass shows Bulpai2, then BULPAI on TF0; TF0 on BULPAI begins the next pass. The last TF0
    // moves to BULPAI again, where ESC ends the session.
    ScriptedRuntime& r = joue(kChoix + "expect window Bulpai2\n"
                                       "answer TF0\n"
                                       "expect window BULPAI\n"
                                       "answer TF0\n"
                                       "expect window Bulpai2\n"
                                       "answer TF0\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "OUVRE,Bulpai2"), 2);
    EXPECT_EQ(compte(r, "Ecran,Selection,+,TNS"), 1);
    // The expected texts are built from the amounts the session calculated: the employer share in
    // Montant 1, the sum of both shares in Montant 3, each shown once per pass. The assertion
    // keeps a zero amount from satisfying the counts.
    const CotisationsChomage c = CotisationsChomageTheoriques;
    ASSERT_GT(c.Patronal, 0);
    EXPECT_EQ(compte(r, "AFFICHE,Montant,1=" + NettoieChaine(ReelEnChaine(-6, 0, c.Patronal), 2)), 2);
    EXPECT_EQ(compte(r, "AFFICHE,Montant,3=" + NettoieChaine(ReelEnChaine(-6, 0, c.Patronal + c.Salarial), 2)), 2);
}

TEST_F(BulletinSimulation, SelfEmployedDirectorGoesStraightToTheRemunerationScreen)
{
    CategorieCourante = "0";
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    CLISOC.setText(clisoc::CATEGORIE, "0");
    HModifie("CLISOC");
    ScriptedRuntime& r = joue(kChoix + "expect window ETATREMU\n"
                                       "expect field SALAIRE_1=Rémunération imposable 30 000 €.\n"
                                       "answer ESC\n"
                                       "expect window LSTSAL2\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "OUVRE,BULPAI"), 0);
    EXPECT_EQ(PileFenetres, "");
}

TEST_F(BulletinSimulation, MissingRatesOpenNoPayslip)
{
    // The key joins the company, the situation "E" and the category "3". HSupprime removes the
    // record just found, so the search has to come first.
    HLitRecherche("CHARSOC", "CODCHAR", "01000001E3");
    HSupprime("CHARSOC");
    ScriptedRuntime& r = joue(kChoix + "expect message Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations »\n"
                                       "expect window LSTSAL2\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "OUVRE,BULPAI"), 0);
}

// A calculation of the session told the missing rates already: each press of
// "Bulletin" still says why no payslip opens.
TEST_F(BulletinSimulation, MissingRatesAreToldAtEveryPress)
{
    HLitRecherche("CHARSOC", "CODCHAR", "01000001E3");
    HSupprime("CHARSOC");
    {
        // The block ends calcul's life before the session starts. The check inside leaves
        // TauxNonCadresSignales set, and that is the state the test needs: the flag is already up,
        // yet both presses must show the message.
        TauxManquantsRegroupes calcul;
        EXPECT_FALSE(VerifieTauxCotisations());
    }
    ASSERT_TRUE(TauxNonCadresSignales);
    ScriptedRuntime& r = joue(kChoix + "expect message Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations »\n"
                                       "expect window LSTSAL2\n"
                                       "select LSTSAL=1\n"
                                       "answer SEL\n"
                                       "expect message Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations »\n"
                                       "expect window LSTSAL2\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "INFO,Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des non cadres »."), 2);
    EXPECT_EQ(compte(r, "OUVRE,BULPAI"), 0);
}

TEST_F(BulletinSimulation, LeavingWithXYZKeepsThePayslipForTheNextEntry)
{
    // Installed by hand rather than through joue, which requires the script to be used up after
    // one call. Here a single script spans two calls.
    ScriptedRuntime& r = installeScript(kChoix + "expect window BULPAI\nanswer XYZ\nexpect window BULPAI\nanswer ESC\n", dir.path(),
                                        std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    EtatChargesAnnuelles("IRB");
    EXPECT_TRUE(PileFermee);
    // XYZ leaves the list and the payslip on the window stack. The second call finds them there
    // and resumes at BULPAI, hence a single OUVRE for two expected windows; ESC then empties the
    // stack and lowers the flag.
    EXPECT_EQ(PileFenetres, "LST***,BULPAI,");
    // The pop-up menu's entry comes back to the payslip still open.
    EtatChargesAnnuelles("IRB");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(compte(r, "OUVRE,BULPAI"), 1);
    EXPECT_FALSE(PileFermee);
    EXPECT_EQ(PileFenetres, "");
}

TEST_F(BulletinSimulation, MissingPersonRecordOpensNoPayslip)
{
    CodePersonneCourante = "000000009";
    std::string reponse = "SEL";
    SimulationBulletin("3", reponse);
    EXPECT_EQ(reponse, "SEL");
    EXPECT_EQ(envois("Erreur,Problème grave dans la structure des fichiers !"), 1);
    EXPECT_EQ(PileFenetres, "");
}

TEST_F(BulletinSimulation, SelfEmployedScreenOfThePayslip)
{
    dirigeant();
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    CLISOC.setReal(clisoc::Dividendes, 5000); // dividends above 10 % of the half of 10,000 held: 4,500 count
    CLISOC.setReal(clisoc::PartCapital, 0.5);
    HModifie("CLISOC");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    // TNS is answered on BULPAI, reached by the TF0 before it. On ETATREMU, CCI is set to 3 and
    // REG applies it, so the screen appears a second time; ESC then returns to the payslip,
    // beginning with Bulpai2.
    ScriptedRuntime& r = joue(kChoix + "expect window Bulpai2\n"
                                       "answer TF0\n"
                                       "answer TNS\n"
                                       "expect window ETATREMU\n"
                                       "set CCI=3\n"
                                       "answer REG\n"
                                       "expect window ETATREMU\n"
                                       "answer ESC\n"
                                       "expect window Bulpai2\n"
                                       "answer TF0\n"
                                       "expect window BULPAI\n"
                                       "answer ESC\n");
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "3");
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(compte(r, "ECRAN,SELECTION,+,COTPREV"), 1);

    // The net pay of the payslip is the screen's income, the dividends' excess joins the base.
    const double revenu = nombre(affiche(r, "SALNET "));
    const std::string texteRevenu = FormatMilliers(ReelEnChaine(-7, 0, revenu));
    EXPECT_EQ(compte(r, "AFFICHE,SALAIRE=Rémunération " + texteRevenu + " €."), 1);
    EXPECT_EQ(compte(r, "AFFICHE,SALAIRE_1=Rémunération imposable " + texteRevenu + " €."), 2);
    EXPECT_EQ(compte(r, "AFFICHE,SALAIRE_2=Assiette cotisations sociales " + FormatMilliers(ReelEnChaine(-7, 0, revenu + 4500)) + " €."),
              2);

    // TOTCOT5: the employee amounts of the codes "02" to "13", the last three rows left out.
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    CLISOC.setText(clisoc::Regime, "1"); // the regime of the first pass
    HModifie("CLISOC");
    std::string base;
    // Fills TableSalariesEtat and NbSalariesEtat again, so the loop below adds up the rows of this
    // calculation. The session left the regime at "3", but the first TOTCOT5 was shown under "1",
    // hence the change just above.
    CalculeEtatTNS("000000001", base, revenu, 5000);
    double attendu = 0;
    // Two-digit codes compare as strings in the same order as the numbers they write. With 20
    // rows, for example, the loop stops at row 17.
    for (int i = 1; i <= NbSalariesEtat - 3; ++i)
        if (TableSalariesEtat[i].Code() >= "02" && TableSalariesEtat[i].Code() <= "13")
            attendu += TableSalariesEtat[i].MontantSalarial.valeur();
    const std::string totcot5 = "Affiche,TOTCOT5=";
    // Searches from the start, unlike affiche, because only the first display belongs to regime
    // "1".
    const auto it = std::find_if(r.log().begin(), r.log().end(),
                                 [&](const std::string& c) { return c.rfind(totcot5, 0) == 0; });
    ASSERT_NE(it, r.log().end());
    EXPECT_NEAR(nombre(it->substr(totcot5.size())), attendu, 0.006);
    EXPECT_GT(attendu, 0);
}

} // namespace

namespace {

TEST_F(BulletinSimulation, PrintOfThePayslipKeepsTheSwitch)
{
    // IMP prints, and closing the preview comes back to the payslip. Interr1 must still be 1 and
    // is sent a second time, hence the count of 2. No command starting with ERREUR or Erreur may
    // appear on the way.
    ScriptedRuntime& r = joue(kChoix + "expect window BULPAI\n"
                                       "answer IMP\n"
                                       "preview close\n"
                                       "expect window BULPAI\n"
                                       "expect field Interr1=1\n"
                                       "answer ESC\n");
    EXPECT_EQ(compte(r, "AFFICHE,Interr1=1"), 2);
    EXPECT_TRUE(std::none_of(r.log().begin(), r.log().end(),
                             [](const std::string& c) { return c.rfind("ERREUR", 0) == 0 || c.rfind("Erreur", 0) == 0; }));
}

} // namespace
