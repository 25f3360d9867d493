#include "pensions/CalculeRetraites.h"

#include "PensionsTestSupport.h"
#include "pensions/CalculRetraite.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"

#include <vector>

namespace {

const std::string kPersonne = "010000051";
const std::string kSociete = "01000001";
const std::string kAutreSociete = "01000002";

// A man of 64 (born 1 January 1962) retiring now, with forty salaried years
// of 20000 in the company: a general-scheme pension, and a scheme A pension
// of 1000 points at 1.5.
class CalculeRetraitesTest : public PensionsTest {
protected:
    void SetUp() override
    {
        PensionsTest::SetUp();
        DateTravail = "20260601";
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
        ajoutePlafond("2026", 48060);
        ajouteProfession("03000", "4", "1", "7");
        ajouteProfession("07000", "6", "1", "8");
        ajouteProfession("08000", "7", "1", "    7");
        ajouteProfession("20000", "1", "2", "1");
        ajouteProfession("30000", "9", "20", "11");
        ajouteCaisse("00099", 1.5, 18);
        salarie(kPersonne, 64);
    }

    void salarie(const std::string& personne, int16_t ageRetraite, const std::string& naissance = "19620101")
    {
        ajoutePersonne(personne, kSociete, naissance, ageRetraite);
        CLISOC.setText(clisoc::Sexe, "1");
        HModifie("CLISOC");
        ajoutePeriode(personne, kSociete, "03000", "19860101", "20251231");
        for (int annee = 1986; annee <= 2025; ++annee)
            ajouteSalaire(personne, kSociete, "03000", std::to_string(annee), 4, 20000);
        ajoutePoints(personne, kSociete, "00099", 1000);
    }

    // A row with stale amounts in every layer and an AGERET of 99.
    void ligne(const std::string& personne, const std::string& societe, const std::string& profession)
    {
        ajouteLigneProfession(personne, societe, profession);
        for (CoucheRetraite c : {CoucheRetraite::Base, CoucheRetraite::Complementaire, CoucheRetraite::Supplementaire})
            for (ResultatRetraite r : ResultatsCouche(c))
                FixeResultat(r, 777);
        PROFCLI.setInteger(profcli::AGERET, 99);
        HModifie("PROFCLI");
    }

    double lit(const std::string& societe, const std::string& profession, ResultatRetraite r)
    {
        EXPECT_TRUE(litLigneProfession(kPersonne, societe, profession)) << profession;
        return LitResultat(r);
    }
    int16_t ageRet(const std::string& societe, const std::string& profession)
    {
        EXPECT_TRUE(litLigneProfession(kPersonne, societe, profession)) << profession;
        return PROFCLI.integer(profcli::AGERET);
    }
};

// 20000 a year, half of it, over 40 of the 42 years required, less 10 %
// (two years short, three before the full-rate age).
constexpr double kPensionBase = 20000 * 0.5 * 40 / 42;

TEST_F(CalculeRetraitesTest, BaseRunsTheGeneralSchemeOnceForTheFirstProfessionThatSelectsIt)
{
    ligne(kPersonne, kSociete, "03000"); // base code 4
    ligne(kPersonne, kSociete, "07000"); // base code 6
    ligne(kPersonne, kSociete, "20000"); // base code 1: liberal professions, no period there
    ligne(kPersonne, kAutreSociete, "03000"); // another company: not this call's
    CalculeRetraitesBase(kPersonne, kSociete);

    EXPECT_NEAR(lit(kSociete, "03000", resultat::RBACQUIS), kPensionBase, 0.01);
    EXPECT_NEAR(lit(kSociete, "03000", resultat::RBDECOTE), kPensionBase * 0.1, 0.01);
    EXPECT_EQ(lit(kSociete, "03000", resultat::RBRESERVE1), 0);
    EXPECT_EQ(ageRet(kSociete, "03000"), 64);
    for (const char* profession : {"07000", "20000"}) {
        SCOPED_TRACE(profession);
        for (ResultatRetraite r : ResultatsCouche(CoucheRetraite::Base))
            EXPECT_EQ(lit(kSociete, profession, r), 0); // cleared (07000: not computed)
    }
    EXPECT_EQ(ageRet(kSociete, "07000"), 99);
    EXPECT_EQ(ageRet(kSociete, "20000"), 65);
    // Only the base layer of this company is touched.
    EXPECT_EQ(lit(kSociete, "03000", resultat::RCACQUIS), 777);
    EXPECT_EQ(lit(kSociete, "07000", resultat::RSACQUIS), 777);
    EXPECT_EQ(lit(kAutreSociete, "03000", resultat::RBACQUIS), 777);
}

TEST_F(CalculeRetraitesTest, ComplementaryComputesEveryProfessionOfThePersonUnderTheGivenCompany)
{
    ligne(kPersonne, kSociete, "03000");
    ligne(kPersonne, kAutreSociete, "03000"); // the same profession in a second company
    ligne(kPersonne, kAutreSociete, "07000"); // only in the second company: no row under the first
    CalculeRetraitesComplementaires(kPersonne, kSociete, "");

    EXPECT_NEAR(lit(kSociete, "03000", resultat::RCACQUIS), 1500, 0.01);
    EXPECT_EQ(lit(kSociete, "03000", resultat::RC2ACQUIS), 0);
    EXPECT_EQ(lit(kSociete, "03000", resultat::RBACQUIS), 777);
    EXPECT_EQ(ageRet(kSociete, "03000"), 60);
    EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "07000")); // nothing added
    EXPECT_EQ(lit(kAutreSociete, "03000", resultat::RCACQUIS), 777);
    EXPECT_EQ(lit(kAutreSociete, "07000", resultat::RCACQUIS), 777);
}

