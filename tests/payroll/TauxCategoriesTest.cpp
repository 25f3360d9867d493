/*
 * Runs the social charges menu against scripted windows and checks what it stores. The fixture
 * fills the parameter, fund, company and employee tables; a test adds CHARSOC rate rows where it
 * needs them, then plays a script for one category. Typed percentages become fractions in the
 * category's row, general rates and funds go to the company record, and the resulting four rates
 * are copied to the employees of that category. The helpers then search the tables again and share
 * one record buffer per table, so a lookup replaces what an earlier one had read.
 */
#include "payroll/ChargesSociales.h"
#include "payroll/TauxCategories.h"

#include "payroll/TauxGeneraux.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

using Quatre = std::array<float, 4>;

// Company "01000001" whose own rates are in force (entry n: n/1000 + rank/10000),
// default rates n/100 in PARAM record 1, funds "00001"/"00002", and five
// employees: two cadres, one article 36, one non-cadre, and a cadre of
// another company.
class TauxCategories : public DossierTest {
protected:
    // Default and own rates differ for the same entry, so a test can tell which set is in force.
    // Entry 19, rank 1 is 19/1000 + 1/10000 = 0.0191 for the company, shown as 1.910, and 0.19 by
    // default, shown as 19.000.
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "IFC";
        AnneeParametres = "2025";
        PARAM.clear();
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(entree, entree / 100.0, k);
        ajoute("PARAM");
        // Two funds exist, 00099 and 01000. The company's second fund, 00002, is deliberately
        // neither of them, which lets the tests check that an unknown code survives validation.
        CAISSRET.clear();
        CAISSRET.setText(caissret::CODRUBR, "00099");
        CAISSRET.setText(caissret::NOMCAISSE, "ARRCO");
        ajoute("CAISSRET");
        CAISSRET.clear();
        CAISSRET.setText(caissret::CODRUBR, "01000");
        CAISSRET.setText(caissret::NOMCAISSE, "AGIRC");
        ajoute("CAISSRET");

        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::CODPTT, "75008");
        SOCIETE.setInteger(societe::TOTEFF, 10, 1);
        SOCIETE.setText(societe::CAISSES, "00099", 1);
        SOCIETE.setText(societe::CAISSES, "00002", 2);
        SOCIETE.setText(societe::StatutArticle36, "0");
        SOCIETE.setText(societe::OrigineTaux, "N");
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                SOCIETE.setReal(societe::ChoixDepartIFC + entree, entree / 1000.0 + k / 10000.0, k);
        ajoute("SOCIETE");
        CodeSocieteCourante = "01000001";
        // Comes after the company row is added and its code made current, since the contributions
        // are read for that company.
        Lecture_cotisations(false);

        personne("000000001", "01000001", "1");
        personne("000000002", "01000001", "1");
        personne("000000003", "01000001", "2");
        personne("000000004", "01000001", "3");
        personne("000000005", "01000002", "1");
        // Leaves company 01000001 in the SOCIETE buffer, where the menu finds it. Tests that run
        // the menu several times search it again before the next run.
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
    }
    void TearDown() override
    {
        // These globals outlive a test, so the scripted runtime is removed and the rate buffers
        // are emptied before the base class cleans up; otherwise the next test would start with
        // this one's state.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        DossierTest::TearDown();
    }

    // Every employee starts with the rates (9, 9, 9, 9) and no change marker.
    static void personne(const std::string& code, const std::string& societe, const std::string& categorie)
    {
        // A rate of 9 would be 900 %, which no expected result contains, so reading four 9s back
        // proves that the menu did not touch the employee.
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::TauxCharges, 9, i);
        ajoute("CLISOC");
    }

    // A rate row: ARRCO A (0.0401, 0.0402, 0.0403, 0.0404), tranche B
    // (0.0501 ...), tranche C (0.0601 ...), a provident rate in field 15.
    static void ligne(const std::string& cle)
    {
        // The key has ten characters: company (8), situation E or S (1), category (1). The rates
        // follow the field number: ARR_TA is field 6, so its fourth element is (6 - 2)/100 +
        // 4/10000 = 0.0404.
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, cle.substr(0, 8));
        CHARSOC.setText(charsoc::Situation, cle.substr(8, 1));
        CHARSOC.setText(charsoc::CATEGORIE, cle.substr(9, 1));
        for (int champ : {charsoc::ARR_TA, charsoc::AGI_TB, charsoc::AGI_TC})
            for (int i = 1; i <= 4; ++i)
                CHARSOC.setReal(champ, (champ - 2) / 100.0 + i / 10000.0, i);
        CHARSOC.setReal(charsoc::PRED_TA, 0.0111, 1);
        ajoute("CHARSOC");
    }

    // Plays a whole menu session for one category and returns the runtime so that its command log
    // can be examined. The session must use up the script: a step still pending at the end, or an
    // exception from finish, fails the test.
    ScriptedRuntime& joue(const std::string& categorie, const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        CategorieCourante = categorie;
        std::string code = "SCA";
        MenuChargesSociales(code);
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    // Compares whole commands, letter case included: "Ecran,Selection,I,..." and
    // "Ecran,Selection,i,..." are different. A negative check therefore proves something only if
    // the text is spelled exactly as the menu would send it.
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }

    // A search may stop on a neighbouring row, so the key read is compared with the one asked for.
    // On success the row stays in CHARSOC, which is what quatre and the direct CHARSOC reads in
    // the tests rely on.
    static bool charSoc(const std::string& cle)
    {
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        return !HEnDehors() && CHARSOC.keyText(1) == cle;
    }

    // Works on the row currently in CHARSOC, so call charSoc first. Elements count from 1 in the
    // record and from 0 in the array; the cast to float lets the result be compared exactly with
    // float literals.
    static Quatre quatre(int champ)
    {
        Quatre q{};
        for (int i = 1; i <= 4; ++i)
            q[static_cast<size_t>(i - 1)] = static_cast<float>(CHARSOC.real(champ, i));
        return q;
    }

    // The key is the person's code followed by the company's. The employee is read from the table
    // at each call, so the result is what was stored, and CLISOC then holds that employee.
    static Quatre tauxSalarie(const std::string& code, const std::string& societe = "01000001")
    {
        HLitRecherche("CLISOC", "CODCLISOC", code + societe);
        Quatre q{};
        for (int i = 1; i <= 4; ++i)
            q[static_cast<size_t>(i - 1)] = static_cast<float>(CLISOC.real(clisoc::TauxCharges, i));
        return q;
    }

    // Looks in company 01000001 only, and moves the CLISOC buffer just as tauxSalarie does.
    static std::string marque(const std::string& code)
    {
        HLitRecherche("CLISOC", "CODCLISOC", code + "01000001");
        return CLISOC.text(clisoc::MARQUE);
    }

    // Element k of entry `entree` of the company's general block.
    static float societeLue(int entree, int k)
    {
        // Searching again replaces the SOCIETE buffer with the stored record, so SOCIETE reads
        // that follow a call to this helper see the stored values too.
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        return static_cast<float>(SOCIETE.real(societe::PremierTaux + entree - 1, k));
    }
};

