#include "pensions/DroitsRetraite.h"

#include "PensionsTestSupport.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/dossier/PileFenetres.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

const std::string kSociete = "01000001";
const std::string kPersonne = "010000011";
const std::string kPrefixe = kPersonne + kSociete;

// Jean DUPONT, an executive born on 10 May 1975 (50 at the working date
// 15 June 2025), whose planned retirement age was never entered, paid 30000
// a year; the professions of the career-period list.
class DroitsRetraiteTest : public PensionsTest {
protected:
    void SetUp() override
    {
        PensionsTest::SetUp();
        CodeLogiciel = "RET";
        DateTravail = "20250615";
        AnneeParametres = "2025";
        CodeSocieteCourante = kSociete;
        CategorieCourante = "1";
        PileFenetres.clear();
        PileFermee = false;
        ajouteSociete(kSociete);
        DossierShellTest::ajoutePersonne(kPersonne, kSociete, "1", "DUPONT", "Jean");
        CLISOC.setText(clisoc::DateNaiss, "19750510");
        CLISOC.setReal(clisoc::Salaire, 30000);
        HModifie("CLISOC");
        profession("03000", "Salarié", "00001");
        profession("07000", "Artisan", "00017");
        profession("08000", "Commerçant", "00018");
        profession("09006", "Architecte (CIPAV)", "00014");
        profession("09023", "Expert-comptable (CAVEC)", "00013");
        profession("10001", "Auxiliaire médical (CARPIMKO)", "00002");
        profession("10006", "Médecin (CARMF)", "00003");
        profession("09009", "Avocat (CNBF)", "00015");
        profession("09030", "Profession libérale", "00099");
        profession("02000", "Agriculteur", "00016");
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        PileFenetres.clear();
        PileFermee = false;
        PensionsTest::TearDown();
    }

