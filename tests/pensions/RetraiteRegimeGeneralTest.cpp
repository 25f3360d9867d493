/*
 * Checks a pension calculation at two levels. The first three tests call the rule functions
 * directly with plain numbers: the required duration, the reduction and increase rates, and the
 * bounds. The fixture tests build rows for a person, run RetraiteRegimeGeneral on a key of person,
 * company and profession, then compare the figures it left in that profession row. The rows must
 * exist before the run, and the row is read again afterwards, because results come back through
 * the current record and not as a return value. Expected amounts rest on a working date of 1 June
 * 2026.
 */
#include "pensions/RetraiteRegimeGeneral.h"

#include "PensionsTestSupport.h"
#include "pensions/CalculRetraite.h"
#include "services/ContexteDossier.h"

#include <vector>

namespace {

using namespace regime_general;

const std::string kPersonne = "010000051";
const std::string kSociete = "01000001";

// The duration depends on both the birth year and the retirement year: someone born in 1962 needs
// 40 years when retiring in 2007, 41.5 in 2019 and 42 in 2026. Birth years 1899 and 3000 lie just
// outside the ranges and fall back to 40. Exact comparison works because durations are whole
// quarters, which a double holds without rounding.
TEST(RegimeGeneral, ReferenceDuration)
{
    struct Cas {
        int32_t naissance, retraite;
        double duree;
    };
    const std::vector<Cas> cas = {
        {1962, 2026, 42},
        {1962, 2019, 41.5},
        {1962, 2007, 40},
        {1943, 2003, 37.5},
        {1900, 2030, 37.5},
        {1946, 2006, 39},
        {1949, 2007, 40},
        {1949, 2008, 40.25},
        {1953, 2020, 41.25},
        {1957, 2020, 41.5},
        {1958, 2020, 41.75},
        {1966, 2030, 42.25},
        {1972, 2035, 42.75},
        {1973, 2040, 43},
        {2999, 3060, 43},
        {1899, 1960, 40},
        {3000, 3060, 40},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DureeReference(c.naissance, c.retraite), c.duree) << c.naissance << " " << c.retraite;
}

// The reduction is 5 % a year on the smaller of two gaps: years of insurance missing and years
// left to the full-rate age. Ten years short but two years from 66 gives 2 * 0.05 = 0.10. Twelve
// years from 67 would give 0.60 and is cut to 0.5. The increase is also 5 % a year, so 44 years
// against 42 gives 0.10 at 64, but nothing at 61 or 68.
TEST(RegimeGeneral, ReductionAndIncreaseRates)
{
    struct Cas {
        const char* nom;
        double requis, acquis;
        int32_t tauxPlein, retraite;
        double decote, surcote;
    };
    const std::vector<Cas> cas = {
        {"one year short, full rate three years away", 42, 41, 67, 64, 0.05, 0},
        {"ten years short, full rate two years away", 42, 32, 66, 64, 0.10, 0},
        {"one quarter short", 42, 41.75, 67, 64, 0.0125, 0},
        {"capped at a half", 42, 20, 67, 55, 0.5, 0},
        {"short at the full-rate age", 42, 30, 67, 67, 0, 0},
        {"two extra years at 64", 42, 44, 67, 64, 0, 0.10},
        {"extra years before 62", 42, 44, 67, 61, 0, 0},
        {"extra years past the full-rate age", 42, 44, 67, 68, 0, 0},
        {"exactly the required duration", 42, 42, 67, 64, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR(TauxDecote(c.requis, c.acquis, c.tauxPlein, c.retraite), c.decote, 1e-12);
        EXPECT_NEAR(TauxSurcote(c.requis, c.acquis, c.tauxPlein, c.retraite), c.surcote, 1e-12);
    }
}

TEST(RegimeGeneral, MaximumAndMinimum)
{
    struct Cas {
        const char* nom;
        double acquise, future, maximum, minimum;
        double acquiseBornee, futureBornee;
    };
    // The minimum is shared in proportion: 6000 + 2000 = 8000 is raised to 8500, so each part is
    // multiplied by 1.0625. The maximum is taken from the future part first: 23550 - 20000 leaves
    // 3550 of the 10000. With both parts at zero there is no proportion to apply, and the whole
    // minimum goes to the acquired part.
    const std::vector<Cas> cas = {
        {"raised to the minimum in proportion", 6000, 2000, 23550, 8500, 6375, 2125},
        {"the projected part gives way to the maximum", 20000, 10000, 23550, 0, 20000, 3550},
        {"each part held to the maximum", 30000, 0, 23550, 0, 23550, 0},
        {"the minimum on the past part alone", 5000, 0, 23550, 8000, 8000, 0},
        {"nothing earned: the minimum", 0, 0, 23550, 4000, 4000, 0},
        {"between the bounds", 9000, 1000, 23550, 8000, 9000, 1000},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // BornePension changes its first two arguments in place, so it works on copies and the
        // table row stays constant.
        double w = c.acquise, f = c.future;
        BornePension(w, f, c.maximum, c.minimum);
        EXPECT_NEAR(w, c.acquiseBornee, 1e-9);
        EXPECT_NEAR(f, c.futureBornee, 1e-9);
    }
}

// Born 1 January 1962, 64 on the working date 1 June 2026: 168 quarters
// (42 years) required, full rate at 67.
class RetraiteRegimeGeneralTest : public PensionsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the values below are the ones in force when the test
        // body starts.
        PensionsTest::SetUp();
        DateTravail = "20260601";
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
    }