TEST_F(TauxCategories, CadresStoreTrancheCFromTrancheBAndReachTheirEmployees)
{
    ligne("01000001E1");
    ligne("01000001S1");
    // Rates are typed as percentages, with a comma or a point: 4,72 is stored as 0.0472. The
    // tranche C entries (99, 50 and 9) are typed on purpose, to show that they are discarded in
    // favour of tranche B.
    ScriptedRuntime& r = joue("1", "expect window CHARSOC2_IFC\n"
                                   "expect field LIBELLE75=-- Charges sociales cadres --\n"
                                   "expect field ARR_TA4= 4.040\n"
                                   "expect field AGI_TC2= 6.020\n"
                                   "expect field PRED_TA1= 1.110\n"
                                   "expect field APE_TBC1= 1.910\n" // entry 19 of the company
                                   "expect field CODARRCO=00099\n"
                                   "expect field CODAGIRC=00002\n"
                                   "set ARR_TA4=4,72\n"
                                   "set AGI_TB4=8.64\n"
                                   "set AGI_TC4=99\n"
                                   "set AGI_TB1=21.59\n"
                                   "set AGI_TB2=12.95\n"
                                   "set AGI_TB3=8.64\n"
                                   "set AGI_TC1=50\n"
                                   "set PRED_TB2=1.5\n"
                                   "set PREI_TB2=0.5\n"
                                   "set PRED_TC2=9\n"
                                   "set CM_ST2F=25\n"
                                   "set CM_ST2P=1.2\n"
                                   "set APE_TBC2=0.036\n"
                                   "set APE_FOR2=20.5\n"
                                   "set CHAMPMODIF=O\n"
                                   "answer TF0\n");
    // The wait window opens when the rates are passed on to the employees; a session left with ESC
    // does not show it.
    EXPECT_TRUE(envoye(r, "Ouvre,PE_ATTENTE1"));
    // The ARRCO fund is in the list, the AGIRC code "00002" is not in CAISSRET.
    EXPECT_TRUE(envoye(r, "Liste,Cherche,CAISARRCO,ARRCO"));
    EXPECT_TRUE(envoye(r, "Liste,Select,+,CAISARRCO,01"));
    EXPECT_FALSE(envoye(r, "Liste,Cherche,CAISAGIRC,AGIRC"));
    for (const char* etat : {"Ecran,Selection,I,TRANCHEC", "Ecran,Selection,I,AGI_TC2", "Ecran,Selection,I,PRED_TC1",
                             "Ecran,Selection,I,PREI_TC2", "Ecran,Selection,+,APE_FOR2"})
        EXPECT_TRUE(envoye(r, etat)) << etat;

    ASSERT_TRUE(charSoc("01000001E1"));
    EXPECT_EQ(quatre(7), (Quatre{0.2159f, 0.1295f, 0.0864f, 0.0864f}));
    EXPECT_EQ(quatre(8), quatre(7)); // tranche C takes tranche B, not what was typed
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PRED_TC, 2)), 0.015f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PREI_TC, 2)), 0.005f);
    // The PREV fields hold the sum of the PRED and PREI rates: 0.015 + 0.005 = 0.02. Tranche C
    // gets the same total because both of its parts were copied from tranche B.
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PREV_TB, 2)), 0.02f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PREV_TC, 2)), 0.02f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PREV_TA, 1)), 0.0111f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::CM_STF, 2)), 25.0f); // an amount, no factor 100
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::CM_STP, 2)), 0.012f);
    EXPECT_EQ(CHARSOC.text(charsoc::MARQUE), "E");
    // Copied now because the next charSoc call overwrites the CHARSOC buffer with the simulated
    // row.
    const Quatre arrco = quatre(6);

    // The simulated row takes the three shares of the pension rates, not the fourth element.
    ASSERT_TRUE(charSoc("01000001S1"));
    // The fourth element keeps the 0.0404 that ligne gave the simulated row, although the other
    // row now holds 0.0472.
    EXPECT_EQ(quatre(6), (Quatre{arrco[0], arrco[1], arrco[2], 0.0404f}));
    EXPECT_EQ(quatre(8), (Quatre{0.2159f, 0.1295f, 0.0864f, 0.0604f}));
    EXPECT_EQ(CHARSOC.text(charsoc::MARQUE), "E");

    // The funds as the lists show them: ARRCO chosen, no AGIRC line (its
    // code is unknown), so the stored code stays.
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 1), "00099");
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 2), "00002");
    // General rates are divided by 100 like the others, 0.036 becoming 0.00036, while the flat
    // amount 20.5 on the next line is stored as typed.
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::APEC, 2), 0.00036f);
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::ForfaitsAPEC, 2), 20.5f);
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");

    // Both cadres of the company, and no one else.
    for (const char* code : {"000000001", "000000002"}) {
        // A cadre's four rates are the fourth elements of ARRCO A, nothing, tranche B and tranche
        // C. The third and fourth are equal here because tranche C copies tranche B.
        EXPECT_EQ(tauxSalarie(code), (Quatre{0.0472f, 0, 0.0864f, 0.0864f})) << code;
        EXPECT_EQ(marque(code), "E");
    }
    EXPECT_EQ(tauxSalarie("000000003"), (Quatre{9, 9, 9, 9}));
    EXPECT_EQ(tauxSalarie("000000005", "01000002"), (Quatre{9, 9, 9, 9}));
}

