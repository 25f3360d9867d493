/*
 * Runs the welfare calculators on PROFCLI rows filled with stale figures and checks the amounts,
 * waiting time and duration they write back. The main test walks a table of cases, each with its
 * own person, extra rows and expected figures, in a fresh data folder. Other tests cover rows that
 * do not project, which end up at zero, and PrevoyanceGenerale, which works by class and ignores
 * that flag. The calculators return nothing, so results travel through the stored row: ligneStale
 * writes it, the calculator updates it, lit reads it and compare checks it.
 */
#include "pensions/PrevoyanceObligatoire.h"

#include "IndependantsTestSupport.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Calculateur = void (*)(const std::string&, float);

// The welfare fields of a PROFCLI row.
struct Prestations {
    // The cases give their expected figures as positional lists in this order, so moving a member
    // changes what they mean.
    double capital = 0, rente1 = 0, rente2 = 0;
    std::array<double, 3> invalidite{};
    double indemnite = 0, indemnite2 = 0;
    int32_t carence = 0, dureeMax = 0;
};

int32_t entier32(int champ)
{
    int32_t v = 0;
    // The field is raw bytes with no promise of alignment, so the value is copied out rather than
    // read through a cast pointer. It must be at least four bytes long and in the machine's byte
    // order, as ecritEntier32 writes it.
    std::memcpy(&v, PROFCLI.fieldBytes(champ).data(), sizeof v);
    return v;
}

void ecritEntier32(int champ, int32_t v)
{
    std::memcpy(PROFCLI.fieldBytes(champ).data(), &v, sizeof v);
}

// Ceilings of 2023 to 2026 (the last one 48060), not revalued.
class PrevoyanceObligatoireTest : public IndependantsTest {
protected:
    void SetUp() override
    {
        IndependantsTest::SetUp();
        // Comes after the base SetUp, which prepares the data folder these rows go into.
        plafonds();
    }

    static void plafonds()
    {
        // A coefficient of 1 leaves a salary of that year at its face value in the averages.
        ajoutePlafond("2023", 43992, 1);
        ajoutePlafond("2024", 46368, 1);
        ajoutePlafond("2025", 47100, 1);
        ajoutePlafond("2026", 48060, 1);
    }

    // The profession's row with stale welfare figures (777, 777 days), and
    // the points and acquired pension the calculators read.
    static void ligneStale(const std::string& profession, bool projette, double ptsCompl = 0, double rcAcquis = 0,
                           const std::string& personne = kPersonne, const std::string& societe = kSociete)
    {
        ajouteLigneProfession(personne, societe, profession, projette);
        // These two are inputs for the calculators, unlike the 777 figures below, which they are
        // expected to overwrite.
        FixeResultat(resultat::PTSCOMPL, ptsCompl);
        FixeResultat(resultat::RCACQUIS, rcAcquis);
        for (int champ : {profcli::PVCAPDC, profcli::PVRENTE1, profcli::PVRENTE2})
            PROFCLI.setReal(champ, 777);
        for (int i = 1; i <= 3; ++i)
            PROFCLI.setReal(profcli::PVINVAL, 777, i);
        PROFCLI.setReal(profcli::PVINDJOUR, 777, 1);
        PROFCLI.setReal(profcli::PVINDJOUR, 777, 2);
        ecritEntier32(profcli::PVCARENCE, 777);
        ecritEntier32(profcli::PVDUREEMAX, 777);
        HModifie("PROFCLI");
    }

    // Hides the lit of IndependantsTest, which returns pension results. The company goes into the
    // search key as given, so for a private client it must be passed as eight blanks, not as an
    // empty string.
    static Prestations lit(const std::string& profession, const std::string& personne = kPersonne,
                           const std::string& societe = kSociete)
    {
        EXPECT_TRUE(litLigneProfession(personne, societe, profession)) << profession;
        Prestations p;
        p.capital = PROFCLI.real(profcli::PVCAPDC);
        p.rente1 = PROFCLI.real(profcli::PVRENTE1);
        p.rente2 = PROFCLI.real(profcli::PVRENTE2);
        // PVINVAL positions count from 1, the array from 0.
        for (int i = 1; i <= 3; ++i)
            p.invalidite[static_cast<size_t>(i - 1)] = PROFCLI.real(profcli::PVINVAL, i);
        p.indemnite = PROFCLI.real(profcli::PVINDJOUR, 1);
        p.indemnite2 = PROFCLI.real(profcli::PVINDJOUR, 2);
        p.carence = entier32(profcli::PVCARENCE);
        p.dureeMax = entier32(profcli::PVDUREEMAX);
        return p;
    }