    static void profession(const std::string& code, const std::string& libelle, const std::string& complementaire)
    {
        ajouteProfession(code, "00001", complementaire, "00000");
        PROFES.setText(profes::LIBELLE, libelle);
        HModifie("PROFES");
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The whole entry under `texte`: one person (`unePersonne`) or the list.
    ScriptedRuntime& joue(const std::string& texte, bool unePersonne = true)
    {
        ScriptedRuntime& r = script(texte);
        CodePersonneCourante = kPersonne;
        SaisieDroitsRetraite("SRO", unePersonne ? "03000" : "");
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::count(r.log().begin(), r.log().end(), commande);
    }

    static int16_t ageStocke()
    {
        HLitRecherche("CLISOC", "CODCLISOC", kPrefixe);
        return CLISOC.integer(clisoc::AgeRetraitePrevu);
    }

    static bool existe(const std::string& table, const std::string& nomCle, const std::string& cle)
    {
        HLitRecherche(table, nomCle, cle);
        return !HEnDehors() && recordBuffer(table)->keyText(1) == cle;
    }

    // The years of the person's salary rows of a profession.
    static std::set<std::string> annees(const std::string& profession)
    {
        std::set<std::string> a;
        const std::string prefixe = kPrefixe + profession;
        for (HLitRecherche("SALCLI", "CODCLISOCSAL", prefixe); !HEnDehors() && SALCLI.keyText(1).rfind(prefixe, 0) == 0;
             HLitSuivant("SALCLI", "CODCLISOCSAL"))
            a.insert(SALCLI.text(salcli::ANNEE));
        return a;
    }
};

TEST_F(DroitsRetraiteTest, AnAgeNeverEnteredShowsAndStores65)
{
    ScriptedRuntime& r = joue("expect window RETSAL0\n"
                              "expect field LIB_NOM=Jean DUPONT\n"
                              "expect field AGERET=65\n"
                              "expect lines RETSAL=0\n"
                              "answer TF0\n");
    EXPECT_EQ(ageStocke(), 65);
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(OrigineEcran, "SRO");
    EXPECT_EQ(PileFenetres, "");
    EXPECT_EQ(compte(r, "Ouvre,LSTSAL2"), 0); // one person: no list
}

TEST_F(DroitsRetraiteTest, AnAgeBelowThePresentAgeIsRefusedAndTheWindowStays)
{
    joue("expect window RETSAL0\n"
         "set AGERET=49\n"
         "answer OK*\n"
         "expect message L'âge de la retraite ne peut être inférieur à l'âge actuel !\n"
         "expect window RETSAL0\n"
         "set AGERET=50\n" // the present age is accepted
         "answer OK*\n"
         "expect window SAIPER1\n"
         "answer ESC\n");
    EXPECT_EQ(ageStocke(), 50);
}

TEST_F(DroitsRetraiteTest, ARunningPeriodIsListedToTheWorkingDate)
{
    ajoutePeriode(kPersonne, kSociete, "03000", "19950301", "20240101", true);
    ajoutePeriode(kPersonne, kSociete, "08000", "19900101", "19941231");
    joue("expect lines RETSAL=2\n"
         "expect line RETSAL,1=Salarié\t19950301\t20250615\t" + kPrefixe + "0300019950301\n"
         "expect line RETSAL,2=Commerçant\t19900101\t19941231\t" + kPrefixe + "0800019900101\n"
         "answer ESC\n");
}

TEST_F(DroitsRetraiteTest, ANewPeriodStoresItsProfessionLine)
{
    // "M" (lawyers) ended in 2010; the fund window follows, left with "RET"
    // back to the period, then "ESC".
    joue("answer NEW\n"
         "expect window SAIPER1\n"
         "select PROFES=13\n"
         "set DATEDEB=20000101\n"
         "set YES_NO=2\n"
         "set DATEFIN=20101231\n"
         "answer OK*\n"
         "expect window RETCNBF0\n"
         "answer RET\n"
         "expect window SAIPER1\n"
         "expect field DATEDEB=20000101\n"
         "answer ESC\n");
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0900920000101"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20101231");
    EXPECT_EQ(PERIOCLI.text(periocli::ENCOURS), "N");
    EXPECT_EQ(PERIOCLI.text(periocli::MARQUE), "E");
    ASSERT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09009"));
    EXPECT_EQ(PROFCLI.text(profcli::COTFUTURE), "N");
    EXPECT_EQ(PROFCLI.text(profcli::MARQUE), "E");
}

TEST_F(DroitsRetraiteTest, ARunningPeriodEndsAtTheWorkingDateAndProjects)
{
    joue("answer NEW\n"
         "select PROFES=~F\n"
         "set DATEDEB=20100101\n"
         "set YES_NO=1\n"
         "answer OK*\n"
         "expect window RETCIPAV\n"
         "answer ESC\n");
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0900620100101"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20250615");
    EXPECT_EQ(PERIOCLI.text(periocli::ENCOURS), "O");
    ASSERT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09006"));
    EXPECT_EQ(PROFCLI.text(profcli::COTFUTURE), "O");
}

TEST_F(DroitsRetraiteTest, PeriodDatesMustBeGiven)
{
    joue("answer NEW\n"
         "select PROFES=~A\n"
         "set YES_NO=2\n"
         "answer OK*\n"
         "expect message La période saisie est incorrecte\n"
         "expect window SAIPER1\n"
         "set DATEDEB=20000101\n"
         "answer OK*\n"
         "expect message La période saisie est incorrecte\n"
         "expect window SAIPER1\n"
         "answer ESC\n");
    EXPECT_FALSE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0300020000101"));
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));
}

