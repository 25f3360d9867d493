#include "payroll/ChargesSociales.h"
#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TauxGeneraux.h"

#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <initializer_list>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

// A company "01000001" whose own rates are in force, and the default rates in
// PARAM record 1. Company rates: entry n holds n/1000, n/1000 + 0.0001 and
// n/1000 + 0.0002; default rates: n/100.
class ChargesCommunes : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "IFC";
        PARAM.clear();
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(entree, entree / 100.0, k);
        ajoute("PARAM");
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        DossierTest::TearDown();
    }

    void societe(int effectif, const std::string& ape = "")
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::CODPTT, "75008");
        SOCIETE.setText(societe::APE, ape);
        SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(effectif), 1);
        SOCIETE.setText(societe::OrigineTaux, "N");
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                SOCIETE.setReal(societe::ChoixDepartIFC + entree, entree / 1000.0 + (k - 1) / 10000.0, k);
        ajoute("SOCIETE");
        CodeSocieteCourante = "01000001";
        Lecture_cotisations(false);
    }

    // A company of `effectif` with one person of each of `categories`, whose
    // statements are computed with the 2025 ceiling.
    void societeAvecEtats(int effectif, std::initializer_list<const char*> categories)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
        AnneeParametres = "2025";
        EtatSimule = false;
        societe(effectif);
        for (const char* categorie : categories) {
            CLISOC.clear();
            CLISOC.setText(clisoc::CODCLI, std::string("00000000") + categorie);
            CLISOC.setText(clisoc::CODSOC, "01000001");
            CLISOC.setText(clisoc::CATEGORIE, categorie);
            ajoute("CLISOC");
        }
    }

    static void ligneCharSoc(const std::string& cle, float accident)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, cle.substr(0, 8));
        CHARSOC.setText(charsoc::Situation, cle.substr(8, 1));
        CHARSOC.setText(charsoc::CATEGORIE, cle.substr(9, 1));
        CHARSOC.setReal(charsoc::ACT_ST, accident, 1);
        CHARSOC.setReal(charsoc::ARR_TA, 0.0787, 4);
        ajoute("CHARSOC");
    }

    // Opens the window through the menu against a script that must be used up.
    ScriptedRuntime& joue(const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        std::string code = "SCC";
        MenuChargesSociales(code);
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    static bool envoye(const ScriptedRuntime& r, const std::string& debut)
    {
        return std::any_of(r.log().begin(), r.log().end(),
                           [&](const std::string& c) { return c.rfind(debut, 0) == 0; });
    }

    static float societeLue(int entree, int k)
    {
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        return static_cast<float>(SOCIETE.real(societe::ChoixDepartIFC + entree, k));
    }

    // The stored company's headcount becomes `effectif`.
    static void effectifStocke(int effectif)
    {
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(effectif), 1);
        HModifie("SOCIETE");
    }

    static bool charSoc(const std::string& cle)
    {
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        return !HEnDehors() && CHARSOC.keyText(1) == cle;
    }
};

TEST_F(ChargesCommunes, SmallCompanyHidesTransportAndWholeSalaryHousingAid)
{
    societe(10);
    ScriptedRuntime& r = joue("expect window CHARSOCA_IFC\n"
                              "expect field MAL_ST2= 0.210\n" // entry 2 employer share, 0.0021
                              "expect field FNAL_TA1= 1.500\n" // entry 15
                              "expect field FP_ST1= 1.800\n" // entry 18 below 11 employees
                              "expect field CSG_ND3= 0.120\n"
                              "set ACT_ST1=2,5\n"
                              "set ACT_ST2=2.4\n"
                              "set TRAN_ST1=1.75\n"
                              "set FNAL_ST1=9\n"
                              "set FP_ST2=0.6\n"
                              "set MAL_ST2=7\n"
                              "set CHAMPMODIF=O\n"
                              "answer TF0\n");
    EXPECT_TRUE(envoye(r, "OUVRE,CHARSOCA_IFC"));
    EXPECT_FALSE(envoye(r, "AFFICHE,TRAN_ST1"));
    EXPECT_FALSE(envoye(r, "AFFICHE,FNAL_ST1"));
    EXPECT_TRUE(envoye(r, "Ecran,Selection,i,FNAL_st1"));
    EXPECT_FALSE(envoye(r, "Ecran,Selection,+,tran_st1"));

    EXPECT_FLOAT_EQ(societeLue(2, 2), 0.07f);
    EXPECT_FLOAT_EQ(societeLue(18, 2), 0.006f); // training into entry 18
    EXPECT_FLOAT_EQ(societeLue(17, 2), 0.0171f);
    EXPECT_FLOAT_EQ(societeLue(14, 1), 0.014f); // whole-salary housing aid untouched
    EXPECT_FLOAT_EQ(societeLue(15, 1), 0.015f);
    EXPECT_EQ(SOCIETE.text(societe::OrigineTaux), "N");
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
    // The working block follows the company.
    EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(BlocTauxGeneraux::Maladie, 2)), 0.07f);

    ASSERT_TRUE(charSoc("01000001E1"));
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 1)), 0.025f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 2)), 0.024f);
    EXPECT_EQ(CHARSOC.real(charsoc::TRAN_ST, 1), 0); // no transport below 11 employees
    EXPECT_EQ(CHARSOC.text(charsoc::MARQUE), "E");
    // E2 and E3 get the general rates; no S row is created.
    for (const char* cle : {"01000001E2", "01000001E3"}) {
        ASSERT_TRUE(charSoc(cle)) << cle;
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 2)), 0.024f) << cle;
        EXPECT_EQ(CHARSOC.text(charsoc::MARQUE), "E");
    }
    for (const char* cle : {"01000001S1", "01000001S2", "01000001S3"})
        EXPECT_FALSE(charSoc(cle)) << cle;
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocCourant.real(charsoc::ACT_ST, 2)), 0.024f);
}