    // rente2 and indemnite2 are checked against 0 whatever attendu holds, so a case that expects
    // another value there needs a change here too.
    static void compare(const Prestations& lu, const Prestations& attendu)
    {
        EXPECT_MONTANT(lu.capital, attendu.capital);
        EXPECT_MONTANT(lu.rente1, attendu.rente1);
        EXPECT_MONTANT(lu.rente2, 0);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_MONTANT(lu.invalidite[i], attendu.invalidite[i]) << "grade " << i + 1;
        EXPECT_MONTANT(lu.indemnite, attendu.indemnite);
        EXPECT_MONTANT(lu.indemnite2, 0);
        EXPECT_EQ(lu.carence, attendu.carence);
        EXPECT_EQ(lu.dureeMax, attendu.dureeMax);
    }

    // Salaries of 2023 to 2025 in the profession.
    static void salaires(const std::string& profession, double s2023, double s2024, double s2025)
    {
        ajouteSalaire(kPersonne, kSociete, profession, "2023", 4, s2023);
        ajouteSalaire(kPersonne, kSociete, profession, "2024", 4, s2024);
        ajouteSalaire(kPersonne, kSociete, profession, "2025", 4, s2025);
    }

    static void periodeEnCours(const std::string& profession, const std::string& debut = "20100101")
    {
        // A running period has no end date; the last argument stores "O" in ENCOURS.
        ajoutePeriode(kPersonne, kSociete, profession, debut, "", true);
    }
};

constexpr double kAllocationMin = 0.4 * 48060 / 720; // 26.7: the floor of the last ceiling