// What the person chose is what is stored: the funds of the lists, and the
// rate origin ("N", the company's own rates) only once a rate was typed.
TEST_F(TauxCategories, FundsAndRateOriginFollowTheWindow)
{
    struct Cas {
        const char* nom;
        const char* script;
        const char* arrco;
        const char* agirc;
        const char* origine;
    };
    // Choosing a fund does not count as typing a rate, so the third case keeps origin "O". It also
    // shows that the stored code follows the line chosen, whichever list it was chosen in: 01000
    // lands in the ARRCO position.
    const Cas cas[] = {
        {"nothing changed", "", "00099", "00002", "O"},
        {"AGIRC chosen, a rate typed", "select CAISAGIRC=~AGIRC\nset APE_TBC1=2\n", "00099", "01000", "N"},
        {"AGIRC line chosen in the ARRCO list", "select CAISARRCO=~AGIRC\n", "01000", "00002", "O"},
        {"an amount typed", "set CM_ST1F=12\n", "00099", "00002", "N"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The previous case has changed the stored company, so its funds and origin are put back
        // first. Starting from "O" means that an "N" found afterwards was written by this session.
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        SOCIETE.setText(societe::CAISSES, "00099", 1);
        SOCIETE.setText(societe::CAISSES, "00002", 2);
        SOCIETE.setText(societe::OrigineTaux, "O");
        HModifie("SOCIETE");
        joue("1", std::string("expect window CHARSOC2_IFC\n") + c.script + "answer TF0\n");
        // Read again from the table, so the checks bear on the saved record and not on what the
        // menu left in the buffer.
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        EXPECT_EQ(SOCIETE.text(societe::CAISSES, 1), c.arrco);
        EXPECT_EQ(SOCIETE.text(societe::CAISSES, 2), c.agirc);
        EXPECT_EQ(SOCIETE.text(societe::OrigineTaux), c.origine);
    }
}

TEST_F(TauxCategories, DefaultRatesComeBackOnlyWhenTheUserAgrees)
{
    ligne("01000001E1");
    // After either answer the window comes back. Refusing leaves 1.910, the company's rate;
    // agreeing shows 19.000, the default 19/100.
    ScriptedRuntime& r = joue("1", "answer DEF\n"
                                   "no\n"
                                   "expect window CHARSOC2_IFC\n"
                                   "expect field APE_TBC1= 1.910\n"
                                   "answer DEF\n"
                                   "yes\n"
                                   "expect window CHARSOC2_IFC\n"
                                   "expect field APE_TBC1=19.000\n"
                                   "answer ESC\n");
    // The question is matched by its beginning and must be asked at both DEF answers, the refused
    // one included.
    EXPECT_EQ(std::count_if(r.log().begin(), r.log().end(),
                            [](const std::string& c) { return c.rfind("OUINON,Tous les taux généraux", 0) == 0; }),
              2);
    // Every general rate of the company, not only those of the window.
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::Maladie, 2), 0.02f);
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::APEC, 1), 0.19f);
    // The defaults are saved as soon as the user agrees: the session ends with ESC, yet the
    // company record already holds them and its rates no longer count as its own.
    EXPECT_NE(SOCIETE.text(societe::OrigineTaux), "N");
    // Left with ESC: nothing reaches the employees.
    EXPECT_FALSE(envoye(r, "Ouvre,PE_ATTENTE1"));
    EXPECT_EQ(tauxSalarie("000000001"), (Quatre{9, 9, 9, 9}));
}