    // The defaults describe a single person without children who retires at 64, so a test names
    // only what differs. Designated initializers must follow the order of declaration: moving a
    // field here breaks the calls that set it together with others.
    struct Personne {
        const char* sexe = "1";
        int16_t enfants = 0;
        int16_t ageRetraite = 64;
        const char* situation = "C";
        const char* mariage = "";
        const char* conjoint = ""; // the spouse's birth date
        int16_t anneesMariage = 0;
    };

    static void personne(const Personne& p)
    {
        ajoutePersonne(kPersonne, kSociete, "19620101", p.ageRetraite);
        CLISOC.setText(clisoc::Sexe, p.sexe);
        CLISOC.setInteger(clisoc::Enfants, p.enfants);
        CLISOC.setText(clisoc::SituationFamille, p.situation);
        CLISOC.setText(clisoc::DateMariage, p.mariage);
        CLISOC.setText(clisoc::ConjointNaissance, p.conjoint);
        CLISOC.setInteger(clisoc::AnneesMariage, p.anneesMariage);
        // The fields set above belong to the current CLISOC record and are saved by this call, so
        // a new field has to be set before it.
        HModifie("CLISOC");
        // The calculation writes its results into this profession row. Without it a run leaves
        // nothing to read, as the last test shows.
        ajouteLigneProfession(kPersonne, kSociete, "03000");
    }

    // Salaried years of one amount, with four quarters each, in one period.
    static void carriere(int debut, int fin, double salaire, const char* profession = "03000")
    {
        ajoutePeriode(kPersonne, kSociete, profession, std::to_string(debut) + "0101", std::to_string(fin) + "1231");
        // Both end years are included: 1986 to 2025 gives 40 rows.
        for (int annee = debut; annee <= fin; ++annee)
            ajouteSalaire(kPersonne, kSociete, profession, std::to_string(annee), 4, salaire);
    }

    struct Resultat {
        double acquis, futur, decote, majoration, reversion, reversionRetraite;
        int16_t age;
    };