TEST_F(CalculeRetraitesTest, ComplementaryFilterKeepsTheProfessionsOfTheFiltersScheme)
{
    struct Cas {
        const char* filtre;
        bool calcule; // the two employee professions (scheme 1) are computed
    };
    const std::vector<Cas> cas = {
        {"", true},
        {"08000", true}, // a known profession of scheme 1 that the person does not exercise
        {"20000", false}, // a profession of scheme 2
        {"99999", true}, // unknown: no filter
        {"0800", true}, // not a profession code: no filter
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("filter \"") + c.filtre + "\"");
        ligne(kPersonne, kSociete, "03000");
        ligne(kPersonne, kSociete, "07000");
        CalculeRetraitesComplementaires(kPersonne, kSociete, c.filtre);
        for (const char* profession : {"03000", "07000"}) {
            EXPECT_EQ(ageRet(kSociete, profession), c.calcule ? 60 : 99) << profession;
            EXPECT_NEAR(lit(kSociete, profession, resultat::RCACQUIS), c.calcule ? 1500 : 777, 0.01) << profession;
            HSupprime("PROFCLI");
        }
    }
}

TEST_F(CalculeRetraitesTest, SchemesWithoutCalculatorAndUnknownProfessionsWriteNothing)
{
    ligne(kPersonne, kSociete, "03000"); // supplementary code 7
    ligne(kPersonne, kSociete, "07000"); // supplementary code 8
    ligne(kPersonne, kSociete, "08000"); // supplementary code "    7"
    ligne(kPersonne, kSociete, "30000"); // codes outside the tables
    ligne(kPersonne, kSociete, "40000"); // not in PROFES
    CalculeRetraitesSupplementaires(kPersonne, kSociete);
    CalculeRetraitesComplementaires(kPersonne, kSociete, "");
    for (const char* profession : {"03000", "07000", "08000", "30000", "40000"}) {
        SCOPED_TRACE(profession);
        for (ResultatRetraite r : ResultatsCouche(CoucheRetraite::Supplementaire))
            EXPECT_EQ(lit(kSociete, profession, r), 777);
    }
    for (const char* profession : {"30000", "40000"})
        EXPECT_EQ(lit(kSociete, profession, resultat::RCACQUIS), 777) << profession;

    CalculeRetraitesBase(kPersonne, kSociete);
    for (const char* profession : {"30000", "40000"}) {
        EXPECT_EQ(lit(kSociete, profession, resultat::RBACQUIS), 0) << profession; // cleared
        EXPECT_EQ(ageRet(kSociete, profession), 99) << profession;
    }

    // A person without rows: nothing happens.
    CalculeRetraitesBase("010000091", kSociete);
    CalculeRetraitesComplementaires("010000091", kSociete, "");
    CalculeRetraitesSupplementaires("010000091", kSociete);
    EXPECT_FALSE(litLigneProfession("010000091", kSociete, "03000"));
}