TEST_F(ChargesCommunes, LargerCompanyShowsTransportAndWholeSalaryHousingAid)
{
    societe(50);
    ligneCharSoc("01000001E1", 0.03f);
    ligneCharSoc("01000001S2", 0.05f);
    ligneCharSoc("01000001E2", 0.05f);
    ScriptedRuntime& r = joue("expect field FNAL_ST1= 1.400\n" // entry 14
                              "expect field FP_ST1= 1.700\n" // entry 17 from 11 employees
                              "expect field ACT_ST1= 3.000\n"
                              "expect field TRAN_ST2=\n"
                              "set TRAN_ST1=1.75\n"
                              "set TRAN_ST2=1.7\n"
                              "set FNAL_ST1=0.5\n"
                              "set FNAL_TA1=0.1\n"
                              "set FP_ST1=1\n"
                              "set CHAMPMODIF=O\n"
                              "answer TF0\n");
    EXPECT_TRUE(envoye(r, "Ecran,Selection,+,tran_st1"));
    EXPECT_TRUE(envoye(r, "Ecran,Selection,+,FNAL_st1"));
    EXPECT_TRUE(envoye(r, "Ecran,Selection,i,FNAL_TA1"));
    EXPECT_FLOAT_EQ(societeLue(14, 1), 0.005f);
    EXPECT_FLOAT_EQ(societeLue(15, 1), 0.001f);
    EXPECT_FLOAT_EQ(societeLue(17, 1), 0.01f);
    EXPECT_FLOAT_EQ(societeLue(18, 1), 0.018f);
    ASSERT_TRUE(charSoc("01000001E1"));
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 1)), 0.0175f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 2)), 0.017f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ARR_TA, 4)), 0.0787f); // other fields kept
    // Existing rows are updated, the present S row too, missing S rows stay missing.
    for (const char* cle : {"01000001E2", "01000001E3", "01000001S2"}) {
        ASSERT_TRUE(charSoc(cle)) << cle;
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 1)), 0.03f) << cle;
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 2)), 0.017f) << cle;
    }
    EXPECT_FALSE(charSoc("01000001S1"));
    EXPECT_FALSE(charSoc("01000001S3"));
}

TEST_F(ChargesCommunes, TrainingOfTheListedActivitiesShowsOneAndAHalfTimes)
{
    societe(30, "741G");
    joue("expect field FP_ST1= 2.700\n" // 1.5 x entry 18
         "set CHAMPMODIF=O\n"
         "answer TF0\n");
    EXPECT_FLOAT_EQ(societeLue(18, 1), 0.018f);
    EXPECT_FLOAT_EQ(societeLue(18, 2), 0.0181f);
    EXPECT_FLOAT_EQ(societeLue(17, 1), 0.017f);
}

TEST_F(ChargesCommunes, UnchangedValidationWritesOnlyTheRateRows)
{
    societe(10);
    joue("set MAL_ST2=7\n"
         "set ACT_ST1=1\n"
         "set CHAMPMODIF=N\n"
         "answer TF0\n");
    EXPECT_FLOAT_EQ(societeLue(2, 2), 0.0021f);
    ASSERT_TRUE(charSoc("01000001E1"));
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 1)), 0.01f);
    EXPECT_TRUE(charSoc("01000001E3"));
}

TEST_F(ChargesCommunes, DefaultsComeBackAfterTF5)
{
    societe(10);
    joue("set MAL_ST2=7\n"
         "set CHAMPMODIF=O\n"
         "answer TF5\n");
    EXPECT_NE(SOCIETE.text(societe::OrigineTaux), "N");
    EXPECT_FLOAT_EQ(societeLue(2, 2), 0.02f); // the defaults, saved into the company
    EXPECT_FALSE(charSoc("01000001E2")); // nothing propagated
    joue("expect field MAL_ST2= 2.000\n"
         "expect field CSG_ND1= 1.000\n"
         "answer ESC\n");
}