TEST_F(DroitsRetraiteTest, AnUpdatedPeriodKeepsItsProfessionAndAnOtherCodeHasNoStep3Or4)
{
    ajoutePeriode(kPersonne, kSociete, "02000", "19950101", "19991231");
    ajouteLigneProfession(kPersonne, kSociete, "02000");
    // Line "B" (craftsman) is chosen but the period stays a "02000" one; no
    // salary or fund window follows, the list comes back.
    ScriptedRuntime& r = joue("expect window LSTSAL2\n"
                              "select LSTSAL=1\n"
                              "answer SEL\n"
                              "expect window RETSAL\n"
                              "select RETSAL=1\n"
                              "answer OK*\n"
                              "expect window SAIPER\n"
                              "expect field DATEFIN=19991231\n"
                              "select PROFES=~B\n"
                              "set DATEFIN=20011231\n"
                              "answer OK*\n"
                              "expect window LSTSAL2\n"
                              "answer ESC\n",
                              false);
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0200019950101"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20011231");
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "07000"));
    EXPECT_EQ(compte(r, "OUVRE,RETSAL1"), 0);
    EXPECT_EQ(compte(r, "OUVRE,PE_SAIARTISAN"), 0);
    EXPECT_EQ(PileFenetres, "");
}

TEST_F(DroitsRetraiteTest, DeletingPeriodsKeepsWhatOtherPeriodsCover)
{
    ajoutePeriode(kPersonne, kSociete, "03000", "19950101", "19991231");
    ajoutePeriode(kPersonne, kSociete, "03000", "19990601", "20031231");
    ajouteLigneProfession(kPersonne, kSociete, "03000");
    for (int an = 1995; an <= 2003; ++an)
        ajouteSalaire(kPersonne, kSociete, "03000", std::to_string(an), 4, 20000);
    ajouteSalaire(kPersonne, kSociete, "07000", "1996", 4, 15000);

    // The first period goes: 1995 to 1998 with it, 1999 stays with the
    // second; a "no" deletes nothing.
    joue("select RETSAL=1\n"
         "answer DLT\n"
         "no\n"
         "expect lines RETSAL=2\n"
         "select RETSAL=1\n"
         "answer DLT\n"
         "yes\n"
         "expect lines RETSAL=1\n"
         "answer ESC\n");
    EXPECT_EQ(annees("03000"), (std::set<std::string>{"1999", "2000", "2001", "2002", "2003"}));
    EXPECT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));

    joue("select RETSAL=1\n"
         "answer DLT\n"
         "yes\n"
         "expect lines RETSAL=0\n"
         "answer ESC\n");
    EXPECT_TRUE(annees("03000").empty());
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));
    EXPECT_EQ(annees("07000"), (std::set<std::string>{"1996"}));
}

TEST_F(DroitsRetraiteTest, XYZKeepsTheWindowsAndTheNextCallGoesBackToThePeriods)
{
    ScriptedRuntime& r = script("expect window LSTSAL2\n"
                                "select LSTSAL=1\n"
                                "answer SEL\n"
                                "expect window RETSAL\n"
                                "set AGERET=62\n"
                                "answer XYZ\n"
                                // the second call
                                "expect window RETSAL\n"
                                "answer ESC\n"
                                "expect window LSTSAL2\n"
                                "answer ESC\n");
    SaisieDroitsRetraite("", "");
    EXPECT_EQ(PileFenetres, "LST***,CAR**1,");
    EXPECT_TRUE(PileFermee);
    EXPECT_EQ(ageStocke(), 62);
    SaisieDroitsRetraite("", "");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(PileFenetres, "");
    EXPECT_EQ(compte(r, "Ouvre,LSTSAL2"), 1);
    EXPECT_EQ(compte(r, "OUVRE,RETSAL"), 1);
}

TEST_F(DroitsRetraiteTest, ALiberalFundWithoutWindowGoesBackToThePeriods)
{
    // "D" is 09030, whose fund code has no window: "OK*" from the period
    // passes step 4 and the period list comes back.
    ScriptedRuntime& r = joue("answer NEW\n"
                              "select PROFES=~D\n"
                              "set DATEDEB=20000101\n"
                              "set YES_NO=2\n"
                              "set DATEFIN=20041231\n"
                              "answer OK*\n"
                              "expect window RETSAL0\n"
                              "expect lines RETSAL=1\n"
                              "answer ESC\n");
    EXPECT_EQ(compte(r, "OUVRE,RETSAL0"), 2);
    EXPECT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0903020000101"));
}

} // namespace