TEST_F(TauxCategories, RefusedDefaultsChangeNothing)
{
    joue("3", "answer DEF\nno\nanswer ESC\n");
    // 0.0022 is the company's own value, 2/1000 + 2/10000; the default would be 0.02.
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::Maladie, 2), 0.0022f);
    EXPECT_EQ(SOCIETE.text(societe::OrigineTaux), "N");
}

TEST_F(TauxCategories, NonCadresWithoutSimulatedRowsChangeOnlyTheirExistingRow)
{
    // No rate row exists beforehand, so this session also covers a category opened for the first
    // time.
    ScriptedRuntime& r = joue("3", "expect window CHARSOC2_IFC\n"
                                   "expect field LIBELLE13=de 1 à 8 PSS\n"
                                   "set ARR_TA4=4.72\n"
                                   "set AGI_TB4=12.95\n"
                                   "answer TF0\n");
    EXPECT_TRUE(envoye(r, "Ecran,Selection,i,CAISAGIRC"));
    EXPECT_FALSE(envoye(r, "AFFICHE,CODAGIRC=00002"));
    ASSERT_TRUE(charSoc("01000001E3")); // created by the window
    // Reads the row that the charSoc call above has just placed in the buffer; the loop below
    // moves the buffer away from it.
    EXPECT_EQ(quatre(7)[3], 0.1295f);
    // Validation creates the row of the category being edited but no simulated row, and no row for
    // the other two categories.
    for (const char* cle : {"01000001S1", "01000001S2", "01000001S3", "01000001E1", "01000001E2"})
        EXPECT_FALSE(charSoc(cle)) << cle;
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 1), "00099");
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 2), "00002"); // the AGIRC fund is not the non-cadres'
    // For a non-cadre the tranche B total goes into the second rate and the last two are 0,
    // whereas for a cadre it goes into the third.
    EXPECT_EQ(tauxSalarie("000000004"), (Quatre{0.0472f, 0.1295f, 0, 0}));
    EXPECT_EQ(tauxSalarie("000000001"), (Quatre{9, 9, 9, 9}));
}