TEST_F(ChargesCommunes, CommentLoopThenOtherCompanyInTheBuffer)
{
    societe(10);
    CodeSocieteCourante = "01000002";
    ScriptedRuntime& r = joue("answer NOT\n"
                              "expect window SAICOMMENT_IFC\n"
                              "answer ESC\n"
                              "expect window CHARSOCA_IFC\n"
                              "set MAL_ST2=7\n"
                              "set ACT_ST1=1\n"
                              "set CHAMPMODIF=O\n"
                              "answer TF0\n");
    EXPECT_TRUE(envoye(r, "ERREUR,Fichier SOCIETE corrompu, modification abandonn\xC3\xA9"
                          "e : Charges_communes"));
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_FLOAT_EQ(societeLue(2, 2), 0.0021f);
    ASSERT_TRUE(charSoc("01000002E1"));
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 1)), 0.01f);
    EXPECT_TRUE(charSoc("01000002E3"));
}

// An accident rate typed in the window and validated gives every category's
// statement its line "10" at that employer rate. The window has no employee
// share for it: a total typed alone is the employer's; a share typed is kept.
TEST_F(ChargesCommunes, TheAccidentRateTypedGivesTheStatementsTheirLine)
{
    societeAvecEtats(10, {"1", "3"});
    struct Cas {
        const char* saisie;
        float total, patronal;
    };
    const Cas cas[] = {
        {"set ACT_ST1=2\n", 0.02f, 0.02f},
        {"set ACT_ST1=2\nset ACT_ST2=2\n", 0.02f, 0.02f},
        {"set ACT_ST1=\nset ACT_ST2=1,5\n", 0, 0.015f},
        {"set ACT_ST1=2\nset ACT_ST2=1.5\n", 0.02f, 0.015f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        joue(std::string(c.saisie) + "set CHAMPMODIF=N\nanswer TF0\n");
        for (const char* cle : {"01000001E1", "01000001E3"}) {
            ASSERT_TRUE(charSoc(cle)) << cle;
            EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 1)), c.total) << cle;
            EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ACT_ST, 2)), c.patronal) << cle;
        }
        for (const char* categorie : {"1", "3"}) {
            SCOPED_TRACE(categorie);
            CategorieCourante = categorie;
            VerifieTauxCotisations();
            CalculeEtatRemuneration(std::string("00000000") + categorie, "", "", 30000, 0, 0);
            int lignes = 0;
            for (int i = 1; i <= NbSalariesEtat; ++i) {
                const LigneEtat& l = TableSalariesEtat[i];
                if (l.Code() != "10")
                    continue;
                ++lignes;
                EXPECT_EQ(l.Libelle(), "\xC2\xA0\xC2\xA0\xC2\xA0. Accident du travail");
                EXPECT_NEAR(l.Base.valeur(), 30000, 1e-6);
                EXPECT_NEAR(l.MontantPatronal.valeur(), 30000 * c.patronal, 1e-3);
            }
            EXPECT_EQ(lignes, 1);
        }
    }
    // Opened again, the window shows the employer share the total gave.
    joue("set ACT_ST1=3\nset ACT_ST2=\nset CHAMPMODIF=N\nanswer TF0\n");
    joue("expect field ACT_ST1= 3.000\n"
         "expect field ACT_ST2= 3.000\n"
         "answer ESC\n");
}

// The transport rate has no employee share either: a total typed alone is
// the employer's, and the statements of a company of 11 print its line "12".
TEST_F(ChargesCommunes, ATransportRateTypedAloneIsTheEmployers)
{
    societeAvecEtats(11, {"3"});
    joue("set TRAN_ST1=1.75\nset TRAN_ST2=\nset CHAMPMODIF=N\nanswer TF0\n");
    ASSERT_TRUE(charSoc("01000001E3"));
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 1)), 0.0175f);
    EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 2)), 0.0175f);
    CategorieCourante = "3";
    VerifieTauxCotisations();
    CalculeEtatRemuneration("000000003", "", "", 30000, 0, 0);
    int lignes = 0;
    for (int i = 1; i <= NbSalariesEtat; ++i) {
        const LigneEtat& l = TableSalariesEtat[i];
        if (l.Code() != "12")
            continue;
        ++lignes;
        // Set out as every line of its section.
        EXPECT_EQ(l.Libelle(), "\xC2\xA0\xC2\xA0\xC2\xA0. Versement de transport");
        EXPECT_NEAR(l.MontantPatronal.valeur(), 30000 * 0.0175, 1e-3);
    }
    EXPECT_EQ(lignes, 1);
}