    // Runs the calculation for the fixture's person, then reads the profession row back so that
    // the results come from what was stored. The check is EXPECT_TRUE because the fatal ASSERT
    // macros can be used only in functions returning void.
    static Resultat calcule()
    {
        RetraiteRegimeGeneral(CleCalculRetraite(kPersonne, kSociete, "03000"));
        EXPECT_TRUE(litLigneProfession(kPersonne, kSociete, "03000"));
        using namespace resultat;
        // The values fill Resultat by position, so this list must keep the order of its fields.
        return {LitResultat(RBACQUIS), LitResultat(RBFUTUR), LitResultat(RBDECOTE),
                LitResultat(RBMAJOR), LitResultat(RBREVERS), LitResultat(RBREVRET),
                PROFCLI.integer(profcli::AGERET)};
    }
};

// Forty years of 20000: half of it over 40 of the 42 years required.
constexpr double kQuarante = 20000 * 0.5 * 40 / 42;

TEST_F(RetraiteRegimeGeneralTest, OneWorkedCareer)
{
    ajoutePlafond("2026", 48060);
    personne({});
    carriere(1986, 2025, 20000);
    const Resultat r = calcule();
    EXPECT_NEAR(r.acquis, kQuarante, 0.01);
    EXPECT_EQ(r.futur, 0);
    EXPECT_NEAR(r.decote, kQuarante * 0.10, 0.01); // two years short, three before the full rate
    EXPECT_EQ(r.majoration, 0);
    EXPECT_EQ(r.reversion, 0);
    EXPECT_EQ(r.reversionRetraite, 0);
    EXPECT_EQ(r.age, 64); // the planned age
}

TEST_F(RetraiteRegimeGeneralTest, SalaryHistory)
{
    struct Cas {
        const char* nom;
        double coefficient; // of the one ceiling row, 2026
        double salaire;
        bool auPlafond;
        bool deuxPeriodes2010; // the 2010 row read by two periods of one profession
        double acquis;
    };
    // The maximum is in proportion to the duration too: 23550 * 40 / 42 = 22428.57.
    const double maximum = 23550.0 * 40 / 42;
    // A coefficient of 0 means no revaluation, not a product by zero; 1.5 turns 9523.81 into
    // 14285.71. In the case taken at the ceiling the salary is 0, so the pension can come only
    // from the ceiling: half of 48060 is 24030, above 23550, and the maximum applies.
    const std::vector<Cas> cas = {
        {"no coefficient: salaries as they are", 0, 20000, false, false, kQuarante},
        {"revalued by the coefficient", 1.5, 20000, false, false, kQuarante * 1.5},
        {"held to the ceiling", 0, 60000, false, false, maximum},
        {"taken at the ceiling", 0, 0, true, false, maximum},
        {"one year read by two periods counts once", 0, 20000, false, true, kQuarante},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A folder for each case: the same person and years are added again on every pass, and
        // rows of an earlier case would otherwise mix with them.
        DataFolder propre;
        ajoutePlafond("2026", 48060, c.coefficient);
        personne({});
        // The gap from May to August 2010 makes both periods touch that year, while the loop below
        // adds a single 2010 salary row. Counting the year twice would give 41 years out of 42, or
        // 9761.90 instead of 9523.81.
        if (c.deuxPeriodes2010) {
            ajoutePeriode(kPersonne, kSociete, "03000", "19860101", "20100430");
            ajoutePeriode(kPersonne, kSociete, "03000", "20100901", "20251231");
        } else {
            ajoutePeriode(kPersonne, kSociete, "03000", "19860101", "20251231");
        }
        for (int annee = 1986; annee <= 2025; ++annee)
            ajouteSalaire(kPersonne, kSociete, "03000", std::to_string(annee), 4, c.salaire, c.auPlafond);
        EXPECT_NEAR(calcule().acquis, c.acquis, 0.01);
    }
}