// Covers, for each profession, the limits where a figure changes: age, number of running periods,
// floors and caps, family, years and points.
TEST_F(PrevoyanceObligatoireTest, EachProfessionsFigures)
{
    struct Cas {
        const char* nom;
        Calculateur calcul;
        const char* profession;
        Personne personne;
        // Adds the rows particular to the case; it runs after the person is added and before the
        // profession's row.
        std::function<void()> donnees;
        float revenu;
        Prestations attendu;
        // Only the 09023 cases set this. The capital is a multiple of 47985.33: 48.4 points give
        // it once, 708 three times (143955.99), 708.6 four times and 32001 three times again.
        double ptsCompl = 0;
        double rcAcquis = 0;
    };
    // The ages 45, 60 and 61 matter because 07000 still pays invalidity at 60 and stops at 61,
    // whereas 08000 has already stopped at 60.
    const Personne a45{.naissance = "19810101"};
    const Personne a60{.naissance = "19660101"};
    const Personne a61{.naissance = "19650101"};
    const auto salarie = [](const char* profession, int enCours) {
        return [profession, enCours] {
            salaires(profession, 30000, 36000, 42000);
            // Two running periods get different start dates, so they are distinct rows. Having two
            // removes the allowance for 07000 but not for 08000; having none removes it for 08000.
            for (int i = 0; i < enCours; ++i)
                periodeEnCours(profession, i == 0 ? "20100101" : "20150101");
        };
    };
    // Salaries of 30000, 36000 and 42000: a10 and d are their average.
    const double g07 = 0.5 * 36000;
    // With the usual salaries the average is 36000: invalidity of the second grade is half, 18000,
    // the third adds 15457.56, and the allowance is 36000 / 720 = 50. An income of 60000 is first
    // limited to 48060 and counts as a fourth year: (48060 + 30000 + 36000 + 42000) / 4 / 2 =
    // 19507.5. The allowance then uses the last three years only, 126060 / 3 / 720 = 58.36.
    const std::vector<Cas> cas = {
        {"07000 at 45, one running period", PrevoyanceCode07000, "07000", a45, salarie("07000", 1), 0, {9237.6, 0, 0, {0, g07, g07 + 15457.56}, 36000.0 / 720, 0, 15, 365}},
        {"07000 with two running periods: no daily allowance", PrevoyanceCode07000, "07000", a45, salarie("07000", 2), 0, {9237.6, 0, 0, {0, g07, g07 + 15457.56}, 0, 0, 0, 0}},
        {"07000 low salaries: both floors", PrevoyanceCode07000, "07000", a45, [] {
             // The average of 6000 gives 3000 of invalidity, raised to 4023.51, and 8.33 a day,
             // raised to 26.7.
             salaires("07000", 5000, 6000, 7000);
             periodeEnCours("07000");
         },
         0,
         {9237.6, 0, 0, {0, 4023.51, 4023.51 + 15457.56}, kAllocationMin, 0, 15, 365}},
        {"07000 revalued years count in a10 only", PrevoyanceCode07000, "07000", a45, [] {
             // The coefficient turns the 30000 of 2022 into 45000, so a10 is 143000 / 4 = 35750
             // and its half 17875. The allowance leaves 2022 out: 98000 / 3 / 720 = 45.37.
             ajoutePlafond("2022", 41136, 1.5);
             ajouteSalaire(kPersonne, kSociete, "07000", "2022", 4, 30000);
             salaires("07000", 36000, 42000, 20000);
             periodeEnCours("07000");
         },
         // a10 = (45000 + 36000 + 42000 + 20000) / 4; the ring keeps the last three years.
         0,
         {9237.6, 0, 0, {0, 17875, 17875 + 15457.56}, (36000.0 + 42000 + 20000) / 3 / 720, 0, 15, 365}},
        {"07000 income: one more year, within the ceiling", PrevoyanceCode07000, "07000", a45, salarie("07000", 1), 60000, {9237.6, 0, 0, {0, 19507.5, 19507.5 + 15457.56}, (48060.0 + 36000 + 42000) / 3 / 720, 0, 15, 365}},
        {"07000 at 60 still has invalidity", PrevoyanceCode07000, "07000", a60, salarie("07000", 1), 0, {9237.6, 0, 0, {0, g07, g07 + 15457.56}, 36000.0 / 720, 0, 15, 365}},
        {"07000 at 61: no invalidity, the allowance floor", PrevoyanceCode07000, "07000", a61, salarie("07000", 1), 0, {9237.6, 0, 0, {0, 0, 0}, kAllocationMin, 0, 15, 365}},
        {"08000 at 45, two running periods", PrevoyanceCode08000, "08000", a45, salarie("08000", 2), 0, {9237.6, 0, 0, {0, 8744.28, 8744.28 + 15457.56}, 36000.0 / 720, 0, 15, 365}},
        {"08000 at 60: no invalidity", PrevoyanceCode08000, "08000", a60, salarie("08000", 1), 0, {9237.6, 0, 0, {0, 0, 0}, 36000.0 / 720, 0, 15, 365}},
        {"08000 without a running period", PrevoyanceCode08000, "08000", a45, salarie("08000", 0), 0, {9237.6, 0, 0, {0, 8744.28, 8744.28 + 15457.56}, 0, 0, 0, 0}},
        {"10006 married, 150 points, 2 dependants of 4 children, class B", PrevoyanceMedecins, "10006", {.enfants = 4, .enfantsACharge = 2, .situation = "M", .naissance = "19810101"}, [] {
             // The points of both funds add up to the 150 of the expected annuity: (11287.5 +
             // 19186) × 1.1 = 33520.85.
             fonds("MEDECINS01", 100);
             fonds("MEDECINS02", 50);
             // A line without points, there for its class: B gives 112.59 a day, C 76.6, and no
             // line gives 0.
             fonds("PCMEDEC01", 0, "B");
         },
         0,
         {66000, (150 * 75.25 + 2 * 9593) * 1.1, 0, {0, 51853.956, 51853.956}, 112.59, 0, 91, 1095}},
        {"10007 single at 61, class C, 3 children", PrevoyanceMedecins, "10007", {.enfants = 3, .naissance = "19650101"}, [] {
             // 300 × 75.25 × 1.1 = 24832.5, below the 30032.8 at which the 1000 points of the next
             // case are stopped.
             fonds("MEDECINS01", 300);
             fonds("PCMEDEC01", 0, "C");
         },
         0,
         {66000, 0, 0, {0, 300 * 75.25 * 1.1, 300 * 75.25 * 1.1}, 76.6, 0, 91, 1095}},
        {"10006 without a class line: no allowance, g at its ceiling", PrevoyanceMedecins, "10006", a45, [] { fonds("MEDECINS01", 1000); }, 0, {66000, 0, 0, {0, 30032.8, 30032.8}, 0, 0, 91, 1095}},
        {"10001 married, one dependant, working spouse", PrevoyanceCode10001, "10001", {.enfants = 1, .enfantsACharge = 1, .situation = "M"}, [] {
             // The spouse shares the person's first eight digits and ends in 2. The projecting
             // 03000 row is what makes the spouse count as working.
             ajouteClient("010000052", "19720101", 64, "M");
             ajouteLigneProfession("010000052", kSociete, "03000", true);
         },
         0,
         {54432, 10080 + 7560, 0, {15120, 22680, 22680}, 55.44 + 10.08, 0, 91, 365}},
        {"10001 married, spouse without activity", PrevoyanceCode10001, "10001", {.situation = "M"}, [] {
             // Neither row below counts as an activity: 02000 projects but is not accepted, and
             // 03000 is present without projecting. The allowance is still 55.44 + 10.08 = 65.52,
             // here without any child.
             ajouteClient("010000052", "19720101", 64, "M");
             ajouteLigneProfession("010000052", kSociete, "02000", true);
             ajouteLigneProfession("010000052", kSociete, "03000", false);
         },
         0,
         {36288, 10080, 0, {15120, 22680, 15120}, 65.52, 0, 91, 365}},
        {"10001 single", PrevoyanceCode10001, "10001", {}, [] {}, 0, {18144, 0, 0, {7560, 15120, 15120}, 55.44, 0, 91, 365}},
        {"10003 married, 2 dependants", PrevoyanceCode10003, "10003", {.enfantsACharge = 2, .situation = "M"}, [] {}, 0, {18845, 20051.08 + 2 * 13568.4, 0, {0, 49465, 49465}, 108.82, 0, 91, 1095}},
        {"09009 with 25 years, 2 dependants", PrevoyanceCode09009, "09009", {.enfantsACharge = 2}, [] {
             // Two periods that follow each other, 15 and 10 years, are added together. The 25
             // years give 18964, twice the 9482 of the 19.5 years in the next case.
             ajoutePeriode(kPersonne, kSociete, "09009", "19900101", "20041231");
             ajoutePeriode(kPersonne, kSociete, "09009", "20050101", "20141231");
         },
         0,
         {50000, 10000, 0, {0, 18964, 18964}, 90, 0, 91, 1200},
         0,
         1036},
        {"09009 with 19.5 years, one running", PrevoyanceCode09009, "09009", {}, [] { ajoutePeriode(kPersonne, kSociete, "09009", "20061201", "", true); }, 0, {50000, 0, 0, {0, 9482, 9482}, 90, 0, 91, 1200}},
        {"09023 with 708 points, one dependant", PrevoyanceCode09023, "09023", {.enfantsACharge = 1}, [] {}, 0, {143955.99, 14395.599, 0, {3 * 8226 * 0.66, 3 * 8226, 3 * 8226}, 0, 0, 0, 0}, 708},
        {"09023 with 708.6 points: rank 4", PrevoyanceCode09023, "09023", {}, [] {}, 0, {4 * 47985.33, 0, 0, {4 * 8226 * 0.66, 4 * 8226, 4 * 8226}, 0, 0, 0, 0}, 708.6},
        {"09023 with 48.4 points: rank 1", PrevoyanceCode09023, "09023", {}, [] {}, 0, {47985.33, 0, 0, {8226 * 0.66, 8226, 8226}, 0, 0, 0, 0}, 48.4},
        {"09023 above 32000 points: rank 3", PrevoyanceCode09023, "09023", {}, [] {}, 0, {3 * 47985.33, 0, 0, {3 * 8226 * 0.66, 3 * 8226, 3 * 8226}, 0, 0, 0, 0}, 32001},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The previous case's rows must not leak into this one, so the globals, ceilings and
        // person are set up again in the new folder.
        DataFolder propre;
        reference();
        plafonds();
        personne(c.personne);
        c.donnees();
        // Added last, so the PROFCLI buffer ends on the person's own row and not on a spouse's row
        // from donnees.
        ligneStale(c.profession, true, c.ptsCompl, c.rcAcquis);
        c.calcul(cle(c.profession), c.revenu);
        compare(lit(c.profession), c.attendu);
    }
}