TEST_F(CalculeRetraitesTest, APlannedAgeAlreadyPassedGivesZerosAndThatAge)
{
    const std::string ancien = "010000061";
    salarie(ancien, 62); // 64 today
    for (const char* profession : {"03000", "07000"}) {
        ajouteLigneProfession(ancien, kSociete, profession);
        for (CoucheRetraite c : {CoucheRetraite::Base, CoucheRetraite::Complementaire})
            for (ResultatRetraite r : ResultatsCouche(c))
                FixeResultat(r, 777);
        HModifie("PROFCLI");
    }
    CalculeRetraitesBase(ancien, kSociete);
    CalculeRetraitesComplementaires(ancien, kSociete, "");
    for (const char* profession : {"03000", "07000"}) {
        SCOPED_TRACE(profession);
        ASSERT_TRUE(litLigneProfession(ancien, kSociete, profession));
        for (CoucheRetraite c : {CoucheRetraite::Base, CoucheRetraite::Complementaire})
            for (ResultatRetraite r : ResultatsCouche(c))
                EXPECT_EQ(LitResultat(r), 0);
        EXPECT_EQ(PROFCLI.integer(profcli::AGERET), 62);
    }
}

TEST_F(CalculeRetraitesTest, ProfessionListHasNoLimit)
{
    // Fifty professions of the scheme: every row is computed.
    for (int i = 0; i < 50; ++i) {
        const std::string code = "5" + EntierEnChaine(i, 4);
        ajouteProfession(code, "4", "1", "1");
        ligne(kPersonne, kSociete, code);
    }
    CalculeRetraitesComplementaires(kPersonne, kSociete, "");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ageRet(kSociete, "5" + EntierEnChaine(i, 4)), 60) << i;
}

TEST_F(CalculeRetraitesTest, FrameAgesProjectionAndFundLines)
{
    // Born 1 January 1966: 60 today, retiring at 64 in 2030.
    const std::string personne = "010000071";
    ajoutePersonne(personne, kSociete, "19660101", 64);
    CalculRetraite calcul(CleCalculRetraite(personne, kSociete, "20000"));
    EXPECT_EQ(calcul.ageActuel(), 60);
    EXPECT_EQ(calcul.anneeRetraite(), 2030);
    EXPECT_EQ(calcul.texteAnneeRetraite(), "2030");
    EXPECT_FALSE(calcul.depasse());
    EXPECT_FALSE(calcul.litLigne());

    ajouteLigneProfession(personne, kSociete, "20000", true);
    ASSERT_TRUE(calcul.litLigne());
    EXPECT_EQ(calcul.anneesProjetees(), 4);
    EXPECT_DOUBLE_EQ(calcul.projection(100, 1.5), 600);
    PROFCLI.setText(profcli::COTFUTURE, "n");
    EXPECT_EQ(calcul.projection(100, 1.5), 0);

    auto ligneFonds = [&](const std::string& qui, const std::string& code, const std::string& classe, double points) {
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, qui);
        AUXILMED.setText(auxilmed::CODSOC, kSociete);
        AUXILMED.setText(auxilmed::CODAUX, code);
        AUXILMED.setText(auxilmed::CLASSE, classe);
        AUXILMED.setInteger(auxilmed::NBANNEES, 3);
        AUXILMED.setReal(auxilmed::POINTS, points);
        ajoute(AUXILMED);
    };
    ligneFonds(personne, "ARTISANS02", "4", 20);
    ligneFonds(personne, "ARTISANS01", "12", 10);
    ligneFonds(personne, "ARTISANSUP01", "1", 99); // a longer fund name shares the prefix
    ligneFonds(personne, "INDUSTRI01", "1", 30);
    ligneFonds("010000081", "ARTISANS01", "1", 40);
    const std::vector<LigneFonds> lignes = calcul.lignesFonds("ARTISANS");
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0].code, "ARTISANS01");
    EXPECT_EQ(lignes[0].classe, 12);
    EXPECT_EQ(lignes[0].annees, 3);
    EXPECT_EQ(lignes[0].points, 10);
    EXPECT_EQ(lignes[1].code, "ARTISANS02");
    EXPECT_EQ(lignes[2].code, "ARTISANSUP01");
    EXPECT_TRUE(calcul.lignesFonds("PHARMACI").empty());
}