TEST_F(TauxCategories, ValidatingUnchangedRatesStillRewritesEveryEmployee)
{
    ligne("01000001E3");
    joue("3", "answer TF0\n");
    // Nothing is typed, so the expected rates are the fourth elements written by ligne: 0.0404 for
    // ARRCO A and 0.0504 for tranche B. They replace the 9s even though the row itself did not
    // change.
    EXPECT_EQ(tauxSalarie("000000004"), (Quatre{0.0404f, 0.0504f, 0, 0}));
    EXPECT_EQ(marque("000000004"), "E");
}

TEST_F(TauxCategories, Articles36FollowTheAgircExtension)
{
    struct Cas {
        std::string extension;
        Quatre attendu;
    };
    // With the extension, article 36 employees get their rates laid out as cadres do, but tranche
    // C keeps its own 0.0604 instead of copying tranche B. Without it, they are laid out as
    // non-cadres.
    for (const Cas& c : {Cas{"1", {0.0404f, 0, 0.0504f, 0.0604f}}, Cas{"0", {0.0404f, 0.0504f, 0, 0}}}) {
        SCOPED_TRACE(c.extension);
        ligne("01000001E2");
        ScriptedRuntime& r = joue("2", "expect window EXTAGIRC\n"
                                       "set EXTAGIRC="
                                      + c.extension + "\n"
                                                      "answer TF0\n"
                                                      "expect window CHARSOC2_IFC\n"
                                                      "answer TF0\n");
        EXPECT_EQ(SOCIETE.text(societe::StatutArticle36), c.extension);
        EXPECT_EQ(SOCIETE.text(societe::CAISSES, 2), "00002"); // no AGIRC fund chosen: the stored one stays
        // The label is put in state i only when the extension is refused.
        EXPECT_EQ(envoye(r, "Ecran,Selection,i,LIB_AGIRC"), c.extension != "1");
        EXPECT_EQ(tauxSalarie("000000003"), c.attendu);
        EXPECT_EQ(tauxSalarie("000000001"), (Quatre{9, 9, 9, 9}));
        // The row is deleted so that the next pass can add the same key afresh, and the company is
        // put back in the buffer for the next session.
        HLitRecherche("CHARSOC", "CODCHAR", "01000001E2");
        HSupprime("CHARSOC");
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
    }
}

TEST_F(TauxCategories, EscapeInTheAgircQuestionLeavesEverything)
{
    ligne("01000001E2");
    ScriptedRuntime& r = joue("2", "expect window EXTAGIRC\n"
                                   "set EXTAGIRC=1\n"
                                   "answer ESC\n");
    EXPECT_FALSE(envoye(r, "OUVRE,CHARSOC2_IFC"));
    // Checked twice: first in the buffer the menu leaves, then after a new search in the stored
    // record, so the typed 1 is shown to have reached neither.
    EXPECT_EQ(SOCIETE.text(societe::StatutArticle36), "0");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    EXPECT_EQ(SOCIETE.text(societe::StatutArticle36), "0");
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "");
    EXPECT_EQ(tauxSalarie("000000003"), (Quatre{9, 9, 9, 9}));
}