TEST_F(RetraiteRegimeGeneralTest, ProjectedSalariesShareTheReferenceSalary)
{
    // Planned at 67 (2029), a running period: 23 years up to 2026 and two
    // projected ones, all of 24000. 25 years of the 42: every bound in
    // proportion; no reduction at the full-rate age.
    ajoutePlafond("2026", 48060);
    personne({.ageRetraite = 67});
    ajoutePeriode(kPersonne, kSociete, "03000", "20040101", "20261231", true);
    for (int annee = 2004; annee <= 2028; ++annee)
        ajouteSalaire(kPersonne, kSociete, "03000", std::to_string(annee), 4, 24000);
    // Half of 24000 over 25 of 42 years is 7142.86, split by years into 6571.43 acquired and
    // 571.43 projected. The total lies between the bounds in the same proportion, 5340.64 and
    // 14017.86, so neither hides the split.
    const double moitie = 24000 * 0.5 * 25 / 42;
    const Resultat r = calcule();
    EXPECT_NEAR(r.acquis, moitie * 23 / 25, 0.01);
    EXPECT_NEAR(r.futur, moitie * 2 / 25, 0.01);
    EXPECT_EQ(r.decote, 0);
    EXPECT_EQ(r.majoration, 0);
    EXPECT_EQ(r.age, 67);
}

TEST_F(RetraiteRegimeGeneralTest, MinimumOnlyWithoutReduction)
{
    // Twenty years of 10000: 20 of the 42 years.
    struct Cas {
        const char* nom;
        int16_t ageRetraite;
        double acquis, decote;
    };
    // At 67 the pension earned, 5000 * 20 / 42 = 2380.95, is raised to 8972.28 * 20 / 42 =
    // 4272.51. At 64 it stays at 2380.95 and loses 15 %: 22 years are missing but only three
    // remain before 67, and the smaller gap counts.
    const double proportion = 20.0 / 42;
    const std::vector<Cas> cas = {
        {"at the full-rate age: the minimum", 67, 8972.28 * proportion, 0},
        {"before it: reduced, no minimum", 64, 5000 * proportion, 5000 * proportion * 0.15},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        ajoutePlafond("2026", 48060);
        personne({.ageRetraite = c.ageRetraite});
        carriere(2000, 2019, 10000);
        const Resultat r = calcule();
        EXPECT_NEAR(r.acquis, c.acquis, 0.01);
        EXPECT_NEAR(r.decote, c.decote, 0.01);
    }
}

TEST_F(RetraiteRegimeGeneralTest, ChildrenAndExtraYears)
{
    struct Cas {
        const char* nom;
        const char* sexe;
        int16_t enfants;
        double acquis, decote, majoration;
    };
    // The majoration result carries two different things. For the man with three children it is 10
    // % of 9523.81 less its reduction, 857.14. For the woman it is the increase for two years
    // beyond 42, 2 * 5 % of 10000; two children give no increase of their own.
    const std::vector<Cas> cas = {
        {"a man with two children: nothing", "1", 2, kQuarante, kQuarante * 0.1, 0},
        {"a man with three: 10 % of the pension net of its reduction", "1", 3, kQuarante, kQuarante * 0.1,
         kQuarante * 0.9 * 0.1},
        // 4 years more: 44 years, two beyond the 42 required, no proportion.
        {"a woman with two: 4 years of insurance and of duration", "2", 2, 10000, 0, 10000 * 0.10},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        ajoutePlafond("2026", 48060);
        personne({.sexe = c.sexe, .enfants = c.enfants});
        carriere(1986, 2025, 20000);
        const Resultat r = calcule();
        EXPECT_NEAR(r.acquis, c.acquis, 0.01);
        EXPECT_NEAR(r.decote, c.decote, 0.01);
        EXPECT_NEAR(r.majoration, c.majoration, 0.01);
    }
}