// The window lays out the fields the statements apply at the working date:
// the transport rate and the training rate of 11 and over from 11 persons
// present, the housing aid on the whole salary from 50. A person hired after
// that date changes nothing.
TEST_F(ChargesCommunes, TheFieldsAreThoseOfTheStaffAtTheWorkingDate)
{
    DateTravail = "20251231";
    for (const int n : {10, 11, 19, 20, 49, 50, 51})
        for (const bool embauche : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (embauche ? " and a later hire" : ""));
            for (const auto& [table, cle, valeur] :
                 {std::tuple{"SOCIETE", "CODSOC", "01000001"}, std::tuple{"CLISOC", "CODCLISOC", "00000009901000001"}}) {
                HLitRecherche(table, cle, valeur);
                if (!HEnDehors())
                    HSupprime(table);
            }
            societe(n + (embauche ? 1 : 0));
            if (embauche) {
                // As the card stores him: in the arrays, not yet staff.
                CLISOC.setText(clisoc::CODCLI, "000000099");
                CLISOC.setText(clisoc::CODSOC, "01000001");
                CLISOC.setText(clisoc::CATEGORIE, "3");
                CLISOC.setText(clisoc::DateEntreprise, "20260101");
                ajoute("CLISOC");
                HLitRecherche("SOCIETE", "CODSOC", "01000001");
                SOCIETE.setInteger(societe::NBNCAD, 1, 1);
                HModifie("SOCIETE");
            }
            const bool onze = n >= 11, cinquante = n >= 50;
            ScriptedRuntime& r = joue(std::string("expect field FP_ST1=") + (onze ? " 1.700" : " 1.800")
                                      + "\nanswer ESC\n");
            EXPECT_EQ(envoye(r, "Ecran,Selection,+,tran_st1"), onze);
            EXPECT_EQ(envoye(r, "Ecran,Selection,+,FNAL_st1"), cinquante);
            EXPECT_EQ(envoye(r, "Ecran,Selection,+,FNAL_TA1"), !cinquante);
            // The construction participation is owed from 50 only.
            EXPECT_EQ(envoye(r, "Ecran,Selection,i,PC_ST1"), !cinquante);
            EXPECT_EQ(envoye(r, "AFFICHE,PC_ST1="), cinquante);
        }
}

// A transport rate typed while the company had 11 persons is kept when it
// has fewer and the window, which then hides it, is validated.
TEST_F(ChargesCommunes, ARateTheWindowHidesIsKept)
{
    societe(11);
    joue("set TRAN_ST1=1.75\nset TRAN_ST2=1.7\nset CHAMPMODIF=O\nanswer TF0\n");
    effectifStocke(10);
    joue("set MAL_ST2=7\nset CHAMPMODIF=O\nanswer TF0\n");
    for (const char* cle : {"01000001E1", "01000001E2", "01000001E3"}) {
        ASSERT_TRUE(charSoc(cle)) << cle;
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 1)), 0.0175f) << cle;
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::TRAN_ST, 2)), 0.017f) << cle;
    }
}

// The construction rate typed while the company had 50 persons is kept, and
// not shown, when it has 40; it shows again at 50.
TEST_F(ChargesCommunes, AConstructionRateTheWindowHidesIsKept)
{
    societe(50);
    joue("expect field PC_ST1= 1.300\nset PC_ST1=0,45\nset PC_ST2=0.45\nset CHAMPMODIF=O\nanswer TF0\n");
    effectifStocke(40);
    ScriptedRuntime& r = joue("expect field PC_ST1=\nset MAL_ST2=7\nset CHAMPMODIF=O\nanswer TF0\n");
    EXPECT_FALSE(envoye(r, "AFFICHE,PC_ST"));
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::Construction, 1), 0.0045f);
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::Construction, 2), 0.0045f);
    EXPECT_FLOAT_EQ(societeLue(BlocTauxGeneraux::Maladie, 2), 0.07f);
    effectifStocke(50);
    joue("expect field PC_ST1= 0.450\nanswer ESC\n");
}

// The general rates go by one name: the window's title is the entry of the
// menus that open it.
TEST(TauxGenerauxNom, TheWindowBearsTheNameOfItsMenuEntry)
{
    const std::filesystem::path fenetres = std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows";
    const std::string nom = "Taux de cotisations généraux";
    for (const char* menu : {"MENUPI.json", "MNUSIM_I.json"})
        EXPECT_NE(readBytes(fenetres / menu).find("\"label\": \"" + nom + "\""), std::string::npos) << menu;
    for (const char* fenetre : {"CHARSOCA.json", "CHARSOCA_IFC.json"})
        EXPECT_NE(readBytes(fenetres / fenetre).find("\"title\": \"" + nom + "\""), std::string::npos) << fenetre;
}

} // namespace