// Without projection the calculators must write zeros over the stale figures, not merely skip the
// row.
TEST_F(PrevoyanceObligatoireTest, ARowThatDoesNotProjectIsCleared)
{
    personne({.enfants = 4, .enfantsACharge = 2, .situation = "M", .naissance = "19810101"});
    // Salaries, a running period, a class line and points are supplied so that the zeros cannot be
    // put down to missing data.
    salaires("07000", 30000, 36000, 42000);
    periodeEnCours("07000");
    fonds("PCMEDEC01", 0, "A");
    const std::vector<std::pair<Calculateur, const char*>> calculs = {
        {PrevoyanceCode07000, "07000"}, {PrevoyanceCode08000, "08000"}, {PrevoyanceMedecins, "10006"}, {PrevoyanceCode10001, "10001"}, {PrevoyanceCode10003, "10003"}, {PrevoyanceCode09009, "09009"}, {PrevoyanceCode09023, "09023"}};
    for (const auto& [calcul, profession] : calculs) {
        SCOPED_TRACE(profession);
        ligneStale(profession, false, 708);
        calcul(cle(profession), 20000);
        // An empty Prestations is all zeros, so a single 777 left behind fails here.
        compare(lit(profession), {});
    }
    // Without a row nothing is written.
    PrevoyanceCode10003(cle("10004"), 0);
    EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "10004"));
}