TEST_F(RetraiteRegimeGeneralTest, Reversions)
{
    // A full reversion is 54 % of the pension after its 10 % reduction: 9523.81 * 0.9 * 0.54 =
    // 4628.57.
    const double net = kQuarante * 0.9 * 0.54;
    struct Cas {
        const char* nom;
        Personne personne;
        double reversion, reversionRetraite;
    };
    // The share is this marriage's years over all the years married: ten since June 2016 and five
    // earlier ones give 10 / 15, or 3085.71. The spouse's age stops only the present reversion; at
    // 54 the one at retirement is still due. A single person gets neither, even with a marriage
    // date filled in.
    const std::vector<Cas> cas = {
        {"married ten years after five earlier ones, spouse of 60",
         {.situation = "M", .mariage = "20160601", .conjoint = "19660101", .anneesMariage = 5},
         net * 10 / 15,
         net * 10 / 15},
        {"spouse of 54: none now",
         {.situation = "M", .mariage = "20160601", .conjoint = "19720101", .anneesMariage = 5},
         0,
         net * 10 / 15},
        {"no marriage date: none now", {.situation = "M", .mariage = "00000000", .conjoint = "19600101"}, 0, 0},
        {"married this year", {.situation = "M", .mariage = "20260101", .conjoint = "19600101"}, 0, 0},
        {"single", {.situation = "C", .mariage = "20160601", .conjoint = "19600101"}, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        ajoutePlafond("2026", 48060);
        personne(c.personne);
        carriere(1986, 2025, 20000);
        const Resultat r = calcule();
        EXPECT_NEAR(r.reversion, c.reversion, 0.01);
        EXPECT_NEAR(r.reversionRetraite, c.reversionRetraite, 0.01);
    }
}

TEST_F(RetraiteRegimeGeneralTest, PrivateClientSpouseWithIncomesOfAProfession)
{
    // A married private client (blank company) whose spouse has incomes: a
    // reversion only when the spouse's profession is "02000".
    const std::string blanc(8, ' ');
    for (const char* profession : {"05000", "02000"}) {
        SCOPED_TRACE(profession);
        DataFolder propre;
        // The current company and the company in the key are both blank here, which is why this
        // test builds its own rows instead of using personne() and calcule(), both tied to
        // kSociete.
        CodeSocieteCourante = blanc;
        ajoutePlafond("2026", 48060);
        auto client = [&](const std::string& code, const std::string& naissance, const std::string& metier) {
            ajouteClient(code, naissance, 64, "M");
            CLIENT.setText(client::DateMariage, "19900601");
            CLIENT.setText(client::PROFESSION, metier);
            HModifie("CLIENT");
        };
        client(kPersonne, "19620101", "03000");
        client("010000052", "19630101", profession);
        ajouteRevenu("010000052", "40001", 30000);
        ajouteLigneProfession(kPersonne, blanc, "03000");
        ajoutePeriode(kPersonne, blanc, "03000", "19860101", "20251231");
        for (int annee = 1986; annee <= 2025; ++annee)
            ajouteSalaire(kPersonne, blanc, "03000", std::to_string(annee), 4, 20000);

        RetraiteRegimeGeneral(CleCalculRetraite(kPersonne, blanc, "03000"));
        ASSERT_TRUE(litLigneProfession(kPersonne, blanc, "03000"));
        EXPECT_NEAR(LitResultat(resultat::RBACQUIS), kQuarante, 0.01);
        // With no earlier years of marriage the reversion is not shared out: 4628.57 now and the
        // same at retirement.
        const double attendue = std::string(profession) == "02000" ? kQuarante * 0.9 * 0.54 : 0;
        EXPECT_NEAR(LitResultat(resultat::RBREVERS), attendue, 0.01);
        EXPECT_NEAR(LitResultat(resultat::RBREVRET), attendue, 0.01);
    }
}

TEST_F(RetraiteRegimeGeneralTest, WithoutRowNothingIsWritten)
{
    ajoutePlafond("2026", 48060);
    personne({});
    carriere(1986, 2025, 20000);
    // The career is complete but belongs to 03000, and the key asks for 07000. The run must
    // neither create the missing row nor put its figures in the existing one, hence the 0 read
    // from 03000 below.
    RetraiteRegimeGeneral(CleCalculRetraite(kPersonne, kSociete, "07000"));
    EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "07000"));
    ASSERT_TRUE(litLigneProfession(kPersonne, kSociete, "03000"));
    EXPECT_EQ(LitResultat(resultat::RBACQUIS), 0);
}

} // namespace