// "Valider" names the pension rate left empty, by its label in the window,
// and a later calculation says that it takes the rates entered; only a window
// left empty makes the calculation go without rates.
TEST_F(TauxCategories, ValidationNamesTheRateLeftEmpty)
{
    SOCIETE.setInteger(societe::NBNCAD, 1, 1);
    HModifie("SOCIETE");
    // Expected messages quote the labels found in the window's own definition, so rewording a
    // label there does not break this test.
    const std::string fenetre = readBytes(std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows" / "CHARSOC2_IFC.json");
    // The field's label in the window.
    const auto libelle = [&](const std::string& champ) {
        // Takes the first label that follows the field's name, so the definition must list the
        // name before the label. The 10 is the length of the text searched for, up to and
        // including the quote that opens the value.
        const size_t at = fenetre.find("\"name\": \"" + champ + "\"");
        EXPECT_NE(at, std::string::npos) << champ;
        const size_t debut = fenetre.find("\"label\": \"", at) + 10;
        return fenetre.substr(debut, fenetre.find('"', debut) - debut);
    };
    const char* const requis[] = {"ARR_TA4", "ARR_TA1", "ARR_TA2", "ARR_TA3",
                                  "AGI_TB4", "AGI_TB1", "AGI_TB2", "AGI_TB3"};
    // One line per field, in the form "set NAME=value"; the loop below cuts these lines by
    // position, so the form must be kept.
    const std::string saisie = "set ARR_TA4=6.2\nset ARR_TA1=7.87\nset ARR_TA2=4.72\nset ARR_TA3=3.15\n"
                               "set AGI_TB4=17\nset AGI_TB1=21.59\nset AGI_TB2=12.95\nset AGI_TB3=8.64\n"
                               "set PRED_TA2=1.5\n";
    struct Cas {
        std::string vide; // the field left empty; "*" all of them
        std::string message; // the box of "Valider", empty when none
        std::string notice; // the calculation's notice, empty when none
    };
    std::vector<Cas> cas;
    for (const char* champ : requis) {
        const std::string nom = "« " + libelle(champ) + " »";
        cas.push_back({champ, "INFO,« Taux de cotisations des non cadres » : le champ " + nom + " n'est pas saisi ; le calcul le compte pour 0.",
                       "INFO,Taux de cotisations incomplets : le calcul compte pour 0 les champs non saisis. Complétez-les au menu "
                       "Simulations :\n\r- « Taux de cotisations des non cadres » : "
                           + nom});
    }
    cas.push_back({"PRED_TA2", "", ""}); // a provident rate may be 0
    cas.push_back({"*", "INFO,« Taux de cotisations des non cadres » : aucun taux n'est saisi ; le calcul se fait sans les taux de cette catégorie.",
                   "INFO,Taux de cotisations non saisis : le calcul se fait sans eux. Saisissez-les au menu "
                   "Simulations :\n\r- « Taux de cotisations des non cadres »"});
    // The row saved by one case is still there for the next, so the script sets all nine fields
    // each time, and the one under test is explicitly emptied.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.vide);
        std::string script = "expect window CHARSOC2_IFC\n";
        std::istringstream lignes(saisie);
        for (std::string ligne; std::getline(lignes, ligne);) {
            // Skips the four characters of "set ": in "set ARR_TA4=6.2" the equals sign is at
            // position 11, leaving 7 characters for ARR_TA4.
            const std::string champ = ligne.substr(4, ligne.find('=') - 4);
            script += "set " + champ + "=" + (c.vide == champ || c.vide == "*" ? "" : ligne.substr(ligne.find('=') + 1)) + "\n";
        }
        ScriptedRuntime& r = joue("3", script + "answer TF0\n");
        // The boxes shown from the `debut`-th command on.
        const auto boites = [&r](size_t debut) {
            std::vector<std::string> vues;
            for (size_t i = debut; i < r.log().size(); ++i)
                if (r.log()[i].rfind("INFO,", 0) == 0 || r.log()[i].rfind("Erreur,", 0) == 0)
                    vues.push_back(r.log()[i]);
            return vues;
        };
        // An empty text stands for no box at all, so the comparison also fails when an unexpected
        // box appears.
        const auto seule = [](const std::string& boite) {
            return boite.empty() ? std::vector<std::string>{} : std::vector<std::string>{boite};
        };
        EXPECT_EQ(boites(0), seule(c.message));

        // A valuation of the same session, its category's rates read.
        const size_t debut = r.log().size();
        EffaceSignalementsTaux();
        {
            // The inner block ends this object's life before the boxes are examined, so a notice
            // shown at its destruction is counted as well.
            TauxManquantsRegroupes calcul;
            CategorieCourante = "3";
            // One missing rate still lets the calculation use the category's rates; the result is
            // false only when the whole window was left empty.
            EXPECT_EQ(VerifieTauxCotisations(), c.vide != "*");
        }
        EXPECT_EQ(boites(debut), seule(c.notice));
    }
}