// PrevoyanceGenerale updates all the person's rows in the company from one call, yet must leave
// the acquired pension, the other company and the planned age alone.
TEST_F(PrevoyanceObligatoireTest, GeneralByClassLeavesThePersonAsFound)
{
    personne({.ageRetraite = 62, .enfantsACharge = 1});
    CLISOC.setInteger(clisoc::Classe, 3);
    HModifie("CLISOC");
    ajouteProfession("09006", "1", "1", "");
    ligneStale("09006", false, 0, 1234);
    ligneStale("09043", true, 0, 1234);
    // Same person and profession in another company: the row that must keep its 777.
    ligneStale("09006", false, 0, 1234, kPersonne, "01000002");

    PrevoyanceGenerale(cle("09006"), 0);

    // 3000 × 2.89, whatever COTFUTURE, on every row of the person in the company.
    const Prestations attendu{8670, 867, 0, {8670 / 3.0 * 0.66, 2890, 2890}, 0, 0, 1, 365};
    for (const char* profession : {"09006", "09043"}) {
        SCOPED_TRACE(profession);
        compare(lit(profession), attendu);
        // Reads the PROFCLI buffer, which lit has just placed on this row.
        EXPECT_MONTANT(LitResultat(resultat::RCACQUIS), 1234);
    }
    EXPECT_MONTANT(lit("09006", kPersonne, "01000002").capital, 777);
    // Read again from the table, so the check bears on the stored age and not on what the buffer
    // held.
    HLitRecherche("CLISOC", "CODCLISOC", kPersonne + kSociete);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeRetraitePrevu), 62);
}

TEST_F(PrevoyanceObligatoireTest, GeneralClassAmounts)
{
    struct Cas {
        const char* nom;
        int16_t classe;
        bool ligneSociete;
        double capital;
    };
    // An unknown class and a person without a CLISOC row both fall back on the amount of class 1,
    // 600 × 2.89 = 1734, rather than on zero.
    const Cas cas[] = {{"class 1", 1, true, 600 * 2.89},
                       {"class 2", 2, true, 1800 * 2.89},
                       {"unknown class", 7, true, 600 * 2.89},
                       {"no CLISOC row", 0, false, 600 * 2.89}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        // When this is false no person is added at all, only the profession's row.
        if (c.ligneSociete) {
            personne({});
            CLISOC.setInteger(clisoc::Classe, c.classe);
            HModifie("CLISOC");
        }
        ligneStale("09025", true);
        PrevoyanceGenerale(cle("09025"), 0);
        EXPECT_MONTANT(lit("09025").capital, c.capital);
    }
}

TEST_F(PrevoyanceObligatoireTest, GeneralForAPrivateClient)
{
    // The amount of an unknown class; the planned age stays.
    const std::string prive = "020000011";
    ajouteClient(prive, "19700101", 63, "C");
    ligneStale("09022", false, 0, 0, prive, "");
    // The empty company marks a private client, whose planned age is kept in CLIENT and not in
    // CLISOC.
    PrevoyanceGenerale(CleCalculRetraite(prive, "", "09022"), 0);
    EXPECT_MONTANT(lit("09022", prive, "        ").capital, 600 * 2.89);
    HLitRecherche("CLIENT", "CODCLI", prive);
    EXPECT_EQ(CLIENT.integer(client::AgeRetraitePrevu), 63);
}

} // namespace

namespace {

// The second run must take the marital status from CLIENT; a value left over from the single
// person would give 18144 instead of 36288.
TEST_F(PrevoyanceObligatoireTest, APrivateClientIsMarriedByHisOwnSituation)
{
    // A single person of the company computed first, then a married private
    // client whose spouse has no CLIENT row (so no activity).
    personne({});
    ligneStale("10001", true);
    // Has to run before the private client is added, as it leaves behind the state that the second
    // call must not reuse.
    PrevoyanceCode10001(cle("10001"), 0);
    EXPECT_MONTANT(lit("10001").capital, 18144);

    const std::string prive = "020000011";
    ajouteClient(prive, "19700101", 63, "M");
    ligneStale("10001", true, 0, 0, prive, "");
    PrevoyanceCode10001(CleCalculRetraite(prive, "", "10001"), 0);
    // The same figures as the 10001 case whose spouse has no activity.
    compare(lit("10001", prive, "        "), {36288, 10080, 0, {15120, 22680, 15120}, 65.52, 0, 91, 365});
}

} // namespace