TEST_F(CalculeRetraitesTest, ReversionSharesFollowThePersonsOwnMarriage)
{
    // Married on 1 June 2016 after 5 years of an earlier marriage; retiring
    // in 2030: 10 years of 15 now, 14 of 19 then.
    const std::string mariee = "010000071";
    ajoutePersonne(mariee, kSociete, "19660101", 64);
    CLISOC.setText(clisoc::SituationFamille, "M");
    CLISOC.setText(clisoc::DateMariage, "20160601");
    CLISOC.setInteger(clisoc::AnneesMariage, 5);
    HModifie("CLISOC");
    const std::string seul = "010000081";
    ajoutePersonne(seul, kSociete, "19660101", 64);
    CLISOC.setText(clisoc::SituationFamille, "C");
    CLISOC.setText(clisoc::DateMariage, "20160601");
    HModifie("CLISOC");

    const PartsReversion parts = CalculRetraite(CleCalculRetraite(mariee, kSociete, "20000")).partsReversion();
    EXPECT_DOUBLE_EQ(parts.maintenant, 10.0 / 15);
    EXPECT_DOUBLE_EQ(parts.retraite, 14.0 / 19);
    // The single person computed next has no reversion.
    const PartsReversion aucune = CalculRetraite(CleCalculRetraite(seul, kSociete, "20000")).partsReversion();
    EXPECT_EQ(aucune.maintenant, 0);
    EXPECT_EQ(aucune.retraite, 0);

    // A marriage of less than a year: no share yet.
    CLISOC.setText(clisoc::SituationFamille, "M");
    CLISOC.setText(clisoc::DateMariage, "20251201");
    HModifie("CLISOC");
    EXPECT_EQ(CalculRetraite(CleCalculRetraite(seul, kSociete, "20000")).partsReversion().maintenant, 0);
}

TEST_F(CalculeRetraitesTest, AMarriedPersonThenASingleOneTheSecondGetsNoReversion)
{
    CLISOC.setText(clisoc::SituationFamille, "M");
    CLISOC.setText(clisoc::DateMariage, "19900601");
    CLISOC.setText(clisoc::ConjointNaissance, "19600101");
    HModifie("CLISOC");
    const std::string seul = "010000061";
    salarie(seul, 64);
    for (const std::string& p : {kPersonne, seul}) {
        ajouteLigneProfession(p, kSociete, "03000");
        CalculeRetraitesBase(p, kSociete);
        CalculeRetraitesComplementaires(p, kSociete, "");
    }
    ASSERT_TRUE(litLigneProfession(kPersonne, kSociete, "03000"));
    EXPECT_GT(LitResultat(resultat::RBREVERS), 0);
    EXPECT_GT(LitResultat(resultat::RCREVRET), 0);
    EXPECT_FALSE(AvecReversion);
    ASSERT_TRUE(litLigneProfession(seul, kSociete, "03000"));
    EXPECT_GT(LitResultat(resultat::RBACQUIS), 0);
    for (ResultatRetraite r : {resultat::RBREVERS, resultat::RBREVRET, resultat::RCREVERS, resultat::RCREVRET,
                               resultat::RC2REVERS, resultat::RC2REVRET})
        EXPECT_EQ(LitResultat(r), 0);
}

} // namespace

namespace {

TEST_F(CalculeRetraitesTest, ALiberalProfessionGetsItsBaseComplementaryAndSupplementaryPensions)
{
    ajouteProfession("25000", "1", "3", "3"); // liberal professions, doctors, doctors' supplement
    ajouteProfession("26000", "9", "17", "0"); // craftsmen
    ajoutePeriode(kPersonne, kSociete, "25000", "19900101", "", true);
    auto ligneFonds = [](const std::string& code, double points) {
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, kPersonne);
        AUXILMED.setText(auxilmed::CODSOC, kSociete);
        AUXILMED.setText(auxilmed::CODAUX, code);
        AUXILMED.setText(auxilmed::CLASSE, "1");
        AUXILMED.setReal(auxilmed::POINTS, points);
        ajoute(AUXILMED);
    };
    ligneFonds("PROFLIB01", 1000);
    ligneFonds("MEDECINS01", 100);
    ligneFonds("MEDECSUP01", 100);
    ligneFonds("ARTISANS0201", 100);
    ligne(kPersonne, kSociete, "25000");
    ligne(kPersonne, kSociete, "26000");
    CalculeRetraitesBase(kPersonne, kSociete);
    CalculeRetraitesComplementaires(kPersonne, kSociete, "");
    CalculeRetraitesSupplementaires(kPersonne, kSociete);

    EXPECT_NEAR(lit(kSociete, "25000", resultat::RBACQUIS), 654, 0.01);
    EXPECT_NEAR(lit(kSociete, "25000", resultat::RCACQUIS), 7525, 0.01);
    EXPECT_NEAR(lit(kSociete, "25000", resultat::RSACQUIS), 1171, 0.01);
    EXPECT_EQ(ageRet(kSociete, "25000"), 60);
    // The craftsman retiring now: the scheme's results cleared, AGERET kept.
    EXPECT_EQ(lit(kSociete, "26000", resultat::RCACQUIS), 0);
    EXPECT_EQ(ageRet(kSociete, "26000"), 99);
    EXPECT_EQ(lit(kSociete, "26000", resultat::RSACQUIS), 777);
}

} // namespace