// "Valider" with a rate left empty tells it above the window, which stays on
// its fields (it closed, and the box stood over an empty wait window); the
// rates saved reach the employees however the window is then left.
TEST_F(TauxCategories, ValidationThatTellsMissingRatesKeepsTheWindowOpen)
{
    SOCIETE.setInteger(societe::NBNCAD, 1, 1);
    HModifie("SOCIETE");
    // The first validation leaves AGI_TB3 empty. The script then requires the message, the same
    // window again and the typed 6.2 still in its field, before the case's own ending is played.
    const std::string saisie = "expect window CHARSOC2_IFC\n"
                               "set ARR_TA4=6.2\nset ARR_TA1=7.87\nset ARR_TA2=4.72\nset ARR_TA3=3.15\n"
                               "set AGI_TB4=17\nset AGI_TB1=21.59\nset AGI_TB2=12.95\nset AGI_TB3=\n"
                               "answer TF0\n"
                               "expect message le calcul le compte pour 0\n"
                               "expect window CHARSOC2_IFC\n"
                               "expect field ARR_TA4=6.2\n";
    struct Cas {
        const char* nom;
        const char* suite;
        float trancheB; // the employee's second rate once the window is left
        float salarie; // the row's tranche B employee share
    };
    // The employee's second rate is 0.17 in all three cases because the first validation had
    // already saved it; ESC does not undo that. The employee share depends on whether AGI_TB3 was
    // completed: 0.0864 if so, otherwise 0.
    const Cas cas[] = {
        {"completed, then validated", "set AGI_TB3=8.64\nanswer TF0\n", 0.17f, 0.0864f},
        {"validated again as it was", "answer TF0\n", 0.17f, 0},
        {"closed", "answer ESC\n", 0.17f, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = joue("3", saisie + c.suite);
        const auto& log = r.log();
        // Exactly one box, even in the case that validates twice with the field still empty: the
        // message is not repeated for the same gap.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("INFO,", 0) == 0; }), 1);
        // The box came while the rate window was open, and none over the wait window.
        const auto ouverte = std::find(log.begin(), log.end(), "OUVRE,CHARSOC2_IFC");
        const auto boite = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("INFO,", 0) == 0; });
        // Searched from the opening of the rate window, so this is the first closing after it; the
        // box must fall between the two.
        const auto fermee = std::find(ouverte, log.end(), "FERME");
        EXPECT_TRUE(ouverte < boite && boite < fermee);
        const auto attente = std::find(log.begin(), log.end(), "Ouvre,PE_ATTENTE1");
        ASSERT_NE(attente, log.end());
        // Walks from the opening of the wait window to the next FERME, or to the end of the log,
        // and allows no message in between.
        for (auto l = attente; l != log.end() && *l != "FERME"; ++l)
            EXPECT_NE(l->rfind("INFO,", 0), 0u) << *l;
        EXPECT_EQ(tauxSalarie("000000004"), (Quatre{0.062f, c.trancheB, 0, 0}));
        ASSERT_TRUE(charSoc("01000001E3"));
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::AGI_TB, 3)), c.salarie);
        // Deletes the row that charSoc has just found, so the next case starts without rates, then
        // puts the company back in the buffer.
        HSupprime("CHARSOC");
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
    }
}

TEST_F(TauxCategories, AnotherCompanyInTheBufferStillSavesTheRates)
{
    // The buffer still holds company 01000001 from the fixture, so the current code and the record
    // disagree. The company update is abandoned with an error and the current code is emptied, but
    // the rate row is written under 01000002.
    CodeSocieteCourante = "01000002";
    ScriptedRuntime& r = joue("3", "set ARR_TA4=5\nanswer TF0\n");
    EXPECT_TRUE(envoye(r, "ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Charges_NonCadres"));
    EXPECT_EQ(CodeSocieteCourante, "");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 1), "00099"); // as before: not written
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "");
    ASSERT_TRUE(charSoc("01000002E3"));
    // The typed 5 is saved as 0.05 despite the abandoned company update.
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ARR_TA, 4)), 0.05f);
}

} // namespace
